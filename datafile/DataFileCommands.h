// The file actions that the key table starts.
#ifndef DATA_FILE_COMMANDS_H
#define DATA_FILE_COMMANDS_H

class BFilePanel;
class BView;
class QuilvexWindow;

// Insert: shows the file panel, creating it aimed at the view on first use.
void ShowOpenPanel(BView* view, BFilePanel*& openPanel);
// Delete: drops the display bitmap, then closes the data file.
void CloseDataFile(QuilvexWindow* window);

#endif // DATA_FILE_COMMANDS_H
