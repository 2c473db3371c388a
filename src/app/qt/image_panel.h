#pragma once
// Shows a stimulus panel on the window: the raster one to one, pixel (0, 0)
// at the widget's top-left, never scaled. Without a raster the window's
// background shows through. Drawing only marks the widget for repainting, so
// everything one handler draws appears together once it returns.
#include <QImage>
#include <QWidget>

#include "stimulus/core/panel.h"

class ImagePanel : public QWidget {
    Q_OBJECT
public:
    explicit ImagePanel(QWidget* parent);

    TImage& image() { return m_image; }
    const TImage& image() const { return m_image; }

    // The image takes the widget's present size: the window calls it once it
    // has laid itself out, before the first drawing.
    void fitImageToWidget();

    // The raster as the screen shows it (a null image before the first drawing).
    QImage shownImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The panel whose size this widget sets.
    class ShownImage : public TImage {
    public:
        using TImage::setSize;
    };

    ShownImage m_image;
};
