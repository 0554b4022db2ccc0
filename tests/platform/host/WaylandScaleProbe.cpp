// A client of the Wayland presenter alone, for the end-to-end test that
// reads what a compositor shows of it at a scale: a bare window of the
// logical size it is given, whose presenter waits for the scale that the
// compositor tells its sub-surface, then shows a pattern frame of the
// window's device size divided by the block, each pixel a block of device
// pixels. It writes "scale S block K device WxH logical WxH" and then
// "shown" on its
// output, and ends when its input does.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "FrameBuffer.h"
#include "FramePresenter.h"
#include "WaylandShmPresenter.h"

namespace {

using namespace quilvex_platform;

// A native window that Qt never paints over the presenter's sub-surface.
class BareWindow : public QWidget
{
public:
	BareWindow(int width, int height)
	{
		setAttribute(Qt::WA_NoSystemBackground);
		setAttribute(Qt::WA_OpaquePaintEvent);
		resize(width, height);
	}

protected:
	void paintEvent(QPaintEvent*) override {}
};

// Neighbours differ in every channel's low bits, so that a block one
// device pixel too wide or too narrow shows.
uint32 Pattern(int32 x, int32 y)
{
	return 0xff000000 | (static_cast<uint32>(x * 7 + y * 3) & 0xff) << 16 |
	       (static_cast<uint32>(x) & 0xff) << 8 |
	       (static_cast<uint32>(y) & 0xff);
}

int Fail(const char* why)
{
	std::fprintf(stderr, "wayland scale probe: %s\n", why);
	return 1;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3)
		return Fail("usage: wayland_scale_probe WIDTH HEIGHT");
	QApplication application(argc, argv);
	ChooseFramePresentation();
	BareWindow window(std::atoi(argv[1]), std::atoi(argv[2]));
	window.show();
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	std::unique_ptr<WaylandShmPresenter> presenter =
	    WaylandShmPresenter::Make(window);
	if (presenter == nullptr)
		return Fail("the compositor has no shared memory for the presenter");
	bool changed = false;
	presenter->displayScaleChanged = [&] { changed = true; };
	// The sub-surface is made at the first Show(); the compositor tells its
	// scale once it is shown on an output, and the host's thread takes the
	// news in as its event loop wakes, with no further Show().
	bool shown = false;
	while (presenter->DisplayScale() <= 0) {
		if (std::chrono::steady_clock::now() > deadline)
			return Fail("the compositor told no scale");
		if (!shown && window.windowHandle() != nullptr &&
		    window.windowHandle()->isExposed()) {
			presenter->Put(nullptr, 1, window.width(), window.height());
			presenter->Flush();
			shown = true;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
	}
	if (!changed)
		return Fail("the window was not told of the scale");
	double scale = presenter->DisplayScale();
	int32 block = std::max(1, static_cast<int32>(std::floor(scale + 1e-6)));
	int32 deviceWidth = static_cast<int32>(std::lround(window.width() * scale));
	int32 deviceHeight =
	    static_cast<int32>(std::lround(window.height() * scale));
	FrameBuffer frame(deviceWidth / block, deviceHeight / block);
	if (frame.pixels == nullptr)
		return Fail("no memory for the frame");
	for (int32 y = 0; y < frame.height; y++) {
		for (int32 x = 0; x < frame.width; x++)
			frame.Row(y)[x] = Pattern(x, y);
	}
	frame.sequence = 1;
	presenter->Put(&frame, block, deviceWidth, deviceHeight);
	presenter->Flush();
	std::printf("scale %g block %d device %dx%d logical %dx%d\nshown\n", scale,
	            block, deviceWidth, deviceHeight, window.width(),
	            window.height());
	std::fflush(stdout);
	QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
	QObject::connect(&input, &QSocketNotifier::activated, [&] {
		char byte;
		if (read(STDIN_FILENO, &byte, 1) <= 0)
			application.quit();
	});
	application.exec();
	presenter.reset();
	EndFramePresentation();
	return 0;
}
