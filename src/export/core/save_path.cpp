/*
 * Maps a typed path to a file system path by text alone, without looking at the disk.
 */
#include "export/core/save_path.h"

#include <algorithm>

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string mapSavePath(std::string_view typedPath, std::string_view homeDirectory)
{
    std::string path(typedPath);
    std::replace(path.begin(), path.end(), '\\', '/');

    // Backslashes are already slashes here. "c:x.bmp" has no separator after the colon, so it
    // stays as typed.
    const bool drivePath = path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && path[2] == '/';
    if (!drivePath)
        return path;

    const std::string rest = path.substr(3);
    if (homeDirectory.empty())
        return rest;
    std::string mapped(homeDirectory);
    // "/home/u" and "c:\a.bmp" give "/home/u/a.bmp"; a home of "/" gets no second slash.
    if (mapped.back() != '/')
        mapped += '/';
    return mapped + rest;
}
