// Where no display shows the frames, on Qt's offscreen platform, the frame
// that the host has taken is what the window shows: nothing is painted or
// sent anywhere, as a toolkit's null backend runs without a display.
#ifndef QUILVEX_PLATFORM_OFFSCREEN_PRESENTER_H
#define QUILVEX_PLATFORM_OFFSCREEN_PRESENTER_H

#include "FramePresenter.h"

namespace quilvex_platform {

class OffscreenPresenter : public FramePresenter
{
public:
	// Whether the host runs on a platform that shows nothing.
	static bool Applies();

	void Put(const FrameBuffer*, int32, int32, int32) override {}
	void Flush() override {}
	// What is taken is read for its colours alone.
	bool TakesBitmapsAsFrames() const override { return true; }
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_OFFSCREEN_PRESENTER_H
