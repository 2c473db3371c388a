#pragma once
// Stimulus fields for the benchmarks: fixed texts read through the real
// integer syntax, as the window's fields are.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/core/integer_text.h"
#include "stimulus/core/drawings.h"

class BenchFields : public StimulusFields {
public:
    explicit BenchFields(std::int32_t size) : m_size(size) {}

    std::int32_t ReadIntegerField(std::string_view fieldName) override
    {
        return ReadIntegerText(m_texts.find(fieldName)->second);
    }
    std::int32_t sizeValue() override { return m_size; }

private:
    // The window's default texts.
    std::map<std::string, std::string, std::less<>> m_texts{
        {"Edit2", "0"},   {"Edit7", "0"}, {"Edit9", "255"}, {"Edit1", "60"},
        {"Edit5", "255"}, {"Edit8", "0"}, {"Edit10", "0"},  {"Edit6", "255"},
    };
    std::int32_t m_size;
};
