#pragma once
// Where a typed save path lands on this system. A path may be typed with a
// drive letter and backslashes, as the default "c:\stimulus.bmp" is, so "\"
// is a directory separator and a drive path is taken as a path under the
// user's home directory.
#include <string>
#include <string_view>

// The file system path for a typed one:
// - every "\" becomes "/";
// - a drive letter, ":" and a separator at the start ("c:\x.bmp",
//   "D:/data/x.bmp") stand for homeDirectory, so the rest is taken relative
//   to it (or to the current directory when homeDirectory is empty);
// - anything else is kept as typed; a relative path resolves against the
//   current directory when it is opened.
// The extension plays no part. An empty typed path gives an empty path.
std::string mapSavePath(std::string_view typedPath, std::string_view homeDirectory);
