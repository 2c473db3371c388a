#pragma once
// The pictures the program draws for itself: the close button's door glyph
// and the program's icon (32 x 32).
#include <QIcon>
#include <QImage>

// The close glyph as stored: 36 x 18 pixels in 16 colours, two 18 x 18
// pictures side by side, the normal one (an open door in a dark frame with a
// small green sign above it) and the disabled one in greys. The colour of its
// bottom-left pixel, olive (128, 128, 0), is its transparent colour.
QImage closeGlyphBitmap();

// The close glyph as the button shows it: every pixel of the transparent
// colour left out, so that the button face shows there (the door leaf too).
QIcon closeGlyph();

// The program's icon: the window's icon, and the menu's once written to a PNG
// at build time.
QIcon programIcon();
