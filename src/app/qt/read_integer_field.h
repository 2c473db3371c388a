#pragma once
#include <QLineEdit>
#include <cstdint>

// The field's whole text as a 32-bit integer, or EConvertError
// "'%s' は整数ではありません" with the text as typed. The field is unchanged.
std::int32_t ReadIntegerField(const QLineEdit* field);
