#include "app/qt/glyphs.h"

#include <QPainter>
#include <QPixmap>
#include <array>
#include <string_view>

namespace {

constexpr int kGlyphSide = 18;

// The 16 colours, in their usual order: black, maroon, green, olive, navy,
// purple, teal, silver, grey, red, lime, yellow, blue, fuchsia, aqua, white.
QList<QRgb> sixteenColours()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// The door, one letter per pixel: "." olive (the transparent ground and the
// door leaf, swung open towards the viewer), k black, s silver, g green,
// G lime, y yellow (the handle).
constexpr std::array<std::string_view, kGlyphSide> kDoor{
    "......gggggg......",  //
    "......gGGGGg......",  //
    "......gggggg......",  //
    "..................",  //
    "...kkkkkkkkkkkk...",  //
    "...kssssssssssk...",  //
    "...ks.kkkkkkksk...",  //
    "...ks...kkkkksk...",  //
    "...ks.....kkksk...",  //
    "...ks.....kkksk...",  //
    "...ks.....kkksk...",  //
    "...ks...y.kkksk...",  //
    "...ks...y.kkksk...",  //
    "...ks.....kkksk...",  //
    "...ks.....kkksk...",  //
    "...ks.....kkksk...",  //
    "...ks.....kkksk...",  //
    "...kkkkkkkkkkkk...",  //
};

// The colour index of a letter in the normal picture and in the disabled one.
struct Ink {
    char letter;
    int normal;
    int disabled;
};
constexpr std::array<Ink, 6> kInks{{
    {'.', 3, 3},   // olive stays the transparent colour
    {'k', 0, 8},   // black -> grey
    {'s', 7, 7},   // silver
    {'g', 2, 8},   // green -> grey
    {'G', 10, 7},  // lime -> silver
    {'y', 11, 7},  // yellow -> silver
}};

const Ink& inkOf(char letter)
{
    for (const Ink& ink : kInks)
        if (ink.letter == letter)
            return ink;
    return kInks.front();
}

// One of the two pictures with its transparent colour left out.
QPixmap shownPicture(const QImage& bitmap, int index)
{
    QImage picture = bitmap.copy(index * kGlyphSide, 0, kGlyphSide, kGlyphSide);
    QList<QRgb> colours = picture.colorTable();
    colours[picture.pixelIndex(0, kGlyphSide - 1)] = qRgba(0, 0, 0, 0);
    picture.setColorTable(colours);
    return QPixmap::fromImage(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

}  // namespace

QImage closeGlyphBitmap()
{
    QImage bitmap(2 * kGlyphSide, kGlyphSide, QImage::Format_Indexed8);
    bitmap.setColorTable(sixteenColours());
    for (int y = 0; y < kGlyphSide; ++y) {
        for (int x = 0; x < kGlyphSide; ++x) {
            const Ink& ink = inkOf(kDoor[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
            bitmap.setPixel(x, y, static_cast<uint>(ink.normal));
            bitmap.setPixel(kGlyphSide + x, y, static_cast<uint>(ink.disabled));
        }
    }
    return bitmap;
}

QIcon closeGlyph()
{
    const QImage bitmap = closeGlyphBitmap();
    QIcon glyph;
    glyph.addPixmap(shownPicture(bitmap, 0), QIcon::Normal);
    glyph.addPixmap(shownPicture(bitmap, 1), QIcon::Disabled);
    return glyph;
}

QIcon programIcon()
{
    // A test square beside an outlined comparison square.
    QPixmap picture(32, 32);
    picture.fill(QColor(192, 192, 192));
    QPainter p(&picture);
    p.fillRect(QRect(1, 8, 15, 15), QColor(0, 0, 255));
    p.fillRect(QRect(5, 12, 7, 7), QColor(255, 0, 0));
    p.fillRect(QRect(16, 8, 15, 15), QColor(255, 255, 255));
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::white);
    p.drawRect(QRect(19, 11, 8, 8));
    return QIcon(picture);
}
