/*
 * Overrides inherited scaling through environment variables, which Qt reads while the application
 * object starts up.
 */
#include "app/qt/unscaled_pixels.h"

#include <QByteArray>

void keepPixelsUnscaled()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    // Per-screen factors multiply with the global one, so a factor of 1 alone would not cancel
    // them.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}
