// A soak of the real window on the offscreen platform: many trials with
// random field texts, valid and invalid, then many size steps by key events
// to the size field. Built under AddressSanitizer/LeakSanitizer by
// scripts/soak. It checks as it goes that the size stays within 0-255 and
// follows the keys, that the comparison panel shows the stepped square, and
// that no error box comes up where none is due; it prints the peak memory at
// the start, after a warm-up and at the end.
//
// Then pastes of the longest text a field takes into random fields, with the
// memory before and after: a field keeps its text and one undo step, not
// every paste.
//
// Usage: soak [TRIALS STEPS [PASTES]]   (QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "app/program/startup.h"
#include "app/qt/form1.h"
#include "shared/core/errors.h"
#include "stimulus/core/rounding.h"

namespace {

struct Memory {
    long peakKiB = 0;
    long residentKiB = 0;
};

Memory memoryNow()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    Memory memory;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            memory.peakKiB = std::stol(line.substr(6));
        else if (line.rfind("VmRSS:", 0) == 0)
            memory.residentKiB = std::stol(line.substr(6));
    }
    return memory;
}

void printMemory(const char* when)
{
    const Memory memory = memoryNow();
    std::printf("memory %-22s VmHWM %7ld KiB  VmRSS %7ld KiB\n", when, memory.peakKiB, memory.residentKiB);
    std::fflush(stdout);
}

// Texts a user might type into a numeric field: mostly integers in every
// accepted form, the rest refused in the ways the syntax allows to fail.
QString randomFieldText(std::mt19937& random)
{
    static const std::array<const char*, 18> refused{
        "",   " ",   "abc",        "60.0",        "6e1",        "６０", "+",    "-",    "$",
        "0x", "- 5", "2147483648", "-2147483649", "$100000000", "30 ",  "\t30", "　30", "-$10"};
    static const std::array<const char*, 5> prefixes{"$", "x", "X", "0x", "0X"};
    switch (std::uniform_int_distribution<int>(0, 11)(random)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return QString::number(std::uniform_int_distribution<int>(-50, 600)(random));
    case 6:
        return QString::number(std::uniform_int_distribution<std::int32_t>(INT32_MIN, INT32_MAX)(random));
    case 7: {
        const auto pattern = std::uniform_int_distribution<std::uint32_t>()(random);
        const char* prefix = prefixes[std::uniform_int_distribution<std::size_t>(0, prefixes.size() - 1)(random)];
        return QStringLiteral("  ") + QLatin1String(prefix) + QString::number(pattern, 16);
    }
    case 8:
    case 9:
        return QString::fromUtf8(refused[std::uniform_int_distribution<std::size_t>(0, refused.size() - 1)(random)]);
    default: {
        // Short printable ASCII noise, mostly refused.
        QString noise;
        const int length = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < length; ++i)
            noise += QChar(std::uniform_int_distribution<int>(32, 126)(random));
        return noise;
    }
    }
}

