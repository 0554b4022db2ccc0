// The Delete command: back to the help screen, with no file open.
#include "DataFileCommands.h"

#include <Bitmap.h>

#include "DataFileStream.h"
#include "QuilvexWindow.h"

void CloseDataFile(QuilvexWindow* window)
{
	delete window->DisplayBitmap;
	window->DisplayBitmap = nullptr;
	CloseDataFileStream();
}
