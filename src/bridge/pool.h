#pragma once
// The threads that run bridge calls. A few workers are kept for the machine; when every
// worker is busy (a long call such as a line count or a download), another is started,
// up to a fixed limit, so a long call never holds up a short one and a flood of calls
// cannot start threads without bound. Beyond the limit, calls wait in order.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvane::bridge {

class Pool {
 public:
  // maxWorkers 0 picks the default for this machine: 8 per core, at least 16.
  explicit Pool(std::size_t maxWorkers = 0);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Queues a task; false (and the task is not run) once the pool is closing.
  bool Post(std::function<void()> task);

  // Refuses further tasks and waits until every queued and running task has finished.
  void Close();

  std::size_t Workers() const;
  std::size_t MaxWorkers() const { return max_; }

 private:
  void work();

  const std::size_t max_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool closing_ = false;
};

}  // namespace quorvane::bridge
