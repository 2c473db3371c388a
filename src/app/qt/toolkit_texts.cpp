/*
 * Loads the Japanese catalogue and installs it only if loading succeeds.
 */
#include "app/qt/toolkit_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void installJapaneseToolkitTexts()
{
    // Installing takes no ownership, so the application object is the parent that keeps the
    // translator alive.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
