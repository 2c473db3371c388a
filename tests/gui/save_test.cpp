// Saving the test picture through the window: the save button's file, where
// a typed path lands, the error box of each failure with nothing changed on
// disk, and where the keyboard focus goes. Every case holds when run as root.
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDirIterator>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "error_box_watcher.h"
#include "export/bmp.h"
#include "export/save_file.h"
#include "gui_test_main.h"
#include "scoped_file_size_limit.h"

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

// Everything under a directory, hidden names included: each entry with its
// kind, mode and content. Two equal snapshots mean nothing was created,
// removed or changed, a temporary file included.
std::map<QString, QByteArray> snapshot(const QString& root)
{
    std::map<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        QByteArray entry = QByteArray::number(status.st_mode, 8);
        if (S_ISREG(status.st_mode))
            entry += ' ' + readFile(path);
        entries[QDir(root).relativeFilePath(path)] = entry;
    }
    return entries;
}

QStringList namesIn(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Lowers the soft file-size limit while in scope.
enum class Setup { Nothing, Directory, ReadOnlyFile };

}  // namespace

Q_DECLARE_METATYPE(Setup)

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

    // Sets the seven fields of the test picture and runs a trial; false when
    // the trial showed a box.
    bool drawTrial(const QString& side, QRgb background, QRgb square)
    {
        m_form->Edit1->setText(side);
        m_form->Edit2->setText(QString::number(qRed(background)));
        m_form->Edit7->setText(QString::number(qGreen(background)));
        m_form->Edit9->setText(QString::number(qBlue(background)));
        m_form->Edit5->setText(QString::number(qRed(square)));
        m_form->Edit8->setText(QString::number(qGreen(square)));
        m_form->Edit10->setText(QString::number(qBlue(square)));
        return clickWatched(m_form->Button1).empty();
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
        QCOMPARE(QApplication::focusWidget(), m_form->Button1);
    }

    void nonDefaultPictureMatchesThePanel()
    {
        // An odd side: 101 / 2 = 50.5 goes to 50, and without its pen the square
        // covers 150 … 249, as the default one covers 170 … 228.
        QVERIFY(drawTrial(QStringLiteral("101"), qRgb(12, 200, 34), qRgb(250, 128, 3)));
        const QString path = work() + QStringLiteral("/trial.bmp");
        QVERIFY(clickSave(path).empty());

        const QByteArray file = readFile(path);
        QCOMPARE(file.size(), kFileBytes);
        QCOMPARE(file, encodeBmpOfPanel());
        const QString difference = firstDifference(file, m_form->Image1->shownImage());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The fields did reach the picture.
        QCOMPARE(pixelBytes(file, 150, 249), bgrOf(qRgb(250, 128, 3)));
        QCOMPARE(pixelBytes(file, 250, 200), bgrOf(qRgb(12, 200, 34)));
        QCOMPARE(pixelBytes(file, 149, 200), bgrOf(qRgb(12, 200, 34)));
        QCOMPARE(pixelBytes(file, 399, 0), kBlack);
    }

    void aTrialStoppedOnABadFieldIsSavedAsShown()
    {
        // A green background is drawn, then the side cannot be read: no square.
        m_form->Edit7->setText(QStringLiteral("255"));
        m_form->Edit9->setText(QStringLiteral("0"));
        m_form->Edit1->setText(QStringLiteral("x"));
        const std::vector<ErrorBoxWatcher::Box> trialBoxes = clickWatched(m_form->Button1);
        QCOMPARE(trialBoxes.size(), 1u);
        QCOMPARE(trialBoxes[0].text, QStringLiteral("'x' は整数ではありません."));

        QVERIFY(clickSave(QStringLiteral("partial.bmp")).empty());
        const QByteArray file = readFile(work() + QStringLiteral("/partial.bmp"));
        QCOMPARE(file.size(), kFileBytes);
        QCOMPARE(pixelBytes(file, 200, 200), bgrOf(qRgb(0, 255, 0)));
        QCOMPARE(pixelBytes(file, 0, 0), kBlack);
        const QString difference = firstDifference(file, m_form->Image1->shownImage());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void savingAgainWithoutATrialGivesTheSameBytesWhateverTheName()
    {
        QVERIFY(clickSave(QStringLiteral("first.bmp")).empty());
        const QByteArray first = readFile(work() + QStringLiteral("/first.bmp"));
        QCOMPARE(first.size(), kFileBytes);

        // A changed field without a trial does not reach the saved picture.
        m_form->Edit1->setText(QStringLiteral("100"));
        const QStringList names{QStringLiteral("first.bmp"), QStringLiteral("picture.png"),
                                QStringLiteral("PICTURE.BMP.txt"), QStringLiteral("noextension")};
        for (const QString& name : names) {
            QVERIFY2(clickSave(name).empty(), qPrintable(name));
            QVERIFY2(readFile(work() + '/' + name) == first, qPrintable(name));
        }
        QCOMPARE(namesIn(work()).size(), names.size());

        // After a trial the same path gets the new picture.
        QVERIFY(clickWatched(m_form->Button1).empty());
        QVERIFY(clickSave(QStringLiteral("first.bmp")).empty());
        const QByteArray second = readFile(work() + QStringLiteral("/first.bmp"));
        QVERIFY(second != first);
        QCOMPARE(second, encodeBmpOfPanel());
        QCOMPARE(pixelBytes(second, 150, 150), kRed);
    }

    void aBareNameLandsInTheCurrentDirectory()
    {
        QVERIFY(clickSave(QStringLiteral("bare.bmp")).empty());
        QCOMPARE(namesIn(work()), QStringList{QStringLiteral("bare.bmp")});
        QCOMPARE(namesIn(home()), QStringList{});
        QCOMPARE(readFile(work() + QStringLiteral("/bare.bmp")), encodeBmpOfPanel());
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

    void aFileThatCannotBeCreatedIsReported_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message");

        QTest::newRow("empty path") << QString() << Setup::Nothing << QStringLiteral("ファイル  を作成できません.");
        QTest::newRow("missing directory") << QStringLiteral("nodir/x.bmp") << Setup::Nothing
                                           << QStringLiteral("ファイル nodir/x.bmp を作成できません.");
        // The message quotes the text as typed, not the path it stands for.
        QTest::newRow("missing directory under the home directory")
            << QStringLiteral("c:\\nodir\\stimulus.bmp") << Setup::Nothing
            << QStringLiteral("ファイル c:\\nodir\\stimulus.bmp を作成できません.");
        QTest::newRow("directory at the path")
            << QStringLiteral("sub") << Setup::Directory << QStringLiteral("ファイル sub を作成できません.");
        QTest::newRow("read-only file") << QStringLiteral("ro.bmp") << Setup::ReadOnlyFile
                                        << QStringLiteral("ファイル ro.bmp を作成できません.");
    }

    void aFileThatCannotBeCreatedIsReported()
    {
        QFETCH(QString, typed);
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        if (setup == Setup::Directory)
            QVERIFY(QDir(work()).mkdir(QStringLiteral("sub")));
        if (setup == Setup::ReadOnlyFile) {
            QFile file(work() + QStringLiteral("/ro.bmp"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the earlier picture");
            file.close();
            QVERIFY(::chmod(QFile::encodeName(file.fileName()).constData(), 0444) == 0);
        }
        const auto workBefore = snapshot(work());
        const auto homeBefore = snapshot(home());
        QCOMPARE(QApplication::focusWidget(), m_form->SpinEdit1);

        const std::vector<ErrorBoxWatcher::Box> boxes = clickSave(typed);
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("save_test"));
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QVERIFY(snapshot(work()) == workBefore);
        QVERIFY(snapshot(home()) == homeBefore);
        // The click focused the button; the failed save leaves it there.
        QCOMPARE(QApplication::focusWidget(), m_form->Button3);
    }

    void aFailedWriteLeavesTheEarlierFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("limited");

        QTest::newRow("full device") << QStringLiteral("/dev/full") << false;
        QTest::newRow("earlier file under a file-size limit") << QStringLiteral("earlier.bmp") << true;
        QTest::newRow("new file under a file-size limit") << QStringLiteral("new.bmp") << true;
    }

    void aFailedWriteLeavesTheEarlierFile()
    {
        QFETCH(QString, typed);
        QFETCH(bool, limited);
        if (!limited && !QFileInfo::exists(typed))
            QSKIP("no such device here");
        ignoreFileSizeSignal();

        // The earlier file is a save of another picture than the one now shown.
        QVERIFY(clickSave(QStringLiteral("earlier.bmp")).empty());
        QCOMPARE(readFile(work() + QStringLiteral("/earlier.bmp")).size(), kFileBytes);
        QVERIFY(drawTrial(QStringLiteral("100"), qRgb(0, 0, 255), qRgb(255, 0, 0)));
        QCOMPARE(QApplication::focusWidget(), m_form->SpinEdit1);
        const auto workBefore = snapshot(work());
        const auto homeBefore = snapshot(home());

        std::vector<ErrorBoxWatcher::Box> boxes;
        {
            // Room for the headers and part of the pixels: the write stops in the middle.
            std::optional<ScopedFileSizeLimit> limit;
            if (limited) {
                limit.emplace(100000);
                QVERIFY(limit->ok());
            }
            boxes = clickSave(typed);
        }
        QCOMPARE(boxes.size(), 1u);
        QCOMPARE(boxes[0].title, QStringLiteral("save_test"));
        QCOMPARE(boxes[0].text, QStringLiteral("ストリームへの書き込みエラー."));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QVERIFY(snapshot(work()) == workBefore);
        QVERIFY(snapshot(home()) == homeBefore);
        QCOMPARE(QApplication::focusWidget(), m_form->Button3);

        // Without the limit the same save goes through.
        if (limited) {
            QVERIFY(clickSave(typed).empty());
            QCOMPARE(readFile(work() + '/' + typed), encodeBmpOfPanel());
        }
    }
};

SIZEMATCH_GUI_TEST_MAIN(SaveTest)
#include "save_test.moc"
