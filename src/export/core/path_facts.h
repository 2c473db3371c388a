#pragma once
// What the system says about a path before a save writes to it, for the
// route decision (save_route.h).
#include <optional>
#include <string>

#include "export/core/save_route.h"

// The facts as stat, lstat, statx and statfs give them now. A path that
// cannot be looked at gives Target::Unknown, and the open decides.
PathFacts factsOf(const std::string& path);

// A path's directory ("." for a bare name) and last name; nothing where the
// last name is empty, "." or "..".
struct PathParts {
    std::string directory;
    std::string name;
};
std::optional<PathParts> partsOf(const std::string& path);
