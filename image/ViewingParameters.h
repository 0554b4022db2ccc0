// The five process-wide values that say how the data file's bytes are shown.
// They are read and written only by the window's thread while the window
// exists.
#ifndef VIEWING_PARAMETERS_H
#define VIEWING_PARAMETERS_H

#include <cstdio>

#include <SupportDefs.h>

// Pixels in one data row: the row length guessed for the image in the file.
extern int32 BitmapWidthGuess;
// Bytes of one data pixel: 1 grey, 2 for 5-5-5, 3 for BGR, 4 for BGRX.
extern int32 BytesPerPixel;
// True when the first data row is shown as the bottom row of the view.
extern bool FlipUpsideDown;
// File position of the first data row.
extern int32 FileOffset;
// The file being viewed, opened read-only, or null.
extern FILE* DataFile;

// The values that every run starts from.
const int32 kStartWidthGuess = 1;
const int32 kStartBytesPerPixel = 2;
const bool kStartFlipUpsideDown = true;
const int32 kStartFileOffset = 0;

const int32 kMinimumWidthGuess = 1;
// One data row of the widest guess at 4 bytes per pixel fills the decoder's
// row buffer exactly; the two numbers go together.
const int32 kMaximumWidthGuess = 6000;
const int32 kMaximumBytesPerPixel = 4;
const int32 kRowBufferSize = kMaximumWidthGuess * kMaximumBytesPerPixel;

#endif // VIEWING_PARAMETERS_H
