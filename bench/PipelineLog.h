// The marks that the platform makes along a frame's road, collected for one
// window while the log lives, with a wait for the frame that carries a key.
#ifndef PIPELINE_LOG_H
#define PIPELINE_LOG_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "PlatformTesting.h"

class BWindow;

// A frame's marks, from the key that asked for it to the host's flush.
struct FrameRoad
{
	std::chrono::steady_clock::time_point keyDelivered;
	std::chrono::steady_clock::time_point updateStarted;
	std::chrono::steady_clock::time_point drawBitmapStarted;
	std::chrono::steady_clock::time_point drawBitmapEnded;
	std::chrono::steady_clock::time_point putStarted;
	std::chrono::steady_clock::time_point putEnded;
	std::chrono::steady_clock::time_point flushed;
};

class PipelineLog
{
public:
	typedef quilvex_testing::PipelineMark Mark;
	typedef quilvex_testing::PipelineStage Stage;

	explicit PipelineLog(BWindow* window);
	~PipelineLog();

	PipelineLog(const PipelineLog&) = delete;
	PipelineLog& operator=(const PipelineLog&) = delete;

	void Clear();
	// Waits until the host has flushed the first frame drawn after the last
	// key was handled, or a newer one, and gives the road of that frame from
	// the last key's delivery on; nothing when it does not come within the
	// timeout.
	std::optional<FrameRoad>
	WaitForLastKeyFlushed(std::chrono::steady_clock::duration timeout);
	// The marks so far.
	std::vector<Mark> Marks();

private:
	void _Add(const Mark& mark);
	// The log's lock held.
	std::optional<FrameRoad> _LastKeyRoad() const;

	int64 fWindow;
	std::mutex fMutex;
	std::condition_variable fChanged;
	std::vector<Mark> fMarks;
};

#endif // PIPELINE_LOG_H
