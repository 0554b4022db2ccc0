// A rectangle with inclusive integer-valued edges: BRect(0, 0, 9, 9) covers
// ten by ten pixels, and Width() of it is 9.
#ifndef _RECT_H
#define _RECT_H

#include <Point.h>
#include <SupportDefs.h>

class BRect
{
public:
	constexpr BRect() : left(0), top(0), right(-1), bottom(-1) {}
	constexpr BRect(float left, float top, float right, float bottom)
	    : left(left), top(top), right(right), bottom(bottom)
	{
	}

	float Width() const { return right - left; }
	float Height() const { return bottom - top; }
	int32 IntegerWidth() const { return static_cast<int32>(right - left); }
	int32 IntegerHeight() const { return static_cast<int32>(bottom - top); }
	bool IsValid() const { return left <= right && top <= bottom; }

	bool operator==(const BRect& other) const
	{
		return left == other.left && top == other.top && right == other.right &&
		       bottom == other.bottom;
	}

	float left;
	float top;
	float right;
	float bottom;
};

#endif // _RECT_H
