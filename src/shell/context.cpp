/*
 * Holds one process-wide, non-owning Shell pointer, published with a release store for acquiring
 * readers.
 */
#include "shell/context.h"

#include <atomic>

namespace quorvane::shell {
namespace {
std::atomic<Shell*> current{nullptr};
}

void SetContext(Shell* shell) { current.store(shell, std::memory_order_release); }

Shell* Context() { return current.load(std::memory_order_acquire); }

}  // namespace quorvane::shell
