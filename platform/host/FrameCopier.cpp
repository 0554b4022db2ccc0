// The copier's thread waits for one copy at a time.
#include "FrameCopier.h"

#include <cstring>

#include "FrameBuffer.h"

namespace quilvex_platform {

// Hands one copy at a time to a worker thread, with fTo as the slot: it stays non-null from
// Start() until the copy and its callback are over. One condition variable serves callers and
// worker alike, so each wait tests its own predicate. The thread is initialized last, after the
// fields it reads.
FrameCopier::FrameCopier()
    : fFrom(nullptr), fTo(nullptr), fStopping(false),
      fThread(&FrameCopier::_Run, this)
{
}

FrameCopier::~FrameCopier()
{
	{
		std::lock_guard<std::mutex> guard(fMutex);
		fStopping = true;
	}
	fChanged.notify_all();
	fThread.join();
}

void FrameCopier::Start(const FrameBuffer& from, FrameBuffer& to,
                        std::function<void()> copied)
{
	std::unique_lock<std::mutex> lock(fMutex);
	fChanged.wait(lock, [this] { return fTo == nullptr; });
	fFrom = &from;
	fTo = &to;
	fCopied = std::move(copied);
	lock.unlock();
	fChanged.notify_all();
}

void FrameCopier::Wait()
{
	std::unique_lock<std::mutex> lock(fMutex);
	fChanged.wait(lock, [this] { return fTo == nullptr; });
}

void FrameCopier::_Run()
{
	std::unique_lock<std::mutex> lock(fMutex);
	for (;;) {
		fChanged.wait(lock, [this] { return fTo != nullptr || fStopping; });
		// Stopping counts only when the slot is empty, so a copy already handed over is still
		// finished.
		if (fTo == nullptr)
			return;
		const FrameBuffer& from = *fFrom;
		FrameBuffer& to = *fTo;
		std::function<void()> copied = std::move(fCopied);
		// fTo stays set while unlocked, so calling Start() or Wait() from the callback would
		// deadlock.
		lock.unlock();
		size_t rowBytes = static_cast<size_t>(to.BytesPerRow());
		if (from.width == to.width) {
			memcpy(to.pixels, from.pixels, rowBytes * to.height);
		} else {
			for (int32 y = 0; y < to.height; y++)
				memcpy(to.Row(y), from.Row(y), rowBytes);
		}
		copied();
		lock.lock();
		fFrom = nullptr;
		fTo = nullptr;
		fChanged.notify_all();
	}
}

} // namespace quilvex_platform
