// The trial sequence and the size adjustment: how a trial starts, how the
// size field keeps its value within 0-255, and the comparison redraw.
#include "app/qt/form1.h"
#include "app/qt/text_field.h"

namespace {

constexpr std::int32_t kLargestSize = 255;
constexpr std::int32_t kSmallestSize = 0;

}  // namespace

void TForm1::FormCreate(QObject* Sender)
{
    Button1Click(Sender);
}

void TForm1::Button1Click(QObject* Sender)
{
    // The series' start field, read at the start of every trial.
    TEdit* startField = nullptr;
    switch (RadioGroup1->ItemIndex()) {
    case 0:
        startField = Edit4;
        break;
    case 1:
        startField = Edit13;
        break;
    default:
        break;
    }
    // A changed text raises SpinEdit1Change inside the write.
    if (startField)
        SpinEdit1->setValue(ReadIntegerField(startField));
    DrawTestStimulus(Image1->image(), *this);
    Button2Click(Sender);
}

void TForm1::RadioGroup1Click(QObject* Sender)
{
    Button1Click(Sender);
}

void TForm1::SpinEdit1Change(QObject* Sender)
{
    // Each clamp changes the text and so runs this handler once more, nested.
    if (SpinEdit1->Value() > kLargestSize)
        SpinEdit1->setValue(kLargestSize);
    if (SpinEdit1->Value() < kSmallestSize)
        SpinEdit1->setValue(kSmallestSize);
    Button2Click(Sender);
}

void TForm1::Button2Click(QObject*)
{
    drawComparisonStimulus(Image2->image(), *this);
    setActiveControl(SpinEdit1);
}
