#pragma once
#include <QObject>
#include <QWidget>

// Under X11 a window's icon name, the name a window list shows for it, is two
// properties: _NET_WM_ICON_NAME, which Qt sets from the window's
// icon text, and the older WM_ICON_NAME, which older window lists and pagers
// read and Qt leaves unset. While this lives, the window's
// WM_ICON_NAME holds its icon text as well, set again whenever the text
// changes or the window gets a new X window. Elsewhere (Wayland, which has no
// icon name, and Qt's offscreen platform) it does nothing.
class LegacyIconName : public QObject {
public:
    explicit LegacyIconName(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void writeIconName();

    QWidget& m_window;
};
