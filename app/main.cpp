// The entry point: runs the application, then closes the data file that is
// still open once the window is gone.
#include "DataFileStream.h"
#include "QuilvexApp.h"

int main()
{
	QuilvexApp app;
	app.Run();
	CloseDataFileStream();
	return 0;
}
