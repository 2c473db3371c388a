// The floor for the window's speed: the least a Qt Widgets program does to
// show the comparison picture at the comparison panel's place and to step
// its square on Up and Down. It has no fields, fonts or layout; the window
// bench measures the experiment window against it.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdint>

namespace {

constexpr int kSide = 400;

// White, a black frame, and the black outline of a square of the given side
// centred on (200, 200) with the half rounded to even: the same picture as
// the comparison panel with its default fields.
void drawPicture(QImage& image, int side)
{
    image.fill(Qt::white);
    const auto black = [&image](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            std::fill(row + left, row + right, 0xFF000000u);
        }
    };
    black(0, 0, kSide, 1);
    black(0, kSide - 1, kSide, kSide);
    black(0, 0, 1, kSide);
    black(kSide - 1, 0, kSide, kSide);
    const int floorHalf = side / 2;
    const int half = (side % 2 == 1 && floorHalf % 2 == 1) ? floorHalf + 1 : floorHalf;
    const int low = 200 - half;
    const int high = low + side;
    if (side > 0) {
        black(low, low, high, low + 1);
        black(low, high - 1, high, high);
        black(low, low, low + 1, high);
        black(high - 1, low, high, high);
    }
}

class FloorPanel : public QWidget {
public:
    explicit FloorPanel(QWidget* parent) : QWidget(parent), m_image(kSide, kSide, QImage::Format_RGB32)
    {
        drawPicture(m_image, m_side);
    }

    void step(int delta)
    {
        m_side = std::clamp(m_side + delta, 0, 255);
        drawPicture(m_image, m_side);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_image);
    }

private:
    QImage m_image;
    int m_side = 30;
};

class FloorWindow : public QWidget {
public:
    FloorWindow() : m_panel(new FloorPanel(this))
    {
        m_panel->setGeometry(512, 56, kSide, kSide);
        setFocusPolicy(Qt::StrongFocus);
        resize(1008, 699);
        move(4, 12);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Up)
            m_panel->step(+1);
        else if (event->key() == Qt::Key_Down)
            m_panel->step(-1);
        else
            QWidget::keyPressEvent(event);
    }

private:
    FloorPanel* m_panel;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    FloorWindow window;
    window.show();
    window.activateWindow();
    return application.exec();
}
