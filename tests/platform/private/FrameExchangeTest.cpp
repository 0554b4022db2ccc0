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
	exchange.Show([&](const FrameBuffer* frame) { shown = frame; });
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
		exchange.Show([&](const FrameBuffer* frame) {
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
