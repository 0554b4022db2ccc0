// In the tests, a failure of the testing seam fails the running test.
#include <gtest/gtest.h>

#include <string>

#include "PlatformTesting.h"

namespace {

const bool kReported = [] {
	quilvex_testing::SetFailureReporter(
	    [](const std::string& what) { ADD_FAILURE() << what; });
	return true;
}();

} // namespace
