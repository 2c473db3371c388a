#pragma once
#include <QFont>
#include <QString>

// The face the window asks for, and the pixel height it is designed at.
inline const QString kWindowFontFace = QStringLiteral("ＭＳ Ｐゴシック");
inline constexpr int kWindowFontPixels = 19;

// The window's face at the given pixel height.
QFont windowFont(int pixels);

// After the application object exists: the face the window asks for is
// served by a gothic with the same metrics when the face itself is missing.
void installWindowFontSubstitute();
