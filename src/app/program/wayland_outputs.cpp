/*
 * Asks the Wayland compositor, on a short-lived connection of its own, for the scale, current mode
 * and logical size of its outputs, and whether it can show fractionally scaled windows. Two round
 * trips share one deadline: the first announces the globals, the second brings the events of the
 * objects bound from them. The listeners fill Output and Globals records through their data
 * pointers. These are turned into the caller's list before the protocol objects and the connection
 * are given up.
 */
#include "app/program/wayland_outputs.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <wayland-client.h>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

// What the events have told of one output so far; the defaults stand where the compositor sent
// nothing. Its address is the listeners' data, so it has to stay put while the protocol objects
// live.
struct Output {
    std::uint32_t id = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    int scale = 1;
    std::string xdgName;
    int modeWidth = 0, modeHeight = 0;
    int logicalWidth = 0, logicalHeight = 0;
};

struct Globals {
    // Held by pointer, so that a growing vector does not move the records the listeners write to.
    std::vector<std::unique_ptr<Output>> outputs;
    zxdg_output_manager_v1* outputManager = nullptr;
    bool fractionalScaleManager = false;
    bool viewporter = false;
};

void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t)
{
}
void outputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t)
{
    // An output may announce several modes; the others must not overwrite the one in use.
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        static_cast<Output*>(data)->modeWidth = width;
        static_cast<Output*>(data)->modeHeight = height;
    }
}
void outputDone(void*, wl_output*) {}
void outputScale(void* data, wl_output*, std::int32_t factor)
{
    static_cast<Output*>(data)->scale = factor;
}
void outputName(void*, wl_output*, const char*) {}
void outputDescription(void*, wl_output*, const char*) {}
// Filled by position, in the order of the protocol's events. The name and description events begin
// with version 4, and the outputs are bound at version 2.
const wl_output_listener outputListener{outputGeometry, outputMode, outputDone,
                                        outputScale,    outputName, outputDescription};

void xdgPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
// The size in the compositor's units: a mode 2560 wide with a logical width of 2048 is shown at
// 2560 / 2048 = 1.25.
void xdgSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height)
{
    static_cast<Output*>(data)->logicalWidth = width;
    static_cast<Output*>(data)->logicalHeight = height;
}
void xdgDone(void*, zxdg_output_v1*) {}
void xdgName(void* data, zxdg_output_v1*, const char* name)
{
    static_cast<Output*>(data)->xdgName = name;
}
void xdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener xdgOutputListener{xdgPosition, xdgSize, xdgDone, xdgName, xdgDescription};

// Runs while the first round trip dispatches, once for each announced global. The last two
// interfaces are only noted, not bound, as their presence is all that is asked.
void global(void* data, wl_registry* registry, std::uint32_t id, const char* interface, std::uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        // Version 2 brings the scale. Qt takes the name from xdg-output, so no later version is needed.
        auto output = std::make_unique<Output>();
        output->id = id;
        output->output = static_cast<wl_output*>(wl_registry_bind(registry, id, &wl_output_interface, 2));
        wl_output_add_listener(output->output, &outputListener, output.get());
        globals->outputs.push_back(std::move(output));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && version >= 2) {
        // Version 2 brings the name.
        globals->outputManager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, id, &zxdg_output_manager_v1_interface, version < 3 ? version : 3));
    } else if (std::strcmp(interface, "wp_fractional_scale_manager_v1") == 0) {
        globals->fractionalScaleManager = true;  // Qt draws at the scale it offers, through a viewport
    } else if (std::strcmp(interface, "wp_viewporter") == 0) {
        globals->viewporter = true;
    }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

void syncDone(void* data, wl_callback*, std::uint32_t)
{
    *static_cast<bool*>(data) = true;
}
const wl_callback_listener syncListener{syncDone};

// wl_display_roundtrip without its unbounded wait: true once the compositor
// has answered every request sent so far, false when it has not by the
// deadline or the connection failed.
bool roundtripBefore(wl_display* display, std::chrono::steady_clock::time_point deadline)
{
    // The answer is written to this local, so the callback is destroyed before the function
    // returns.
    bool done = false;
    wl_callback* sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &syncListener, &done);
    bool failed = false;
    while (!done && !failed) {
        // Reading can be prepared only when no event waits in the queue, so waiting ones are
        // dispatched first; that may already set done.
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                failed = true;
                break;
            }
        }
        if (failed)
            break;
        // A prepared read must be either carried out or cancelled, hence the cancel on each way
        // out from here.
        if (done) {
            wl_display_cancel_read(display);
            break;
        }
        // EAGAIN means the socket's buffer is full, not that the connection failed: poll then
        // waits for room as well, and the next pass sends the rest.
        const bool flushed = wl_display_flush(display) >= 0;
        if (!flushed && errno != EAGAIN) {
            wl_display_cancel_read(display);
            failed = true;
            break;
        }
        // Rounded up, so that 0.4 ms left waits 1 ms and does not count as run out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(display);
            failed = true;
            break;
        }
        pollfd socket{wl_display_get_fd(display), static_cast<short>(flushed ? POLLIN : POLLIN | POLLOUT), 0};
        const int ready = poll(&socket, 1, static_cast<int>(left.count()));
        if (ready > 0 && (socket.revents & (POLLIN | POLLERR | POLLHUP))) {
            failed = wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
        } else {
            // Nothing to read: time ran out, a signal came, or there is only room to write. The
            // loop goes round and the deadline check above decides.
            wl_display_cancel_read(display);
            failed = ready < 0 && errno != EINTR;
        }
    }
    wl_callback_destroy(sync);
    return done;
}

void release(Globals& globals)
{
    // Objects made from others go first, and all of them before the connection is closed.
    for (const auto& output : globals.outputs) {
        if (output->xdgOutput)
            zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (globals.outputManager)
        zxdg_output_manager_v1_destroy(globals.outputManager);
}

}  // namespace

// The limit covers both round trips together: of 500 ms, a first one that takes 200 leaves 300 for
// the second. Without a full answer the list comes back empty, even if some outputs were already
// known.
WaylandOutputQuery queryWaylandOutputs(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return {WaylandOutputQuery::NoCompositor, {}};
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    bool answered = roundtripBefore(display, deadline);  // the globals
    // Only now, as the manager may be announced after the outputs.
    if (answered && globals.outputManager) {
        for (const auto& output : globals.outputs) {
            output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(globals.outputManager, output->output);
            zxdg_output_v1_add_listener(output->xdgOutput, &xdgOutputListener, output.get());
        }
    }
    answered = answered && roundtripBefore(display, deadline);  // each output's scale and name

    std::vector<WaylandOutput> outputs;
    for (const auto& output : globals.outputs) {
        // Qt's name for a screen without an xdg-output name.
        std::string name = output->xdgName.empty() ? "Screen" + std::to_string(output->id) : output->xdgName;
        outputs.push_back({std::move(name), output->scale, 0, output->modeWidth, output->modeHeight,
                           output->logicalWidth, output->logicalHeight});
    }
    release(globals);
    wl_registry_destroy(registry);
    // Read before disconnecting, which frees the display. It tells a connection that broke from a
    // compositor that is merely silent.
    const bool broken = wl_display_get_error(display) != 0;
    wl_display_disconnect(display);
    if (!answered)
        return {broken ? WaylandOutputQuery::NoCompositor : WaylandOutputQuery::NoAnswer, {}};
    return {WaylandOutputQuery::Answered, std::move(outputs), globals.fractionalScaleManager && globals.viewporter};
}
