#include "app/program/toolkit_name.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "shared/core/messages.h"

namespace {

// The executable's path as the toolkit finds it on Linux: the link
// /proc/self/exe with every link resolved; argv[0] where it cannot be read.
std::string executablePath(std::string_view argv0)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::string(argv0) : path.string();
}

}  // namespace

std::string toolkitProgramName(const char* argv0)
{
    const std::string_view given = argv0 ? argv0 : "";
    const auto slash = given.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : given.substr(0, slash + 1);
    return std::string(folder) + applicationTitleOf(executablePath(given));
}
