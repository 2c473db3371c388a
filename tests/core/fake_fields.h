#pragma once
// Stimulus fields for the drawing tests: texts by field name, read through
// the real integer syntax, with a log of every read in order.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/integer_text.h"
#include "stimulus/core/drawings.h"

class FakeFields : public StimulusFields {
public:
    // The window's default texts; the size field's value of the first trial.
    std::map<std::string, std::string, std::less<>> texts{
        {"Edit2", "0"},   {"Edit7", "0"}, {"Edit9", "255"}, {"Edit1", "60"},
        {"Edit5", "255"}, {"Edit8", "0"}, {"Edit10", "0"},  {"Edit6", "255"},
    };
    std::int32_t size = 30;
    std::vector<std::string> reads;

    std::int32_t ReadIntegerField(std::string_view fieldName) override
    {
        reads.emplace_back(fieldName);
        return ReadIntegerText(texts.at(std::string(fieldName)));
    }

    std::int32_t sizeValue() override
    {
        reads.emplace_back("size");
        return size;
    }
};
