#pragma once
// Making given bytes the whole content of a file, as a plain overwrite
// (open with O_CREAT | O_TRUNC, write, close) would, but without ever
// damaging the earlier file where the file system lets that be known. Knows
// nothing of what the bytes are.
//
// The route is chosen by save_route.h from what the path and its file system
// are: atomically through a temporary file where the file system guarantees
// what that relies on and no one can notice the replacement, otherwise in
// place (without truncating first where that keeps the earlier bytes), or
// as the plain overwrite itself. Every route opens the path as the plain
// overwrite opens it, so it succeeds and fails where that would (waiting, as
// that would, for the holder of a lease on the file), and every link is
// followed by the kernel with all of its protections. No route writes
// through a descriptor on a file whose name may have moved. A pipe or device
// is written directly; one without a reader or that takes no byte for
// kStallLimit fails instead of blocking. Nothing else runs meanwhile: the
// caller waits, as it would for the plain overwrite.
#include <cstdint>
#include <span>
#include <string>

#include "export/core/atomic_replace.h"
#include "export/core/open_for_writing.h"

enum class WriteOutcome {
    Written,
    CannotOpen,   // the plain overwrite's open would fail
    CannotWrite,  // the bytes were refused or could not be flushed
};

WriteOutcome writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes,
                            const FileWriterOptions& options = {});
