#pragma once
// The comparison panel's picture with the default fields, worked out here
// on its own rather than by the program's code, for the floor program that
// shows it and for the probe that waits for it on the screen: a black frame
// along the 400 x 400 panel's edges and the black outline of the square of
// the given side centred on (200, 200), its half rounded to even; white
// elsewhere. The caller fills the white and gives black(left, top, right,
// bottom), which paints a half-open span black.
template <typename PaintBlack> void outlineComparisonPicture(int side, PaintBlack black)
{
    constexpr int kPanelSide = 400;
    black(0, 0, kPanelSide, 1);
    black(0, kPanelSide - 1, kPanelSide, kPanelSide);
    black(0, 0, 1, kPanelSide);
    black(kPanelSide - 1, 0, kPanelSide, kPanelSide);
    const int floorHalf = side / 2;
    const int half = (side % 2 == 1 && floorHalf % 2 == 1) ? floorHalf + 1 : floorHalf;
    const int low = 200 - half;
    const int high = low + side;
    if (side > 0) {
        black(low, low, high, low + 1);
        black(low, high - 1, high, high);
        black(low, low, low + 1, high);
        black(high - 1, low, high, high);
    }
}