class Soak {
public:
    explicit Soak(TForm1& form) : m_form(form), m_fields(numericFields(form)), m_random(20261215)
    {
        for (TEdit* field : m_fields)
            m_defaults.push_back(field->text());
        // Any error box that comes up anyway is counted and closed.
        QObject::connect(&m_boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++m_unexpectedBoxes;
                std::printf("unexpected error box: %s\n", qPrintable(box->text()));
                box->done(QMessageBox::Ok);
            }
        });
        m_boxWatch.start(50);
    }

    void trials(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (std::bernoulli_distribution(0.5)(m_random))
                restoreDefaults();
            const int changes = std::uniform_int_distribution<int>(1, 3)(m_random);
            for (int c = 0; c < changes; ++c)
                m_fields[std::uniform_int_distribution<std::size_t>(0, m_fields.size() - 1)(m_random)]->setText(
                    randomFieldText(m_random));
            try {
                if (std::bernoulli_distribution(0.15)(m_random)) {
                    m_form.RadioGroup1->setItemIndex(1 - m_form.RadioGroup1->ItemIndex());
                    m_form.RadioGroup1Click(m_form.RadioGroup1);
                } else {
                    m_form.Button1Click(m_form.Button1);
                }
            } catch (const Exception&) {
                ++m_trialErrors;
            }
            ++m_trials;
            const std::int32_t size = m_form.SpinEdit1->Value();
            if (size < 0 || size > 255) {
                ++m_failures;
                std::printf("trial %d left the size at %d\n", m_trials, size);
            }
            if (i % 50 == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }

    // Random Up and Down keys to the size field, with valid fields.
    void steps(int count)
    {
        restoreDefaults();
        m_form.Button1Click(m_form.Button1);
        std::int32_t expected = m_form.SpinEdit1->Value();
        for (int i = 0; i < count; ++i) {
            const bool up = std::bernoulli_distribution(0.5)(m_random);
            QTest::keyClick(m_form.SpinEdit1, up ? Qt::Key_Up : Qt::Key_Down);
            expected = std::clamp(expected + (up ? 1 : -1), 0, 255);
            ++m_steps;
            if (m_form.SpinEdit1->Value() != expected) {
                ++m_failures;
                std::printf("step %d: size %d, expected %d\n", m_steps, m_form.SpinEdit1->Value(), expected);
                expected = m_form.SpinEdit1->Value();
            }
            if (i % 1000 == 999) {
                QCoreApplication::processEvents();
                checkComparisonSquare(expected);
            }
        }
        QCoreApplication::processEvents();
    }

    // Pastes of a field's longest text, each into a random field whose text
    // is selected, as Ctrl+V in a field does it; then the defaults again.
    void pastes(int count)
    {
        for (int i = 0; i < count; ++i) {
            TEdit* field = m_fields[std::uniform_int_distribution<std::size_t>(0, m_fields.size() - 1)(m_random)];
            QApplication::clipboard()->setText(
                QString(field->maxLength(), QChar(std::uniform_int_distribution<int>(u'0', u'9')(m_random))));
            field->setFocus(Qt::TabFocusReason);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            ++m_pastes;
            if (field->text().size() != field->maxLength()) {
                ++m_failures;
                std::printf("paste %d: the field holds %lld characters\n", m_pastes,
                            static_cast<long long>(field->text().size()));
            }
            if (i % 50 == 49)
                QCoreApplication::processEvents();
        }
        restoreDefaults();
        QCoreApplication::processEvents();
    }

    int failures() const { return m_failures + m_unexpectedBoxes; }

    void report() const
    {
        std::printf("trials %d (%d refused a field), size steps %d, pastes %d, check failures %d, unexpected error "
                    "boxes %d\n",
                    m_trials, m_trialErrors, m_steps, m_pastes, m_failures, m_unexpectedBoxes);
    }

private:
    static std::vector<TEdit*> numericFields(TForm1& form)
    {
        return {form.Edit1, form.Edit2, form.Edit4, form.Edit5,  form.Edit6,
                form.Edit7, form.Edit8, form.Edit9, form.Edit10, form.Edit13};
    }

    void restoreDefaults()
    {
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            m_fields[i]->setText(m_defaults[i]);
    }

    // The outline's top-left corner is black and the pixel inside it white.
    void checkComparisonSquare(std::int32_t side)
    {
        if (side < 3)
            return;
        const QImage shown = m_form.Image2->shownImage();
        const int corner = centredSquareOffset(side);
        if (shown.pixel(corner, corner) != qRgb(0, 0, 0) ||
            shown.pixel(corner + 1, corner + 1) != qRgb(255, 255, 255) ||
            shown.pixel(corner - 1, corner - 1) != qRgb(255, 255, 255)) {
            ++m_failures;
            std::printf("step %d: the comparison panel does not show side %d\n", m_steps, side);
        }
    }

    TForm1& m_form;
    std::vector<TEdit*> m_fields;
    std::vector<QString> m_defaults;
    std::mt19937 m_random;
    QTimer m_boxWatch;
    int m_trials = 0;
    int m_trialErrors = 0;
    int m_steps = 0;
    int m_pastes = 0;
    int m_failures = 0;
    int m_unexpectedBoxes = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const int trials = argc >= 3 ? std::stoi(argv[1]) : 10000;
    const int steps = argc >= 3 ? std::stoi(argv[2]) : 100000;
    const int pastes = argc >= 4 ? std::stoi(argv[3]) : 200;
    const auto started = std::chrono::steady_clock::now();
    const auto seconds = [started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };

    const ProgramStartup startup(argc, argv);
    int failures = 0;
    {
        TForm1 form;
        form.show();
        form.activateWindow();
        QCoreApplication::processEvents();
        printMemory("at start");

        Soak soak(form);
        // The warm-up: a tenth of each, so that every path has run once.
        soak.trials(trials / 10);
        soak.steps(steps / 10);
        printMemory("after warm-up");
        std::printf("warm-up done at %.1f s\n", seconds());
        soak.trials(trials - trials / 10);
        printMemory("after the trials");
        soak.steps(steps - steps / 10);
        printMemory("after the steps");
        soak.pastes(10);
        printMemory("after 10 pastes");
        soak.pastes(pastes);
        printMemory("at the end");
        std::printf("pastes: %d more after the first 10\n", pastes);
        std::printf("done at %.1f s\n", seconds());
        soak.report();
        failures = soak.failures();
    }
    return failures == 0 ? 0 : 1;
}
