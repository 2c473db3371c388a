#pragma once
// Stimulus fields for the drawing tests: a text per field, the window's
// default texts to begin with, read through the real integer syntax, with a
// log of every read in order.
#include <map>
#include <string>
#include <vector>

#include "app/core/integer_text.h"
#include "shared/core/numeric_fields.h"
#include "stimulus/core/drawings.h"

class FakeFields : public StimulusFields {
public:
    FakeFields()
    {
        for (const NumericFieldText& row : kNumericFields)
            texts[row.field] = row.defaultText;
    }

    std::map<NumericField, std::string> texts;
    // The size field's value of the first trial.
    std::int32_t size = 30;
    // The fields read, by name ("Edit2"), and "size" for the size field.
    std::vector<std::string> reads;

    std::int32_t integerIn(NumericField field) override
    {
        reads.emplace_back(fieldName(field));
        return readIntegerText(texts.at(field));
    }

    std::int32_t sizeValue() override
    {
        reads.emplace_back("size");
        return size;
    }
};
