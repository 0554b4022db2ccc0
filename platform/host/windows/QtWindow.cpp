// The native window. It puts the presented frame on the display as it
// stands, each frame pixel a block of device pixels as wide as the whole part
// of the display's scale, and never asks the window to draw: exposing it
// only puts the frame there again.
// The window is told its size in those blocks, and the scale for its text,
// which is drawn at the display's resolution. Where the display reads frames
// from their memory the frame goes there (on Wayland over Qt's painting,
// which only exposing and resizing ask for); elsewhere Qt paints the blocks
// in device pixels.
#include "QtWindow.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformwindow.h>

#include <InterfaceDefs.h>
#include <Message.h>

#include <chrono>
#include <cmath>
#include <malloc.h>

#include "DisplayBlocks.h"
#include "FrameBuffer.h"
#include "FramePresenter.h"
#include "Host.h"
#include "Instrumentation.h"
#include "QtHost.h"
#include "QtKeyMap.h"
#include "WindowCore.h"
#include "WindowWhite.h"

namespace quilvex_platform {

namespace {

const QColor kUnpaintedColor(kWindowWhite.red, kWindowWhite.green,
                             kWindowWhite.blue);
// The times in a row that a compositor may give back a size that is not
// whole in device pixels before the window keeps it.
const int32 kMostWholeSizeRefusals = 3;

int32 PlatformButtons(Qt::MouseButtons qtButtons)
{
	int32 buttons = 0;
	if (qtButtons & Qt::LeftButton)
		buttons |= B_PRIMARY_MOUSE_BUTTON;
	if (qtButtons & Qt::RightButton)
		buttons |= B_SECONDARY_MOUSE_BUTTON;
	if (qtButtons & Qt::MiddleButton)
		buttons |= B_TERTIARY_MOUSE_BUTTON;
	return buttons;
}

QSize SizeOf(const FrameBuffer* frame)
{
	return frame != nullptr ? QSize(frame->width, frame->height) : QSize();
}

// The image wraps the frame's memory; nothing is copied.
QImage FrameImage(const FrameBuffer& frame)
{
	return QImage(reinterpret_cast<const uchar*>(frame.pixels), frame.width,
	              frame.height, frame.BytesPerRow(), QImage::Format_RGB32);
}

} // namespace

QtWindow::QtWindow(std::shared_ptr<WindowCore> core, BRect frame)
    : fCore(std::move(core)), fScale(1), fBlock(1), fWholeSizeRefusals(0),
      fReportedTextScale(1), fRepeatCount(0)
{
	setWindowTitle(QString::fromStdString(fCore->title));
	// The frame covers every pixel, so Qt need not clear them first.
	setAttribute(Qt::WA_OpaquePaintEvent);
	setAttribute(Qt::WA_NoSystemBackground);
	setFocusPolicy(Qt::StrongFocus);
	// The frame is the content area, in screen coordinates with inclusive
	// edges: (30, 30)-(670, 400) is 641 by 371 pixels at (30, 30).
	int32 left = static_cast<int32>(std::floor(frame.left));
	int32 top = static_cast<int32>(std::floor(frame.top));
	fReportedSize = QSize(frame.IntegerWidth() + 1, frame.IntegerHeight() + 1);
	setGeometry(QRect(QPoint(left, top), fReportedSize));
	fPresenter = MakeFramePresenter(*this);
	fCore->lendsBitmaps =
	    fPresenter != nullptr && fPresenter->TakesBitmapsAsFrames();
	if (_PresenterAlone())
		setAttribute(Qt::WA_PaintOnScreen);
	if (fPresenter != nullptr)
		fPresenter->displayScaleChanged = [this] { _FollowDisplay(); };
	_FollowDisplay();
}

QtWindow::~QtWindow() = default;

void QtWindow::TakeNotice()
{
	fCore->frames.TakeNotice();
	// Put at once rather than at a later update request, which would leave
	// the frame unseen for one more trip through the event queue. The frames
	// presented meanwhile were drawn into the same memory, and the next call
	// puts the newest of them.
	QSize putSize = fPutSize;
	if (fPresenter != nullptr) {
		fCore->frames.Put([&](const FrameBuffer* presented) {
			MarkPipeline(PipelineStage::kPutStarted, *fCore);
			fPresenter->Put(presented, fBlock, fDeviceSize.width(),
			                fDeviceSize.height());
			MarkPipeline(PipelineStage::kPutEnded, *fCore);
			putSize = SizeOf(presented);
		});
		fPresenter->Flush();
	} else {
		// Qt paints and flushes before it returns.
		repaint();
		putSize = fQtPaintedSize;
	}
	MarkPipeline(PipelineStage::kFlushed, *fCore);

	// Blocks as large as the window, such as Qt's images of its contents
	// where Qt paints them, are freed on a resize; the allocator, which
	// keeps freed memory for later, is told to give it back, so that memory
	// follows the window's size down again.
	if (putSize != fPutSize) {
		fPutSize = putSize;
		malloc_trim(0);
	}
}

bool QtWindow::event(QEvent* event)
{
	bool newScale = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
	newScale = newScale || event->type() == QEvent::DevicePixelRatioChange;
#endif
	bool handled = QWidget::event(event);
	if (newScale)
		_FollowDisplay();
	return handled;
}

QPaintEngine* QtWindow::paintEngine() const
{
	return _PresenterAlone() ? nullptr : QWidget::paintEngine();
}

void QtWindow::paintEvent(QPaintEvent*)
{
	if (fPresenter != nullptr) {
		fCore->frames.Put([&](const FrameBuffer* presented) {
			fPresenter->Put(presented, fBlock, fDeviceSize.width(),
			                fDeviceSize.height());
		});
		fPresenter->Flush();
		if (_PresenterAlone())
			return;
	}
	QPainter painter(this);
	// Painted in device pixels: the blocks are laid one to one, and no
	// filter of Qt's decides how a pixel looks.
	painter.setWorldTransform(QTransform::fromScale(1 / devicePixelRatioF(),
	                                                1 / devicePixelRatioF()));
	// Painted under the exchange's lock: Qt copies the frame's blocks into
	// its own image of the window, and the window may draw into the frame
	// again after.
	fCore->frames.Put([&](const FrameBuffer* presented) {
		MarkPipeline(PipelineStage::kPutStarted, *fCore);
		if (fBlock > 1) {
			painter.drawImage(QPoint(), _DevicePicture(presented));
		} else {
			// Single pixels need no picture of their own: the frame is
			// painted from its memory.
			QRect framed;
			if (presented != nullptr && presented->pixels != nullptr) {
				framed = QRect(QPoint(), SizeOf(presented));
				painter.drawImage(QPoint(), FrameImage(*presented));
			}
			// While the window has not drawn its new size yet, the rest is
			// plain.
			QRegion rest =
			    QRegion(QRect(QPoint(), fDeviceSize)) - QRegion(framed);
			for (const QRect& part : rest)
				painter.fillRect(part, kUnpaintedColor);
		}
		fQtPaintedSize = SizeOf(presented);
	});
	painter.end();
	MarkPipeline(PipelineStage::kPutEnded, *fCore);
}

QImage QtWindow::Picture() const
{
	QImage picture;
	fCore->frames.Peek([&](const FrameBuffer* presented) {
		picture = _DevicePicture(presented);
	});
	return picture;
}

QImage QtWindow::_DevicePicture(const FrameBuffer* presented) const
{
	QImage picture(fDeviceSize, QImage::Format_RGB32);
	picture.fill(kUnpaintedColor);
	if (presented != nullptr && presented->pixels != nullptr &&
	    !picture.isNull()) {
		WriteDeviceBlocks(*presented, fBlock,
		                  reinterpret_cast<uint32*>(picture.bits()),
		                  picture.width(), picture.height(),
		                  static_cast<int32>(picture.bytesPerLine() / 4));
	}
	return picture;
}

void QtWindow::_FollowDisplay()
{
	double displayScale =
	    fPresenter != nullptr ? fPresenter->DisplayScale() : 0;
	fScale = displayScale != 0 ? displayScale : devicePixelRatioF();
	fBlock = BlockForScale(fScale);
	QPlatformWindow* platform =
	    windowHandle() != nullptr ? windowHandle()->handle() : nullptr;
	if (displayScale == 0 && platform != nullptr) {
		// The native window's own size: the logical size that Qt derives
		// from it is rounded, and would give a device pixel too many or too
		// few. It is in the pixels of Qt's own scaling (the X server's),
		// times what the platform adds (a Wayland compositor's buffer
		// scale).
		double platformScale = fScale / QHighDpiScaling::factor(windowHandle());
		fDeviceSize = platform->geometry().size() * platformScale;
	} else {
		if (displayScale != 0 && _TakeWholeDeviceSize(displayScale))
			return;
		// As a compositor that gives the exact scale reckons a buffer's size.
		fDeviceSize = QSize(static_cast<int>(std::lround(width() * fScale)),
		                    static_cast<int>(std::lround(height() * fScale)));
	}
	QSize viewSize(std::max(1, fDeviceSize.width() / fBlock),
	               std::max(1, fDeviceSize.height() / fBlock));
	float textScale = static_cast<float>(fScale / fBlock);
	if (viewSize == fReportedSize && textScale == fReportedTextScale)
		return;
	fReportedSize = viewSize;
	fReportedTextScale = textScale;
	BMessage message(B_WINDOW_RESIZED);
	message.AddFloat("width", static_cast<float>(viewSize.width() - 1));
	message.AddFloat("height", static_cast<float>(viewSize.height() - 1));
	message.AddFloat(kTextScaleField, textScale);
	fCore->messenger.SendMessage(&message);
	update();
}

bool QtWindow::_TakeWholeDeviceSize(double displayScale)
{
	// A window that fills the screen has the size that the compositor gives
	// it. A compositor's configure names a size that is only a hint
	// otherwise, and may name the window's size before it took the whole
	// one (kwin does so as it activates the window): the window takes the
	// whole size again, a few times over at most, so that a compositor that
	// insists is never answered for ever.
	if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
		return false;
	if (size() != fSizeBeforeWhole)
		fWholeSizeRefusals = 0;
	else if (++fWholeSizeRefusals > kMostWholeSizeRefusals)
		return false;
	QSize whole(WholeDeviceLength(width(), displayScale),
	            WholeDeviceLength(height(), displayScale));
	if (whole == size())
		return false;
	fSizeBeforeWhole = size();
	resize(whole);
	return true;
}

bool QtWindow::_PresenterAlone() const
{
	return fPresenter != nullptr && !fPresenter->PutsOverQtPainting();
}

void QtWindow::resizeEvent(QResizeEvent*)
{
	_FollowDisplay();
}

void QtWindow::moveEvent(QMoveEvent*)
{
	// Moved onto a screen of another of Qt's own scales, the window is told
	// of the screen before its native window takes the new scale's size,
	// and its logical size stays as it was, so that no resize follows: the
	// move that comes after is the first sight of that size.
	_FollowDisplay();
}

void QtWindow::closeEvent(QCloseEvent* event)
{
	// The close box asks the window; the window decides, and hides itself
	// when it quits.
	event->ignore();
	_AskToQuit();
}

void QtWindow::NativeWindowDestroyed()
{
	_AskToQuit();
}

void QtWindow::_AskToQuit()
{
	fCore->messenger.SendMessage(B_QUIT_REQUESTED);
	_AwaitAnswerToQuit();
}

void QtWindow::_AwaitAnswerToQuit()
{
	std::shared_ptr<WindowCore> core = fCore;
	QTimer::singleShot(kQuitAnswerTime, [core] {
		QtHost* host = QtHost::Instance();
		if (HoldsRequestToQuit(*core) && host != nullptr &&
		    host->Windows().size() == 1)
			EndForWindowThatDoesNotAnswer();
	});
}

void QtWindow::keyPressEvent(QKeyEvent* event)
{
	KeyStroke stroke;
	if (!TranslateKey(*event, &stroke))
		return;

	MarkPipeline(PipelineStage::kKeyDelivered, *fCore);
	fRepeatCount = event->isAutoRepeat() ? fRepeatCount + 1 : 0;
	BMessage message(B_KEY_DOWN);
	message.AddString("bytes", stroke.bytes.c_str());
	message.AddInt32("key", stroke.key);
	message.AddInt32("modifiers", static_cast<int32>(stroke.modifiers));
	message.AddInt32("raw_char", stroke.latin);
	if (fRepeatCount > 0)
		message.AddInt32("be:key_repeat", fRepeatCount);
	fCore->messenger.SendMessage(&message);
	// The window takes its shortcuts itself; one that asks it to quit is
	// watched as the close box's request is, in case the window's thread no
	// longer answers.
	if (KeyAsksToQuit(message))
		_AwaitAnswerToQuit();
}

void QtWindow::mousePressEvent(QMouseEvent* event)
{
	// In view pixels, each a block of device pixels.
	QPointF where = event->position() * (fScale / fBlock);
	BMessage message(B_MOUSE_DOWN);
	message.AddPoint("where", BPoint(static_cast<float>(where.x()),
	                                 static_cast<float>(where.y())));
	message.AddInt32("buttons", PlatformButtons(event->buttons()));
	message.AddInt32("modifiers",
	                 static_cast<int32>(PlatformModifiers(event->modifiers())));
	fCore->messenger.SendMessage(&message);
}

bool QtWindow::focusNextPrevChild(bool)
{
	return false;
}

} // namespace quilvex_platform
