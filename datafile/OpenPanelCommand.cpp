// The Insert command: one file panel for the life of the view, shown again
// on every press.
#include "DataFileCommands.h"

#include <FilePanel.h>
#include <Messenger.h>
#include <View.h>

void ShowOpenPanel(BView* view, BFilePanel*& openPanel)
{
	if (openPanel == nullptr) {
		BMessenger target(view, nullptr, nullptr);
		openPanel = new BFilePanel(B_OPEN_PANEL, &target, nullptr, B_FILE_NODE,
		                           false, nullptr, nullptr, true, true);
	}
	openPanel->Show();
}
