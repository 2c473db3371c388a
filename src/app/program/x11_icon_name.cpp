#include "app/program/x11_icon_name.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The atom UTF8_STRING, or XCB_ATOM_NONE where the server does not answer.
xcb_atom_t utf8StringAtom(xcb_connection_t* connection)
{
    static constexpr char kName[] = "UTF8_STRING";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof kName - 1, kName);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

LegacyIconName::LegacyIconName(QWidget& window) : m_window(window)
{
    m_window.installEventFilter(this);
    writeIconName();
}

bool LegacyIconName::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && (event->type() == QEvent::WinIdChange || event->type() == QEvent::IconTextChange))
        writeIconName();
    return QObject::eventFilter(watched, event);
}

void LegacyIconName::writeIconName()
{
    // Only the X11 platform's windows are X windows: Qt's offscreen platform
    // offers the X11 interface too, without a connection, and gives its
    // windows ids of its own.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const auto window = static_cast<xcb_window_t>(m_window.internalWinId());
    if (!x11 || window == XCB_WINDOW_NONE)
        return;
    xcb_connection_t* connection = x11->connection();
    const QString text = m_window.windowIconText();
    // The property's own type is STRING, which is Latin-1; a text beyond
    // Latin-1 goes as UTF8_STRING, which X's text functions read as well.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : utf8StringAtom(connection);
    if (type == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_ICON_NAME, type, 8,
                        static_cast<std::uint32_t>(bytes.size()), bytes.constData());
    xcb_flush(connection);
}
