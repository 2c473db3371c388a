// A timing breakdown of the window's start-up, phase by phase, for finding
// where the start-up time goes (the window bench only sees the total). It
// starts the window with the program's own start-up, which names its phases
// as they end, and stops once the first picture is painted and the event
// queue is empty.
//
// Usage: startup_phases   (under an X server, or QT_QPA_PLATFORM=offscreen)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>

#include <cstdio>

#include "app/program/startup.h"
#include "app/qt/form1.h"
#include "app/qt/window_font.h"

namespace {

// Ends the event loop once the comparison panel has painted for the first
// time; the loop returns when that pass of it is done.
class PaintWatch : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QCoreApplication::exit(0);
        return false;
    }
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

    ProgramStartup startup(argc, argv, ProgramStartup::CommandLine::ProgramNameOnly, phase);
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

    PaintWatch watch;
    form.Image2->installEventFilter(&watch);
    // Shows the window as the program does ("show and activate") and runs
    // the event loop until the panel has painted.
    startup.run(form);
    phase("until the comparison panel paints");
    QCoreApplication::processEvents();
    phase("rest of the first frame");
    return 0;
}
