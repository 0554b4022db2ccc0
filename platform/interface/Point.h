// A point in a view's or the screen's coordinates.
#ifndef _POINT_H
#define _POINT_H

class BPoint
{
public:
	constexpr BPoint() : x(0), y(0) {}
	constexpr BPoint(float x, float y) : x(x), y(y) {}

	bool operator==(const BPoint& other) const
	{
		return x == other.x && y == other.y;
	}

	float x;
	float y;
};

#endif // _POINT_H
