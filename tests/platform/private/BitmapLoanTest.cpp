// A bitmap drawn over the whole window is shown from its own memory: the
// frame that the host shows is then the bitmap as the update left it,
// whatever the program draws over it in the same update or however it
// deletes it, and a write from another thread, once the window presents
// another frame, shows only once the bitmap is drawn again.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <Message.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "TestApplication.h"

namespace {

const uint32 kWhite = 0xffffff;
const uint32 kRed = 0xff0000;
const rgb_color kRedColor = {255, 0, 0, 255};
// The test window's content area, 641 by 371 pixels.
const BRect kWindowBounds(0, 0, 640, 370);

void Fill(BBitmap& bitmap, uint32 colour)
{
	auto* words = static_cast<uint32*>(bitmap.Bits());
	std::fill(words, words + bitmap.BitsLength() / 4, colour | 0xff000000);
}

// Half the bitmap written, as a program caught in the middle of a write
// would leave it.
void FillTopHalf(BBitmap& bitmap, uint32 colour)
{
	auto* words = static_cast<uint32*>(bitmap.Bits());
	std::fill(words, words + bitmap.BitsLength() / 8, colour | 0xff000000);
}

int64 CountOther(const quilvex_testing::Frame& frame, uint32 colour)
{
	return std::count_if(
	    frame.pixels.begin(), frame.pixels.end(),
	    [colour](uint32 pixel) { return (pixel & 0xffffff) != colour; });
}

std::function<void(RecordingView*)> DrawingAtOrigin(BBitmap* bitmap)
{
	return [bitmap](RecordingView* view) {
		view->MovePenTo(0, 0);
		view->DrawBitmap(bitmap);
	};
}

TEST(BitmapLoanTest, AWriteFromAnotherThreadShowsOnlyOnceTheBitmapIsDrawnAgain)
{
	BBitmap bitmap(kWindowBounds, B_RGB32);
	ASSERT_TRUE(bitmap.IsValid());
	Fill(bitmap, 0x204060);
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		quilvex_testing::Frame frame =
		    Drawn(window, view, DrawingAtOrigin(&bitmap));
		ASSERT_EQ(frame.width, 641);
		EXPECT_EQ(CountOther(frame, 0x204060), 0);

		// Written from another thread than the window's, half way, once
		// the window presents another frame.
		frame = Drawn(window, view, nullptr);
		ASSERT_EQ(frame.width, 641);
		FillTopHalf(bitmap, 0x80c0e0);
		frame = quilvex_testing::PresentedFrame(window);
		ASSERT_EQ(frame.width, 641);
		EXPECT_EQ(CountOther(frame, kWhite), 0);

		frame = Drawn(window, view, DrawingAtOrigin(&bitmap));
		ASSERT_EQ(frame.width, 641);
		EXPECT_EQ(CountOther(frame, 0x80c0e0), 641 * 371 - 641 * 371 / 2);
		EXPECT_EQ(frame.Colour(0, 0), 0x80c0e0u);
		EXPECT_EQ(frame.Colour(640, 370), 0x204060u);
	});
}

// While the window lends the bitmap, its display may read it: another
// thread that asks for the bits to write them stops loudly.
TEST(BitmapLoanTest, BitsOnAnotherThreadWhileTheWindowLendsTheBitmapStopLoudly)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
	    {
		    BBitmap bitmap(kWindowBounds, B_RGB32);
		    RunWithWindow([&](BWindow* window, RecordingView* view) {
			    Drawn(window, view, DrawingAtOrigin(&bitmap));
			    Fill(bitmap, kRed);
		    });
	    },
	    "BBitmap::Bits\\(\\) on another thread than that of the window which "
	    "shows the bitmap");
}

// The update presents the bitmap that it lent as the update leaves it.
TEST(BitmapLoanTest, AWriteInTheUpdateAfterTheBitmapIsDrawnShows)
{
	BBitmap bitmap(kWindowBounds, B_RGB32);
	ASSERT_TRUE(bitmap.IsValid());
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		quilvex_testing::Frame frame =
		    Drawn(window, view, [&](RecordingView* drawing) {
			    Fill(bitmap, 0x204060);
			    DrawingAtOrigin (&bitmap)(drawing);
			    Fill(bitmap, kRed);
		    });
		ASSERT_EQ(frame.width, 641);
		EXPECT_EQ(CountOther(frame, kRed), 0);
	});
}

