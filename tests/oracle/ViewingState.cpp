/*
 * Copies the viewer's global parameters into one comparable value and back, or returns them to
 * their start values, so that tests can check, set and restore them together.
 */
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

void SetViewingParameters(const ReferenceParameters& parameters)
{
	BitmapWidthGuess = parameters.widthGuess;
	BytesPerPixel = parameters.bytesPerPixel;
	FlipUpsideDown = parameters.flipUpsideDown;
	// The offset must fit int32 to survive this cast.
	FileOffset = static_cast<int32>(parameters.offset);
}

void ResetViewingParameters()
{
	BitmapWidthGuess = kStartWidthGuess;
	BytesPerPixel = kStartBytesPerPixel;
	FlipUpsideDown = kStartFlipUpsideDown;
	FileOffset = kStartFileOffset;
}
