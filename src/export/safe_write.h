#pragma once
// Writing a whole file without ever losing the one it replaces.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Makes the pieces, in order, the whole content of the file at path (a file
// system path, see save_path.h). typedPath is the name as the user typed it;
// the messages quote it.
//
// A regular file (new or replaced) is written to a new temporary file in the
// same directory, flushed to the disk and then renamed over the target, so a
// failure leaves either no file or the earlier one byte for byte, and never a
// temporary file. A new file gets the mode 0666 less the umask; a replaced
// one keeps its mode (and, where allowed, its owner). A symbolic link at the
// path is followed and stays. Anything else that exists there and is not a
// directory (a device, a pipe) is opened and written directly.
//
// Throws EFCreateError "ファイル %s を作成できません" when the file cannot be
// created or replaced: an empty path, a missing directory, a directory there,
// an existing file that no user may write (no write bits, whoever we run as)
// or that we may not write, a directory we may not write into, a name the
// system rejects, a replacement the system refuses. Throws EWriteError
// "ストリームへの書き込みエラー" when a write stores fewer bytes than asked or
// the data cannot be flushed.
void writeFileSafely(const std::string& path, std::span<const std::span<const std::uint8_t>> pieces,
                     std::string_view typedPath);
