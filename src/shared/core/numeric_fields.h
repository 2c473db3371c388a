#pragma once
// The window's numeric text fields, named as its controls, and the texts the
// window starts with. The drawings ask for a field by its enumerator, so a
// misspelt name does not compile.
#include <array>
#include <cstddef>

enum class NumericField { Edit1, Edit2, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit13 };

struct NumericFieldText {
    NumericField field;
    const char* name;         // the control's object name
    const char* defaultText;  // its text when the window opens
};

// One row per field, in the order of the enumeration.
inline constexpr std::array<NumericFieldText, 10> kNumericFields{{
    {NumericField::Edit1, "Edit1", "60"},     // the test square's side
    {NumericField::Edit2, "Edit2", "0"},      // background red
    {NumericField::Edit4, "Edit4", "30"},     // the ascending series' start size
    {NumericField::Edit5, "Edit5", "255"},    // square red
    {NumericField::Edit6, "Edit6", "255"},    // the comparison surround's grey
    {NumericField::Edit7, "Edit7", "0"},      // background green
    {NumericField::Edit8, "Edit8", "0"},      // square green
    {NumericField::Edit9, "Edit9", "255"},    // background blue
    {NumericField::Edit10, "Edit10", "0"},    // square blue
    {NumericField::Edit13, "Edit13", "120"},  // the descending series' start size
}};

constexpr const NumericFieldText& numericFieldText(NumericField field)
{
    return kNumericFields[static_cast<std::size_t>(field)];
}

static_assert(
    [] {
        for (std::size_t i = 0; i < kNumericFields.size(); ++i)
            if (static_cast<std::size_t>(kNumericFields[i].field) != i)
                return false;
        return true;
    }(),
    "kNumericFields is indexed by NumericField");

constexpr const char* fieldName(NumericField field)
{
    return numericFieldText(field).name;
}

constexpr const char* defaultText(NumericField field)
{
    return numericFieldText(field).defaultText;
}
