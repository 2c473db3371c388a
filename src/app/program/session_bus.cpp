#include "app/program/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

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

}  // namespace

void startNoSessionBus()
{
    if (isSet("DBUS_SESSION_BUS_ADDRESS") || userBusListens())
        return;
    // An address that names no bus: the library neither connects nor starts one.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
