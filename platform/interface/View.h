// A view: a rectangle of its window that draws itself and receives the
// keyboard and mouse input aimed at it.
#ifndef _VIEW_H
#define _VIEW_H

#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>

class BBitmap;
class BWindow;

namespace quilvex_platform {
struct ViewState;
struct WindowState;
} // namespace quilvex_platform

class BView : public BHandler
{
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	virtual ~BView();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void FrameResized(float newWidth, float newHeight);

	virtual void MakeFocus(bool focus = true);
	bool IsFocus() const;

	BWindow* Window() const;
	// The view's own rectangle, (0, 0) at its top-left corner.
	BRect Bounds() const;
	// The view's rectangle in its parent's coordinates.
	BRect Frame() const;

	void SetViewColor(rgb_color color);
	rgb_color ViewColor() const;
	void SetHighColor(rgb_color color);
	rgb_color HighColor() const;
	void SetLowColor(rgb_color color);
	rgb_color LowColor() const;

	// Drawing calls need the window locked and paint into the window's
	// frame, clipped to the view.
	void MovePenTo(BPoint point);
	void MovePenTo(float x, float y);
	BPoint PenLocation() const;
	void FillRect(BRect rect, pattern fill = B_SOLID_HIGH);
	void DrawString(const char* string,
	                const escapement_delta* delta = nullptr);
	void DrawBitmap(const BBitmap* bitmap);

	// Marks the whole view for redrawing by a later update of its window.
	void Invalidate();

private:
	friend class BWindow;
	friend struct quilvex_platform::WindowState;

	quilvex_platform::ViewState* fViewState;
};

#endif // _VIEW_H
