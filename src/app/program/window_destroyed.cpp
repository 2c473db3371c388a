#include "app/program/window_destroyed.h"

#include <xcb/xproto.h>

#include <QApplication>
#include <QWidget>

ProgramEndsWithWindow::ProgramEndsWithWindow(QWidget& window) : m_window(&window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ProgramEndsWithWindow::~ProgramEndsWithWindow()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool ProgramEndsWithWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;  // elsewhere (Wayland) no other client can destroy the window
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    // Compared with each window's X window as it is now: one that Qt itself
    // replaced or destroyed no longer matches.
    const xcb_window_t destroyed = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
    if (m_window && m_window->internalWinId() == destroyed) {
        QCoreApplication::quit();
        return false;
    }
    // An error box destroyed so is dismissed, as by its close box.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->internalWinId() == destroyed && window->isVisible())
            window->close();
    return false;
}
