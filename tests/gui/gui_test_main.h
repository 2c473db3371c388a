/*
 * Lets a widget test become a program of its own with one closing macro line in place of a
 * hand-written main(). The environment and scaling calls have to come before the QApplication is
 * constructed; the look, the toolkit texts and the font substitute are set after it. The test
 * class is built last, so that its windows meet the finished set-up.
 */
#pragma once
// The entry point of a widget test: the same look, language, pixel and font
// set-up as the program, then the QtTest run of one test class.
#include <QApplication>
#include <QTest>

#include "app/qt/fixed_look.h"
#include "app/qt/toolkit_texts.h"
#include "app/qt/unscaled_pixels.h"
#include "app/qt/window_font.h"

// Quitting on the last closed window is switched off, so closing a form does not make Qt end the
// event loop by itself. The QtTest result becomes the exit code.
#define SIZEMATCH_GUI_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        keepLookFromEnvironment();                                                                                     \
        keepPixelsUnscaled();                                                                                          \
        QApplication application(argc, argv);                                                                          \
        application.setQuitOnLastWindowClosed(false);                                                                  \
        fixLook();                                                                                                     \
        installJapaneseToolkitTexts();                                                                                 \
        installWindowFontSubstitute();                                                                                 \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
