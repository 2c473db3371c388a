#include "app/program/scale_keeper.h"

#include <QApplication>
#include <QHash>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <cmath>

namespace {

// Qt's device pixel ratio of a window is the platform's ratio (the output's
// scale, or the compositor's preferred fractional scale) times Qt's scale
// factor of the window's screen. The start-up factors make it 1 on every
// output as the outputs were then; Qt keeps them when an output's scale
// changes, so the keeper sets the screen's factor again whenever a window's
// ratio leaves 1, and gives the window back the size it had in screen pixels.
// Qt offers no public way to change a factor after start-up. Qt also keeps a
// window's size in the compositor's units when it moves to a screen with
// another factor, which would change its size in screen pixels.
class ScaleKeeper : public QObject {
public:
    explicit ScaleKeeper(QApplication* application) : QObject(application)
    {
        application->installEventFilter(this);
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
        connect(application, &QGuiApplication::screenAdded, this, &ScaleKeeper::watch);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::Resize:
            // Dialogs size themselves on each showing.
            if (widget->windowType() == Qt::Window)
                keep(widget);
            break;
        case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:
#endif
            checkLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool unscaled(const QWidget* window)
    {
        const QWindow* handle = window->windowHandle();
        return !handle || std::abs(handle->devicePixelRatio() - 1.0) < 1e-6;
    }

    // The size the program gave a window, as its first resize brings it. The
    // compositor may shrink a window that moves to a smaller output, before
    // Qt learns that it moved.
    void keep(QWidget* window)
    {
        if (m_sizes.contains(window))
            return;
        connect(window, &QObject::destroyed, this, [this, window] { m_sizes.remove(window); });
        m_sizes.insert(window, window->size());
    }

    void watch(QScreen* screen)
    {
        // An output's new scale reaches Qt as a change of its screen's geometry.
        connect(screen, &QScreen::geometryChanged, this, &ScaleKeeper::checkLater);
    }

    // After the events Qt still has to deliver for the change.
    void checkLater()
    {
        if (!m_checkPending) {
            m_checkPending = true;
            QTimer::singleShot(0, this, &ScaleKeeper::check);
        }
    }

    void check()
    {
        m_checkPending = false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            QWindow* window = widget->windowHandle();
            if (!window || !widget->isVisible())
                continue;
            if (!unscaled(widget)) {
                QScreen* screen = window->screen();
                const qreal platformRatio = window->devicePixelRatio() / QHighDpiScaling::factor(screen);
                const qreal global = QHighDpiScaling::factor(static_cast<const QScreen*>(nullptr));
                QHighDpiScaling::setScreenFactor(screen, 1.0 / (platformRatio * global));
            }
            const auto kept = m_sizes.constFind(widget);
            if (kept != m_sizes.cend() && widget->size() != *kept)
                widget->resize(*kept);
        }
    }

    QHash<const QWidget*, QSize> m_sizes;
    bool m_checkPending = false;
};

}  // namespace

void keepWindowsUnscaled()
{
    new ScaleKeeper(qApp);
}
