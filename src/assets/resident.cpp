/*
 * Passes the whole asset region to ReleaseCleanPages in a single call.
 */
#include "assets/assets.h"
#include "utils/runtimes/runtimes.h"

namespace quorvane::assets {

void ReleaseResidentPages() {
  const std::string_view region = Region();
  utils::runtimes::ReleaseCleanPages(region.data(), region.size());
}

}  // namespace quorvane::assets
