// Each variable is read as Qt or Xlib would read it, and left out with one
// line when its value is of no use.
#include "UnusableVariables.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "StatusWithin.h"

namespace quilvex_platform {

namespace {

// From a tenth of the viewer's window to ten times it: beyond what any
// display asks for either way.
const double kSmallestScale = 0.1;
const double kLargestScale = 10.0;
const char kScaleRange[] = "from 0.1 to 10";
// As long as the home's question may take; the file is often in the home.
const std::chrono::milliseconds kAuthorityWait(2000);

void Ignore(const char* variable, const std::string& value,
            const std::string& reason)
{
	fprintf(stderr, "%s: ignoring %s=%s: %s\n", program_invocation_short_name,
	        variable, value.c_str(), reason.c_str());
	unsetenv(variable);
}

std::string Trimmed(const std::string& text)
{
	const char* blanks = " \t\n\r\f\v";
	size_t first = text.find_first_not_of(blanks);
	if (first == std::string::npos)
		return "";
	return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Read before Qt sets the locale, so with a point for the decimals, as Qt
// reads it.
bool IsScale(const std::string& text)
{
	std::string number = Trimmed(text);
	if (number.empty())
		return false;
	char* end = nullptr;
	errno = 0;
	double value = strtod(number.c_str(), &end);
	return errno == 0 && *end == '\0' && std::isfinite(value) &&
	       value >= kSmallestScale && value <= kLargestScale;
}

// QT_SCREEN_SCALE_FACTORS: scales by screen, separated by ';', each either
// a scale alone or the screen's name, '=' and the scale.
bool IsScaleList(const std::string& list)
{
	size_t start = 0;
	for (;;) {
		size_t end = list.find(';', start);
		std::string entry = list.substr(start, end - start);
		size_t equals = entry.rfind('=');
		// Qt passes over an empty entry, as after a last ';'.
		if (!Trimmed(entry).empty() &&
		    !IsScale(equals == std::string::npos ? entry
		                                         : entry.substr(equals + 1)))
			return false;
		if (end == std::string::npos)
			return true;
		start = end + 1;
	}
}

void IgnoreUnusableScales()
{
	// Qt takes an empty value for none.
	const char* scale = getenv("QT_SCALE_FACTOR");
	if (scale != nullptr && scale[0] != '\0' && !IsScale(scale))
		Ignore("QT_SCALE_FACTOR", scale,
		       std::string("not a scale ") + kScaleRange);
	const char* scales = getenv("QT_SCREEN_SCALE_FACTORS");
	if (scales != nullptr && scales[0] != '\0' && !IsScaleList(scales))
		Ignore("QT_SCREEN_SCALE_FACTORS", scales,
		       std::string("not a list of scales ") + kScaleRange);
}

// A missing or unreadable file is of no harm: Xlib then connects without
// one, as it does without the variable.
void IgnoreUnusableAuthority()
{
	const char* authority = getenv("XAUTHORITY");
	if (authority == nullptr || authority[0] == '\0')
		return;
	std::string path = authority;
	struct stat status;
	int error;
	if (!StatusWithin(path, kAuthorityWait, &status, &error))
		Ignore("XAUTHORITY", path, "its file system does not answer");
	else if (error == 0 && !S_ISREG(status.st_mode))
		Ignore("XAUTHORITY", path, "not a file");
}

} // namespace

void IgnoreUnusableVariables()
{
	IgnoreUnusableScales();
	IgnoreUnusableAuthority();
}

} // namespace quilvex_platform
