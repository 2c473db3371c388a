#include "app/program/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <csignal>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/program/wayland_scale.h"
#include "app/program/window_destroyed.h"
#include "app/program/x11_icon_name.h"
#include "app/qt/application_title.h"
#include "app/qt/event_boundary.h"
#include "app/qt/form1.h"
#include "app/qt/qt_environment.h"
#include "app/qt/window_font.h"
#include "shared/core/messages.h"

namespace {

// A write past the file-size limit, or into a pipe whose reader went away,
// then fails, and the save reports EWriteError, instead of the signal ending
// the program.
void ignoreSignalsThatWouldEndASave()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

// The executable's path as Qt finds it on Linux: the link /proc/self/exe
// with every link resolved; argv[0] where it cannot be read.
std::string executablePath(std::string_view argv0)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::string(argv0) : path.string();
}

// The program's name as Qt is to know it: argv[0] with its file name
// replaced by the application title (the executable's own file name where
// the title is that name, as with sizematch). Qt gives that file name to the
// window's class and shows it in place of an empty caption; given the title,
// an executable named ".hidden" leaves the error box's caption empty, as its
// title is.
std::string qtProgramName(const char* argv0)
{
    const std::string_view given = argv0 ? argv0 : "";
    const auto slash = given.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : given.substr(0, slash + 1);
    return std::string(folder) + applicationTitleOf(executablePath(given));
}

// A last net for an error that escapes a handler's own boundary.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            showCaughtError();
            return false;
        }
    }
};

// The window looks the same whatever the desktop or the user's language:
// the Fusion style with its own palette, and left-to-right layout.
void fixLook()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Qt's own texts on screen (the text fields' and the size field's menus:
// 元に戻す, 切り取り, コピー ...) are Japanese, whatever the user's language, as
// every other text of the window. They come from Qt's Japanese translation
// (Debian qt6-translations-l10n); where it is not installed they stay in
// English.
void installJapaneseQtTexts()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

ProgramStartup::ProgramStartup(int& argc, char** argv, CommandLine commandLine, PhaseEnded phaseEnded)
    : m_phaseEnded(std::move(phaseEnded))
{
    // Before the application object exists.
    prepareQtEnvironment();  // first: the settings below set Qt variables of their own
    cancelWaylandOutputScale();
    ignoreSignalsThatWouldEndASave();
    markPhaseEnd("start-up settings");
    loadFontConfiguration();
    markPhaseEnd("fontconfig's configuration");

    if (commandLine == CommandLine::ProgramNameOnly) {
        m_programName = qtProgramName(argc > 0 ? argv[0] : nullptr);
        m_argv[0] = m_programName.data();
        m_application = std::make_unique<Application>(m_argc, m_argv);
    } else {
        m_application = std::make_unique<Application>(argc, argv);
    }
    markPhaseEnd("QApplication");

    // After.
    QApplication::setQuitOnLastWindowClosed(false);  // the window's close ends the program
    fixLook();
    installJapaneseQtTexts();
    installWindowFontSubstitute();
    applicationTitle();  // derived once, from the executable as it started
    markPhaseEnd("look, Qt's texts, font substitute, title");
}

ProgramStartup::~ProgramStartup() = default;

int ProgramStartup::run(TForm1& window)
{
    const LegacyIconName iconName(window);
    window.show();
    window.activateWindow();
    const ProgramEndsWithWindow ending(window);
    markPhaseEnd("show and activate");
    return QApplication::exec();
}

void ProgramStartup::markPhaseEnd(const char* phase) const
{
    if (m_phaseEnded)
        m_phaseEnded(phase);
}
