// The one loading hook (see loading_yield.h); null unless the platform set one.
#include "base/loading_yield.h"

namespace virl {
namespace {
void (*loadingHook)() = nullptr;
}

void loadingYield() {
  if (loadingHook) loadingHook();
}

void setLoadingYield(void (*hook)()) { loadingHook = hook; }

}  // namespace virl
