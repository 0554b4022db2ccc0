// Frames on a real X server, read back from the window: copied by the
// server from shared memory, or sent in image requests when a frame's memory
// is not shared; each pixel a block of the window's pixels on a scaled
// display; cut at the window's edges, and white where no frame is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <Bitmap.h>

#include "BitmapMemory.h"
#include "FrameBuffer.h"
#include "FramePresenter.h"
#include "HostFrameMemory.h"
#include "WindowCore.h"

namespace quilvex_platform {
namespace {

const uint32 kWhite = 0xffffff;

// A native window that Qt never paints.
class BareWindow : public QWidget
{
public:
	BareWindow(int width, int height)
	{
		setAttribute(Qt::WA_PaintOnScreen);
		setAttribute(Qt::WA_NoSystemBackground);
		setAttribute(Qt::WA_OpaquePaintEvent);
		setGeometry(20, 20, width, height);
	}

	QPaintEngine* paintEngine() const override { return nullptr; }

protected:
	void paintEvent(QPaintEvent*) override {}
};

xcb_connection_t* Connection()
{
	return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
	    ->connection();
}

// Shows the window and, once the server has exposed it, makes its
// presenter; null when either fails.
std::unique_ptr<FramePresenter> ShowWithPresenter(QWidget& window)
{
	window.show();
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (window.windowHandle() == nullptr ||
	       !window.windowHandle()->isExposed()) {
		if (std::chrono::steady_clock::now() > deadline) {
			ADD_FAILURE() << "the window was never exposed";
			return nullptr;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
	}
	return MakeFramePresenter(window);
}

// The window's pixels as the server has them, without their fourth byte.
std::vector<uint32> WindowPixels(QWidget& window)
{
	xcb_connection_t* connection = Connection();
	xcb_get_image_reply_t* image = xcb_get_image_reply(
	    connection,
	    xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
	                  static_cast<xcb_window_t>(window.winId()), 0, 0,
	                  window.width(), window.height(), ~0u),
	    nullptr);
	std::vector<uint32> pixels;
	if (image != nullptr) {
		const uint32* data =
		    reinterpret_cast<const uint32*>(xcb_get_image_data(image));
		pixels.assign(data, data + xcb_get_image_data_length(image) / 4);
		for (uint32& pixel : pixels)
			pixel &= 0xffffff;
	}
	free(image);
	return pixels;
}

uint32 Pattern(int32 x, int32 y)
{
	return (static_cast<uint32>(y) * 2741 + static_cast<uint32>(x) * 13) &
	       0xffffff;
}

struct Case
{
	bool shared;
	int32 block;
	int32 frameWidth;
	int32 frameHeight;
};

TEST(XShmPresenterTest, TheWindowShowsTheFrameCutAtItsEdgesAndWhiteBeyond)
{
	const int windowWidth = 300;
	const int windowHeight = 200;
	// Blocks that end at the window's edges, inside them, and beyond them
	// in part (101 x 67 pixels of 3 x 3 leave a block cut in two).
	const Case cases[] = {
	    {true, 1, 250, 120},  {true, 1, 400, 260},  {true, 1, 300, 200},
	    {false, 1, 250, 120}, {false, 1, 400, 260}, {true, 2, 150, 100},
	    {true, 2, 120, 70},   {false, 2, 200, 130}, {true, 3, 101, 67},
	    {true, 3, 40, 30},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message()
		             << (test.shared ? "shared " : "not shared ")
		             << test.frameWidth << "x" << test.frameHeight
		             << " in blocks of " << test.block);
		ShareFrameMemory(test.shared);
		FrameBuffer frame(test.frameWidth, test.frameHeight);
		ShareFrameMemory(true);
		ASSERT_EQ(dynamic_cast<SharedFrameMemory*>(frame.memory.get()) !=
		              nullptr,
		          test.shared);
		for (int32 y = 0; y < frame.height; y++) {
			for (int32 x = 0; x < frame.width; x++)
				frame.Row(y)[x] = Pattern(x, y) | 0xff000000;
		}

		BareWindow window(windowWidth, windowHeight);
		std::unique_ptr<FramePresenter> presenter = ShowWithPresenter(window);
		ASSERT_NE(presenter, nullptr);
		presenter->Put(&frame, test.block, windowWidth, windowHeight);
		frame.memory->AwaitReaders();

		std::vector<uint32> pixels = WindowPixels(window);
		ASSERT_EQ(pixels.size(), size_t(windowWidth) * windowHeight);
		int64 wrong = 0;
		for (int32 y = 0; y < windowHeight; y++) {
			for (int32 x = 0; x < windowWidth; x++) {
				bool covered = x < frame.width * test.block &&
				               y < frame.height * test.block;
				uint32 expected =
				    covered ? Pattern(x / test.block, y / test.block) : kWhite;
				wrong += pixels[size_t(y) * windowWidth + x] != expected;
			}
		}
		EXPECT_EQ(wrong, 0);
	}
}

// The window draws into its frame again once the memory has awaited the
// server's reads: what it draws then is not what the server copied.
TEST(XShmPresenterTest, AFrameDrawnOverAfterTheReadsShowsWhatWasShown)
{
	BareWindow window(160, 90);
	std::unique_ptr<FramePresenter> presenter = ShowWithPresenter(window);
	ASSERT_NE(presenter, nullptr);
	FrameBuffer frame(160, 90);
	ASSERT_NE(dynamic_cast<SharedFrameMemory*>(frame.memory.get()), nullptr);
	const uint32 colours[] = {0x204060, 0x80c0e0, 0x102030};
	for (uint32 colour : colours) {
		SCOPED_TRACE(colour);
		std::fill(frame.pixels, frame.pixels + size_t(160) * 90,
		          colour | 0xff000000);
		presenter->Put(&frame, 1, 160, 90);
		frame.memory->AwaitReaders();
		std::fill(frame.pixels, frame.pixels + size_t(160) * 90, 0xff000000);
		std::vector<uint32> pixels = WindowPixels(window);
		ASSERT_EQ(pixels.size(), size_t(160) * 90);
		EXPECT_EQ(std::count(pixels.begin(), pixels.end(), colour),
		          static_cast<long>(pixels.size()));
	}
}

void FillBitmap(BBitmap& bitmap, uint32 colour)
{
	auto* words = static_cast<uint32*>(bitmap.Bits());
	std::fill(words, words + bitmap.BitsLength() / 4, colour | 0xff000000);
}

long CountColour(const std::vector<uint32>& pixels, uint32 colour)
{
	return std::count(pixels.begin(), pixels.end(), colour);
}

// A bitmap lent as the window's frame, as a window's update lends it: the
// server copies it from where its pixels start in its memory; once the
// window has reclaimed it, as before each hook of the program's, the server
// has done its copies and the host puts nothing more of it; a deleted
// bitmap stays shown.
TEST(XShmPresenterTest, ALentBitmapShowsAsItWasUntilItIsLentAgain)
{
	const int32 width = 400;
	const int32 height = 300;
	BareWindow window(width, height);
	std::unique_ptr<FramePresenter> presenter = ShowWithPresenter(window);
	ASSERT_NE(presenter, nullptr);
	auto core = std::make_shared<WindowCore>();
	auto show = [&] {
		core->frames.Put([&](const FrameBuffer* shown) {
			presenter->Put(shown, 1, width, height);
		});
	};
	auto lend = [&](BBitmap& bitmap) {
		const BitmapMemory& memory = *BitmapMemory::Of(bitmap);
		auto frame = std::make_unique<FrameBuffer>(
		    memory.Memory(), reinterpret_cast<uint32*>(memory.Bits()), width,
		    height);
		ASSERT_NE(frame->Offset(), 0u);
		core->frames.Present(frame);
	};
	auto reclaim = [&] {
		std::shared_ptr<FrameMemory> lent = core->frames.ReclaimLentBitmap();
		ASSERT_NE(lent, nullptr);
		lent->AwaitReaders();
	};

	auto bitmap =
	    std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1), B_RGB32);
	ASSERT_NE(dynamic_cast<SharedFrameMemory*>(
	              BitmapMemory::Of(*bitmap)->Memory().get()),
	          nullptr);
	FillBitmap(*bitmap, 0x204060);
	lend(*bitmap);
	// Not flushed: the server copies only once the window reclaims it.
	show();
	reclaim();
	FillBitmap(*bitmap, 0x80c0e0);
	show();
	presenter->Flush();
	std::vector<uint32> pixels = WindowPixels(window);
	ASSERT_EQ(pixels.size(), size_t(width) * height);
	EXPECT_EQ(CountColour(pixels, 0x204060), static_cast<long>(pixels.size()));

	lend(*bitmap);
	show();
	presenter->Flush();
	bitmap.reset();
	// Shown again, as an exposed window is, from the deleted bitmap's
	// memory.
	show();
	presenter->Flush();
	pixels = WindowPixels(window);
	EXPECT_EQ(CountColour(pixels, 0x80c0e0), static_cast<long>(pixels.size()));

	// Replaced by another frame, as a hook's update replaces it after the
	// window has reclaimed it: the server has copied it by then.
	bitmap =
	    std::make_unique<BBitmap>(BRect(0, 0, width - 1, height - 1), B_RGB32);
	FillBitmap(*bitmap, 0x102030);
	lend(*bitmap);
	show();
	reclaim();
	auto next = std::make_unique<FrameBuffer>(width, height);
	core->frames.Present(next);
	next.reset();
	FillBitmap(*bitmap, 0x405060);
	pixels = WindowPixels(window);
	EXPECT_EQ(CountColour(pixels, 0x102030), static_cast<long>(pixels.size()));
}

TEST(XShmPresenterTest, WithoutAFrameTheWindowIsWhite)
{
	BareWindow window(120, 80);
	std::unique_ptr<FramePresenter> presenter = ShowWithPresenter(window);
	ASSERT_NE(presenter, nullptr);
	presenter->Put(nullptr, 2, 120, 80);
	std::vector<uint32> pixels = WindowPixels(window);
	ASSERT_EQ(pixels.size(), size_t(120) * 80);
	EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kWhite),
	          static_cast<long>(pixels.size()));
}

} // namespace
} // namespace quilvex_platform

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	QApplication application(argc, argv);
	quilvex_platform::ChooseFramePresentation();
	if (QGuiApplication::platformName() != QLatin1String("xcb")) {
		fprintf(stderr, "these tests need Qt on an X server\n");
		return 1;
	}
	int status = RUN_ALL_TESTS();
	quilvex_platform::EndFramePresentation();
	return status;
}
