// Writing a bitmap past the processor's caches. A bitmap that the caches
// cannot hold until the display reads it gains nothing from them: streaming
// stores leave no line of it that the display, on another core, must fetch
// from the writing core's cache. The gain is the display's: a key on a
// 3840 by 2160 view reaches an X screen sooner, though the decode alone is
// no faster for them.
#ifndef STREAMING_STORES_H
#define STREAMING_STORES_H

#include <cstddef>

#include <SupportDefs.h>

// Whether a bitmap of length bytes is written with streaming stores: from
// 16 MiB up (a 2560 by 1600 view is less, 3840 by 2160 twice as much).
bool StreamsBitmapOf(size_t length);

// memcpy and memset with streaming stores; the ends of the area that do not
// fill an aligned block are stored as usual.
void StreamBytes(uint8* destination, const uint8* source, size_t length);
void StreamFill(uint8* destination, uint8 value, size_t length);

// Streaming stores are not ordered with later ones: this makes them all
// visible before anything stored after it, such as the lock that hands the
// bitmap to the display.
void FinishStreaming();

#endif // STREAMING_STORES_H
