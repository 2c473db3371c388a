#include "app/qt/deferred_repaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QWidget>

namespace {

// A child of the changed widget that asks for its repaint when its event
// comes round. The event is posted below the priority of the window's paint
// request, so a paint that waits in the same pass runs first.
class RepaintRequester final : public QObject {
    Q_OBJECT
public:
    explicit RepaintRequester(QWidget* widget) : QObject(widget), m_widget(widget) {}

    void post() { QCoreApplication::postEvent(this, new QEvent(eventType()), Qt::LowEventPriority - 1); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != eventType())
            return QObject::event(event);
        m_widget->update();
        return true;
    }

private:
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    QWidget* m_widget;
};

}  // namespace

void changeWithRepaintAfterPendingPaint(QWidget* widget, const std::function<void()>& change)
{
    if (widget->testAttribute(Qt::WA_UpdatesDisabled)) {
        change();
        return;
    }
    // The flag only silences the widget's own repaint requests for the
    // moment of the change; nothing is held back from other paints.
    widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    {
        const auto restore = qScopeGuard([widget] { widget->setAttribute(Qt::WA_UpdatesDisabled, false); });
        change();
    }
    auto* requester = widget->findChild<RepaintRequester*>(QString(), Qt::FindDirectChildrenOnly);
    if (!requester)
        requester = new RepaintRequester(widget);
    requester->post();
}

#include "deferred_repaint.moc"
