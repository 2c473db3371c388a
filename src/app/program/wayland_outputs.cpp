#include "app/program/wayland_outputs.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <wayland-client.h>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

struct Output {
    std::uint32_t id = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    int scale = 1;
    std::string xdgName;
};

struct Globals {
    std::vector<std::unique_ptr<Output>> outputs;
    zxdg_output_manager_v1* outputManager = nullptr;
};

void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t)
{
}
void outputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void* data, wl_output*, std::int32_t factor)
{
    static_cast<Output*>(data)->scale = factor;
}
void outputName(void*, wl_output*, const char*) {}
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener outputListener{outputGeometry, outputMode, outputDone,
                                        outputScale,    outputName, outputDescription};

void xdgPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void xdgSize(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void xdgDone(void*, zxdg_output_v1*) {}
void xdgName(void* data, zxdg_output_v1*, const char* name)
{
    static_cast<Output*>(data)->xdgName = name;
}
void xdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener xdgOutputListener{xdgPosition, xdgSize, xdgDone, xdgName, xdgDescription};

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
    }
}
void globalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

void release(Globals& globals)
{
    for (const auto& output : globals.outputs) {
        if (output->xdgOutput)
            zxdg_output_v1_destroy(output->xdgOutput);
        wl_output_destroy(output->output);
    }
    if (globals.outputManager)
        zxdg_output_manager_v1_destroy(globals.outputManager);
}

}  // namespace

std::optional<std::vector<WaylandOutput>> queryWaylandOutputs()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return std::nullopt;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    bool answered = wl_display_roundtrip(display) >= 0;  // the globals
    if (answered && globals.outputManager) {
        for (const auto& output : globals.outputs) {
            output->xdgOutput = zxdg_output_manager_v1_get_xdg_output(globals.outputManager, output->output);
            zxdg_output_v1_add_listener(output->xdgOutput, &xdgOutputListener, output.get());
        }
    }
    answered = answered && wl_display_roundtrip(display) >= 0;  // each output's scale and name

    std::vector<WaylandOutput> outputs;
    for (const auto& output : globals.outputs) {
        // Qt's name for a screen without an xdg-output name.
        std::string name = output->xdgName.empty() ? "Screen" + std::to_string(output->id) : output->xdgName;
        outputs.push_back({std::move(name), output->scale});
    }
    release(globals);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered)
        return std::nullopt;
    return outputs;
}
