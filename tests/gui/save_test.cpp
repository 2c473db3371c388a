// Saving through the window's button, for the wiring only: the file of a
// save, the error box of each kind of failure with nothing changed on disk,
// where the keyboard focus goes, and nothing running while a pipe stalls.
// How the file is written is tested in the core (file_writer_test.cpp).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/qt/form1.h"
#include "directory_snapshot.h"
#include "error_box_watcher.h"
#include "export/core/bmp.h"
#include "gui_test_main.h"

namespace {

constexpr qsizetype kFileBytes = 480054;

const QByteArray kRed = QByteArray::fromHex("0000FF");
const QByteArray kBlue = QByteArray::fromHex("FF0000");
const QByteArray kBlack = QByteArray::fromHex("000000");

// ---- files -----------------------------------------------------------------

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The three bytes (blue, green, red) of the pixel (x, y) in a 400 × 400 file.
QByteArray pixelBytes(const QByteArray& file, int x, int y)
{
    return file.mid(54 + (399 - y) * 1200 + 3 * x, 3);
}

QByteArray bgrOf(QRgb rgb)
{
    QByteArray bytes(3, '\0');
    bytes[0] = static_cast<char>(qBlue(rgb));
    bytes[1] = static_cast<char>(qGreen(rgb));
    bytes[2] = static_cast<char>(qRed(rgb));
    return bytes;
}

// The first pixel where the file and the picture differ, or an empty text.
QString firstDifference(const QByteArray& file, const QImage& picture)
{
    if (picture.size() != QSize(400, 400))
        return QStringLiteral("the picture is %1 × %2").arg(picture.width()).arg(picture.height());
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (pixelBytes(file, x, y) != bgrOf(picture.pixel(x, y)))
                return QStringLiteral("pixel (%1, %2): file %3, picture %4")
                    .arg(x)
                    .arg(y)
                    .arg(QString::fromLatin1(pixelBytes(file, x, y).toHex(' ')))
                    .arg(QString::fromLatin1(bgrOf(picture.pixel(x, y)).toHex(' ')));
    return {};
}

QStringList namesIn(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

class SaveTest : public QObject {
    Q_OBJECT

    std::optional<QByteArray> m_savedHome;
    QString m_savedCurrent;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_work;  // the current directory
    std::unique_ptr<TForm1> m_form;

    QString home() const { return m_home->path(); }
    QString work() const { return m_work->path(); }

    // Clicks the save button with the path typed in Edit3; the boxes it showed.
    std::vector<ErrorBoxWatcher::Box> clickSave(const QString& typed)
    {
        m_form->Edit3->setText(typed);
        return clickWatched(m_form->Button3);
    }

    std::vector<ErrorBoxWatcher::Box> clickWatched(QWidget* button)
    {
        std::vector<ErrorBoxWatcher::Box> boxes;
        {
            ErrorBoxWatcher catcher;
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::qWait(30);  // time for a box that came late
            boxes = catcher.boxes();
        }
        // The box took the activation; the window gets it back.
        if (!QTest::qWaitForWindowActive(m_form.get()))
            qWarning("the window did not become active again");
        return boxes;
    }

    // The test panel's raster as a BMP file, made by the encoder directly.
    QByteArray encodeBmpOfPanel() const
    {
        const auto bytes = encodeBmp(*m_form->Image1->image().raster());
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }

private slots:
    void init()
    {
        if (qEnvironmentVariableIsSet("HOME"))
            m_savedHome = qgetenv("HOME");
        m_savedCurrent = QDir::currentPath();
        m_home = std::make_unique<QTemporaryDir>();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid() && m_work->isValid());
        // Set before the window is made, as the program finds it from start-up on.
        qputenv("HOME", QFile::encodeName(home()));
        QVERIFY(QDir::setCurrent(work()));

        m_form = std::make_unique<TForm1>();
        m_form->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        QCOMPARE(QApplication::focusWidget(), m_form->SpinEdit1);
    }

    void cleanup()
    {
        m_form.reset();
        QDir::setCurrent(m_savedCurrent);
        if (m_savedHome)
            qputenv("HOME", *m_savedHome);
        else
            qunsetenv("HOME");
        m_savedHome.reset();
        m_home.reset();
        m_work.reset();
    }

    void defaultPictureLandsInTheHomeDirectory()
    {
        QCOMPARE(m_form->Edit3->text(), QStringLiteral("c:\\stimulus.bmp"));
        QVERIFY(clickWatched(m_form->Button3).empty());

        QCOMPARE(namesIn(home()), QStringList{QStringLiteral("stimulus.bmp")});
        QCOMPARE(namesIn(work()), QStringList{});
        const QByteArray file = readFile(home() + QStringLiteral("/stimulus.bmp"));
        QCOMPARE(file.size(), kFileBytes);
        QCOMPARE(file.first(54).toHex(' '),
                 QByteArray("42 4d 36 53 07 00 00 00 00 00 36 00 00 00 28 00 00 00 90 01 00 00 90 01 00 00 01 00 18 "
                            "00 00 00 00 00 00 53 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
        QCOMPARE(pixelBytes(file, 200, 200), kRed);
        // Every pixel: the black frame, the red square of 170 … 228, blue between.
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 400; ++x) {
                const bool frame = x == 0 || y == 0 || x == 399 || y == 399;
                const bool square = x >= 170 && x <= 228 && y >= 170 && y <= 228;
                const QByteArray expected = frame ? kBlack : square ? kRed : kBlue;
                if (pixelBytes(file, x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3")
                                         .arg(x)
                                         .arg(y)
                                         .arg(QString::fromLatin1(pixelBytes(file, x, y).toHex(' ')))));
            }
        }
        QVERIFY(file == encodeBmpOfPanel());
        const QString difference = firstDifference(file, m_form->Image1->shownImage());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(QApplication::focusWidget(), m_form->Button1);
    }

    void afterASaveEnterStartsTheNextTrial()
    {
        QTest::keyClick(m_form->SpinEdit1, Qt::Key_Up);
        QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("31"));
        m_form->Edit1->setText(QStringLiteral("100"));
        QVERIFY(clickSave(QStringLiteral("before.bmp")).empty());
        QCOMPARE(pixelBytes(readFile(work() + QStringLiteral("/before.bmp")), 160, 160), kBlue);
        QCOMPARE(QApplication::focusWidget(), m_form->Button1);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_form->SpinEdit1->text(), QStringLiteral("30"));
        QCOMPARE(m_form->Image1->shownImage().pixelColor(160, 160), QColor(255, 0, 0));
        QCOMPARE(QApplication::focusWidget(), m_form->SpinEdit1);
    }

    void aFileThatCannotBeCreatedIsReported()
    {
        // The message quotes the text as typed, not the path it stands for.
        const QString typed = QStringLiteral("c:\\nodir\\stimulus.bmp");
        const auto workBefore = snapshot(work().toStdString());
        const auto homeBefore = snapshot(home().toStdString());

        const std::vector<ErrorBoxWatcher::Box> boxes = clickSave(typed);
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("save_test"));
        QCOMPARE(boxes[0].text, QStringLiteral("ファイル c:\\nodir\\stimulus.bmp を作成できません."));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QVERIFY(snapshot(work().toStdString()) == workBefore);
        QVERIFY(snapshot(home().toStdString()) == homeBefore);
        // The click focused the button; the failed save leaves it there.
        QCOMPARE(QApplication::focusWidget(), m_form->Button3);
    }

    void aRefusedWriteIsReported()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        const std::vector<ErrorBoxWatcher::Box> boxes = clickSave(QStringLiteral("/dev/full"));
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].text, QStringLiteral("ストリームへの書き込みエラー."));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(QApplication::focusWidget(), m_form->Button3);
    }

    // Under a tight descriptor limit, Qt's pooled threads may have
    // taken every descriptor but the save's own: the save still has the one
    // the plain overwrite needs. Here every descriptor left is taken.
    void aSaveHasADescriptorWhenAllOthersAreTaken()
    {
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        int highest = 0;
        for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
            highest = std::max(highest, name.toInt());
        const rlimit tight{static_cast<rlim_t>(highest) + 16, saved.rlim_max};
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &tight) == 0);
        std::vector<int> taken;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        const bool allTaken = errno == EMFILE && !taken.empty();

        const std::vector<ErrorBoxWatcher::Box> boxes = clickSave(QStringLiteral("taken.bmp"));
        for (const int fd : taken)
            ::close(fd);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);
        QVERIFY2(allTaken, "the test could not take every descriptor");
        QCOMPARE(boxes.size(), 0u);
        QCOMPARE(readFile(work() + QStringLiteral("/taken.bmp")).size(), kFileBytes);
    }

    // A pipe whose reader never reads: the save gives up after a few seconds,
    // and meanwhile nothing else runs, not even a timer. The pipe tells when
    // the save runs: from its first bytes until it closes its end.
    void nothingRunsWhileAPipeStalls()
    {
        const QByteArray pipe = QFile::encodeName(work() + QStringLiteral("/pipe"));
        QVERIFY(::mkfifo(pipe.constData(), 0666) == 0);
        const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(reader >= 0);
        int ticks = 0;
        int ticksInsideTheSave = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            int queued = 0;
            pollfd hangUp{reader, POLLIN, 0};
            ::poll(&hangUp, 1, 0);
            if (::ioctl(reader, FIONREAD, &queued) == 0 && queued > 0 && (hangUp.revents & POLLHUP) == 0)
                ++ticksInsideTheSave;
        });
        ticker.start();

        const std::vector<ErrorBoxWatcher::Box> boxes = clickSave(QStringLiteral("pipe"));
        ::close(reader);
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].text, QStringLiteral("ストリームへの書き込みエラー."));
        QVERIFY2(ticks > 0, "the timer never ran, not even after the save");
        QCOMPARE(ticksInsideTheSave, 0);
    }
};

SIZEMATCH_GUI_TEST_MAIN(SaveTest)
#include "save_test.moc"
