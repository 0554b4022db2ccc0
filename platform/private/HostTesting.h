// What the testing seam asks of the host: to run calls in its thread, to
// deliver input to native windows as the display would, and to read and
// answer what the host shows of its own (alerts and file panels' dialogs).
// The host implements it in a file of its own that only the seam links.
#ifndef QUILVEX_PLATFORM_HOST_TESTING_H
#define QUILVEX_PLATFORM_HOST_TESTING_H

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <Point.h>
#include <SupportDefs.h>

namespace quilvex_platform {

struct AlertRequest;

class HostTesting
{
public:
	// Before the host starts: a display without a screen, unless the
	// environment chose one.
	virtual void ChooseHeadlessDisplay() = 0;
	// Before the host starts: the process is the seam's, which runs the
	// layer inside it, so a window that does not come to a request to quit
	// in time does not end it (with status 0, as the program ends): the call
	// is made in its place, and the program goes on.
	virtual void KeepProcessForWindowThatDoesNotAnswer(void (*instead)()) = 0;
	// Any thread: runs the call in the host's thread after the calls posted
	// before it; dropped while no host runs.
	virtual void Post(std::function<void()> call) = 0;
	// Any thread: whether SendKey() knows the key's name.
	virtual bool IsKeyName(const std::string& key) const = 0;

	// The rest runs in the host's thread. Windows are named by their cores'
	// numbers; a call on a window tells whether it has a native window.
	virtual bool IsShowing(int64 window) const = 0;
	virtual bool SendKey(int64 window, const std::string& key, uint32 modifiers,
	                     bool autoRepeat) = 0;
	virtual bool SendMouseDown(int64 window, BPoint where, uint32 buttons) = 0;
	virtual bool Resize(int64 window, int32 width, int32 height) = 0;
	virtual bool Move(int64 window, int32 x, int32 y) = 0;
	virtual bool Close(int64 window) = 0;

	// The alert shown last that still shows; null when none does.
	virtual std::shared_ptr<const AlertRequest> ShowingAlert() const = 0;
	// False when no showing alert has the button.
	virtual bool PressAlertButton(int32 index) = 0;
	virtual int32 ShowingAlerts() const = 0;

	// Calls on the showing dialog tell whether one shows.
	virtual bool IsFilePanelShowing() const = 0;
	virtual bool TypeInFilePanel(const std::string& path) = 0;
	virtual bool CancelFilePanel() = 0;
	virtual int32 ShowingFilePanels() const = 0;
	// Closes the showing dialog's own message and returns its text; nothing
	// while it shows none.
	virtual std::optional<std::string> TakeFilePanelMessage() = 0;
	virtual int32 FilePanelMessages() const = 0;
	virtual void ShowFolderInFilePanel(const std::string& folder) = 0;
	// Whether the showing dialog lists the entry; nothing until it has read
	// the entry's folder.
	virtual std::optional<bool>
	FilePanelLists(const std::string& entryPath) const = 0;
	// How many of the folder's entries the showing dialog's list shows;
	// nothing until it holds so many entries of the folder and knows every
	// listed entry's kind.
	virtual std::optional<int32>
	FilePanelShownEntries(const std::string& folder, int32 entries) const = 0;
	virtual bool TryChangingFilesInFilePanel(const std::string& name) = 0;

protected:
	~HostTesting() = default;
};

HostTesting& TheHostTesting();

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_HOST_TESTING_H
