// The one view. Its hooks are defined beside the subsystem each belongs to:
// the decoder in image/, the key table in commands/, the file panel's message
// in datafile/, drawing, resizing and focus in app/.
#ifndef QUILVEX_VIEW_H
#define QUILVEX_VIEW_H

#include <View.h>

class BBitmap;
class BFilePanel;

class QuilvexView : public BView
{
public:
	explicit QuilvexView(BRect frame);
	~QuilvexView() override;

	void MessageReceived(BMessage* message) override;
	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void KeyDown(const char* bytes, int32 numBytes) override;
	void FrameResized(float width, float height) override;

	// Decodes the data file into the whole bitmap with the current viewing
	// parameters.
	void FillBitmapWithData(BBitmap* bitmap);

	// Null until the first Insert command.
	BFilePanel* OpenPanel;
};

#endif // QUILVEX_VIEW_H
