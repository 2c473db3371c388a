#pragma once
// Saving the test panel's picture as a BMP file at the path the user typed.
#include <string>
#include <string_view>

#include "stimulus/core/raster.h"

// Encodes the raster once as a 24-bit BMP file (see bmp.h) and writes those
// bytes to typedPath as save_path.h maps it, homeDirectory standing for a
// drive path's root, through writeWholeFile (see file_writer.h for what is
// atomic and what is written in place). The extension never changes the
// content. Nothing else runs meanwhile, not even while a pipe keeps the save
// waiting.
// Throws EFCreateError "ファイル %s を作成できません" with typedPath as typed
// where the file cannot be opened for writing, EWriteError
// "ストリームへの書き込みエラー" where the bytes are refused.
void saveBmpFile(const Raster& raster, std::string_view typedPath, const std::string& homeDirectory);

// The user's home directory: $HOME when set and not empty, otherwise the
// password database's entry for the user; empty when neither is known.
std::string userHomeDirectory();
