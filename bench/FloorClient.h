// The floor under showing a frame on X: a trivial client with a window of
// the view's size that answers each key with one shared-memory put of a
// whole frame, which the server copies as it copies the viewer's.
#ifndef FLOOR_CLIENT_H
#define FLOOR_CLIENT_H

#include <xcb/xcb.h>

#include <string>
#include <thread>

class FloorClient
{
public:
	// Its window is mapped and shows its frame once this returns.
	FloorClient(const std::string& display, int width, int height);
	~FloorClient();

	FloorClient(const FloorClient&) = delete;
	FloorClient& operator=(const FloorClient&) = delete;

	xcb_window_t Window() const { return fWindow; }

private:
	void _AnswerKeys();
	void _Put();

	xcb_connection_t* fConnection;
	int fWidth;
	int fHeight;
	xcb_window_t fWindow;
	xcb_gcontext_t fContext;
	uint32_t fSegment;
	uint8_t fDepth;
	std::thread fThread;
};

#endif // FLOOR_CLIENT_H
