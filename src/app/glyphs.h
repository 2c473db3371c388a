#pragma once
// The pictures the program draws for itself: the close button's door glyph
// (18 x 18) and the window icon (32 x 32).
#include <QIcon>
#include <QPixmap>

QPixmap closeGlyph();
QIcon windowIcon();
