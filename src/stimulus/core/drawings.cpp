#include "stimulus/core/drawings.h"

#include "stimulus/core/rounding.h"

void DrawTestStimulus(TImage& panel, StimulusFields& fields)
{
    TCanvas& canvas = panel.Canvas();
    canvas.Pen.Color = clBlack;
    {
        const std::int32_t r = fields.integerIn(NumericField::Edit2);
        const std::int32_t g = fields.integerIn(NumericField::Edit7);
        const std::int32_t b = fields.integerIn(NumericField::Edit9);
        canvas.Brush.Color = RgbToColor(r, g, b);
    }
    // The background always gets the solid black frame, so the picture never
    // depends on earlier trials.
    canvas.Pen.Style = psSolid;
    canvas.Rectangle(0, 0, panel.Width, panel.Height);

    const std::int32_t side = fields.integerIn(NumericField::Edit1);
    const std::int32_t offset = centredSquareOffset(side);
    {
        const std::int32_t r = fields.integerIn(NumericField::Edit5);
        const std::int32_t g = fields.integerIn(NumericField::Edit8);
        const std::int32_t b = fields.integerIn(NumericField::Edit10);
        canvas.Brush.Color = RgbToColor(r, g, b);
    }
    canvas.Pen.Style = psClear;
    // Wrapping sums: for every 32-bit side the true value fits, but the
    // compiler cannot know that, so add in unsigned arithmetic.
    const auto end = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(side));
    canvas.Rectangle(offset, offset, end, end);

    panel.ConvertTo24Bits();
}

void DrawComparisonStimulus(TImage& panel, StimulusFields& fields)
{
    const std::int32_t grey = fields.integerIn(NumericField::Edit6);
    TCanvas& canvas = panel.Canvas();
    canvas.Brush.Color = RgbToColor(grey, grey, grey);
    canvas.Rectangle(0, 0, panel.Width, panel.Height);

    const std::int32_t side = fields.sizeValue();
    const std::int32_t offset = centredSquareOffset(side);
    canvas.Brush.Color = clWhite;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = clBlack;
    const auto end = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) + static_cast<std::uint32_t>(side));
    canvas.Rectangle(offset, offset, end, end);
}
