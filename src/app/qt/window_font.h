#pragma once
#include <QFont>
#include <QString>

// The face the window asks for, and the pixel height it is designed at.
inline const QString kWindowFontFace = QStringLiteral("ＭＳ Ｐゴシック");
inline constexpr int kWindowFontPixels = 19;

// The window's face at the given pixel height.
QFont windowFont(int pixels);

// The font of a control that shows only its fixed captions: the toolkit's
// font merging is off. Every character of the captions is in the window's
// face, so no other face needs to be looked for (merging sorts every installed
// face for each script a caption uses). A font that names no face or height
// takes both from the window's. Text fields keep merging: a typed character
// beyond the face is drawn from another.
QFont captionFont(QFont font = {});

// After the application object exists: the face the window asks for is
// served by a gothic with the same metrics when the face itself is missing.
void installWindowFontSubstitute();
