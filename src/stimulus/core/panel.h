#pragma once
// A stimulus panel: a raster that comes into being at the first drawing
// access, a pen and a brush that keep their last settings, one drawing
// primitive (Rectangle) and a mark that asks the window to repaint it.
#include <cstdint>
#include <functional>
#include <memory>

#include "stimulus/core/color.h"
#include "stimulus/core/raster.h"

enum TPenStyle { psSolid, psClear };

// One pixel wide, drawn pixels replacing the old ones.
struct PanelPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
};

// A solid fill.
struct PanelBrush {
    TColor Color = clWhite;
};

class TImage;

class PanelCanvas {
public:
    PanelPen Pen;
    PanelBrush Brush;

    // Paints the figure with corners (x1, y1) and (x2, y2) in either order.
    // Solid pen: columns L … R-1 and rows T … B-1, the outermost ring in the
    // pen colour and the inside in the brush colour. Clear pen: the brush
    // fills columns L … R-2 and rows T … B-2. Clipped to the raster; marks
    // the panel for repainting.
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

private:
    friend class TImage;
    explicit PanelCanvas(TImage& image) : m_image(image) {}
    TImage& m_image;
};

class TImage {
public:
    explicit TImage(std::int32_t width = 400, std::int32_t height = 400) : m_width(width), m_height(height) {}
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    // The panel's size; the raster takes the size it finds at the first drawing.
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }

    // The drawing access: creates the white raster, pen and brush on first use.
    PanelCanvas& Canvas();

    // Converts the raster to 24 bits per pixel; nothing at all when it
    // already is. Pen and brush keep their settings.
    void convertTo24Bits();

    // Null until the first Canvas access.
    const Raster* raster() const { return m_raster.get(); }

    // Called each time the panel is marked for repainting (a Rectangle or a
    // conversion that took place); the window schedules a repaint there.
    void setRepaintRequest(std::function<void()> request) { m_repaintRequest = std::move(request); }
    // The request in place, so that an observer can chain to it and restore
    // it. For the widget tests, which follow each request; the program itself
    // never asks for it.
    const std::function<void()>& repaintRequest() const { return m_repaintRequest; }

protected:
    // For what shows the panel, which sets its size while it lays itself out,
    // before the first drawing. A raster made already keeps its size.
    void setSize(std::int32_t width, std::int32_t height)
    {
        m_width = width;
        m_height = height;
    }

private:
    friend class PanelCanvas;
    void markForRepaint();

    std::int32_t m_width;
    std::int32_t m_height;
    std::unique_ptr<Raster> m_raster;
    std::unique_ptr<PanelCanvas> m_canvas;
    std::function<void()> m_repaintRequest;
};
