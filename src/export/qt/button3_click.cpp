// Saving the test picture from the window.
#include <QCoreApplication>

#include "app/qt/form1.h"
#include "export/core/save_file.h"

void TForm1::Button3Click(QObject*)
{
    // The first trial makes the raster at start-up; the drawing access makes
    // sure of it all the same rather than rely on that order.
    TImage& picture = Image1->image();
    picture.Canvas();
    // While a pipe keeps the save waiting the window goes on painting; input
    // waits until the save is done, so nothing the user does interleaves.
    const auto keepWindowResponsive = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // The path exactly as typed: no trimming, no extension check.
    saveBmpFile(*picture.raster(), Edit3->text().toStdString(), userHomeDirectory(), keepWindowResponsive);
    setActiveControl(Button1);
}
