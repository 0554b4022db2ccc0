#include "ViewingState.h"

#include "ViewingParameters.h"

ReferenceParameters CurrentViewingParameters()
{
	ReferenceParameters parameters;
	parameters.widthGuess = BitmapWidthGuess;
	parameters.bytesPerPixel = BytesPerPixel;
	parameters.flipUpsideDown = FlipUpsideDown;
	parameters.offset = FileOffset;
	return parameters;
}

void ResetViewingParameters()
{
	BitmapWidthGuess = kStartWidthGuess;
	BytesPerPixel = kStartBytesPerPixel;
	FlipUpsideDown = kStartFlipUpsideDown;
	FileOffset = kStartFileOffset;
}
