// The marks that the platform sets along a frame's road, from a key at the
// host to the host's flush, for the benchmarks: the layer's own, as the
// testing seam hands them on.
#ifndef PIPELINE_MARKS_H
#define PIPELINE_MARKS_H

#include "../private/Instrumentation.h"

namespace quilvex_testing {

using quilvex_platform::PipelineMark;
using quilvex_platform::PipelineStage;

} // namespace quilvex_testing

#endif // PIPELINE_MARKS_H
