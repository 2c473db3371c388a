/*
 * The first call fixes the title, so the application object must exist by then.
 */
#include "app/qt/application_title.h"

#include <QCoreApplication>

#include "shared/core/messages.h"

const QString& ApplicationTitle()
{
    static const QString title =
        QString::fromStdString(applicationTitle(QCoreApplication::applicationFilePath().toStdString()));
    return title;
}
