// The hand-over of finished frames from a window's thread to the host. A
// window has one frame of its size: the window presents it to the host when
// it has drawn it, and reclaims it to draw the next one once the display has
// read it. A display that keeps what it shows until it lets go of it, as a
// Wayland compositor does, keeps the presented frame: the window then draws
// into one of a few spare frames that the display has let go of, or into a
// new one, and never waits long for the display. Where the display lets go
// at once, a frame may also be a bitmap's memory, lent in place of a copy of
// the bitmap: the window reclaims it before each hook of the program's and
// presents it again after, unless the hook drew or asked for a newer
// frame. Only pointers
// move under the exchange's lock, and the host reads the frame under it, so
// that it never reads a frame half drawn.
#ifndef QUILVEX_PLATFORM_FRAME_EXCHANGE_H
#define QUILVEX_PLATFORM_FRAME_EXCHANGE_H

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "FrameBuffer.h"

namespace quilvex_platform {

class FrameExchange
{
public:
	FrameExchange();

	// How long the window waits at most for the display to let go of a
	// spare frame before it draws into a new one.
	static constexpr std::chrono::milliseconds kReleasePatience{40};
	// The spare frames kept at most besides the presented one.
	static constexpr size_t kMostSpares = 2;

	// The window's thread: the presented frame back, to be drawn over, once
	// the display has read it, or a spare frame of this size that the
	// display has let go of; null when there is none, and the window makes
	// one. A presented frame that is not of this size or is a bitmap's
	// memory stays presented, and the host shows it until the next frame
	// comes.
	std::unique_ptr<FrameBuffer> Reclaim(int32 width, int32 height);
	// The window's thread: when the presented frame is a bitmap's memory,
	// the host puts nothing of it until PresentReclaimedBitmap(), and the
	// memory is returned for the caller to await the display's readers;
	// null otherwise.
	std::shared_ptr<FrameMemory> ReclaimLentBitmap();
	// The window's thread: a bitmap reclaimed by ReclaimLentBitmap() that no
	// newer frame has replaced is the host's to put again. True when the
	// host must be told, that is when it found nothing to put meanwhile and
	// no notice is outstanding.
	bool PresentReclaimedBitmap();
	// The window's thread presents its finished frame to the host, and gets the
	// frame that this one replaces, of another size, or null; one of this
	// size becomes a spare. True when the host must be told, that is when no
	// notice is outstanding.
	bool Present(std::unique_ptr<FrameBuffer>& frame);

	// The host's thread, told of a frame: the notice is taken.
	void TakeNotice();
	// The host's thread: calls put with the presented frame, null before the
	// first, under the lock; not while the window draws the next frame
	// into it, when the display keeps what it was put until that one comes.
	template <typename Putter> void Put(Putter&& put)
	{
		std::lock_guard<std::mutex> guard(fMutex);
		if (fReclaimed) {
			fPutRefused = true;
			return;
		}
		fUnput = false;
		fPutSequence = fPresented != nullptr ? fPresented->sequence : 0;
		put(static_cast<const FrameBuffer*>(fPresented.get()));
	}
	// The host's thread: calls look with the presented frame, null before the
	// first and while the window draws into it, under the lock; the frame
	// is not counted as put.
	template <typename Looker> void Peek(Looker&& look) const
	{
		std::lock_guard<std::mutex> guard(fMutex);
		look(fReclaimed ? nullptr
		                : static_cast<const FrameBuffer*>(fPresented.get()));
	}
	// The host's thread: the number of the frame put last, 0 before the
	// first.
	int64 PutSequence() const { return fPutSequence; }
	// The newest frame is put and no notice is outstanding.
	bool IsPresented() const;

private:
	mutable std::mutex fMutex;
	std::unique_ptr<FrameBuffer> fPresented;
	// Frames put before, oldest first, which the display may still keep.
	std::vector<std::unique_ptr<FrameBuffer>> fSpares;
	// The window draws into the frame that it presented last, or may write
	// the bitmap that it lent.
	bool fReclaimed;
	// The presented frame is a lent bitmap that the window has reclaimed.
	bool fBitmapReclaimed;
	// The host found nothing to put since the window reclaimed the frame.
	bool fPutRefused;
	bool fUnput;
	bool fNoticePending;
	int64 fPutSequence;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_EXCHANGE_H
