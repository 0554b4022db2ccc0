// The part of a window that the host and the testing seam share with it and
// that outlives it while they hold it.
#ifndef QUILVEX_PLATFORM_WINDOW_CORE_H
#define QUILVEX_PLATFORM_WINDOW_CORE_H

#include <atomic>
#include <memory>
#include <string>

#include <Messenger.h>
#include <SupportDefs.h>

#include "FrameExchange.h"
#include "LooperCore.h"

namespace quilvex_platform {

// The field of the host's B_WINDOW_RESIZED that gives the scale of the
// window's text: view pixels per logical pixel, so that text keeps its size
// on the screen whatever the display's scale.
inline constexpr char kTextScaleField[] = "quilvex:text_scale";

struct WindowCore
{
	// The window's looper token, which names its native window too.
	int64 id = 0;
	std::string title;
	BMessenger messenger;
	std::shared_ptr<LooperCore> looper;
	FrameExchange frames;
	std::atomic<bool> updatePending{false};
	std::atomic<int64> updateCount{0};
	// Set by the host as it makes the native window: a bitmap drawn over the
	// whole window may be presented as the frame, as it is, with the fourth
	// bytes that the program gave it, since the display ignores them and
	// lets go of what it read at once.
	std::atomic<bool> lendsBitmaps{false};
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_WINDOW_CORE_H
