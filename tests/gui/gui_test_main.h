#pragma once
// The entry point of a widget test: the program's own start-up, with Qt
// given the command line as it came so that QtTest finds its options there,
// then the QtTest run of one test class.
#include <QTest>

#include "app/program/startup.h"

#define SIZEMATCH_GUI_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        const ProgramStartup startup(argc, argv, ProgramStartup::CommandLine::AsGiven);                                \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
