// The Qt variables that the start-up keeps from the environment, by
// their whole names: a variable whose name only begins like a kept one, or
// is only the beginning of one, goes with every other Qt variable.
#include <QtTest>

#include "app/qt/qt_environment.h"
#include "gui_test_main.h"

class FixedLookTest : public QObject {
    Q_OBJECT
private slots:
    void keepsToolkitVariablesByWholeName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("kept");
        // Kept: the screen, the input method, the text size, the diagnostic messages.
        for (const char* name : {"QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_IM_MODULE", "QT_IM_MODULES",
                                 "QT_FONT_DPI", "QT_LOGGING_RULES"})
            QTest::newRow(name) << QByteArray(name) << true;
        // Names that a kept one begins with, and beginnings of kept ones.
        for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_QPA_PLATFORM_THEME", "QT_FONT_DPI_X", "QT_QPA", "QT_IM"})
            QTest::newRow(name) << QByteArray(name) << false;
        // Others that would change the look, and the resource name.
        for (const char* name : {"QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_FATAL_WARNINGS", "RESOURCE_NAME"})
            QTest::newRow(name) << QByteArray(name) << false;
        // Not Qt's.
        for (const char* name : {"XQT_STYLE_OVERRIDE", "QTDIR"})
            QTest::newRow(name) << QByteArray(name) << true;
    }

    void keepsToolkitVariablesByWholeName()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, kept);
        // The platform this test runs on keeps its value; any other gets one of its own.
        const QByteArray value = qEnvironmentVariableIsSet(name.constData()) ? qgetenv(name.constData()) : "1";
        QVERIFY(qputenv(name.constData(), value));

        takeNoLookFromEnvironment();

        QCOMPARE(qEnvironmentVariableIsSet(name.constData()), kept);
        if (kept) {
            QCOMPARE(qgetenv(name.constData()), value);
            if (value == "1")
                qunsetenv(name.constData());
        }
    }
};

SIZEMATCH_GUI_TEST_MAIN(FixedLookTest)
#include "fixed_look_test.moc"
