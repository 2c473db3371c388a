#pragma once
#include <QString>

// The application title, derived once from the executable's file name: the
// error box's caption.
const QString& ApplicationTitle();
