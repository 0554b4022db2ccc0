// Copies a frame into another in a thread of its own, so that the host's
// thread can go on while the copy is made.
#ifndef QUILVEX_PLATFORM_FRAME_COPIER_H
#define QUILVEX_PLATFORM_FRAME_COPIER_H

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quilvex_platform {

struct FrameBuffer;

class FrameCopier
{
public:
	FrameCopier();
	~FrameCopier();

	FrameCopier(const FrameCopier&) = delete;
	FrameCopier& operator=(const FrameCopier&) = delete;

	// Starts copying the top-left pixels of from that fill to, after the
	// copy started before has ended, and calls copied in the copier's
	// thread after it. Neither frame may be written, and to not read, until
	// Wait().
	void Start(const FrameBuffer& from, FrameBuffer& to,
	           std::function<void()> copied);
	// Returns once the copy started last, and its call, have ended.
	void Wait();

private:
	void _Run();

	std::mutex fMutex;
	std::condition_variable fChanged;
	const FrameBuffer* fFrom;
	FrameBuffer* fTo;
	std::function<void()> fCopied;
	bool fStopping;
	std::thread fThread;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_FRAME_COPIER_H
