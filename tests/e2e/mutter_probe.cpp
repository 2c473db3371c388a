// GNOME's compositor (mutter) as the end-to-end checks drive it, over its
// D-Bus interfaces on the session bus of DBUS_SESSION_BUS_ADDRESS:
//
//     mutter_probe state
//         the monitors, one line each: "monitor CONNECTOR MODE WIDTH HEIGHT
//         SCALE,SCALE,..." (the current mode and the scales mutter offers for
//         it), the logical monitors: "logical X Y SCALE CONNECTOR", and the
//         layout: "layout MODE CHANGEABLE" (1 logical, 2 physical; 1 where it
//         may be changed)
//     mutter_probe apply LAYOUT CONNECTOR:X:Y:SCALE...
//         the monitors at those places and scales in their current modes,
//         the first one primary; LAYOUT 1 or 2, or "-" to leave it
//     mutter_probe record CONNECTOR
//         a screen cast of the monitor without the pointer: prints "node N",
//         the PipeWire node that carries it, and keeps it until its standard
//         input ends
//     mutter_probe keys KEYSYM...
//         presses the keys (X keysyms, hexadecimal) in order and releases
//         them in reverse, as a remote desktop's keyboard
//
// Mutter ends a screen cast or remote desktop session when the client that
// made it leaves the bus: each session lives in one run of this program.
// Exit status 0, or 1 with the reason on stderr.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int callTimeout = 10000;  // ms

GDBusConnection* bus;

[[noreturn]] void fail(const std::string& what, GError* error = nullptr)
{
    std::fprintf(stderr, "mutter_probe: %s%s%s\n", what.c_str(), error ? ": " : "", error ? error->message : "");
    std::exit(1);
}

// The reply of one call; fails the program on an error.
GVariant* call(const char* service, const char* path, const char* interface, const char* method, GVariant* arguments)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, service, path, interface, method, arguments, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, callTimeout, nullptr, &error);
    if (!reply)
        fail(std::string(interface) + "." + method, error);
    return reply;
}

GVariant* currentState()
{
    return call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig", "org.gnome.Mutter.DisplayConfig",
                "GetCurrentState", nullptr);
}

struct Monitor {
    std::string connector;
    std::string mode;  // the current mode's id
    int width = 0;
    int height = 0;
    std::vector<double> scales;
};

// The monitors of a GetCurrentState reply, each in its current mode.
std::vector<Monitor> monitorsOf(GVariant* state)
{
    std::vector<Monitor> monitors;
    GVariant* list = g_variant_get_child_value(state, 1);
    for (gsize i = 0; i < g_variant_n_children(list); ++i) {
        GVariant* monitor = g_variant_get_child_value(list, i);
        const char* connector = nullptr;
        g_variant_get_child(monitor, 0, "(&ssss)", &connector, nullptr, nullptr, nullptr);
        Monitor found{connector, "", 0, 0, {}};
        GVariant* modes = g_variant_get_child_value(monitor, 1);
        for (gsize m = 0; m < g_variant_n_children(modes); ++m) {
            GVariant* mode = g_variant_get_child_value(modes, m);
            const char* id = nullptr;
            gint32 width = 0, height = 0;
            GVariant* scales = nullptr;
            GVariant* properties = nullptr;
            g_variant_get(mode, "(&siiddad@a{sv})", &id, &width, &height, nullptr, nullptr, nullptr, &properties);
            scales = g_variant_get_child_value(mode, 5);
            gboolean current = FALSE;
            if (g_variant_lookup(properties, "is-current", "b", &current) && current) {
                found.mode = id;
                found.width = width;
                found.height = height;
                gsize count = 0;
                const auto* values =
                    static_cast<const double*>(g_variant_get_fixed_array(scales, &count, sizeof(double)));
                found.scales.assign(values, values + count);
            }
            g_variant_unref(scales);
            g_variant_unref(properties);
            g_variant_unref(mode);
        }
        g_variant_unref(modes);
        g_variant_unref(monitor);
        monitors.push_back(found);
    }
    g_variant_unref(list);
    return monitors;
}

int state()
{
    GVariant* state = currentState();
    for (const Monitor& monitor : monitorsOf(state)) {
        std::printf("monitor %s %s %d %d ", monitor.connector.c_str(), monitor.mode.c_str(), monitor.width,
                    monitor.height);
        for (std::size_t i = 0; i < monitor.scales.size(); ++i)
            std::printf("%s%.17g", i ? "," : "", monitor.scales[i]);
        std::printf("\n");
    }
    GVariant* logical = g_variant_get_child_value(state, 2);
    for (gsize i = 0; i < g_variant_n_children(logical); ++i) {
        GVariant* entry = g_variant_get_child_value(logical, i);
        gint32 x = 0, y = 0;
        double scale = 0;
        GVariant* members = nullptr;
        g_variant_get(entry, "(iidub@a(ssss)@a{sv})", &x, &y, &scale, nullptr, nullptr, &members, nullptr);
        std::printf("logical %d %d %.17g", x, y, scale);
        for (gsize m = 0; m < g_variant_n_children(members); ++m) {
            const char* connector = nullptr;
            g_variant_get_child(members, m, "(&ssss)", &connector, nullptr, nullptr, nullptr);
            std::printf(" %s", connector);
        }
        std::printf("\n");
        g_variant_unref(members);
        g_variant_unref(entry);
    }
    g_variant_unref(logical);
    GVariant* properties = g_variant_get_child_value(state, 3);
    guint32 layout = 0;
    gboolean changeable = FALSE;
    g_variant_lookup(properties, "layout-mode", "u", &layout);
    g_variant_lookup(properties, "supports-changing-layout-mode", "b", &changeable);
    std::printf("layout %u %d\n", layout, changeable ? 1 : 0);
    g_variant_unref(properties);
    g_variant_unref(state);
    return 0;
}

