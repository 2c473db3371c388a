/*
 * Builds the experiment window from fixed design coordinates, fits it to the screen's text size
 * and connects its controls to their handlers. The constructor's order matters: the tab sequence,
 * the scaling and the bindings all use controls that buildControls() has made, and FormCreate runs
 * last, on a finished window. Each control built there passes through place(), which records its
 * design rectangle in m_placements, the list scaleToScreen() works from. The numeric fields are
 * also kept in m_numericFields, from which integerIn() reads them by enumeration value. The
 * handlers of Button1, Button2 and Button3 run inside deliverEvent, so what they throw ends in the
 * error box.
 */
#include "app/qt/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>

#include "app/core/layout_scaling.h"
#include "app/qt/application_title.h"
#include "app/qt/event_boundary.h"
#include "app/qt/glyphs.h"
#include "app/qt/window_font.h"
#include "stimulus/core/color.h"

namespace {

// The window's inner size in design units, the same units as the rectangles in buildControls(). A
// control moved there must stay inside it: BitBtn1, for instance, ends at 888 + 109 = 997 of 1008.
constexpr int kClientWidth = 1008;
constexpr int kClientHeight = 699;

QColor toQColor(TColor color)
{
    const Rgb rgb = resolveColor(color);
    return {rgb.red, rgb.green, rgb.blue};
}

// A control's own font: the window's face at its own pixel height, or (0)
// the window's font; captions without font merging.
QFont controlFont(const QWidget* control, int fontPixels)
{
    const QFont font = fontPixels != 0 ? windowFont(fontPixels) : QFont();
    return qobject_cast<const QLineEdit*>(control) ? font : captionFont(font);
}

// A text field lays out its empty text once in Qt's default font
// before it takes the window's, which would load a face that the window never
// shows. Made while the default is the window's font, it lays it out in the
// face the window has loaded already. Only the default font of new fonts
// changes meanwhile: no widget is told, none changes.
template <typename Field> Field* newTextField(QWidget* window)
{
    const QFont qtDefault = QGuiApplication::font();
    QGuiApplication::setFont(window->font());
    auto* field = new Field(window);
    QGuiApplication::setFont(qtDefault);
    return field;
}

}  // namespace

TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("特殊実験　色の対比と大きさ（調整法）"));
    setWindowIcon(programIcon());
    nameTaskbarEntry(*this);
    // Set before the controls are built, because newTextField() lends this font to each new field.
    // scaleToScreen() sets it again for the screen's dpi.
    setFont(windowFont(kWindowFontPixels));
    QPalette background = palette();
    background.setColor(QPalette::Window, toQColor(clBtnFace));
    background.setColor(QPalette::WindowText, toQColor(clWindowText));
    setPalette(background);
    setAutoFillBackground(true);

    buildControls();
    setTabSequence();
    scaleToScreen();
    move(4, 12);
    bindEvents();

    // Last, since the handler may use any control. Through deliverEvent, an exception from it is
    // shown in the error box and the window is still constructed.
    deliverEvent([this] { FormCreate(this); });
}

// Names, fonts, colours and positions a new control, and records it for scaleToScreen(). A control
// that skips this keeps its unscaled geometry.
template <typename T> T* TForm1::place(T* control, const char* name, QRect designed, int fontPixels, QColor fontColor)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setFont(controlFont(control, fontPixels));
    // An invalid colour, QColor(), leaves the control's palette alone. A valid one goes into three
    // roles because labels draw their text with WindowText, fields with Text and buttons with
    // ButtonText.
    if (fontColor.isValid()) {
        QPalette colours = control->palette();
        colours.setColor(QPalette::WindowText, fontColor);
        colours.setColor(QPalette::Text, fontColor);
        colours.setColor(QPalette::ButtonText, fontColor);
        control->setPalette(colours);
    }
    control->setGeometry(designed);
    // The design rectangle and font height are stored unscaled, so that scaling starts from these
    // numbers and not from a geometry already rounded.
    m_placements.push_back({control, designed, fontPixels, false});
    return control;
}

QLabel* TForm1::label(const char* name, int left, int top, const char* text, int fontPixels, QColor colour)
{
    auto* control = new QLabel(QString::fromUtf8(text), this);
    control->setAutoFillBackground(true);  // opaque on the window's colour
    control->setTextFormat(Qt::PlainText);
    control->setContentsMargins(0, 0, 0, 0);
    // The size 0 by 0 is only a placeholder: scaleToScreen() measures the text once the label has
    // its final font.
    place(control, name, QRect(left, top, 0, 0), fontPixels, colour);
    // Marks the entry that place() has just appended, so nothing may be added to m_placements
    // between the two lines.
    m_placements.back().autoSize = true;
    return control;
}

TEdit* TForm1::edit(const char* name, int left, int top, int width, const char* text, bool blue)
{
    auto* control = newTextField<TEdit>(this);
    control->setText(QString::fromUtf8(text));
    return place(control, name, QRect(left, top, width, 27), blue ? 19 : 0, blue ? toQColor(clBlue) : QColor());
}

