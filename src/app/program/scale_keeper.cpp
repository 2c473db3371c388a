#include "app/program/scale_keeper.h"

#include <QApplication>
#include <QHash>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/qpa/qplatformscreen.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <cmath>

namespace {

// Qt's device pixel ratio of a window is the platform's ratio (the output's
// scale, or the compositor's preferred fractional scale) times Qt's scale
// factor of the window's screen. The start-up factors make it 1 on every
// output as the outputs then were. When an output's scale changes, or a
// window reaches an output whose scale they did not foresee, the keeper sets
// that screen's factor again (Qt has no public way to do so after start-up)
// and gives the window back the size the program gave it: Qt keeps a window's
// size in the compositor's units, and compositors resize a window that moves
// to a smaller output, for a moment after the change.
class ScaleKeeper : public QObject {
public:
    explicit ScaleKeeper(QApplication* application) : QObject(application)
    {
        application->installEventFilter(this);
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
        connect(application, &QGuiApplication::screenAdded, this, &ScaleKeeper::watch);
        m_settling.setSingleShot(true);
        m_settling.setInterval(3000);
        // A last look once the compositor has settled, which starts no new settling, and the
        // windows painted whole again: Qt 6.4 may leave part of a window it resized unpainted.
        connect(&m_settling, &QTimer::timeout, this, [this] {
            restore();
            for (QWidget* widget : QApplication::topLevelWidgets())
                widget->update();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            // Dialogs size themselves on each showing.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->windowType() == Qt::Window) {
                keep(static_cast<QWidget*>(watched));
                if (m_settling.isActive())
                    checkLater();
            }
            break;
        case QEvent::Show:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                follow(static_cast<QWidget*>(watched)->windowHandle());
            break;
        case QEvent::ScreenChangeInternal:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                checkLater();
            break;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:
            if (watched->isWindowType())
                checkLater();
            break;
#endif
        default:
            break;
        }
        return false;
    }

private:
    // The size the program gave a window, as its first resize brings it. The
    // compositor may shrink a window that moves to a smaller output, before
    // Qt learns that it moved.
    void keep(QWidget* window)
    {
        if (m_sizes.contains(window))
            return;
        connect(window, &QObject::destroyed, this, [this, window] {
            m_sizes.remove(window);
            m_reshown.remove(window);
        });
        m_sizes.insert(window, window->size());
    }

    void follow(QWindow* window)
    {
        if (window && !m_followed.contains(window)) {
            m_followed.insert(window);
            connect(window, &QWindow::screenChanged, this, &ScaleKeeper::checkLater);
            connect(window, &QObject::destroyed, this, [this, window] { m_followed.remove(window); });
            checkLater();
        }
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
        // The compositor follows a change of output or scale with sizes of its own for a moment.
        m_settling.start();
        restore();
    }

    void restore()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            QWindow* window = widget->windowHandle();
            if (!window || !window->handle() || !widget->isVisible())
                continue;
            // The platform's own ratio: Qt's ratio of a window may lag behind a changed factor.
            const qreal platformRatio = window->handle()->devicePixelRatio();
            QScreen* screen = window->screen();
            const auto kept = m_sizes.constFind(widget);
            // Once: should Qt keep the wrong scale on a shown-again window too, showing it again
            // would only repeat. A dialog hidden would end its own loop.
            if (widget->windowType() == Qt::Window && drawnAtAnotherOutputsScale(platformRatio, screen)) {
                if (!m_reshown.contains(widget)) {
                    m_reshown.insert(widget);
                    reshow(widget, kept != m_sizes.cend() ? *kept : widget->size());
                    continue;
                }
            } else {
                m_reshown.remove(widget);
            }
            if (std::abs(platformRatio * QHighDpiScaling::factor(screen) - 1.0) > 1e-6) {
                const qreal global = QHighDpiScaling::factor(static_cast<const QScreen*>(nullptr));
                QHighDpiScaling::setScreenFactor(screen, 1.0 / (platformRatio * global));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                QWindowSystemInterface::handleWindowDevicePixelRatioChanged<
                    QWindowSystemInterface::SynchronousDelivery>(window);
#endif
                if (kept == m_sizes.cend())
                    window->resize(widget->size());  // the compositor's size of it, at the new factor
                widget->update();                    // everything again, at the new ratio
            }
            if (kept == m_sizes.cend())
                continue;
            if (widget->size() != *kept)
                widget->resize(*kept);
            else if (window->handle()->geometry().size() != inCompositorUnits(*kept, screen))
                window->resize(*kept);  // Qt may keep the compositor's size of a window whose widget keeps its size
        }
    }

    static QSize inCompositorUnits(QSize size, const QScreen* screen)
    {
        const qreal factor = QHighDpiScaling::factor(screen);
        return {qRound(size.width() * factor), qRound(size.height() * factor)};
    }

    // Qt 6.8 keeps the whole scale of the output where it first showed a
    // window when it learns of the window's output after assigning the
    // window to that output's screen by its position: the compositor then
    // resamples every pixel, whatever the factor. A window shown again
    // takes its output's scale. A fractional scale is the compositor's
    // own choice, and is left alone.
    static bool drawnAtAnotherOutputsScale(qreal platformRatio, const QScreen* screen)
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        return platformRatio == std::floor(platformRatio) && platformRatio != screen->handle()->devicePixelRatio();
#else
        Q_UNUSED(platformRatio);
        Q_UNUSED(screen);
        return false;
#endif
    }

    void reshow(QWidget* window, QSize size)
    {
        window->hide();
        window->resize(size);
        window->show();
        window->activateWindow();
    }

    QHash<const QWidget*, QSize> m_sizes;
    QSet<const QWidget*> m_reshown;
    QSet<const QWindow*> m_followed;
    QTimer m_settling;
    bool m_checkPending = false;
};

}  // namespace

void keepWindowsUnscaled()
{
    new ScaleKeeper(qApp);
}
