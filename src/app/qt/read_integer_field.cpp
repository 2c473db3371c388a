/*
 * Passes a field's text to the shared integer reader.
 */
#include "app/qt/read_integer_field.h"

#include "app/core/integer_text.h"

std::int32_t ReadIntegerField(const QLineEdit* field)
{
    // Passed on as UTF-8; field must not be null.
    return readIntegerText(field->text().toStdString());
}
