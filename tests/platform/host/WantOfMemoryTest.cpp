// Memory that cannot be had where nobody can go on without it ends the
// program with one line and status 1, in whichever thread it was wanted,
// rather than with an abort.
#include <gtest/gtest.h>

#include <new>
#include <thread>

#include "PlatformTesting.h"
#include "TestApplication.h"

namespace {

TEST(WantOfMemoryDeathTest, AnAllocationThatFailsEndsTheProgramWithOneLine)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    TestApplication app;
		    quilvex_testing::RunApplication(&app, [] {
			    std::thread([] { throw std::bad_alloc(); }).join();
		    });
	    },
	    ::testing::ExitedWithCode(1), "not enough memory to go on\n$");
}

} // namespace
