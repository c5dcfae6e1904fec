#include "bridge/pool.h"

#include <algorithm>

namespace quorvane::bridge {

namespace {
std::size_t defaultMax() {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::max<std::size_t>(16, cores * 8);
}
}  // namespace

Pool::Pool(std::size_t maxWorkers) : max_(maxWorkers ? maxWorkers : defaultMax()) {}

Pool::~Pool() { Close(); }

bool Pool::Post(std::function<void()> task) {
  std::lock_guard lock(mu_);
  if (closing_) return false;
  queue_.push_back(std::move(task));
  // Every worker busy: start another while under the limit. A thread that cannot be
  // started leaves the task queued for the workers there are.
  if (idle_ < queue_.size() && threads_.size() < max_) {
    try {
      threads_.emplace_back([this] { work(); });
      return true;
    } catch (const std::system_error&) {
      if (threads_.empty()) {
        queue_.pop_back();
        return false;
      }
    }
  }
  cv_.notify_one();
  return true;
}

void Pool::work() {
  std::unique_lock lock(mu_);
  for (;;) {
    ++idle_;
    cv_.wait(lock, [this] { return !queue_.empty() || closing_; });
    --idle_;
    if (queue_.empty()) return;  // closing, nothing left to do
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // whatever the task held goes before the next one starts
    lock.lock();
  }
}

void Pool::Close() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mu_);
    closing_ = true;
    threads.swap(threads_);
  }
  cv_.notify_all();
  for (auto& t : threads) {
    if (t.get_id() != std::this_thread::get_id()) {
      t.join();
    } else {
      t.detach();  // closed from one of its own tasks: that worker ends on its own
    }
  }
}

std::size_t Pool::Workers() const {
  std::lock_guard lock(mu_);
  return threads_.size();
}

}  // namespace quorvane::bridge