int apply(int argc, char** argv)
{
    GVariant* state = currentState();
    guint32 serial = 0;
    g_variant_get_child(state, 0, "u", &serial);
    const std::vector<Monitor> monitors = monitorsOf(state);
    g_variant_unref(state);
    GVariantBuilder logical;
    g_variant_builder_init(&logical, G_VARIANT_TYPE("a(iiduba(ssa{sv}))"));
    for (int i = 1; i < argc; ++i) {
        char connector[64];
        int x = 0, y = 0;
        double scale = 0;
        if (std::sscanf(argv[i], "%63[^:]:%d:%d:%lf", connector, &x, &y, &scale) != 4)
            fail(std::string("not CONNECTOR:X:Y:SCALE: ") + argv[i]);
        const Monitor* monitor = nullptr;
        for (const Monitor& candidate : monitors)
            if (candidate.connector == connector)
                monitor = &candidate;
        if (!monitor)
            fail(std::string("no monitor ") + connector);
        g_variant_builder_add_parsed(&logical, "(%i, %i, %d, %u, %b, [(%s, %s, @a{sv} {})])", x, y, scale, 0u, i == 1,
                                     connector, monitor->mode.c_str());
    }
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    if (std::strcmp(argv[0], "-") != 0)
        g_variant_builder_add(&properties, "{sv}", "layout-mode",
                              g_variant_new_uint32(static_cast<guint32>(std::atoi(argv[0]))));
    const guint32 temporary = 1;  // not written to the user's monitors.xml
    g_variant_unref(call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                         "org.gnome.Mutter.DisplayConfig", "ApplyMonitorsConfig",
                         g_variant_new("(uua(iiduba(ssa{sv}))a{sv})", serial, temporary, &logical, &properties)));
    return 0;
}

// What the stream's PipeWireStreamAdded signal names.
struct NodeWait {
    GMainLoop* loop;
    guint32 node = 0;
    bool added = false;
};

void streamAdded(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                 gpointer data)
{
    auto* wait = static_cast<NodeWait*>(data);
    g_variant_get(parameters, "(u)", &wait->node);
    wait->added = true;
    g_main_loop_quit(wait->loop);
}

gboolean giveUp(gpointer data)
{
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
}

int record(const char* connector)
{
    const char* service = "org.gnome.Mutter.ScreenCast";
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    const char* session = nullptr;
    GVariant* made = call(service, "/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast", "CreateSession",
                          g_variant_new("(a{sv})", &options));
    g_variant_get(made, "(&o)", &session);
    GVariantBuilder streamOptions;
    g_variant_builder_init(&streamOptions, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&streamOptions, "{sv}", "cursor-mode", g_variant_new_uint32(0));  // hidden
    const char* stream = nullptr;
    GVariant* recorded = call(service, session, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                              g_variant_new("(sa{sv})", connector, &streamOptions));
    g_variant_get(recorded, "(&o)", &stream);
    NodeWait wait{g_main_loop_new(nullptr, FALSE)};
    g_dbus_connection_signal_subscribe(bus, nullptr, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
                                       stream, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, streamAdded, &wait, nullptr);
    g_variant_unref(call(service, session, "org.gnome.Mutter.ScreenCast.Session", "Start", nullptr));
    g_timeout_add(callTimeout, giveUp, wait.loop);
    g_main_loop_run(wait.loop);
    if (!wait.added)
        fail("no PipeWire stream within 10 s of the screen cast's start");
    std::printf("node %u\n", wait.node);
    std::fflush(stdout);
    char buffer[256];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    g_variant_unref(call(service, session, "org.gnome.Mutter.ScreenCast.Session", "Stop", nullptr));
    g_variant_unref(recorded);
    g_variant_unref(made);
    return 0;
}

int keys(int argc, char** argv)
{
    const char* service = "org.gnome.Mutter.RemoteDesktop";
    const char* session = nullptr;
    GVariant* made =
        call(service, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession", nullptr);
    g_variant_get(made, "(&o)", &session);
    const char* interface = "org.gnome.Mutter.RemoteDesktop.Session";
    g_variant_unref(call(service, session, interface, "Start", nullptr));
    std::vector<guint32> keysyms;
    for (int i = 0; i < argc; ++i)
        keysyms.push_back(static_cast<guint32>(std::strtoul(argv[i], nullptr, 16)));
    for (const guint32 keysym : keysyms)
        g_variant_unref(call(service, session, interface, "NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, TRUE)));
    for (auto keysym = keysyms.rbegin(); keysym != keysyms.rend(); ++keysym)
        g_variant_unref(
            call(service, session, interface, "NotifyKeyboardKeysym", g_variant_new("(ub)", *keysym, FALSE)));
    g_variant_unref(call(service, session, interface, "Stop", nullptr));
    g_variant_unref(made);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus)
        fail("the session bus", error);
    if (command == "state" && argc == 2)
        return state();
    if (command == "apply" && argc >= 4)
        return apply(argc - 2, argv + 2);
    if (command == "record" && argc == 3)
        return record(argv[2]);
    if (command == "keys" && argc >= 3)
        return keys(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: %s state | apply LAYOUT CONNECTOR:X:Y:SCALE... | record CONNECTOR | keys KEYSYM...\n",
                 argv[0]);
    return 2;
}
