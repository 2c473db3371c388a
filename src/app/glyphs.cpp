#include "app/glyphs.h"

#include <QPainter>

namespace {

// An open door in a dark frame with a small green sign above it, on a
// transparent ground, drawn into a square of the given side.
QPixmap door(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const double u = side / 18.0;
    p.scale(u, u);
    // The green exit sign.
    p.fillRect(QRectF(6, 0, 6, 3), QColor(0, 128, 0));
    // The door frame.
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRectF(3.5, 4.5, 11, 13));
    // The opening, dark inside.
    p.fillRect(QRectF(5, 6, 8, 11), QColor(0, 0, 0));
    // The door leaf, swung open towards the viewer.
    p.setBrush(QColor(128, 128, 0));
    p.setPen(QPen(QColor(64, 64, 0), 1));
    const QPointF leaf[4] = {{5, 6}, {10, 7.5}, {10, 17.5}, {5, 17}};
    p.drawPolygon(leaf, 4);
    // The handle.
    p.fillRect(QRectF(8.5, 12, 1, 1.5), QColor(255, 255, 0));
    return picture;
}

}  // namespace

QPixmap closeGlyph()
{
    return door(18);
}

QIcon windowIcon()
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
