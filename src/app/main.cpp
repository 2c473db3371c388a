// Program entry: the experiment window and the event loop, nothing else.
// The program reads no command line, configuration or environment of its own.
#include <QApplication>

#include "app/event_boundary.h"
#include "app/form1.h"
#include "app/wayland_scale.h"
#include "app/window_font.h"
#include "export/save_file.h"

namespace {

// A last net for an error that escapes a handler's own boundary.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            ShowErrorBox(error.what());
            return false;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    keepPixelsUnscaled();
    cancelWaylandOutputScale();
    ignoreFileSizeSignal();  // a file-size limit then fails a save instead of ending the program
    ignoreBrokenPipeSignal();
    Application application(argc, argv);
    application.setQuitOnLastWindowClosed(false);  // the window's close ends the program
    installWindowFontSubstitute();
    ApplicationTitle();

    TForm1 Form1;
    Form1.show();
    Form1.activateWindow();
    return application.exec();
}
