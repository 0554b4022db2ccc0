// Ending the program at once, for when a thread of it no longer answers
// (one waiting for a file system that never answers) or it is told to end.
// Such a thread may keep the process from ending for as long as it waits,
// and with it the connection to the display: the connection is cut first,
// so that the windows go at once. The viewer writes nothing but screen
// dumps, and a dump being written is not left behind.
#ifndef QUILVEX_PLATFORM_PROGRAM_END_H
#define QUILVEX_PLATFORM_PROGRAM_END_H

#include <string>

namespace quilvex_platform {

// The connection to the display that is cut, or -1 for none; the host's
// thread notes it once it has one.
void NoteDisplayConnection(int fd);

// From now on SIGTERM ends the program at once, whatever its threads are
// waiting for. Called before the host starts any thread, which inherit the
// blocked signal; the first call starts the thread that takes it. The host's
// thread only.
void EndOnTermination();

[[noreturn]] void EndProgramNow(int status);

// Makes the screen dump's file, new, under the temporary name that it is
// written under, and returns its descriptor, or -1 with errno set (ECANCELED
// once the program is ending). Until NoteDumpWritten() an end removes the
// file, also at exit, and also where its making has not been answered yet.
int MakeDump(const std::string& path);
void NoteDumpWritten();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_PROGRAM_END_H
