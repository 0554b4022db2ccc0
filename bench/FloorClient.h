// The floor under showing a frame on X: a trivial client with a window of
// the view's size that answers each key with one shared-memory put of a
// whole frame, which the server copies as it copies the viewer's; told to,
// it writes every pixel of the frame anew before each put, as a client
// that shows new pixels must.
#ifndef FLOOR_CLIENT_H
#define FLOOR_CLIENT_H

#include <xcb/xcb.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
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
	void WriteEachFrame(bool writes) { fWritesEachFrame = writes; }

private:
	void _AnswerKeys();
	void _Put();
	void _Write();

	xcb_connection_t* fConnection;
	int fWidth;
	int fHeight;
	xcb_window_t fWindow;
	xcb_gcontext_t fContext;
	uint32_t fSegment;
	uint8_t fDepth;
	uint32_t* fPixels;
	size_t fLength;
	std::atomic<bool> fWritesEachFrame;
	uint32_t fFramesWritten;
	std::thread fThread;
};

#endif // FLOOR_CLIENT_H
