// The command constants of the platform's system messages.
#ifndef _APP_DEFS_H
#define _APP_DEFS_H

#include <SupportDefs.h>

enum {
	B_CANCEL = '_CNC',
	B_KEY_DOWN = '_KYD',
	B_MOUSE_DOWN = '_MDN',
	B_QUIT_REQUESTED = '_QRQ',
	B_READY_TO_RUN = '_RTR',
	B_REFS_RECEIVED = '_RRC',
	B_WINDOW_RESIZED = '_WRS',
	// A window's update: redraws the views that were invalidated.
	B_WINDOW_UPDATE = '_UPD',
};

#endif // _APP_DEFS_H
