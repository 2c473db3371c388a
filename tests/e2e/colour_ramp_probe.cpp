// Shows five colour ramps of 256 levels each in a stimulus panel, one level
// a column, drawn and shown as the program draws and shows its panels, until
// it is ended: red, green, blue, grey, and a mixture (v, 255 - v, v). Ramp k
// fills rows 40 k + 20 to 40 k + 59, level v column 72 + v. The end-to-end
// case colours reads them back from the compositor's screen.
#include <QApplication>

#include "app/program/startup.h"
#include "app/qt/image_panel.h"
#include "stimulus/core/color.h"

int main(int argc, char** argv)
{
    const ProgramStartup startup(argc, argv);
    ImagePanel panel(nullptr);
    panel.setFixedSize(400, 400);
    PanelCanvas& canvas = panel.image().Canvas();
    for (std::int32_t v = 0; v < 256; ++v) {
        const TColor ramps[] = {RgbToColor(v, 0, 0), RgbToColor(0, v, 0), RgbToColor(0, 0, v), RgbToColor(v, v, v),
                                RgbToColor(v, 255 - v, v)};
        std::int32_t top = 20;
        for (const TColor colour : ramps) {
            canvas.Pen.Color = colour;
            canvas.Rectangle(72 + v, top, 73 + v, top + 40);  // a one-pixel column in the pen's colour
            top += 40;
        }
    }
    panel.show();
    return QApplication::exec();
}
