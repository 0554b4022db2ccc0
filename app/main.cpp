// The entry point: runs the application, then closes the data file that is
// still open once the window is gone.
#include <cstdio>

#include "QuilvexApp.h"
#include "ViewingParameters.h"

int main()
{
	QuilvexApp app;
	app.Run();
	if (DataFile != nullptr) {
		fclose(DataFile);
		DataFile = nullptr;
	}
	return 0;
}