TEST(BitmapLoanTest, WhatTheUpdateDoesAfterDrawingTheBitmapShowsOverIt)
{
	BBitmap bitmap(kWindowBounds, B_RGB32);
	BBitmap small(BRect(0, 0, 9, 9), B_RGB32);
	ASSERT_TRUE(bitmap.IsValid() && small.IsValid());
	Fill(small, 0x00ff00);
	struct Case
	{
		const char* name;
		std::function<void(RecordingView*)> after;
		uint32 colourAt100;
	};
	const Case cases[] = {
	    {"FillRect",
	     [](RecordingView* view) {
		     view->SetLowColor(kRedColor);
		     view->FillRect(BRect(100, 100, 109, 109), B_SOLID_LOW);
	     },
	     kRed},
	    {"DrawBitmap of another size",
	     [&](RecordingView* view) {
		     view->MovePenTo(100, 100);
		     view->DrawBitmap(&small);
	     },
	     0x00ff00},
	};
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		for (const Case& test : cases) {
			SCOPED_TRACE(test.name);
			Fill(bitmap, 0x204060);
			quilvex_testing::Frame frame =
			    Drawn(window, view, [&](RecordingView* drawing) {
				    DrawingAtOrigin (&bitmap)(drawing);
				    test.after(drawing);
			    });
			ASSERT_EQ(frame.width, 641);
			EXPECT_EQ(frame.Colour(100, 100), test.colourAt100);
			EXPECT_EQ(frame.Colour(109, 109), test.colourAt100);
			EXPECT_EQ(frame.Colour(99, 100), 0x204060u);
			EXPECT_EQ(frame.Colour(110, 109), 0x204060u);
		}
	});
}

TEST(BitmapLoanTest, ADeletedBitmapStaysShownUntilTheNextFrame)
{
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		// Deleted while the host shows it, and in the update that drew it.
		for (bool inTheUpdate : {false, true}) {
			SCOPED_TRACE(inTheUpdate ? "in the update" : "while shown");
			auto* bitmap = new BBitmap(kWindowBounds, B_RGB32);
			Fill(*bitmap, 0x102030);
			quilvex_testing::Frame frame =
			    Drawn(window, view, [&](RecordingView* drawing) {
				    DrawingAtOrigin(bitmap)(drawing);
				    if (inTheUpdate) {
					    delete bitmap;
					    bitmap = nullptr;
				    }
			    });
			window->Lock();
			view->onDraw = nullptr;
			delete bitmap;
			window->Unlock();
			frame = quilvex_testing::PresentedFrame(window);
			ASSERT_EQ(frame.width, 641);
			EXPECT_EQ(CountOther(frame, 0x102030), 0);

			frame = Drawn(window, view, nullptr);
			ASSERT_EQ(frame.width, 641);
			EXPECT_EQ(CountOther(frame, kWhite), 0);
		}
	});
}

// Keeps a bitmap as large as the view, as a viewer of pictures does, in a
// colour of its size.
class FittingView : public RecordingView
{
public:
	FittingView() : RecordingView(kWindowBounds) {}
	~FittingView() override { delete bitmap; }

	void FrameResized(float width, float height) override
	{
		RecordingView::FrameResized(width, height);
		delete bitmap;
		bitmap = new BBitmap(BRect(0, 0, width, height), B_RGB32);
	}

	void Draw(BRect updateRect) override
	{
		RecordingView::Draw(updateRect);
		if (bitmap == nullptr)
			return;
		BRect bounds = bitmap->Bounds();
		Fill(*bitmap, ColourOf(int32(bounds.Width()) + 1));
		// Narrower than the window: copied, with white beside it.
		if (narrower) {
			delete bitmap;
			bitmap = new BBitmap(
			    BRect(0, 0, bounds.Width() - 10, bounds.Height()), B_RGB32);
			Fill(*bitmap, ColourOf(int32(bounds.Width()) + 1));
			narrower = false;
		}
		MovePenTo(0, 0);
		DrawBitmap(bitmap);
	}

	static uint32 ColourOf(int32 width) { return uint32(width) * 2741; }

	BBitmap* bitmap = nullptr;
	bool narrower = false;
};

