#include "app/program/scale_keeper.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtGui/qpa/qplatformscreen.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <cmath>

#include "app/core/output_scale.h"
#include "app/program/remembered_outputs.h"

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
//
// The keeper acts on a window only while the platform draws it at the scale
// of the screen Qt counts it on (windowScaleStep): a factor set while the
// window is on its way to another output would cancel that output's scale on
// the screen the window is leaving, and the window, given back its size on
// the platform's side only, would keep a picture of its size in the other
// output's units.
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
            for (auto followed = m_windows.cbegin(); followed != m_windows.cend(); ++followed) {
                if (!followed->programSize.isEmpty() && followed.key()->isVisible())
                    noticeUnevenPixels(followed.key()->windowHandle());
            }
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::Show && widget->isWindow())
                follow(widget);
            // The compositor follows a change of output or scale with sizes of its own for a moment.
            else if (event->type() == QEvent::Resize && m_settling.isActive() && m_windows.contains(widget))
                lookLater();
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        if (event->type() == QEvent::DevicePixelRatioChange && watched->isWindowType())
            lookLater();
#endif
        return false;
    }

private:
    struct Followed {
        QSize programSize;  // empty for a dialog, which sizes itself on each showing
        QPointer<QWindow> window;
        WindowScaleMarks marks;
    };

    void follow(QWidget* widget)
    {
        auto followed = m_windows.find(widget);
        if (followed == m_windows.end()) {
            followed = m_windows.insert(widget, {});
            if (widget->windowType() == Qt::Window)
                followed->programSize = widget->size();
            connect(widget, &QObject::destroyed, this, [this, widget] { m_windows.remove(widget); });
        }
        // Each move of the window to another screen; a window made anew is followed anew.
        if (QWindow* window = widget->windowHandle(); window && followed->window != window) {
            followed->window = window;
            connect(window, &QWindow::screenChanged, this, [this, widget] {
                if (const auto changed = m_windows.find(widget); changed != m_windows.end())
                    changed->marks.screenChanged = true;
                lookLater();
            });
        }
        lookLater();
    }

    void watch(QScreen* screen)
    {
        // An output's new scale reaches Qt as a change of its screen's geometry.
        connect(screen, &QScreen::geometryChanged, this, &ScaleKeeper::lookLater);
    }

    // After the events Qt still has to deliver for the change.
    void lookLater()
    {
        if (!m_lookPending) {
            m_lookPending = true;
            QTimer::singleShot(0, this, &ScaleKeeper::look);
        }
    }

    void look()
    {
        m_lookPending = false;
        m_settling.start();
        restore();
    }

    void restore()
    {
        for (auto followed = m_windows.begin(); followed != m_windows.end(); ++followed) {
            QWidget* widget = followed.key();
            QWindow* window = widget->windowHandle();
            if (!window || !window->handle() || !widget->isVisible())
                continue;
            // The platform's own ratio: Qt's ratio of a window may lag behind a changed factor.
            const qreal platformRatio = window->handle()->devicePixelRatio();
            QScreen* screen = window->screen();
            // Cancelling the whole scale Qt draws a new window at before it learns the output's
            // fractional one would shrink the window for a frame, whose edges Qt may leave on the screen.
            if (awaitsFractionalScale(screen, platformRatio))
                continue;  // the compositor's fractional scale brings the next look
            switch (windowScaleAction(followed->marks, platformRatio, screen->handle()->devicePixelRatio(),
                                      !followed->programSize.isEmpty())) {
            case WindowScaleAction::Wait:
                continue;
            case WindowScaleAction::ShowAgain:
                // Qt 6.8 reads the scale from the screen it has not yet moved the window off.
                reshow(widget, followed->programSize);
                return;  // its showing brings the next look
            case WindowScaleAction::Cancel:
                break;
            }
            if (std::abs(platformRatio * QHighDpiScaling::factor(screen) - 1.0) > 1e-6) {
                const qreal global = QHighDpiScaling::factor(static_cast<const QScreen*>(nullptr));
                QHighDpiScaling::setScreenFactor(screen, cancellingScreenFactor(platformRatio, global));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                QWindowSystemInterface::handleWindowDevicePixelRatioChanged<
                    QWindowSystemInterface::SynchronousDelivery>(window);
#endif
                if (followed->programSize.isEmpty())
                    window->resize(widget->size());  // the compositor's size of it, at the new factor
                widget->update();                    // everything again, at the new ratio
            }
            const QSize kept = followed->programSize;
            if (kept.isEmpty())
                continue;
            if (widget->size() != kept)
                widget->resize(kept);
            else if (window->handle()->geometry().size() != inCompositorUnits(kept, screen))
                window->resize(kept);  // Qt may keep the compositor's size of a window whose widget keeps its size
        }
    }

    static QSize inCompositorUnits(QSize size, const QScreen* screen)
    {
        const qreal factor = QHighDpiScaling::factor(screen);
        return {qRound(size.width() * factor), qRound(size.height() * factor)};
    }

    static void reshow(QWidget* window, QSize size)
    {
        window->hide();
        window->resize(size);
        window->show();
        window->activateWindow();
    }

    QHash<QWidget*, Followed> m_windows;
    QTimer m_settling;
    bool m_lookPending = false;
};

}  // namespace

void keepWindowsUnscaled()
{
    new ScaleKeeper(qApp);
}
