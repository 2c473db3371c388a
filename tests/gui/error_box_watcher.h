#pragma once
// Records and dismisses the error boxes that an action shows.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <vector>

// Looks for a modal message box every few milliseconds while it lives, in
// whatever event loop runs (the box's own included), records it and presses
// OK. Counting the boxes proves that an error is shown exactly once.
class ErrorBoxWatcher : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        Qt::WindowModality modality;
        Qt::TextFormat format;  // how the box reads its text: plain, or markup when it looks like some
    };

    ErrorBoxWatcher()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { dismissShownBox(); });
        m_timer.start();
    }

    const std::vector<Box>& boxes() const { return m_boxes; }
    QStringList texts() const
    {
        QStringList texts;
        for (const Box& box : m_boxes)
            texts << box.text;
        return texts;
    }

    // The error box's caption: the test program's file name up to its first
    // full stop, every character after the first in lower case.
    static QString expectedTitle()
    {
        const QString name =
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(QLatin1Char('.'), 0, 0);
        return name.left(1) + name.mid(1).toLower();
    }

private:
    void dismissShownBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        m_boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->windowModality(),
                           box->textFormat()});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->done(0);
    }

    QTimer m_timer;
    std::vector<Box> m_boxes;
};
