#pragma once
// The one place where the program's errors end: every event Qt
// delivers to a handler goes through deliverEvent, which shows an error in
// the error box and lets the event loop go on. Nothing is rolled back.
#include <functional>
#include <string>

// Runs the handler of one delivered event and shows whatever it throws;
// memory that could not be had as the out-of-resources error. Where even the
// box cannot be shown, the program ends with the message on its standard
// error and exit code 1.
void deliverEvent(const std::function<void()>& handler) noexcept;

// Inside a catch block: shows the error being handled as deliverEvent does.
void showCaughtError() noexcept;

// The box for message, or where it cannot be shown, the end as above.
void showErrorOrEnd(const std::string& message) noexcept;

// The modal error box: the application title as caption, the error icon, one
// OK button, and the message with its full stop. A held button (an arrow of
// the size field) is released first so that it stops repeating.
void ShowErrorBox(const std::string& message);
