#pragma once
// Saving the test panel's picture as a BMP file at the path the user typed.
#include <string>
#include <string_view>

#include "stimulus/raster.h"

// Writes the raster as a 24-bit BMP file (the 54 header bytes, then the pixel
// block) to typedPath as save_path.h maps it, homeDirectory standing for a
// drive path's root. The extension never changes the content. A failure
// leaves either no file or the earlier one unchanged (see safe_write.h).
// Throws EFCreateError "ファイル %s を作成できません" with typedPath as typed,
// or EWriteError "ストリームへの書き込みエラー".
void saveBmpFile(const Raster& raster, std::string_view typedPath, const std::string& homeDirectory);

// The user's home directory: $HOME when set and not empty, otherwise the
// password database's entry for the user; empty when neither is known.
std::string userHomeDirectory();

// A write past the file-size limit then fails with a short write, reported
// as EWriteError, instead of the signal ending the program. Called once at
// start-up.
void ignoreFileSizeSignal();
