#include "app/qt/image_panel.h"

#include <QPainter>

ImagePanel::ImagePanel(QWidget* parent) : QWidget(parent)
{
    // Until the first drawing the window's background shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_image.setRepaintRequest([this] {
        // From then on the raster covers the whole panel: the window need not
        // fill its background there before each paint of the panel.
        const Raster* raster = m_image.raster();
        setAttribute(Qt::WA_OpaquePaintEvent, raster->width() >= width() && raster->height() >= height());
        update();
    });
}

void ImagePanel::fitImageToWidget()
{
    m_image.setSize(width(), height());
}

QImage ImagePanel::shownImage() const
{
    const Raster* raster = m_image.raster();
    if (!raster)
        return {};
    // Wraps the raster's own memory, in the screen's format: no copy or
    // conversion on the way to the screen.
    return QImage(reinterpret_cast<const uchar*>(raster->displayPixels()), raster->width(), raster->height(),
                  raster->width() * 4, QImage::Format_RGB32);
}

void ImagePanel::paintEvent(QPaintEvent*)
{
    const QImage shown = shownImage();
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), shown);
}
