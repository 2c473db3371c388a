#pragma once
// One file descriptor held for saving from the program's start: Qt's
// pooled threads take descriptors of their own as they come and
// go, and under a tight limit (ulimit -n) they could take the last one just
// when a save needs it. The save lets the reserved one go right before it
// opens anything and takes it back afterwards, so it always has the one
// descriptor that the plain overwrite needs; every route of the save can do
// with that one.
class DescriptorReserve {
public:
    // Takes the reserve, where the process has a descriptor to spare.
    static void takeAtStart();

    // While one lives, the reserve is free for the save to use.
    class Freed {
    public:
        Freed();
        ~Freed();
        Freed(const Freed&) = delete;
        Freed& operator=(const Freed&) = delete;
    };
};
