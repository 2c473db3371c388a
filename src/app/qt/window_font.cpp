#include "app/qt/window_font.h"

#include <QStringList>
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

QFont windowFont(int pixels)
{
    QFont font(kWindowFontFace);
    font.setPixelSize(pixels);
    return font;
}

QFont captionFont(QFont font)
{
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void installWindowFontSubstitute()
{
    // Ume P Gothic: text height 19 at 19 pixels, captions within a pixel of
    // the designed widths, so the designed layout holds unscaled.
    QFont::insertSubstitution(kWindowFontFace, QStringLiteral("Ume P Gothic"));
}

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
