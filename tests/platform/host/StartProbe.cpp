// Starts an application with the signature given as the argument and runs
// it until it quits, as the viewer's main does.
#include <Application.h>

int main(int argumentCount, char** arguments)
{
	if (argumentCount != 2)
		return 2;
	BApplication application(arguments[1]);
	// Without a window nothing asks the application to quit; a display
	// that can be reached ends the run at once.
	application.PostMessage(B_QUIT_REQUESTED);
	application.Run();
	return 0;
}
