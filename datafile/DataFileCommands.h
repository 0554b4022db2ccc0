// The file actions that the key table starts.
#ifndef DATA_FILE_COMMANDS_H
#define DATA_FILE_COMMANDS_H

class QuilvexView;
class QuilvexWindow;

// Insert: shows the view's file panel, creating it aimed at the view on
// first use.
void ShowOpenPanel(QuilvexView* view);
// Delete: drops the display bitmap, then closes the data file.
void CloseDataFile(QuilvexWindow* window);

#endif // DATA_FILE_COMMANDS_H
