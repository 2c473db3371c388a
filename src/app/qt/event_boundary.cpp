/*
 * deliverEvent turns what a handler throws into text for ShowErrorBox, which frees the mouse and
 * then blocks in the box's own event loop until it is dismissed.
 */
#include "app/qt/event_boundary.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include "app/qt/application_title.h"
#include "shared/core/errors.h"
#include "shared/core/messages.h"

namespace {

void releaseMouseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isDown())
            button->setDown(false);
}

}  // namespace

void ShowErrorBox(const std::string& message)
{
    releaseMouseCapture();
    // A guarded pointer, as the window may be destroyed while the box runs; it is then null and
    // nothing is activated.
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), QString::fromStdString(errorBoxText(message)),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);  // the message exactly, character for character, whatever it looks like
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The box leaves no window active; give the focus back where it was.
    if (previouslyActive)
        previouslyActive->activateWindow();
}

// Being noexcept, it ends the program if something other than these two types is thrown, or if
// showing the box throws.
void deliverEvent(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const Exception& error) {
        ShowErrorBox(error.Message());
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
    }
}
