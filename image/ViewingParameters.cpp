// The viewing parameters with the values that every run starts from.
#include "ViewingParameters.h"

int32 BitmapWidthGuess = 1;
int32 BytesPerPixel = 2;
bool FlipUpsideDown = true;
int32 FileOffset = 0;
FILE* DataFile = nullptr;
