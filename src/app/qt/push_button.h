#pragma once
// A push button of the window (the close button is one with a glyph). It is
// pressed by a left click, by Space or Enter while it has the focus, or by its
// access key, in either case; it takes the focus from Tab and from the left
// mouse button only.
#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(const QString& caption, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
