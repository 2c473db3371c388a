// Build-time tool: writes the window icon as a PNG that the desktop's menu and
// software centres show, so that the installed icon is the program's own
// drawing. Larger sizes are that 32-pixel picture enlarged by a whole number,
// each pixel becoming a square block without smoothing, so that a menu at
// 200 % or a software centre shows the same pixels, sharp.
//
//     write_icon SIZE FILE.png     SIZE: 32, or a whole multiple of it
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>

#include "app/qt/glyphs.h"

namespace {

constexpr int kIconSide = 32;

QImage enlarged(const QImage& picture, int factor)
{
    QImage result(picture.size() * factor, picture.format());
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            result.setPixel(x, y, picture.pixel(x / factor, y / factor));
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    bool isNumber = false;
    const int side = arguments.size() == 3 ? arguments[1].toInt(&isNumber) : 0;
    if (!isNumber || side < kIconSide || side % kIconSide != 0) {
        std::fputs("usage: write_icon SIZE FILE.png (SIZE: 32, or a whole multiple of it)\n", stderr);
        return 2;
    }
    const QImage icon = programIcon().pixmap(kIconSide, kIconSide).toImage();
    const QImage picture = side == kIconSide ? icon : enlarged(icon, side / kIconSide);
    if (icon.size() != QSize(kIconSide, kIconSide) || !picture.save(arguments[2], "PNG")) {
        std::fprintf(stderr, "write_icon: cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}
