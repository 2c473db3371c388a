#pragma once
// The program's start-up: the process and Qt set up for the experiment
// window, once, in the one order its steps need (startup.cpp). Every main
// that shows the window begins with it: the program's, the widget tests',
// the soak's, and those of the end-to-end and the bench probes, so that the
// window always runs in Qt as it is set up for the user.
#include <functional>
#include <memory>
#include <string>

class QApplication;
class TForm1;

class ProgramStartup {
public:
    // What Qt is given as its command line.
    enum class CommandLine {
        // The program's name alone: the program reads no command line, and
        // Qt's own options (-style, -platform, ...) change nothing.
        ProgramNameOnly,
        // The command line as given: Qt takes its own options from it, and a
        // widget test's QtTest reads its own from what Qt leaves.
        AsGiven,
    };
    // Told the name of each phase of the start-up as it ends, for a
    // breakdown of its time; the program passes none.
    using PhaseEnded = std::function<void(const char* phase)>;

    // Everything before and after the application object exists. argc and
    // argv must outlive the start-up, as Qt keeps them. Every step runs
    // wherever the start-up does; the Wayland output query acts only where Qt
    // will start on a Wayland compositor, so under Qt's offscreen platform,
    // where the widget tests and the soak run, it does nothing.
    ProgramStartup(int& argc, char** argv, CommandLine commandLine = CommandLine::ProgramNameOnly,
                   PhaseEnded phaseEnded = {});
    ~ProgramStartup();
    ProgramStartup(const ProgramStartup&) = delete;
    ProgramStartup& operator=(const ProgramStartup&) = delete;

    // Shows the window as the program shows it (its older X11 icon name set,
    // shown, active) and runs the event loop until the program ends, which it
    // does with the window however the window goes: closed, or destroyed by
    // another X client. Returns the exit status.
    int run(TForm1& window);

private:
    void markPhaseEnd(const char* phase) const;

    PhaseEnded m_phaseEnded;
    // Qt's command line for ProgramNameOnly.
    std::string m_programName;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_application;
};
