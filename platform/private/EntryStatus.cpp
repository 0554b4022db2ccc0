// The status question itself, as the C library asks it.
#include "EntryStatus.h"

#include <cerrno>

namespace quilvex_platform {

EntryStatus StatusNow(const std::string& path, StatusFollows follows)
{
	EntryStatus answer;
	answer.answered = true;
	int result = follows == StatusFollows::kTarget
	                 ? stat(path.c_str(), &answer.status)
	                 : lstat(path.c_str(), &answer.status);
	answer.error = result == 0 ? 0 : errno;
	return answer;
}

} // namespace quilvex_platform
