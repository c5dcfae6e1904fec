// Work handed to the GTK main thread from any thread, and quitting the main loop.
#include <utility>
#include <vector>

#include "shell/gtk/core.h"

namespace quorvane::shell {

using namespace gtk;

void GtkShell::Core::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex);
  if (state != State::Running && state != State::Quitting) return;
  tasks.push_back(std::move(fn));
  if (drainSource == 0) {
    drainSource = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          static_cast<Core*>(data)->DrainTasks();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }
}

void GtkShell::Core::DrainTasks() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex);
    batch.swap(tasks);
    drainSource = 0;
  }
  for (auto& task : batch) task();
}

void GtkShell::Core::RequestQuit() {
  std::vector<std::shared_ptr<PendingBase>> cancelled;
  {
    std::lock_guard lock(mutex);
    if (state == State::Idle) {
      quitBeforeRun = true;
      return;
    }
    if (state != State::Running) return;
    state = State::Quitting;
    cancelled.swap(pending);
  }
  for (auto& task : cancelled) task->Cancel();
  // Through the task queue rather than g_main_loop_quit directly, so that a quit asked
  // for just before the loop starts is not lost.
  Post([this] {
    if (loop) g_main_loop_quit(loop);
  });
  g_main_context_wakeup(nullptr);
}

void GtkShell::Core::OnWindow(std::function<void(GtkWindow*)> fn) {
  auto self = shared_from_this();
  Post([self, fn = std::move(fn)] {
    if (self->window) fn(GTK_WINDOW(self->window));
  });
}

}  // namespace quorvane::shell
