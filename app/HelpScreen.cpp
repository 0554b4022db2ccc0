// The help screen: the keys, one line each, 20 pixels apart.
#include "HelpScreen.h"

// Holds the table that QuilvexView::Draw walks while the window has no display bitmap, moving the
// pen to each x and y and drawing the text there. Entries 20 apart in y keep the lines from
// overlapping, so a line added in the middle shifts all those below it.
const HelpLine kHelpLines[] = {
    {10, 30, "No bitmap available.  Use Insert to start."},
    {10, 50, "Insert - open a new file."},
    {10, 70, "Delete - close file, see instructions."},
    {10, 90, "Left - scroll left 1 pixel."},
    {10, 110, "Right - scroll right 1 pixel."},
    {10, 130, "Up - scroll up 1 line."},
    {10, 150, "Down - scroll down 1 line."},
    {10, 170, "PageUp - scroll up several lines."},
    {10, 190, "PageDown - scroll down several lines."},
    {10, 210, "Home - Reduce bitmap width guess."},
    {10, 230, "End - Increase bitmap width guess."},
    {10, 250, "v - Flip vertically."},
    {10, 270, ". - Increase byte offset by 1, for odd/even fixups etc."},
    {10, 290, "PrintScrn - Dump the screen to your Home directory."},
    {10, 310,
     "1 2 3 4 - Set bytes per pixel to 1 (8 bit), 2 (16 bit), 3 (24 bit) "
     "or 4 (32 bit)."},
    {10, 330, "Quilvex version 1.0 by BRVK, November 2000."},
};

// Counted here because the header declares the array without a size, so sizeof works only beside
// the initializer. The sixteen entries give 16.
const int kHelpLineCount = sizeof(kHelpLines) / sizeof(kHelpLines[0]);
