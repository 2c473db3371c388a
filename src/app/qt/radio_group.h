#pragma once
// The series box: a framed group of radio buttons in one column, its caption
// drawn in the frame's top line. Only the selected item is a tab stop; any
// arrow key on an item selects the other one. OnClick runs when the selection
// moves to another item by the user, never for a click on the selected item.
#include <QGroupBox>
#include <QRadioButton>
#include <functional>
#include <vector>

// An item of the series box. A left click anywhere on its row works it, not
// only on its mark and caption; it takes the focus from the left mouse button
// only (left_button_focus.h).
class SeriesItem : public QRadioButton {
    Q_OBJECT
public:
    SeriesItem(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {}

protected:
    bool hitButton(const QPoint& position) const override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    int ItemIndex() const;
    // Selects an item without raising OnClick, as the window does while it is built.
    void setItemIndex(int index);
    SeriesItem* item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(m_items.size()); }

    // Lays the items out for the given text height of the window font.
    void layoutItems(int textHeight);

    std::function<void()> OnClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void selectByUser(int index);
    void updateTabStops();

    std::vector<SeriesItem*> m_items;
};
