#include "app/program/wayland_scale.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/core/output_scale.h"
#include "app/core/screen_pixels.h"
#include "app/program/remembered_outputs.h"
#include "app/program/scale_keeper.h"
#include "app/program/wayland_outputs.h"

namespace {

// Without Qt's Wayland plugin Qt falls back to X11, where the factors would shrink the window.
bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// The other outputs' factors at start-up. Qt 6.11 handles a window's move to
// another screen at once and repaints it at the new screen's factor before it
// tells the compositor, where the screens' factors differ: a buffer whose size
// is no multiple of the output's scale, for which Weston 15 and later end the
// program's connection. There the scale keeper cancels another output's scale
// once the window is on it. Earlier Qt needs them from the start: on Qt 6.4 a
// window that opens on such an output and gets its factor there stays
// unpainted on KWin, and on Qt 6.8 a window that GNOME moves to an output of
// another scale keeps the size it had in the other output's units.
bool screenFactorsAtStart()
{
    return QLibraryInfo::version() < QVersionNumber(6, 11);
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
    std::vector<WaylandOutput> outputs = query.outputs;
    // Qt 6.5 and later draw at the compositor's fractional scale where it offers one, from the
    // window's first frame on (at 1 until the compositor names it): cancelling that scale from
    // the start spares the window a resize by the keeper, after which Qt may leave parts of
    // its first frame on the screen.
    if (query.fractionalScales && QLibraryInfo::version() >= QVersionNumber(6, 5)) {
        for (WaylandOutput& output : outputs)
            output.drawScale = fractionalScale(output);
    }
    rememberWaylandOutputs(outputs);
    const ScaleFactors factors = cancellingFactors(outputs);
    qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(factors.global));
    if (!factors.perScreen.empty() && screenFactorsAtStart())
        qputenv("QT_SCREEN_SCALE_FACTORS", QByteArray::fromStdString(factors.perScreen));
    qAddPreRoutine(keepWindowsUnscaled);
}
