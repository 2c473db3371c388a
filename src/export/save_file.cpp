/*
 * Turns a raster into BMP header and pixel pieces and hands them to writeFileSafely, with the
 * mapped path for the system and the typed one for messages.
 */
#include "export/save_file.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <span>

#include "export/bmp.h"
#include "export/safe_write.h"
#include "export/save_path.h"

void saveBmpFile(const Raster& raster, std::string_view typedPath, const std::string& homeDirectory)
{
    if (raster.format() != PixelFormat::Bits24) {
        // The caller's raster is const, so a copy is converted; the recursive call then finds
        // Bits24 and goes no deeper.
        Raster converted = raster;
        converted.convertTo24Bits();
        saveBmpFile(converted, typedPath, homeDirectory);
        return;
    }
    const auto headers = bmpHeaders(raster.width(), raster.height());
    // The spans only borrow: headers and raster must outlive the write.
    const std::array<std::span<const std::uint8_t>, 2> pieces{std::span<const std::uint8_t>(headers),
                                                              std::span<const std::uint8_t>(raster.bits24())};
    writeFileSafely(mapSavePath(typedPath, homeDirectory), pieces, typedPath);
}

std::string userHomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