TEST(BitmapLoanTest, EachSizeShowsTheBitmapOfThatSize)
{
	RunWithView<FittingView>([](BWindow* window, FittingView* view) {
		const int32 sizes[][2] = {
		    {800, 600}, {320, 200}, {1001, 701}, {800, 600}, {641, 371}};
		for (const auto& size : sizes) {
			SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
			quilvex_testing::ResizeWindow(window, size[0], size[1]);
			quilvex_testing::WaitUntilIdle(window);
			quilvex_testing::Frame frame =
			    quilvex_testing::PresentedFrame(window);
			ASSERT_EQ(frame.width, size[0]);
			ASSERT_EQ(frame.height, size[1]);
			uint32 colour = FittingView::ColourOf(size[0]) & 0xffffff;
			EXPECT_EQ(CountOther(frame, colour), 0);

			window->Lock();
			view->narrower = true;
			view->Invalidate();
			window->Unlock();
			quilvex_testing::WaitUntilIdle(window);
			frame = quilvex_testing::PresentedFrame(window);
			ASSERT_EQ(frame.width, size[0]);
			EXPECT_EQ(CountOther(frame, colour), 10 * size[1]);
			EXPECT_EQ(frame.Colour(size[0] - 10, 0), kWhite);
			EXPECT_EQ(frame.Colour(size[0] - 11, size[1] - 1), colour);
		}
	});
}

// The window writes and draws its bitmap, each time in one colour, as fast
// as it can, while the host looks at what it shows: every look finds the
// bitmap whole.
TEST(BitmapLoanTest, TheHostNeverSeesTheBitmapHalfWritten)
{
	const int64 kLooks = 300;
	BBitmap bitmap(kWindowBounds, B_RGB32);
	ASSERT_TRUE(bitmap.IsValid());
	std::atomic<bool> stop{false};
	uint32 colour = 1;
	RunWithWindow([&](BWindow* window, RecordingView* view) {
		window->Lock();
		view->onDraw = [&](RecordingView* drawing) {
			Fill(bitmap, colour++);
			DrawingAtOrigin (&bitmap)(drawing);
			if (!stop)
				drawing->Invalidate();
		};
		view->Invalidate();
		window->Unlock();

		int64 looks = 0;
		int64 torn = 0;
		auto deadline =
		    std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (looks < kLooks && std::chrono::steady_clock::now() < deadline) {
			quilvex_testing::Frame frame =
			    quilvex_testing::PresentedFrame(window);
			if (frame.pixels.empty())
				continue;
			looks++;
			torn += CountOther(frame, frame.Colour(0, 0)) != 0;
		}
		stop = true;
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_EQ(looks, kLooks);
		EXPECT_EQ(torn, 0);
		window->Lock();
		view->onDraw = nullptr;
		window->Unlock();
	});
}

// Writes its bitmap, each time in one colour, in a hook that draws nothing.
class WritingView : public RecordingView
{
public:
	static const uint32 kWrite = 'writ';

	WritingView() : RecordingView(kWindowBounds) {}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kWrite) {
			RecordingView::MessageReceived(message);
			return;
		}
		Fill(bitmap, colour);
		colour++;
	}

	BBitmap bitmap{kWindowBounds, B_RGB32};
	std::atomic<uint32> colour{1};
};

// The window takes a bitmap that its last frame lent back from the host
// before each hook of the program's, and hands it back after: a look at what
// the host puts, while a hook writes the bitmap over and over, finds it
// whole, in the colour of a finished write.
TEST(BitmapLoanTest, TheHostNeverSeesAHookHalfWayThroughItsWrite)
{
	const int64 kLooks = 300;
	RunWithView<WritingView>([&](BWindow* window, WritingView* view) {
		quilvex_testing::Frame frame =
		    Drawn(window, view, DrawingAtOrigin(&view->bitmap));
		ASSERT_EQ(frame.width, 641);
		std::atomic<bool> stop{false};
		// One write waits in the queue at a time.
		std::thread writer([&] {
			BMessage write(WritingView::kWrite);
			while (!stop) {
				uint32 before = view->colour;
				window->PostMessage(&write, view);
				while (!stop && view->colour == before)
					std::this_thread::yield();
			}
		});
		int64 looks = 0;
		int64 torn = 0;
		auto deadline =
		    std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (looks < kLooks && std::chrono::steady_clock::now() < deadline) {
			frame = quilvex_testing::PresentedFrame(window);
			if (frame.pixels.empty())
				continue;
			looks++;
			torn += CountOther(frame, frame.Colour(0, 0)) != 0;
		}
		stop = true;
		writer.join();
		quilvex_testing::WaitUntilIdle(window);
		EXPECT_EQ(looks, kLooks);
		EXPECT_EQ(torn, 0);
		// Nothing was drawn since: the host puts the bitmap as the last
		// hook left it.
		frame = quilvex_testing::PresentedFrame(window);
		ASSERT_EQ(frame.width, 641);
		EXPECT_EQ(frame.Colour(0, 0),
		          Locked(window, [&] { return view->colour - 1; }) & 0xffffff);
		EXPECT_EQ(CountOther(frame, frame.Colour(0, 0)), 0);
		window->Lock();
		view->onDraw = nullptr;
		window->Unlock();
	});
}

} // namespace
