#include "stimulus/core/drawings.h"

#include "stimulus/core/rounding.h"

namespace {

// The colour of three fields read in the order red, green, blue.
TColor colourOfFields(StimulusFields& fields, NumericField red, NumericField green, NumericField blue)
{
    const std::int32_t r = fields.integerIn(red);
    const std::int32_t g = fields.integerIn(green);
    const std::int32_t b = fields.integerIn(blue);
    return RgbToColor(r, g, b);
}

// The square's far edge, offset + side. For every 32-bit side the true value
// fits, but the compiler cannot know that, so the sum wraps in unsigned
// arithmetic.
std::int32_t squareEnd(std::int32_t offset, std::int32_t side)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(side));
}

}  // namespace

void DrawTestStimulus(TImage& panel, StimulusFields& fields)
{
    PanelCanvas& canvas = panel.Canvas();
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = colourOfFields(fields, NumericField::Edit2, NumericField::Edit7, NumericField::Edit9);
    // The background always gets the solid black frame, so the picture never
    // depends on earlier trials.
    canvas.Pen.Style = psSolid;
    canvas.Rectangle(0, 0, panel.Width(), panel.Height());

    const std::int32_t side = fields.integerIn(NumericField::Edit1);
    const std::int32_t offset = centredSquareOffset(side);
    canvas.Brush.Color = colourOfFields(fields, NumericField::Edit5, NumericField::Edit8, NumericField::Edit10);
    canvas.Pen.Style = psClear;
    const std::int32_t end = squareEnd(offset, side);
    canvas.Rectangle(offset, offset, end, end);

    panel.convertTo24Bits();
}

void drawComparisonStimulus(TImage& panel, StimulusFields& fields)
{
    const std::int32_t grey = fields.integerIn(NumericField::Edit6);
    PanelCanvas& canvas = panel.Canvas();
    canvas.Brush.Color = RgbToColor(grey, grey, grey);
    canvas.Rectangle(0, 0, panel.Width(), panel.Height());

    const std::int32_t side = fields.sizeValue();
    const std::int32_t offset = centredSquareOffset(side);
    canvas.Brush.Color = clWhite;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = clBlack;
    const std::int32_t end = squareEnd(offset, side);
    canvas.Rectangle(offset, offset, end, end);
}
