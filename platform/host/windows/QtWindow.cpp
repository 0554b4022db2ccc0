// The native window. It shows the shown frame as it stands, one frame pixel
// to one logical pixel, and never asks the window to draw: exposing it only
// shows the frame again. Where the display reads frames from their memory
// the frame goes there as it is (on Wayland over Qt's painting, which only
// exposing and resizing ask for); elsewhere Qt paints it, without
// smoothing when the display scales.
#include "QtWindow.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <Application.h>
#include <InterfaceDefs.h>
#include <Message.h>

#include <chrono>
#include <cmath>
#include <malloc.h>

#include "FrameBuffer.h"
#include "FramePresenter.h"
#include "Host.h"
#include "Instrumentation.h"
#include "QtHost.h"
#include "QtKeyMap.h"
#include "ScreenDump.h"
#include "WindowCore.h"
#include "WindowWhite.h"

namespace quilvex_platform {

namespace {

const QColor kUnpaintedColor(kWindowWhite.red, kWindowWhite.green,
                             kWindowWhite.blue);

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
    : fCore(std::move(core)), fRepeatCount(0)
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
	fCore->displayIgnoresFourthByte =
	    fPresenter != nullptr && fPresenter->IgnoresFourthByte();
	if (_PresenterAlone())
		setAttribute(Qt::WA_PaintOnScreen);
}

QtWindow::~QtWindow() = default;

void QtWindow::TakeFrame()
{
	fCore->frames.TakeNotice();
	// Shown at once rather than at a later update request, which would
	// leave the frame unseen for one more trip through the event queue. The
	// frames finished meanwhile were drawn into the same memory, and the
	// next call shows the newest of them.
	QSize painted = fPaintedSize;
	if (fPresenter != nullptr) {
		fCore->frames.Show([&](const FrameBuffer* shown) {
			MarkPipeline(PipelineStage::kFrameTaken, fCore->id,
			             _ShownSequence());
			MarkPipeline(PipelineStage::kPaintStarted, fCore->id,
			             _ShownSequence());
			fPresenter->Show(shown, 1, width(), height());
			MarkPipeline(PipelineStage::kPaintEnded, fCore->id,
			             _ShownSequence());
			painted = SizeOf(shown);
		});
		fPresenter->Flush();
		MarkPipeline(PipelineStage::kPresented, fCore->id, _ShownSequence());
	} else {
		repaint();
		painted = fQtPaintedSize;
	}

	// Blocks as large as the window, such as Qt's images of its contents
	// where Qt paints them, are freed on a resize; the allocator, which
	// keeps freed memory for later, is told to give it back, so that memory
	// follows the window's size down again.
	if (painted != fPaintedSize) {
		fPaintedSize = painted;
		malloc_trim(0);
	}
}

bool QtWindow::event(QEvent* event)
{
	if (event->type() != QEvent::UpdateRequest)
		return QWidget::event(event);
	bool handled = QWidget::event(event);
	MarkPipeline(PipelineStage::kPresented, fCore->id, _ShownSequence());
	return handled;
}

QPaintEngine* QtWindow::paintEngine() const
{
	return _PresenterAlone() ? nullptr : QWidget::paintEngine();
}

void QtWindow::paintEvent(QPaintEvent*)
{
	if (fPresenter != nullptr) {
		fCore->frames.Show([&](const FrameBuffer* shown) {
			fPresenter->Show(shown, 1, width(), height());
		});
		fPresenter->Flush();
		if (_PresenterAlone())
			return;
	}
	QPainter painter(this);
	QRect shownRect;
	// Painted under the exchange's lock: Qt copies the frame into its own
	// image of the window, and the window may draw into it again after.
	fCore->frames.Show([&](const FrameBuffer* shown) {
		MarkPipeline(PipelineStage::kPaintStarted, fCore->id, _ShownSequence());
		if (shown != nullptr && shown->pixels != nullptr) {
			shownRect = QRect(QPoint(), SizeOf(shown));
			painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
			painter.drawImage(shownRect, FrameImage(*shown));
		}
		// While the window has not drawn its new size yet, the rest is plain.
		QRegion rest = QRegion(rect()) - QRegion(shownRect);
		for (const QRect& part : rest)
			painter.fillRect(part, kUnpaintedColor);
		fQtPaintedSize = SizeOf(shown);
	});
	painter.end();
	MarkPipeline(PipelineStage::kPaintEnded, fCore->id, _ShownSequence());
}

QImage QtWindow::Picture() const
{
	QImage picture(size(), QImage::Format_RGB32);
	picture.fill(kUnpaintedColor);
	QPainter painter(&picture);
	fCore->frames.Peek([&](const FrameBuffer* shown) {
		if (shown != nullptr && shown->pixels != nullptr)
			painter.drawImage(QPoint(), FrameImage(*shown));
	});
	return picture;
}

bool QtWindow::_PresenterAlone() const
{
	return fPresenter != nullptr && !fPresenter->ShowsOverQtPainting();
}

int64 QtWindow::_ShownSequence() const
{
	return fCore->frames.ShownSequence();
}

void QtWindow::resizeEvent(QResizeEvent* event)
{
	if (event->size() == fReportedSize)
		return;
	fReportedSize = event->size();
	BMessage message(B_WINDOW_RESIZED);
	message.AddFloat("width", static_cast<float>(fReportedSize.width() - 1));
	message.AddFloat("height", static_cast<float>(fReportedSize.height() - 1));
	fCore->messenger.SendMessage(&message);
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
	std::shared_ptr<WindowCore> core = fCore;
	QTimer::singleShot(kQuitAnswerTime, [core] {
		QtHost* host = QtHost::Instance();
		if (core->looper->queue.Holds(B_QUIT_REQUESTED) && host != nullptr &&
		    host->Windows().size() == 1)
			EndForWindowThatDoesNotAnswer();
	});
}

void QtWindow::keyPressEvent(QKeyEvent* event)
{
	KeyStroke stroke;
	switch (TranslateKey(event->key(), event->modifiers(), event->text(),
	                     &stroke)) {
	case KeyAction::kIgnore:
		return;
	case KeyAction::kCloseWindow:
		_AskToQuit();
		return;
	case KeyAction::kQuitApplication:
		be_app_messenger.SendMessage(B_QUIT_REQUESTED);
		return;
	case KeyAction::kScreenDump:
		if (!event->isAutoRepeat())
			WriteScreenDump(*window());
		return;
	case KeyAction::kKeyDown:
		break;
	}

	MarkPipeline(PipelineStage::kKeyDelivered, fCore->id, fCore->updateCount);
	fRepeatCount = event->isAutoRepeat() ? fRepeatCount + 1 : 0;
	BMessage message(B_KEY_DOWN);
	message.AddString("bytes", stroke.bytes.c_str());
	message.AddInt32("key", stroke.key);
	message.AddInt32("modifiers", static_cast<int32>(stroke.modifiers));
	if (fRepeatCount > 0)
		message.AddInt32("be:key_repeat", fRepeatCount);
	fCore->messenger.SendMessage(&message);
}

void QtWindow::mousePressEvent(QMouseEvent* event)
{
	QPointF where = event->position();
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
