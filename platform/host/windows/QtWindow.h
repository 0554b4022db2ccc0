// A BWindow's native window: puts the window's newest presented frame on the
// display and turns native input into the platform's messages for the
// window's looper.
#ifndef QUILVEX_PLATFORM_QT_WINDOW_H
#define QUILVEX_PLATFORM_QT_WINDOW_H

#include <QSize>
#include <QWidget>

#include <memory>

#include <Rect.h>

namespace quilvex_platform {

struct FrameBuffer;
class FramePresenter;
struct WindowCore;

class QtWindow : public QWidget
{
public:
	QtWindow(std::shared_ptr<WindowCore> core, BRect frame);
	~QtWindow() override;

	WindowCore& Core() const { return *fCore; }
	// The window has presented a frame: the notice is taken, and the newest
	// frame that the window has presented is put on the display.
	void TakeNotice();
	// Another client destroyed the native window: the window is asked to
	// quit, as by its close box, since nothing of it can be seen or reached.
	void NativeWindowDestroyed();
	// The window's content in device pixels as Qt paints it where it paints
	// the frame, whether or not the display reads the frame itself.
	QImage Picture() const;

protected:
	// Follows the window to a screen of another scale, which Qt tells only
	// by an event of its own.
	bool event(QEvent* event) override;
	void paintEvent(QPaintEvent* event) override;
	// None where the display reads the frame itself: Qt paints nothing.
	QPaintEngine* paintEngine() const override;
	void resizeEvent(QResizeEvent* event) override;
	void moveEvent(QMoveEvent* event) override;
	void closeEvent(QCloseEvent* event) override;
	void keyPressEvent(QKeyEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	// Tab is a key for the views, not a move of Qt's focus.
	bool focusNextPrevChild(bool next) override;

private:
	// Asks the window to quit, as its close box does. The program's only
	// window whose thread has not taken the request in time no longer
	// answers, and the program ends then, as that window would have ended
	// it.
	void _AskToQuit();
	// A request to quit has gone to the window, by its close box or as a
	// key: where the program's only window has not taken it in time, the
	// program ends.
	void _AwaitAnswerToQuit();
	// Whether the presenter puts the frame on the display with no painting
	// of Qt's.
	bool _PresenterAlone() const;
	// Takes the display's scale and the window's size in device pixels
	// anew, and tells the window when its size in view pixels or the scale
	// of its text has changed.
	void _FollowDisplay();
	// Where the display's exact scale makes the window's size a fraction of
	// a device pixel, the window takes the largest smaller size that is a
	// whole number of device pixels, so that the compositor shows each of
	// its pixels on one device pixel; true when it has asked for that size,
	// whose resize follows.
	bool _TakeWholeDeviceSize(double displayScale);
	// The frame's blocks and the white rest over the window's device pixels.
	QImage _DevicePicture(const FrameBuffer* presented) const;

	std::shared_ptr<WindowCore> fCore;
	// Null when Qt paints the frame.
	std::unique_ptr<FramePresenter> fPresenter;
	// The display's scale, the side of a frame pixel's block, and the
	// window's size in device pixels, as _FollowDisplay() took them last.
	double fScale;
	int32 fBlock;
	QSize fDeviceSize;
	// The size that the window left for one of whole device pixels last,
	// and how many times in a row the compositor has given it back.
	QSize fSizeBeforeWhole;
	int32 fWholeSizeRefusals;
	// The size in view pixels (device pixels over the block) and the scale
	// of the text that the window was told last.
	QSize fReportedSize;
	float fReportedTextScale;
	int32 fRepeatCount;
	// The size of the frame put on the display last.
	QSize fPutSize;
	// The same, as Qt painted it last.
	QSize fQtPaintedSize;
};

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_QT_WINDOW_H
