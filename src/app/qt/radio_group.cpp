#include "app/qt/radio_group.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <qdrawutil.h>

#include "app/qt/event_boundary.h"
#include "app/qt/left_button_focus.h"

bool SeriesItem::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void SeriesItem::mousePressEvent(QMouseEvent* event)
{
    takeFocusFromLeftButton(*this, *event);
    QRadioButton::mousePressEvent(event);
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent) : QGroupBox(caption, parent)
{
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new SeriesItem(items[i], this);
        button->installEventFilter(this);
        // clicked comes for every click; only a move to a new item is a selection.
        connect(button, &QAbstractButton::toggled, this, [this](bool checked) {
            if (checked && !signalsBlocked())
                deliverEvent([this] {
                    updateTabStops();
                    if (OnClick)
                        OnClick();
                });
        });
        m_items.push_back(button);
    }
    updateTabStops();
}

int TRadioGroup::ItemIndex() const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void TRadioGroup::setItemIndex(int index)
{
    const QSignalBlocker blocker(this);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const QSignalBlocker itemBlocker(m_items[i]);
        m_items[i]->setChecked(static_cast<int>(i) == index);
    }
    updateTabStops();
}

void TRadioGroup::layoutItems(int textHeight)
{
    // Each item is the box's width less 10 wide and (height - text height - 5) / 2 high,
    // the first 8 pixels from the left edge and text height + 1 below the top edge.
    const int itemHeight = (height() - textHeight - 5) / 2;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(8, textHeight + 1 + static_cast<int>(i) * itemHeight, width() - 10, itemHeight);
}

void TRadioGroup::paintEvent(QPaintEvent*)
{
    // An etched frame whose top line runs through the middle of the caption's
    // line, and the caption on the box's colour over it, 8 pixels from the
    // left edge: the items below (from text height + 1) stand inside the frame.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int textHeight = metrics.height();
    const int frameTop = textHeight / 2 - 1;
    qDrawShadeRect(&painter, QRect(0, frameTop, width(), height() - frameTop), palette(), true);
    const QRect caption(8, 0, metrics.horizontalAdvance(title()), textHeight);
    painter.fillRect(caption, palette().window());
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(), isEnabled(),
                          title(), QPalette::WindowText);
}

void TRadioGroup::updateTabStops()
{
    // The mouse gives the focus through SeriesItem itself, the left button only.
    for (SeriesItem* button : m_items)
        button->setFocusPolicy(button->isChecked() ? Qt::TabFocus : Qt::NoFocus);
}

void TRadioGroup::selectByUser(int index)
{
    SeriesItem* target = item(index);
    target->setFocus(Qt::TabFocusReason);
    target->setChecked(true);
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // With two items every arrow key moves to the other one and selects it.
            const auto it = std::find(m_items.begin(), m_items.end(), watched);
            if (it != m_items.end() && m_items.size() > 1) {
                const auto here = static_cast<std::size_t>(it - m_items.begin());
                const bool forward = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down ||
                                     static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right;
                const std::size_t count = m_items.size();
                selectByUser(static_cast<int>(forward ? (here + 1) % count : (here + count - 1) % count));
            }
            return true;
        }
        default:
            break;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}
