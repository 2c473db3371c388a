#include "app/qt/font_configuration.h"

#include <fontconfig/fontconfig.h>

namespace {

bool namesCacheDirectory(FcConfig* config)
{
    FcStrList* directories = FcConfigGetCacheDirs(config);
    if (directories == nullptr)
        return false;
    const bool named = FcStrListNext(directories) != nullptr;
    FcStrListDone(directories);
    return named;
}

}  // namespace

void loadFontConfiguration()
{
    // The file fontconfig reads itself: FONTCONFIG_FILE, FONTCONFIG_PATH and
    // FONTCONFIG_SYSROOT steer it as ever.
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return;
    // A configuration without a cache directory is left to fontconfig,
    // which adds its default ones and says so.
    if (FcConfigParseAndLoad(config, nullptr, FcTrue) && namesCacheDirectory(config) && FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);  // holds a reference of its own
    FcConfigDestroy(config);
}