TEdit* TForm1::edit(NumericField field, int left, int top)
{
    // A reference to the field's slot, so the assignment below is what lets control(field) find it
    // later.
    TEdit*& control = m_numericFields.at(static_cast<std::size_t>(field));
    control = edit(fieldName(field), left, top, 57, defaultText(field));
    return control;
}

void TForm1::buildControls()
{
    // Creation order is also stacking order among overlapping siblings, and the tab order is set
    // separately in setTabSequence().
    Image1 = place(new ImagePanel(this), "Image1", QRect(88, 56, 400, 400));
    BitBtn1 = place(new TButton(QStringLiteral("閉じる(&C)"), this), "BitBtn1", QRect(888, 628, 109, 37));
    BitBtn1->setIcon(QIcon(closeGlyph()));
    BitBtn1->setIconSize(QSize(18, 18));
    Button1 = place(new TButton(QStringLiteral("次の試行"), this), "Button1", QRect(848, 580, 153, 41), 27,
                    toQColor(clBlack));
    Edit1 = edit(NumericField::Edit1, 148, 656);
    Label4 = label("Label4", 216, 660, "pixels");
    Label18 = label("Label18", 28, 660, "正方形の一辺");
    Image2 = place(new ImagePanel(this), "Image2", QRect(512, 56, 400, 400));
    // Lies inside Image2's area (x 624 to 797 within 512 to 912) and is made after it, so it would
    // show on top. It starts hidden, takes no focus and is left out of the tab sequence.
    Button2 = place(new TButton(QStringLiteral("比較刺激図形描画"), this), "Button2", QRect(624, 340, 173, 41));
    Button2->setVisible(false);
    Button2->setFocusPolicy(Qt::NoFocus);
    SpinEdit1 = place(newTextField<TSpinEdit>(this), "SpinEdit1", QRect(524, 600, 73, 37), 27, toQColor(clRed));
    SpinEdit1->setValue(255);  // before OnChange is attached: no event
    Label5 = label("Label5", 372, 612, "比較刺激の大きさ");
    Label25 = label("Label25", 604, 608, "階調目");
    Label26 = label("Label26", 248, 516, "テスト刺激");
    Label27 = label("Label27", 660, 516, "比較刺激");
    Button3 = place(new TButton(QStringLiteral("テスト刺激を保存"), this), "Button3", QRect(816, 592, 25, 25), 11,
                    toQColor(clWindowText));
    Edit3 = edit("Edit3", 680, 644, 201, "c:\\stimulus.bmp", false);
    Label28 = label("Label28", 680, 624, "保存先とファイル名");
    Label29 = label("Label29", 8, 628, "比較刺激の大きさの初期値");
    Edit4 = edit(NumericField::Edit4, 236, 624);
    Edit13 = edit(NumericField::Edit13, 312, 624);
    Label30 = label("Label30", 296, 628, "と");
    Label7 = label("Label7", 408, 660, "矢印↑↓キーで調整", 24, toQColor(clRed));
    Label32 = label("Label32", 680, 676, "データの保存機能はありません", 19, toQColor(clTeal));
    Edit2 = edit(NumericField::Edit2, 140, 568);
    Edit5 = edit(NumericField::Edit5, 140, 596);
    Label1 = label("Label1", 52, 572, "背景の色");
    Label2 = label("Label2", 8, 596, "テスト刺激の色");
    Edit6 = edit(NumericField::Edit6, 540, 568);
    Label3 = label("Label3", 336, 572, "比較刺激の外側の明るさ");
    RadioGroup1 = place(new TRadioGroup(QStringLiteral("比較刺激の提示"),
                                        {QStringLiteral("下から（上昇）"), QStringLiteral("上から（下降）")}, this),
                        "RadioGroup1", QRect(660, 560, 149, 61));
    // RadioGroup1Click is attached only in bindEvents(), so this initial choice does not run it.
    RadioGroup1->setItemIndex(0);
    // The colour fields form a grid whose names do not run along the rows: at y 568 stand Edit2,
    // Edit7 and Edit9, at y 596 Edit5, Edit8 and Edit10, under the labels R, G and B.
    Edit7 = edit(NumericField::Edit7, 204, 568);
    Edit8 = edit(NumericField::Edit8, 204, 596);
    Edit9 = edit(NumericField::Edit9, 268, 568);
    Edit10 = edit(NumericField::Edit10, 268, 596);
    Label6 = label("Label6", 164, 544, "R");
    Label8 = label("Label8", 220, 544, "G");
    Label9 = label("Label9", 280, 544, "B");
}

void TForm1::setTabSequence()
{
    // The two items of RadioGroup1 are listed one by one, as they take the focus themselves and
    // the group does not stand in the chain.
    const std::vector<QWidget*> sequence{BitBtn1,
                                         Button1,
                                         Edit1,
                                         SpinEdit1,
                                         Button3,
                                         Edit3,
                                         Edit4,
                                         Edit13,
                                         Edit2,
                                         Edit5,
                                         Edit6,
                                         RadioGroup1->item(0),
                                         RadioGroup1->item(1),
                                         Edit7,
                                         Edit8,
                                         Edit9,
                                         Edit10};
    // Each call puts one control directly after the one before it, so the pairs must be linked
    // from front to back; another order could break links already made.
    for (std::size_t i = 1; i < sequence.size(); ++i)
        setTabOrder(sequence[i - 1], sequence[i]);
}

