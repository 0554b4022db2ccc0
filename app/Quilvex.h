// The constants that the application shell shares.
#ifndef QUILVEX_H
#define QUILVEX_H

#include <Rect.h>

const char* const kApplicationSignature = "application/x-vnd.brenvik.Quilvex";
const char* const kWindowTitle = "Quilvex";
const BRect kWindowFrame(30.0f, 30.0f, 670.0f, 400.0f);
const char* const kViewName = "QuilvexView";

#endif // QUILVEX_H
