#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "assets/assets.h"

namespace quorvane::assets {

void ReleaseResidentPages() {
  const std::string_view region = Region();
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Only whole pages inside the bundle: its first and last pages may hold other data.
  const auto first = (reinterpret_cast<std::uintptr_t>(region.data()) + page - 1) & ~(page - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(region.data()) + region.size()) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace quorvane::assets
