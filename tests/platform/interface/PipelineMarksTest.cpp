// The marks along a frame's road as the seam hands them on, which the
// benchmarks read: the frame that a key asks for is marked at every stage in
// the road's order, each with the frame's own number, so that a benchmark
// finds the frame that carries the key and times the parts of its road.
#include <gtest/gtest.h>

#include <Bitmap.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "TestApplication.h"

namespace {

using quilvex_testing::PipelineMark;
using quilvex_testing::PipelineStage;

// Draws a bitmap on every key, as the viewer does.
class KeyDrawnView : public BView
{
public:
	KeyDrawnView()
	    : BView(BRect(0, 0, 640, 370), "key drawn", B_FOLLOW_ALL_SIDES,
	            B_WILL_DRAW),
	      fBitmap(BRect(0, 0, 39, 19), B_RGB32)
	{
	}

	void Draw(BRect) override { DrawBitmap(&fBitmap); }
	void KeyDown(const char*, int32) override { Invalidate(); }

private:
	BBitmap fBitmap;
};

TEST(PipelineMarksTest, AKeysFrameIsMarkedAtEveryStageInOrderWithItsNumber)
{
	std::mutex mutex;
	std::vector<PipelineMark> marks;
	RunWithView<KeyDrawnView>([&](BWindow* window, KeyDrawnView* view) {
		Locked(window, [&] {
			view->MakeFocus(true);
			return true;
		});
		int64 id = quilvex_testing::WindowId(window);
		quilvex_testing::SetPipelineListener([&](const PipelineMark& mark) {
			std::lock_guard<std::mutex> guard(mutex);
			if (mark.window == id)
				marks.push_back(mark);
		});
		quilvex_testing::SendKey(window, "x");
		quilvex_testing::WaitUntilIdle(window);
		quilvex_testing::SetPipelineListener(nullptr);
	});

	// The key's own marks, then its frame's, each after the one before.
	const PipelineStage kRoad[] = {
	    PipelineStage::kKeyDelivered,    PipelineStage::kKeyHandled,
	    PipelineStage::kUpdateStarted,   PipelineStage::kDrawBitmapStarted,
	    PipelineStage::kDrawBitmapEnded, PipelineStage::kFramePresented,
	    PipelineStage::kPutStarted,      PipelineStage::kPutEnded,
	    PipelineStage::kFlushed,
	};
	std::lock_guard<std::mutex> guard(mutex);
	size_t next = 0;
	int64 keyFrame = -1;
	int64 frame = -1;
	std::chrono::steady_clock::time_point before;
	for (PipelineStage stage : kRoad) {
		while (next < marks.size() &&
		       (marks[next].stage != stage ||
		        (frame >= 0 && marks[next].frame != frame)))
			next++;
		ASSERT_LT(next, marks.size())
		    << "no mark of stage " << static_cast<int32>(stage)
		    << " in its place";
		if (stage == PipelineStage::kKeyHandled)
			keyFrame = marks[next].frame;
		if (stage == PipelineStage::kUpdateStarted)
			frame = marks[next].frame;
		EXPECT_LE(before, marks[next].time);
		before = marks[next].time;
		next++;
	}
	// The key's marks carry the updates finished when it came; its frame is
	// the next.
	EXPECT_EQ(frame, keyFrame + 1);
}

} // namespace
