#pragma once
// The experiment window. It holds every control as a member and every
// handler as a method, named after the control and the event. Handlers read
// each field at the step that needs it and call one another directly; Qt's
// events reach them through deliverEvent (event_boundary.h).
//
// The handlers are defined beside the rules they carry out:
//   trial/qt/trial_handlers.cpp   FormCreate, Button1Click, RadioGroup1Click,
//                                 Button2Click, SpinEdit1Change
//   export/qt/button3_click.cpp   Button3Click
#include <QLabel>
#include <QWidget>
#include <array>
#include <vector>

#include "app/qt/image_panel.h"
#include "app/qt/push_button.h"
#include "app/qt/radio_group.h"
#include "app/qt/size_field.h"
#include "app/qt/text_field.h"
#include "stimulus/core/drawings.h"

class TForm1 : public QWidget, private StimulusFields {
    Q_OBJECT
public:
    // Builds the window hidden, scales its layout to the screen and runs the
    // first trial; the caller shows it.
    TForm1();

    ImagePanel* Image1;
    TButton* BitBtn1;
    TButton* Button1;
    TEdit* Edit1;
    QLabel* Label4;
    QLabel* Label18;
    ImagePanel* Image2;
    TButton* Button2;
    TSpinEdit* SpinEdit1;
    QLabel* Label5;
    QLabel* Label25;
    QLabel* Label26;
    QLabel* Label27;
    TButton* Button3;
    TEdit* Edit3;
    QLabel* Label28;
    QLabel* Label29;
    TEdit* Edit4;
    TEdit* Edit13;
    QLabel* Label30;
    QLabel* Label7;
    QLabel* Label32;
    TEdit* Edit2;
    TEdit* Edit5;
    QLabel* Label1;
    QLabel* Label2;
    TEdit* Edit6;
    QLabel* Label3;
    TRadioGroup* RadioGroup1;
    TEdit* Edit7;
    TEdit* Edit8;
    TEdit* Edit9;
    TEdit* Edit10;
    QLabel* Label6;
    QLabel* Label8;
    QLabel* Label9;

    void Button1Click(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void Button2Click(QObject* Sender);
    void SpinEdit1Change(QObject* Sender);
    void Button3Click(QObject* Sender);

    // Names the control that is to hold the keyboard focus: at once when the
    // window is active, otherwise as soon as it becomes active. A text field
    // named so is entered, its whole text selected.
    void setActiveControl(QWidget* control);

    // The window font's text height that the layout was scaled for. For the
    // scaling tests; the program itself never asks for it.
    int layoutTextHeight() const { return m_textHeight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What the drawings read: ReadIntegerField of the field's control, and the size field's Value.
    std::int32_t integerIn(NumericField field) override;
    std::int32_t sizeValue() override;
    // The control of a numeric field: Edit1 for NumericField::Edit1, and so on.
    TEdit* control(NumericField field) const;

    void buildControls();
    void setTabSequence();
    void bindEvents();
    void scaleToScreen();

    // Designed geometry and own font of each control, kept for the scaling.
    struct Placement {
        QWidget* control;
        QRect designed;
        int fontPixels;  // 0: the window's font
        bool autoSize;   // labels size themselves to their text
    };
    template <typename T>
    T* place(T* control, const char* name, QRect designed, int fontPixels = 0, QColor fontColor = {});
    QLabel* label(const char* name, int left, int top, const char* text, int fontPixels = 0, QColor colour = {});
    TEdit* edit(const char* name, int left, int top, int width, const char* text, bool blue = true);
    // A numeric field with its name and default text, 57 wide, in blue; it
    // becomes the field's control.
    TEdit* edit(NumericField field, int left, int top);

    std::vector<Placement> m_placements;
    // The numeric fields' controls, indexed as kNumericFields.
    std::array<TEdit*, kNumericFields.size()> m_numericFields{};
    int m_textHeight = 19;
};
