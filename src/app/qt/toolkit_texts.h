#pragma once
// After the application object exists: the toolkit's own texts on screen (the
// text fields' and the size field's menus: 元に戻す, 切り取り, コピー …) are
// Japanese, whatever the user's language, as every other text of the window.
// They come from the toolkit's Japanese translation (Debian
// qt6-translations-l10n); where it is not installed they stay in English.
void installJapaneseToolkitTexts();
