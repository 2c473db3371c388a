#include "app/program/remembered_outputs.h"

#include <QScreen>
#include <QWindow>
#include <QtGui/qpa/qplatformscreen.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "app/core/screen_pixels.h"

namespace {

std::vector<WaylandOutput>& rememberedOutputs()
{
    static std::vector<WaylandOutput> outputs;
    return outputs;
}

// Each notice once.
void say(const std::string& notice)
{
    static std::set<std::string> said;
    if (!notice.empty() && said.insert(notice).second)
        std::fprintf(stderr, "%s\n", notice.c_str());
}

const WaylandOutput* rememberedOutput(const QScreen* screen)
{
    if (!screen)
        return nullptr;
    const std::string name = screen->name().toStdString();
    for (const WaylandOutput& output : rememberedOutputs())
        if (output.name == name)
            return &output;
    return nullptr;
}

}  // namespace

void rememberWaylandOutputs(const std::vector<WaylandOutput>& outputs)
{
    rememberedOutputs() = outputs;
    say(mixedScalesNotice(outputs));
}

bool awaitsFractionalScale(const QScreen* screen, double windowRatio)
{
    const WaylandOutput* output = rememberedOutput(screen);
    return output && awaitsFractionalScale(windowRatio, *output);
}

void noticeUnevenPixels(QWindow* window)
{
    if (!window || !window->handle())
        return;
    const WaylandOutput* remembered = rememberedOutput(window->screen());
    if (!remembered)
        return;
    // The mode stays what the compositor gave at start-up; the size in its
    // units follows a change of scale, as Qt's screen does.
    WaylandOutput output = *remembered;
    const QSize units = window->screen()->handle()->geometry().size();
    output.logicalWidth = units.width();
    output.logicalHeight = units.height();
    const double drawScale = window->handle()->devicePixelRatio();
    const double outputScale = settingsScale(output);
    // Drawn at a whole scale other than its screen's: the compositor shows it on another output.
    if (drawScale == std::floor(drawScale) && drawScale != output.scale && output.drawScale != drawScale)
        say(unfollowedMoveNotice(output.name, outputScale, drawScale));
    else if (!shownOneToOne(drawScale, output) || std::abs(window->devicePixelRatio() - 1.0) > 1e-6)
        say(notOneToOneNotice(output.name, outputScale, drawScale));
}
