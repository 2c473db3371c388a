// The floor for the window's speed: the least a Qt Widgets program does to
// show the comparison picture at the comparison panel's place and to step
// its square on Up and Down. It has no fields, fonts or layout; the window
// bench measures the experiment window against it. Qt starts in the
// environment the program's start-up gives it (prepareQtEnvironment): no
// desktop theme and none of the Qt variables the program removes, unscaled
// pixels, and no session bus started where none runs. Otherwise a theme or
// scale asked for by the desktop, or a bus daemon started for the floor alone,
// would cost the floor what the program does not spend, and flatter every
// ratio. None of the program's own start-up work is done here: not the
// Wayland output query (nor is its library loaded), fontconfig's
// configuration, the style, Qt's Japanese texts or the window font.
//
// With --size-field it also shows the size in a focused QLineEdit at the
// size field's place, as the experiment window must: the bench's second
// comparison, which tells the cost of that field from the rest.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "app/qt/qt_environment.h"
#include "comparison_outline.h"

namespace {

constexpr int kSide = 400;

// The comparison panel's picture with its default fields.
void drawPicture(QImage& image, int side)
{
    image.fill(Qt::white);
    outlineComparisonPicture(side, [&image](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            std::fill(row + left, row + right, 0xFF000000u);
        }
    });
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
    explicit FloorWindow(bool withSizeField) : m_panel(new FloorPanel(this))
    {
        m_panel->setGeometry(512, 56, kSide, kSide);
        setFocusPolicy(Qt::StrongFocus);
        if (withSizeField) {
            m_field = new QLineEdit(QString::number(m_size), this);
            m_field->setGeometry(524, 600, 73, 37);
            m_field->installEventFilter(this);
            m_field->setFocus();
        }
        resize(1008, 699);
        move(4, 12);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!step(event->key()))
            QWidget::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && step(static_cast<QKeyEvent*>(event)->key()))
            return true;
        return QWidget::eventFilter(watched, event);
    }

private:
    bool step(int key)
    {
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        const int delta = key == Qt::Key_Up ? +1 : -1;
        m_size = std::clamp(m_size + delta, 0, 255);
        if (m_field)
            m_field->setText(QString::number(m_size));
        m_panel->step(delta);
        return true;
    }

    FloorPanel* m_panel;
    QLineEdit* m_field = nullptr;
    int m_size = 30;
};

}  // namespace

int main(int argc, char** argv)
{
    prepareQtEnvironment();
    QApplication application(argc, argv);
    FloorWindow window(QCoreApplication::arguments().contains(QStringLiteral("--size-field")));
    window.show();
    window.activateWindow();
    return application.exec();
}
