// The file panel: the host's open dialog, which sends the chosen entry to
// the panel's target.
#include <FilePanel.h>

#include <Application.h>

#include <memory>

#include "FilePanelCore.h"
#include "Host.h"
#include "ProgrammingError.h"

namespace quilvex_platform {

// Backs the public panel class with a core object that the host functions work on. The constructor
// checks the requested options and makes the core with its target. Showing, hiding and destroying
// pass that core to the host, and the showing state is read straight from it. The core is a shared
// pointer, so whoever still holds a copy keeps it alive after the panel has gone.
struct FilePanelState
{
	std::shared_ptr<FilePanelCore> core;
};

} // namespace quilvex_platform

BFilePanel::BFilePanel(file_panel_mode mode, BMessenger* target,
                       const entry_ref* directory, uint32 nodeFlavors,
                       bool allowMultipleSelection, BMessage* message,
                       BRefFilter* filter, bool modal, bool hideWhenDone)
    : fFilePanelState(new quilvex_platform::FilePanelState)
{
	// The header's default arguments do not pass this check: they give no node flavors, multiple
	// selection and a panel that is not modal. A caller has to spell these out.
	if (mode != B_OPEN_PANEL || directory != nullptr ||
	    nodeFlavors != B_FILE_NODE || allowMultipleSelection ||
	    message != nullptr || filter != nullptr || !modal || !hideWhenDone) {
		quilvex_platform::ProgrammingError(
		    "BFilePanel supports a modal open panel of single files in the "
		    "default directory, with the standard message, that hides when "
		    "done");
	}
	// Without a target the panel sends to the application, as on the
	// platform.
	fFilePanelState->core = std::make_shared<quilvex_platform::FilePanelCore>(
	    target != nullptr ? *target : be_app_messenger);
}

BFilePanel::~BFilePanel()
{
	// The mark is set before the host takes the dialog down, and the state goes last because both
	// calls reach the core through it.
	fFilePanelState->core->MarkDeleted();
	quilvex_platform::HostDestroyFilePanel(fFilePanelState->core);
	delete fFilePanelState;
}

void BFilePanel::Show()
{
	if (!quilvex_platform::IsHostRunning()) {
		quilvex_platform::ProgrammingError(
		    "BFilePanel::Show() needs BApplication::Run() running");
	}
	quilvex_platform::HostShowFilePanel(fFilePanelState->core);
}

void BFilePanel::Hide()
{
	quilvex_platform::HostHideFilePanel(fFilePanelState->core);
}

bool BFilePanel::IsShowing() const
{
	return fFilePanelState->core->showing;
}
