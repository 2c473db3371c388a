#pragma once
// Paint order within the window: what a handler changes in a panel reaches
// the screen before the frame and text of a field it also changed.
#include <functional>

class QWidget;

// Makes a change to the widget's contents (a new text) without the widget
// asking for its repaint at once: it asks right after the window's paint
// that is waiting by then (the panels redrawn by the same handler), so that
// paint and its flush to the screen do not wait for the widget. The widget
// keeps being painted whenever anything else repaints its area, always as it
// is then; only its own request moves back, by one pass of the event loop.
void changeWithRepaintAfterPendingPaint(QWidget* widget, const std::function<void()>& change);
