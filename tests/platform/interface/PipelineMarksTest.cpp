// The marks along a frame's road as the seam hands them on, which the
// benchmarks read: the frame that a key asks for is marked at every stage in
// the road's order, each with the frame's own number, so that a benchmark
// finds the frame that carries the key and times the parts of its road.
#include <gtest/gtest.h>

#include <Bitmap.h>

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

	// Each stage after the one that it follows on the road: the window
	// presents the frame while the host may already put it.
	std::lock_guard<std::mutex> guard(mutex);
	int64 frame = -1;
	auto after = [&](size_t from, PipelineStage stage) {
		for (size_t i = from; i < marks.size(); i++) {
			if (marks[i].stage == stage &&
			    (frame < 0 || marks[i].frame == frame))
				return i;
		}
		ADD_FAILURE() << "no mark of stage " << static_cast<int32>(stage)
		              << " in its place";
		return marks.size();
	};
	size_t delivered = after(0, PipelineStage::kKeyDelivered);
	size_t handled = after(delivered, PipelineStage::kKeyHandled);
	size_t updateStarted = after(handled, PipelineStage::kUpdateStarted);
	ASSERT_LT(updateStarted, marks.size());
	// The key's marks carry the updates finished when it came; its frame is
	// the next.
	frame = marks[updateStarted].frame;
	EXPECT_EQ(frame, marks[handled].frame + 1);
	size_t drawStarted =
	    after(updateStarted, PipelineStage::kDrawBitmapStarted);
	size_t drawEnded = after(drawStarted, PipelineStage::kDrawBitmapEnded);
	after(drawEnded, PipelineStage::kFramePresented);
	size_t putStarted = after(drawEnded, PipelineStage::kPutStarted);
	size_t putEnded = after(putStarted, PipelineStage::kPutEnded);
	after(putEnded, PipelineStage::kFlushed);
}

} // namespace
