// Saving the test picture from the window.
#include "app/form1.h"
#include "export/save_file.h"

void TForm1::Button3Click(QObject*)
{
    // The first trial makes the raster at start-up; the drawing access makes
    // sure of it all the same rather than rely on that order.
    TImage& picture = Image1->image();
    picture.Canvas();
    // The path exactly as typed: no trimming, no extension check.
    saveBmpFile(*picture.raster(), Edit3->text().toStdString(), userHomeDirectory());
    setActiveControl(Button1);
}
