// Input is delivered on the window's thread, with the window locked.
#include "InputDelivery.h"

#include <Message.h>
#include <View.h>

#include <cstring>

#include "Instrumentation.h"
#include "WindowCore.h"

namespace quilvex_platform {

// A key goes to the focus view alone, a click to the topmost view whose frame holds the point; a
// message without the field it needs is dropped, and a dropped key leaves no mark.
void DeliverKeyDown(BView* focus, const WindowCore& core,
                    const BMessage& message)
{
	const char* bytes;
	if (focus == nullptr || message.FindString("bytes", &bytes) != B_OK)
		return;
	focus->KeyDown(bytes, static_cast<int32>(strlen(bytes)));
	MarkPipeline(PipelineStage::kKeyHandled, core);
}

void DeliverMouseDown(const std::vector<BView*>& views, const BMessage& message)
{
	BPoint where;
	if (message.FindPoint("where", &where) != B_OK)
		return;
	for (auto it = views.rbegin(); it != views.rend(); ++it) {
		BRect viewFrame = (*it)->Frame();
		// The edges are inclusive, and the view gets the point relative to its corner: (25, 30) in
		// a view at (20, 10) arrives as (5, 20).
		if (where.x >= viewFrame.left && where.x <= viewFrame.right &&
		    where.y >= viewFrame.top && where.y <= viewFrame.bottom) {
			(*it)->MouseDown(
			    BPoint(where.x - viewFrame.left, where.y - viewFrame.top));
			return;
		}
	}
}

} // namespace quilvex_platform
