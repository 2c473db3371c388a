#include "app/qt/window_font.h"

#include <QStringList>

QFont windowFont(int pixels)
{
    QFont font(kWindowFontFace);
    font.setPixelSize(pixels);
    return font;
}

QFont captionFont(QFont font)
{
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void installWindowFontSubstitute()
{
    // Ume P Gothic: text height 19 at 19 pixels, captions within a pixel of
    // the designed widths, so the designed layout holds unscaled.
    QFont::insertSubstitution(kWindowFontFace, QStringLiteral("Ume P Gothic"));
}
