#pragma once
// Waiting in the widget tests: events are processed until a condition holds
// or the time is up, then the condition is checked as QVERIFY and QCOMPARE
// check it. Qt's QTRY_* macros do the same, but those of Qt 6.8 (Debian 13) narrow a
// std::chrono count to int inside the macro, which -Wconversion rejects.
#include <QTest>

// How long a condition is waited for unless the test says otherwise: as long
// as QTRY_* wait.
inline constexpr int defaultWaitMs = 5000;

#define WAIT_VERIFY_WITH_TIMEOUT(condition, milliseconds)                                                              \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return static_cast<bool>(condition); }, milliseconds);                             \
        QVERIFY(condition);                                                                                            \
    } while (false)

#define WAIT_VERIFY(condition) WAIT_VERIFY_WITH_TIMEOUT(condition, defaultWaitMs)

#define WAIT_VERIFY2(condition, message)                                                                               \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return static_cast<bool>(condition); }, defaultWaitMs);                            \
        QVERIFY2(condition, message);                                                                                  \
    } while (false)

#define WAIT_COMPARE_WITH_TIMEOUT(actual, expected, milliseconds)                                                      \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, milliseconds);                                   \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)

#define WAIT_COMPARE(actual, expected) WAIT_COMPARE_WITH_TIMEOUT(actual, expected, defaultWaitMs)
