// The log keeps every mark of its window in the order the marks were made;
// the platform makes them under one lock, so that order is their order.
#include "PipelineLog.h"

#include <map>

PipelineLog::PipelineLog(BWindow* window)
    : fWindow(quilvex_testing::WindowId(window))
{
	fMarks.reserve(1 << 16);
	quilvex_testing::SetPipelineListener(
	    [this](const Mark& mark) { _Add(mark); });
}

PipelineLog::~PipelineLog()
{
	quilvex_testing::SetPipelineListener(nullptr);
}

void PipelineLog::Clear()
{
	std::lock_guard<std::mutex> guard(fMutex);
	fMarks.clear();
}

std::vector<PipelineLog::Mark> PipelineLog::Marks()
{
	std::lock_guard<std::mutex> guard(fMutex);
	return fMarks;
}

void PipelineLog::_Add(const Mark& mark)
{
	if (mark.window != fWindow)
		return;
	std::lock_guard<std::mutex> guard(fMutex);
	fMarks.push_back(mark);
	// Only a flush can end a wait: a waiter woken earlier would look at the
	// marks while the road that it times goes on, and hold up its next mark.
	if (mark.stage == Stage::kFlushed)
		fChanged.notify_all();
}

std::optional<FrameRoad>
PipelineLog::WaitForLastKeyFlushed(std::chrono::steady_clock::duration timeout)
{
	std::unique_lock<std::mutex> guard(fMutex);
	std::optional<FrameRoad> road;
	fChanged.wait_for(guard, timeout, [&] {
		road = _LastKeyRoad();
		return road.has_value();
	});
	return road;
}

std::optional<FrameRoad> PipelineLog::_LastKeyRoad() const
{
	// The last key handled, and the first update that started after it.
	size_t handled = fMarks.size();
	for (size_t i = fMarks.size(); i-- > 0;) {
		if (fMarks[i].stage == Stage::kKeyHandled) {
			handled = i;
			break;
		}
	}
	if (handled == fMarks.size())
		return std::nullopt;
	FrameRoad road;
	bool delivered = false;
	for (size_t i = handled; i-- > 0;) {
		if (fMarks[i].stage == Stage::kKeyDelivered) {
			road.keyDelivered = fMarks[i].time;
			delivered = true;
			break;
		}
	}
	if (!delivered)
		return std::nullopt;

	// Any frame from the first update after the key on carries the key; the
	// host may have taken a newer one before it put that one.
	int64 first = -1;
	int64 flushed = -1;
	for (size_t i = handled + 1; i < fMarks.size() && flushed < 0; i++) {
		const Mark& mark = fMarks[i];
		if (first < 0 && mark.stage == Stage::kUpdateStarted)
			first = mark.frame;
		if (first >= 0 && mark.stage == Stage::kFlushed && mark.frame >= first)
			flushed = mark.frame;
	}
	if (flushed < 0)
		return std::nullopt;

	// Each stage of the flushed frame at its first mark, up to the flush.
	typedef std::chrono::steady_clock::time_point FrameRoad::*Time;
	std::map<Stage, Time> times = {
	    {Stage::kUpdateStarted, &FrameRoad::updateStarted},
	    {Stage::kDrawBitmapStarted, &FrameRoad::drawBitmapStarted},
	    {Stage::kDrawBitmapEnded, &FrameRoad::drawBitmapEnded},
	    {Stage::kPutStarted, &FrameRoad::putStarted},
	    {Stage::kPutEnded, &FrameRoad::putEnded},
	    {Stage::kFlushed, &FrameRoad::flushed},
	};
	for (size_t i = handled + 1; i < fMarks.size(); i++) {
		const Mark& mark = fMarks[i];
		auto time = times.find(mark.stage);
		if (mark.frame != flushed || time == times.end())
			continue;
		road.*(time->second) = mark.time;
		times.erase(time);
		if (mark.stage == Stage::kFlushed)
			break;
	}
	return road;
}
