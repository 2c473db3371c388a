// Prints what the program's start-up query learns of the Wayland compositor
// it would connect to: one line "NAME SCALE" an output, in the order Qt adds
// their screens, or the reason there is none. The end-to-end case
// wayland_outputs compares it with the outputs the compositor was given.
#include <chrono>
#include <cstdio>

#include "app/program/wayland_outputs.h"

int main()
{
    const WaylandOutputQuery query = queryWaylandOutputs(std::chrono::seconds(2));
    switch (query.outcome) {
    case WaylandOutputQuery::NoCompositor:
        std::puts("no compositor");
        return 1;
    case WaylandOutputQuery::NoAnswer:
        std::puts("no answer");
        return 1;
    case WaylandOutputQuery::Answered:
        break;
    }
    for (const WaylandOutput& output : query.outputs)
        std::printf("%s %d\n", output.name.c_str(), output.scale);
    return 0;
}
