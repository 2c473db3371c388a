// A timing breakdown of the window's start-up, phase by phase, for finding
// where the start-up time goes (the window bench only sees the total). It
// starts the window as main() does and stops once the first picture is
// painted and the event queue is empty.
//
// Usage: startup_phases   (under an X server, or QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>

#include "app/program/session_bus.h"
#include "app/qt/application_title.h"
#include "app/qt/fixed_look.h"
#include "app/qt/form1.h"
#include "app/qt/toolkit_texts.h"
#include "app/qt/unscaled_pixels.h"
#include "app/qt/window_font.h"

namespace {

// Notes the time at which the comparison panel has painted for the first time.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const QElapsedTimer& clock) : m_clock(clock) {}
    qint64 paintedAt = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = m_clock.nsecsElapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    const auto phase = [&clock, &last](const char* name) {
        const qint64 now = clock.nsecsElapsed();
        std::printf("%-44s %7.2f ms  (at %7.2f ms)\n", name, static_cast<double>(now - last) / 1e6,
                    static_cast<double>(now) / 1e6);
        last = now;
    };

    keepLookFromEnvironment();
    keepPixelsUnscaled();
    startNoSessionBus();
    phase("start-up settings");
    loadFontConfiguration();
    phase("fontconfig's configuration");
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    phase("QApplication");
    fixLook();
    installJapaneseToolkitTexts();
    installWindowFontSubstitute();
    applicationTitle();
    phase("look, toolkit texts, font substitute, title");
    QFont probe = windowFont(19);
    QFontMetrics(probe).height();
    phase("first font resolution (fontconfig)");

    TForm1 form;
    phase("TForm1: controls, scaling, first trial");
    QElapsedTimer trial;
    trial.start();
    form.Button1Click(form.Button1);
    std::printf("%-44s %7.2f ms  (not part of start-up)\n", "  one more trial, for comparison",
                static_cast<double>(trial.nsecsElapsed()) / 1e6);
    last = clock.nsecsElapsed();

    PaintWatch watch(clock);
    form.Image2->installEventFilter(&watch);
    form.show();
    form.activateWindow();
    phase("show and activate");
    while (watch.paintedAt < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    phase("until the comparison panel paints");
    QCoreApplication::processEvents();
    phase("rest of the first frame");
    return 0;
}
