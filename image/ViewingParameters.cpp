// The viewing parameters with the values that every run starts from.
#include "ViewingParameters.h"

int32 BitmapWidthGuess = kStartWidthGuess;
int32 BytesPerPixel = kStartBytesPerPixel;
bool FlipUpsideDown = kStartFlipUpsideDown;
int32 FileOffset = kStartFileOffset;
FILE* DataFile = nullptr;
