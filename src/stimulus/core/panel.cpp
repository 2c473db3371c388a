/*
 * Creates a panel's raster and canvas as a pair on first access and turns each figure into clipped
 * raster fills. Rectangle can use the raster unchecked, since the canvas it runs on is made just
 * after it.
 */
#include "stimulus/core/panel.h"

#include <algorithm>

PanelCanvas& TImage::Canvas()
{
    if (!m_raster) {
        m_raster = std::make_unique<Raster>(m_width, m_height);
        m_canvas.reset(new PanelCanvas(*this));
    }
    return *m_canvas;
}

void TImage::convertTo24Bits()
{
    // Makes the raster if nothing was drawn yet, so the next line has one to convert.
    Canvas();
    if (m_raster->convertTo24Bits())
        markForRepaint();
}

void TImage::markForRepaint()
{
    if (m_repaintRequest)
        m_repaintRequest();
}

void PanelCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // 64-bit bounds: R - 1 and L + 1 must not overflow at the 32-bit limits.
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t right = std::max(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t bottom = std::max(y1, y2);
    Raster& raster = *m_image.m_raster;
    const Rgb brush = resolveColor(Brush.Color);

    if (Pen.Style == psClear) {
        // One column and row short: corners 170 and 230 fill 170 to 228.
        raster.fill(left, top, right - 1, bottom - 1, brush);
    } else if (left < right && top < bottom) {
        const Rgb pen = resolveColor(Pen.Color);
        // Empty for figures up to two pixels wide or high; the four edges then cover everything.
        raster.fill(left + 1, top + 1, right - 1, bottom - 1, brush);
        raster.fill(left, top, right, top + 1, pen);
        raster.fill(left, bottom - 1, right, bottom, pen);
        raster.fill(left, top, left + 1, bottom, pen);
        raster.fill(right - 1, top, right, bottom, pen);
    }
    m_image.markForRepaint();
}
