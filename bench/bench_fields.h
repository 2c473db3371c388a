#pragma once
// Stimulus fields for the benchmarks: the window's default texts, read
// through the real integer syntax, as the window's fields are.
#include "app/core/integer_text.h"
#include "shared/core/numeric_fields.h"
#include "stimulus/core/drawings.h"

class BenchFields : public StimulusFields {
public:
    explicit BenchFields(std::int32_t size) : m_size(size) {}

    std::int32_t integerIn(NumericField field) override { return readIntegerText(defaultText(field)); }
    std::int32_t sizeValue() override { return m_size; }

private:
    std::int32_t m_size;
};
