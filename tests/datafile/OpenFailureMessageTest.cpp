// The alert's text: one error number in two forms, the reason, and a
// message cut at the end of its buffer.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "OpenFailureAlert.h"

namespace {

// Formats into a buffer of the real message size and returns the text, so that the tests compare
// whole messages. With no reason given, the system's own text for the error number stands in,
// which is the wording the tests then expect.
std::string Format(const char* path, int error, const char* reason = nullptr)
{
	char buffer[kOpenFailureMessageSize];
	FormatOpenFailure(buffer, sizeof(buffer), path, error,
	                  reason != nullptr ? reason : strerror(error));
	return buffer;
}

TEST(OpenFailureMessageTest, ShowsTheErrorNumberInHexAndDecimal)
{
	struct Case
	{
		int error;
		const char* expected;
	} cases[] = {
	    {2, "Unable to open /a/b, error code $2/2 (No such file or "
	        "directory)."},
	    {13, "Unable to open /a/b, error code $D/13 (Permission denied)."},
	    {-1, "Unable to open /a/b, error code $FFFFFFFF/-1 (Unknown error "
	         "-1)."},
	};
	// The two forms part at 13, which is $D/13. A negative number keeps its sign in decimal, while
	// hex shows its 32-bit pattern: -1 is $FFFFFFFF.
	for (const Case& c : cases)
		EXPECT_EQ(Format("/a/b", c.error), c.expected);
}

TEST(OpenFailureMessageTest, ShowsTheReasonGiven)
{
	EXPECT_EQ(Format("/dev/zero", EPERM,
	                 "This is a character device. Only files and disks can "
	                 "be opened."),
	          "Unable to open /dev/zero, error code $1/1 (This is a character "
	          "device. Only files and disks can be opened.).");
}

TEST(OpenFailureMessageTest, FormatCharactersInThePathAreText)
{
	// Used as a format string, this path would make %s and %n take arguments that nobody passed.
	EXPECT_EQ(Format("/tmp/%s%n%x %d\n", 21),
	          "Unable to open /tmp/%s%n%x %d\n, error code $15/21 (Is a "
	          "directory).");
}

TEST(OpenFailureMessageTest, LongMessageIsCutAtTheBufferEnd)
{
	std::string path = "/" + std::string(2000, 'x');
	// Room to see whether anything is written past the buffer's end.
	std::vector<char> memory(kOpenFailureMessageSize + 64, '#');
	FormatOpenFailure(memory.data(), kOpenFailureMessageSize, path.c_str(), 2,
	                  strerror(2));
	std::string message(memory.data());
	// The last byte of the buffer holds the terminating null.
	EXPECT_EQ(message.size(), kOpenFailureMessageSize - 1);
	// The 15 characters before the path and its 2001 make 2016, so the cut at 1103 falls inside
	// the path.
	EXPECT_EQ(message, ("Unable to open " + path).substr(0, 1103));
	for (size_t i = kOpenFailureMessageSize; i < memory.size(); i++)
		ASSERT_EQ(memory[i], '#') << "written past the buffer at " << i;
}

} // namespace
