#include "app/qt/fixed_look.h"

#include <QApplication>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kToolkitPrefix = "QT_";

// The toolkit variables that stay: what the platform needs to reach the
// screen and the input method, the desktop's text size, and where the
// toolkit's diagnostic messages go.
bool keepsToolkitVariable(std::string_view name)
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

}  // namespace

void keepLookFromEnvironment()
{
    // No desktop theme: the toolkit's generic one, the same on every desktop.
    QGuiApplication::setDesktopSettingsAware(false);

    std::vector<std::string> removed;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        const std::string name(variable.substr(0, variable.find('=')));
        if (name.starts_with(kToolkitPrefix) && !keepsToolkitVariable(name))
            removed.push_back(name);
    }
    removed.emplace_back("RESOURCE_NAME");
    for (const std::string& name : removed)
        unsetenv(name.c_str());
}

void fixLook()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}