void TForm1::scaleToScreen()
{
    // The reported value can be fractional; rounding makes one such as 96.04 count as 96 in the
    // comparison with kDesignDpi.
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    const int fontPixels = dpi == kDesignDpi ? kWindowFontPixels : windowFontPixelHeight(dpi);
    setFont(windowFont(fontPixels));
    // The height measured from the window's font, not the dpi itself, is the factor for every
    // length below, so the layout follows the text it has to hold.
    m_textHeight = QFontMetrics(font()).height();
    const int h = m_textHeight;

    for (const Placement& placement : m_placements) {
        // Controls with 0 follow the window's font set above. The others get their own height
        // scaled here, before an automatic size is measured with it.
        if (placement.fontPixels != 0)
            placement.control->setFont(controlFont(placement.control, scaleLength(placement.fontPixels, h)));
        const LayoutRect scaled = scaleRect({placement.designed.left(), placement.designed.top(),
                                             placement.designed.width(), placement.designed.height()},
                                            h);
        QRect geometry(scaled.left, scaled.top, scaled.width, scaled.height);
        // Only label() sets autoSize, which is what makes the cast to QLabel valid. The position
        // stays the scaled one; width and height come from the text in its final font.
        if (placement.autoSize) {
            const auto* text = static_cast<QLabel*>(placement.control);
            const QFontMetrics metrics(text->font());
            geometry.setSize(QSize(metrics.horizontalAdvance(text->text()), metrics.height()));
        }
        placement.control->setGeometry(geometry);
    }
    // The group's items have no entry in m_placements, so the group lays them out itself, after
    // its own geometry is set.
    RadioGroup1->layoutItems(h);
    // Needs the panels' final size, so it follows the loop.
    for (ImagePanel* panel : {Image1, Image2})
        panel->fitImageToWidget();
    resize(scaleLength(kClientWidth, h), scaleLength(kClientHeight, h));
}

void TForm1::bindEvents()
{
    // The clicked signal comes straight from Qt, so the handler is wrapped here to keep its
    // exceptions out of the event loop.
    connect(Button1, &QPushButton::clicked, this, [this] { deliverEvent([this] { Button1Click(Button1); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { deliverEvent([this] { Button3Click(Button3); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { deliverEvent([this] { Button2Click(Button2); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    // These two are called directly by their controls, already inside an event's delivery.
    RadioGroup1->OnClick = [this] { RadioGroup1Click(RadioGroup1); };
    // From here on a change of the value reaches SpinEdit1Change; the starting value was set
    // earlier for that reason.
    SpinEdit1->OnChange = [this] { SpinEdit1Change(SpinEdit1); };

    // Only these buttons and series items are filtered. The text fields are left out, so that
    // typing a C or moving with the arrow keys still works in them.
    for (QWidget* control :
         {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(Button1), static_cast<QWidget*>(Button3),
          static_cast<QWidget*>(RadioGroup1->item(0)), static_cast<QWidget*>(RadioGroup1->item(1))})
        control->installEventFilter(this);
}

// Moves the focus from code. A text field is entered through its own enter(), other controls get a
// plain setFocus, and a control that already has the focus is left untouched.
void TForm1::setActiveControl(QWidget* control)
{
    if (focusWidget() == control)
        return;
    if (auto* field = qobject_cast<TEdit*>(control))
        field->enter();
    else
        control->setFocus(Qt::OtherFocusReason);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not tested, so Shift+C counts as plain too, while Ctrl+C, Alt+C and Meta+C pass on.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // C alone presses the close button from a button or a series item.
    if (key->key() == Qt::Key_C && plain) {
        // Takes the same path as a mouse click: clicked, then close(), then closeEvent().
        // Returning true keeps the key from the focused control.
        BitBtn1->click();
        return true;
    }
    // On a button the arrow keys walk the tab sequence.
    if (qobject_cast<QPushButton*>(watched)) {
        // The series items are not push buttons, so their arrow keys go on to the items
        // themselves. From Button1, Right or Down leads to Edit1 and Left or Up to BitBtn1, as
        // setTabSequence() orders them.
        switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusNextPrevChild(true);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusNextPrevChild(false);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing the window in any way ends the program, without a question.
    event->accept();
    QCoreApplication::quit();
}

// Reads the field anew at each call; no value is kept here, so a handler that needs one consistent
// number should read it once.
std::int32_t TForm1::integerIn(NumericField field)
{
    return ReadIntegerField(control(field));
}

// Gives the control that edit(field) stored, so it is of use only after buildControls().
TEdit* TForm1::control(NumericField field) const
{
    // at() throws for a value cast from outside the enumeration.
    return m_numericFields.at(static_cast<std::size_t>(field));
}

std::int32_t TForm1::sizeValue()
{
    return SpinEdit1->Value();
}
