// The host's side of a file panel's life, posted to the host's thread where
// its dialog lives.
#include <memory>

#include "FilePanelCore.h"
#include "Host.h"
#include "QtHost.h"
#include "QtOpenDialog.h"
#include "QtSilentEntries.h"

namespace quilvex_platform {

void HostShowFilePanel(std::shared_ptr<FilePanelCore> panel)
{
	QtHost::Post([panel] {
		// Before a dialog is made: its model begins at once to gather the
		// folder that the dialog first shows.
		InstallSilentEntries();
		QtHost::Instance()->Dialog(panel)->Present();
	});
}

void HostHideFilePanel(std::shared_ptr<FilePanelCore> panel)
{
	QtHost::Post([panel] {
		QtOpenDialog* dialog = QtHost::Instance()->ExistingDialog(panel.get());
		if (dialog != nullptr && dialog->isVisible())
			dialog->reject();
	});
}

void HostDestroyFilePanel(std::shared_ptr<FilePanelCore> panel)
{
	QtHost::Post([panel] { QtHost::Instance()->DestroyDialog(panel.get()); });
}

} // namespace quilvex_platform
