// Where no display shows the frames, on Qt's offscreen platform, a picture
// of the screen holds none of the windows: they are laid over it from the
// frames that they show, where the windows are.
#ifndef QUILVEX_PLATFORM_OFFSCREEN_SCREEN_H
#define QUILVEX_PLATFORM_OFFSCREEN_SCREEN_H

#include <QImage>
#include <QPoint>

namespace quilvex_platform {

// The picture, of B_RGB32 words, whose top left is at the origin on the
// screen, with every shown window's frame over it.
void LayShownFrames(QImage& screen, QPoint origin);

} // namespace quilvex_platform

#endif // QUILVEX_PLATFORM_OFFSCREEN_SCREEN_H
