#include "app/qt/qt_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kQtPrefix = "QT_";

// The Qt variables that stay: what the platform needs to reach the screen
// and the input method, the desktop's text size, and where Qt's diagnostic
// messages go.
bool keepsQtVariable(std::string_view name)
{
    static constexpr std::string_view kept[] = {
        // Reaching the screen: the platform, where its plugins are, how Wayland and X connect.
        "QT_QPA_PLATFORM",
        "QT_QPA_PLATFORM_PLUGIN_PATH",
        "QT_PLUGIN_PATH",
        "QT_WAYLAND_SHELL_INTEGRATION",
        "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION",
        "QT_WAYLAND_DISABLE_HW_INTEGRATION",
        "QT_XCB_GL_INTEGRATION",
        // A Wayland compositor that draws no title bar: whether Qt draws one in the window.
        "QT_WAYLAND_DISABLE_WINDOWDECORATION",
        // The keyboard and the input method.
        "QT_XKB_CONFIG_ROOT",
        "QT_IM_MODULE",
        "QT_IM_MODULES",
        "QT_WAYLAND_TEXT_INPUT_PROTOCOL",
        // The desktop's text size.
        "QT_FONT_DPI",
        "QT_WAYLAND_FORCE_DPI",
        // Where diagnostic messages go, and which.
        "QT_LOGGING_RULES",
        "QT_LOGGING_CONF",
        "QT_LOGGING_TO_CONSOLE",
        "QT_FORCE_STDERR_LOGGING",
        "QT_ASSUME_STDERR_HAS_CONSOLE",
        "QT_MESSAGE_PATTERN",
        "QT_DEBUG_PLUGINS",
    };
    for (const std::string_view keep : kept)
        if (keep == name)
            return true;
    return false;
}

// Each setting alone is not enough.
void keepPixelsUnscaled()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The user's bus of a systemd session, where the D-Bus library looks when no
// address is named: a socket of the user's own.
bool userBusListens()
{
    if (!isSet("XDG_RUNTIME_DIR"))
        return false;
    const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bus";
    struct stat status = {};
    return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::getuid();
}

void startNoSessionBus()
{
    if (isSet("DBUS_SESSION_BUS_ADDRESS") || userBusListens())
        return;
    // An address that names no bus: the library neither connects nor starts one.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

void prepareQtEnvironment()
{
    takeNoLookFromEnvironment();
    keepPixelsUnscaled();
    startNoSessionBus();
}

void takeNoLookFromEnvironment()
{
    // No desktop theme: Qt's generic one, the same on every desktop.
    QGuiApplication::setDesktopSettingsAware(false);

    std::vector<std::string> removed;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        const std::string name(variable.substr(0, variable.find('=')));
        if (name.starts_with(kQtPrefix) && !keepsQtVariable(name))
            removed.push_back(name);
    }
    removed.emplace_back("RESOURCE_NAME");
    for (const std::string& name : removed)
        unsetenv(name.c_str());
}
