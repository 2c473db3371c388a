#pragma once
// The window's font: the face it asks for and how fontconfig and Qt find it.
#include <QFont>
#include <QString>

// The face the window asks for, and the pixel height it is designed at.
inline const QString kWindowFontFace = QStringLiteral("ＭＳ Ｐゴシック");
inline constexpr int kWindowFontPixels = 19;

// The window's face at the given pixel height.
QFont windowFont(int pixels);

// The font of a control that shows only its fixed captions: Qt's
// font merging is off. Every character of the captions is in the window's
// face, so no other face needs to be looked for (merging sorts every installed
// face for each script a caption uses). A font that names no face or height
// takes both from the window's. Text fields keep merging: a typed character
// beyond the face is drawn from another.
QFont captionFont(QFont font = {});

// After the application object exists: the face the window asks for is
// served by a gothic with the same metrics when the face itself is missing.
void installWindowFontSubstitute();

// Before the application object exists: the font configuration is read as
// Qt would have fontconfig read it, without the pass over the
// configuration templates that fontconfig makes only to list them (none of
// them takes effect unless the configuration includes it). Where the
// configuration cannot be read, nothing is done, and Qt's own
// initialisation reads it with fontconfig's fallbacks and warnings as ever.
void loadFontConfiguration();
