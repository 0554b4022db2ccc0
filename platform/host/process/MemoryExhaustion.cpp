// An allocation that throws and that nobody catches reaches the terminate
// handler; when it is the want of memory, the handler says so and ends the
// program as any other end now does. Every other exception goes on to the
// handler that was there before, which aborts where the fault is.
#include "MemoryExhaustion.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

#include "ProgramEnd.h"

namespace quilvex_platform {

namespace {

std::terminate_handler sEarlierHandler = nullptr;

bool IsWantOfMemory(std::exception_ptr exception)
{
	if (exception == nullptr)
		return false;
	try {
		std::rethrow_exception(exception);
	} catch (const std::bad_alloc&) {
		return true;
	} catch (...) {
		return false;
	}
}

[[noreturn]] void EndForWantOfMemory()
{
	if (IsWantOfMemory(std::current_exception())) {
		fprintf(stderr, "%s: not enough memory to go on\n",
		        program_invocation_short_name);
		fflush(stderr);
		EndProgramNow(1);
	}
	sEarlierHandler();
	std::abort();
}

} // namespace

void EndWhenMemoryRunsOut()
{
	if (sEarlierHandler != nullptr)
		return;
	sEarlierHandler = std::set_terminate(EndForWantOfMemory);
}

} // namespace quilvex_platform
