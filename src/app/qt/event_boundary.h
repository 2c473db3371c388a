#pragma once
// The one place where the program's errors end: every event the toolkit
// delivers to a handler goes through deliverEvent, which shows an error in
// the error box and lets the event loop go on. Nothing is rolled back.
#include <functional>
#include <string>

// Runs the handler of one delivered event and shows whatever it throws.
void deliverEvent(const std::function<void()>& handler) noexcept;

// The modal error box: the application title as caption, the error icon, one
// OK button, and the message with its full stop. A held button (an arrow of
// the size field) is released first so that it stops repeating.
void ShowErrorBox(const std::string& message);
