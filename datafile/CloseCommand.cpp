// The Delete command: back to the help screen, with no file open.
#include "DataFileCommands.h"

#include <Bitmap.h>
#include <cstdio>

#include "QuilvexWindow.h"
#include "ViewingParameters.h"

void CloseDataFile(QuilvexWindow* window)
{
	delete window->DisplayBitmap;
	window->DisplayBitmap = nullptr;
	if (DataFile != nullptr) {
		fclose(DataFile);
		DataFile = nullptr;
	}
}
