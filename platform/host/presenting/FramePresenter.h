// How a native window shows the window's frame without painting it into
// Qt's images first: the display reads the frame where it is. Where no
// display can, there is no presenter and Qt paints the frame.
#ifndef QUILVEX_PLATFORM_FRAME_PRESENTER_H
#define QUILVEX_PLATFORM_FRAME_PRESENTER_H

#include <functional>
#include <memory>

#include <SupportDefs.h>

class QWidget;

namespace quilvex_platform {

struct FrameBuffer;

class FramePresenter
{
public:
	virtual ~FramePresenter() = default;

	// The display's exact scale for the window's surface, device pixels per
	// logical pixel, as the presenter learns it from the display; 0 where it
	// learns none, and Qt's ratio for the window holds.
	virtual double DisplayScale() const { return 0; }
	// Set by the window; the presenter calls it on the host's thread when
	// DisplayScale() changes.
	std::function<void()> displayScaleChanged;
	// The host's thread, under the frame exchange's lock. Puts each pixel of
	// the frame on the display as a block × block square of device pixels at
	// the window's top left, and the rest of the window's deviceWidth ×
	// deviceHeight device pixels white; a null frame leaves the whole window
	// white. What
	// the display is asked may wait in the host until Flush(). A display
	// that reads the frame later has the frame's memory await its reads.
	virtual void Put(const FrameBuffer* frame, int32 block, int32 deviceWidth,
	                 int32 deviceHeight) = 0;
	// Sends what Put() asked to the display.
	virtual void Flush() = 0;
	// Whether Qt still paints the window beneath what Put() puts: Qt's
	// painting is then what a picture of the window holds.
	virtual bool PutsOverQtPainting() const { return false; }
	// Whether a bitmap's memory may be put as the frame in place of a copy:
	// the display shows each word whatever its fourth byte (a bitmap's
	// fourth bytes are the program's) and lets go of the memory once it has
	// read it (a Wayland compositor keeps a buffer until it releases it).
	virtual bool TakesBitmapsAsFrames() const { return false; }
};

// The host's thread, once the display is open and before any window is
// made: finds out whether the display can read frames from their memory.
void ChooseFramePresentation();
// Before the display closes.
void EndFramePresentation();
// Null when Qt is to paint the window's frame.
std::unique_ptr<FramePresenter> MakeFramePresenter(QWidget& window);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_PRESENTER_H
