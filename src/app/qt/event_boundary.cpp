#include "app/qt/event_boundary.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdlib>
#include <new>
#include <unistd.h>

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
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, applicationTitle(), QString::fromStdString(errorBoxText(message)),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);  // the message exactly, character for character, whatever it looks like
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The box leaves no window active; give the focus back where it was.
    if (previouslyActive)
        previouslyActive->activateWindow();
}

void showErrorOrEnd(const std::string& message) noexcept
{
    try {
        ShowErrorBox(message);
    } catch (...) {
        // The box itself could not be made (out of memory, most likely): the
        // program ends with the message rather than lose it or abort.
        [[maybe_unused]] auto written = ::write(STDERR_FILENO, message.data(), message.size());
        written = ::write(STDERR_FILENO, "\n", 1);
        std::_Exit(1);
    }
}

void showCaughtError() noexcept
{
    try {
        throw;
    } catch (const Exception& error) {
        showErrorOrEnd(error.message());
    } catch (const std::bad_alloc&) {
        // Memory that cannot be had is the out-of-resources error, as for a raster.
        showErrorOrEnd(EOutOfResources(std::string(messages::kOutOfResources)).message());
    } catch (const std::exception& error) {
        showErrorOrEnd(error.what());
    }
}

void deliverEvent(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        showCaughtError();
    }
}
