#include "app/program/wayland_scale.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/core/output_scale.h"
#include "app/program/scale_keeper.h"
#include "app/program/wayland_outputs.h"

namespace {

// Without Qt's Wayland plugin Qt falls back to X11, where the factors would shrink the window.
bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

}  // namespace

void cancelWaylandOutputScale()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!qtPrefersWayland(platform, std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE")) ||
        !waylandPluginInstalled())
        return;
    const std::chrono::seconds limit{2};
    const WaylandOutputQuery query = queryWaylandOutputs(limit);
    if (query.outcome == WaylandOutputQuery::NoCompositor)
        return;  // Qt will not reach a compositor either, and falls back to X11
    if (query.outcome == WaylandOutputQuery::NoAnswer) {
        std::fprintf(stderr,
                     "sizematch: the Wayland compositor gave no answer within %lld s; the program starts without "
                     "cancelling its output scale, so at a scale above 1 the panels are enlarged\n",
                     static_cast<long long>(limit.count()));
        return;
    }
    if (!platform || !*platform)
        qputenv("QT_QPA_PLATFORM", "wayland");  // the compositor just asked, with no fallback elsewhere
    const ScaleFactors factors = cancellingFactors(query.outputs);
    qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(factors.global));
    if (!factors.perScreen.empty())
        qputenv("QT_SCREEN_SCALE_FACTORS", QByteArray::fromStdString(factors.perScreen));
    qAddPreRoutine(keepWindowsUnscaled);
}
