// The hand-over of a window's one frame between the window's thread and the
// host's: the host shows the lent frame, never one that the window is
// drawing, and a frame of a new size replaces the lent one only once drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "FrameExchange.h"

namespace quilvex_platform {
namespace {

std::unique_ptr<FrameBuffer> Drawn(int32 width, int32 height, uint32 colour)
{
	auto frame = std::make_unique<FrameBuffer>(width, height);
	std::fill(frame->pixels, frame->pixels + size_t(width) * height, colour);
	return frame;
}

// What the host would show now: nothing while the window draws.
std::optional<const FrameBuffer*> ShownNow(FrameExchange& exchange)
{
	std::optional<const FrameBuffer*> shown;
	exchange.Put([&](const FrameBuffer* frame) { shown = frame; });
	return shown;
}

TEST(FrameExchangeTest, TheWindowDrawsAgainIntoTheFrameItLent)
{
	FrameExchange exchange;
	EXPECT_EQ(ShownNow(exchange), nullptr);
	std::unique_ptr<FrameBuffer> frame = Drawn(40, 30, 1);
	const FrameBuffer* lent = frame.get();
	exchange.Present(frame);
	EXPECT_EQ(frame, nullptr);
	EXPECT_EQ(ShownNow(exchange), lent);

	std::unique_ptr<FrameBuffer> again = exchange.Reclaim(40, 30);
	EXPECT_EQ(again.get(), lent);
	// While the window draws, the display keeps what it shows.
	EXPECT_EQ(ShownNow(exchange), std::nullopt);
	exchange.Present(again);
	EXPECT_EQ(again, nullptr);
	EXPECT_EQ(ShownNow(exchange), lent);
}

TEST(FrameExchangeTest, AFrameOfAnotherSizeReplacesTheLentOneOnceDrawn)
{
	FrameExchange exchange;
	std::unique_ptr<FrameBuffer> small = Drawn(40, 30, 1);
	const FrameBuffer* lent = small.get();
	exchange.Present(small);
	EXPECT_EQ(exchange.Reclaim(80, 60), nullptr);
	EXPECT_EQ(ShownNow(exchange), lent);

	std::unique_ptr<FrameBuffer> large = Drawn(80, 60, 2);
	const FrameBuffer* drawn = large.get();
	exchange.Present(large);
	ASSERT_NE(large, nullptr);
	EXPECT_EQ(large.get(), lent);
	EXPECT_EQ(ShownNow(exchange), drawn);
}

// A bitmap lent as the frame, reclaimed before a hook of the program's: the
// host puts nothing of it until the window presents it again, and is told
// then only when it found nothing to put meanwhile; a newer frame replaces
// it for good.
TEST(FrameExchangeTest, ALentBitmapReclaimedIsPutOnlyOnceItIsPresentedAgain)
{
	std::unique_ptr<FrameBuffer> drawn = Drawn(40, 30, 1);
	struct Case
	{
		const char* name;
		bool putMeanwhile;
		bool notified;
	};
	const Case cases[] = {{"nothing put meanwhile", false, false},
	                      {"a put found nothing", true, true}};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.name);
		FrameExchange exchange;
		auto bitmap =
		    std::make_unique<FrameBuffer>(drawn->memory, drawn->pixels, 40, 30);
		const FrameBuffer* lent = bitmap.get();
		exchange.Present(bitmap);
		exchange.TakeNotice();
		EXPECT_EQ(ShownNow(exchange), lent);

		std::shared_ptr<FrameMemory> memory = exchange.ReclaimLentBitmap();
		EXPECT_EQ(memory, drawn->memory);
		EXPECT_EQ(exchange.ReclaimLentBitmap(), nullptr);
		if (test.putMeanwhile) {
			EXPECT_EQ(ShownNow(exchange), std::nullopt);
		}
		EXPECT_EQ(exchange.PresentReclaimedBitmap(), test.notified);
		EXPECT_FALSE(exchange.PresentReclaimedBitmap());
		EXPECT_EQ(ShownNow(exchange), lent);
	}

	// A frame of the window's own is never reclaimed this way; a newer frame
	// presented after the reclaim stays.
	FrameExchange exchange;
	std::unique_ptr<FrameBuffer> own = Drawn(40, 30, 2);
	exchange.Present(own);
	EXPECT_EQ(exchange.ReclaimLentBitmap(), nullptr);
	auto bitmap =
	    std::make_unique<FrameBuffer>(drawn->memory, drawn->pixels, 40, 30);
	exchange.Present(bitmap);
	ASSERT_NE(exchange.ReclaimLentBitmap(), nullptr);
	std::unique_ptr<FrameBuffer> newer = Drawn(40, 30, 3);
	const FrameBuffer* presented = newer.get();
	exchange.Present(newer);
	EXPECT_FALSE(exchange.PresentReclaimedBitmap());
	EXPECT_EQ(ShownNow(exchange), presented);
}

TEST(FrameExchangeTest, ANoticeIsSentOnceUntilTheHostTakesIt)
{
	FrameExchange exchange;
	std::unique_ptr<FrameBuffer> frame = Drawn(8, 8, 1);
	EXPECT_TRUE(exchange.Present(frame));
	EXPECT_FALSE(exchange.IsPresented());
	frame = exchange.Reclaim(8, 8);
	EXPECT_FALSE(exchange.Present(frame));
	exchange.TakeNotice();
	EXPECT_FALSE(exchange.IsPresented());
	ShownNow(exchange);
	EXPECT_TRUE(exchange.IsPresented());
	frame = exchange.Reclaim(8, 8);
	EXPECT_TRUE(exchange.Present(frame));
}

// The window draws frame after frame, each in one colour, while the host
// shows as fast as it can: every frame the host sees is whole.
TEST(FrameExchangeTest, TheHostNeverSeesAFrameHalfDrawn)
{
	const int32 kWidth = 64;
	const int32 kHeight = 48;
	// The window keeps drawing until the host has looked this often, however
	// the two threads are scheduled.
	const int64 kLooks = 500;
	FrameExchange exchange;
	std::atomic<int64> looks{0};
	std::atomic<bool> done{false};
	std::thread window([&] {
		for (uint32 colour = 1; looks < kLooks; colour++) {
			std::unique_ptr<FrameBuffer> frame =
			    exchange.Reclaim(kWidth, kHeight);
			if (frame == nullptr)
				frame = std::make_unique<FrameBuffer>(kWidth, kHeight);
			for (int32 y = 0; y < kHeight; y++)
				std::fill(frame->Row(y), frame->Row(y) + kWidth, colour);
			exchange.Present(frame);
			// Gives the host a chance at the lock while the frame is lent.
			std::this_thread::yield();
		}
		done = true;
	});
	int64 torn = 0;
	while (!done) {
		exchange.Put([&](const FrameBuffer* frame) {
			if (frame == nullptr)
				return;
			looks++;
			uint32 first = frame->pixels[0];
			torn += std::count_if(
			            frame->pixels, frame->pixels + size_t(kWidth) * kHeight,
			            [first](uint32 pixel) { return pixel != first; }) != 0;
		});
	}
	window.join();
	EXPECT_EQ(torn, 0);
}

} // namespace
} // namespace quilvex_platform
