#include "app/qt/window_font.h"

#include <QByteArray>
#include <QStringList>

QFont windowFont(int pixels)
{
    QFont font(kWindowFontFace);
    font.setPixelSize(pixels);
    return font;
}

void keepPixelsUnscaled()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

void installWindowFontSubstitute()
{
    // Ume P Gothic: text height 19 at 19 pixels, captions within a pixel of
    // the designed widths, so the designed layout holds unscaled.
    QFont::insertSubstitution(kWindowFontFace, QStringLiteral("Ume P Gothic"));
}
