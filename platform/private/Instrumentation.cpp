// The one pointer through which the layer is watched.
#include "Instrumentation.h"

namespace quilvex_platform {

std::atomic<Instrumentation*> gInstrumentation{nullptr};

} // namespace quilvex_platform
