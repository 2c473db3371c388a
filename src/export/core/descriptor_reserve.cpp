/*
 * Holds a descriptor on the root directory, closed while a Freed lives and reopened after.
 */
#include "export/core/descriptor_reserve.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

int g_reserved = -1;
bool g_wanted = false;

int takeOne()
{
    return ::open("/", O_PATH | O_CLOEXEC);
}

}  // namespace

void DescriptorReserve::takeAtStart()
{
    // Set even if the open below fails, so ~Freed tries again.
    g_wanted = true;
    if (g_reserved < 0)
        g_reserved = takeOne();
}

DescriptorReserve::Freed::Freed()
{
    if (g_reserved >= 0)
        ::close(g_reserved);
    // A second Freed then cannot close a reused number.
    g_reserved = -1;
}

DescriptorReserve::Freed::~Freed()
{
    if (g_wanted)
        g_reserved = takeOne();
}
