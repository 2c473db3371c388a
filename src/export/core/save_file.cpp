/*
 * Encodes the picture in memory, has writeWholeFile store it at the mapped path, and turns a
 * failed outcome into an exception.
 */
#include "export/core/save_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "export/core/bmp.h"
#include "export/core/descriptor_reserve.h"
#include "export/core/file_writer.h"
#include "export/core/save_path.h"
#include "shared/core/errors.h"
#include "shared/core/messages.h"

void saveBmpFile(const Raster& raster, std::string_view typedPath, const std::string& homeDirectory)
{
    // Encoding comes first, so its failure leaves an earlier file untouched.
    const std::vector<std::uint8_t> file = encodeBmp(raster);
    const std::string path = mapSavePath(typedPath, homeDirectory);
    // Lives until return or throw, so it spans the whole write.
    const DescriptorReserve::Freed reserveForTheSave;
    switch (writeWholeFile(path, file)) {
    case WriteOutcome::Written:
        return;
    case WriteOutcome::CannotOpen:
        throw EFCreateError(messages::cannotCreateFile(typedPath));
    case WriteOutcome::CannotWrite:
        throw EWriteError(std::string(messages::kWriteError));
    }
}

std::string userHomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    // The entry lies in storage the C library owns, so the path is returned as a copy.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}
