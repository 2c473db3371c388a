// Saving the test picture from the window.
#include "app/qt/form1.h"
#include "export/core/descriptor_reserve.h"
#include "export/core/save_file.h"

namespace {

// Taken as the program starts, before Qt takes any.
const bool kReserveTaken = (DescriptorReserve::takeAtStart(), true);

}  // namespace

void TForm1::Button3Click(QObject*)
{
    // The first trial makes the raster at start-up; the drawing access makes
    // sure of it all the same rather than rely on that order.
    TImage& picture = Image1->image();
    picture.Canvas();
    // The path exactly as typed: no trimming, no extension check. The save
    // processes no event while it waits (a pipe may keep it a few seconds),
    // so that no other handler, timer or drawing runs inside it.
    saveBmpFile(*picture.raster(), Edit3->text().toStdString(), userHomeDirectory());
    setActiveControl(Button1);
}
