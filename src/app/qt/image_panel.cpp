#include "app/qt/image_panel.h"

#include <QPainter>
#include <cstdint>

ImagePanel::ImagePanel(QWidget* parent) : QWidget(parent)
{
    // Until the first drawing the window's background shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_image.setRepaintRequest([this] {
        m_copyStale = true;
        // From then on the raster covers the whole panel: the window need not
        // fill its background there before each paint of the panel.
        const Raster* raster = m_image.raster();
        setAttribute(Qt::WA_OpaquePaintEvent, raster->width() >= width() && raster->height() >= height());
        update();
    });
}

QImage ImagePanel::shownImage() const
{
    const Raster* raster = m_image.raster();
    if (!raster)
        return {};
    if (raster->format() == PixelFormat::Screen) {
        // Wraps the raster's own memory: no copy on the key-press path.
        return QImage(reinterpret_cast<const uchar*>(raster->displayPixels()), raster->width(), raster->height(),
                      raster->width() * 4, QImage::Format_RGB32);
    }
    if (m_copyStale) {
        m_bits24Copy = QImage(raster->width(), raster->height(), QImage::Format_RGB32);
        const std::size_t rowBytes = raster->rowBytes24();
        for (int y = 0; y < raster->height(); ++y) {
            const std::uint8_t* bgr =
                raster->bits24().data() + static_cast<std::size_t>(raster->height() - 1 - y) * rowBytes;
            auto* shown = reinterpret_cast<QRgb*>(m_bits24Copy.scanLine(y));
            for (int x = 0; x < raster->width(); ++x, bgr += 3)
                shown[x] = qRgb(bgr[2], bgr[1], bgr[0]);
        }
        m_copyStale = false;
    }
    return m_bits24Copy;
}

void ImagePanel::paintEvent(QPaintEvent*)
{
    const QImage shown = shownImage();
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), shown);
}
