// The Insert command: one file panel for the life of the view, shown again
// on every press.
#include "DataFileCommands.h"

#include <FilePanel.h>
#include <Messenger.h>

#include "QuilvexView.h"

void ShowOpenPanel(QuilvexView* view)
{
	if (view->OpenPanel == nullptr) {
		BMessenger target(view, nullptr, nullptr);
		view->OpenPanel =
		    new BFilePanel(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE, false,
		                   nullptr, nullptr, true, true);
	}
	view->OpenPanel->Show();
}
