#pragma once
// The two stimulus drawings. Each reads its fields through StimulusFields at
// the step that needs the value, and stops at the first field that is not an
// integer, leaving on the panel what it has drawn so far.
#include <cstdint>

#include "shared/core/numeric_fields.h"
#include "stimulus/core/panel.h"

class StimulusFields {
public:
    virtual ~StimulusFields() = default;
    // The integer in a numeric field of the window; throws EConvertError.
    virtual std::int32_t integerIn(NumericField field) = 0;
    // The size field's value; never fails.
    virtual std::int32_t sizeValue() = 0;
};

// The test stimulus: a square of side Edit1 in colour (Edit5, Edit8, Edit10)
// centred on (200, 200), on a background of colour (Edit2, Edit7, Edit9)
// with a one-pixel black frame; then the panel goes to 24 bits per pixel.
void DrawTestStimulus(TImage& panel, StimulusFields& fields);

// The comparison stimulus: a white square with a black outline, side from
// the size field, centred on (200, 200), on a grey surround of level Edit6
// framed in black.
void drawComparisonStimulus(TImage& panel, StimulusFields& fields);
