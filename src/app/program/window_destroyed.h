#pragma once
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

// Closing the window in any way ends the program, also when another program
// destroys the window outright (an X client may destroy any window, as
// `xdotool windowclose` does): Qt then hears only that the window is gone and
// would run on without one. While this lives, the window's destruction ends
// the event loop, as its close does.
class ProgramEndsWithWindow : public QAbstractNativeEventFilter {
public:
    explicit ProgramEndsWithWindow(QWidget& window);
    ~ProgramEndsWithWindow() override;
    ProgramEndsWithWindow(const ProgramEndsWithWindow&) = delete;
    ProgramEndsWithWindow& operator=(const ProgramEndsWithWindow&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> m_window;
};
