// Qt's file dialog asks for entries' status in the host's thread, through
// QFileInfo: for a typed path, for the folders on its way, for its
// completion. While an open dialog shows, each such question in the host's
// thread is first put to the file system with a deadline; an entry that does
// not answer in time is shown to Qt as one that is not there, and Qt never
// asks the file system about it itself. In the thread where Qt gathers a
// listed folder, an entry whose status cannot be had is shown to Qt in the
// same way.
#ifndef QUILVEX_PLATFORM_QT_SILENT_ENTRIES_H
#define QUILVEX_PLATFORM_QT_SILENT_ENTRIES_H

namespace quilvex_platform {

// Before a dialog's model first gathers a folder: from then on, what its
// gathering thread finds is looked at.
void InstallSilentEntries();
// Counted: one call of each per dialog that shows and hides.
void BeginAskingWithDeadline();
void EndAskingWithDeadline();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_SILENT_ENTRIES_H
