// The Tracker's file panel: the display server's open dialog.
#ifndef _FILE_PANEL_H
#define _FILE_PANEL_H

#include <Messenger.h>
#include <StorageDefs.h>
#include <SupportDefs.h>

class BMessage;
struct entry_ref;

enum file_panel_mode {
	B_OPEN_PANEL = 0,
};

class BRefFilter;

namespace quilvex_platform {
struct FilePanelState;
}

class BFilePanel
{
public:
	// Only an open panel of files without multiple selection and a custom
	// message or filter is supported.
	BFilePanel(file_panel_mode mode = B_OPEN_PANEL,
	           BMessenger* target = nullptr,
	           const entry_ref* directory = nullptr, uint32 nodeFlavors = 0,
	           bool allowMultipleSelection = true, BMessage* message = nullptr,
	           BRefFilter* filter = nullptr, bool modal = false,
	           bool hideWhenDone = true);
	virtual ~BFilePanel();

	BFilePanel(const BFilePanel&) = delete;
	BFilePanel& operator=(const BFilePanel&) = delete;

	// Shows the dialog, or brings it to the front when it is showing. On
	// Open the target receives B_REFS_RECEIVED with the entry under "refs";
	// whenever the dialog hides, it receives B_CANCEL.
	void Show();
	void Hide();
	bool IsShowing() const;

private:
	quilvex_platform::FilePanelState* fFilePanelState;
};

#endif // _FILE_PANEL_H
