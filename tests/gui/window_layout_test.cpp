// The experiment window's layout: every control at its place with its kind,
// text, font and visibility, the window's own properties, and what resizing
// does (nothing to the controls).
#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "app/qt/glyphs.h"
#include "gui_test_main.h"
#include "shown_window.h"
#include "wait_until.h"

namespace {

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kTeal(0, 128, 128);
// The window's background colour. The pixel scans below count a pixel of this colour as empty and
// stop at the first one that differs, so the value must match the palette's window colour exactly.
const QColor kButtonFace(240, 240, 240);
const QColor kOlive(128, 128, 0);

// The casts are tried in turn and the first that fits supplies the text. Qt's base classes are
// enough here, so a TEdit answers as a QLineEdit and a button of whatever class as a
// QAbstractButton.
QString controlText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    // An ImagePanel fits none of the casts and ends here, which is why its table rows expect an
    // empty text.
    return {};
}

// The palette role a control draws its text with.
QPalette::ColorRole textRole(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget))
        return QPalette::Text;
    if (qobject_cast<const QAbstractButton*>(widget))
        return QPalette::ButtonText;
    // Labels, the radio group and the image panels end here. Asking for the wrong role would
    // compare a colour the control does not use for its text.
    return QPalette::WindowText;
}

// True when the picture holds at least one pixel of exactly this colour.
bool showsColour(const QImage& picture, const QColor& colour)
{
    // In RGB32 each pixel reads back as opaque. QColor's comparison includes alpha, so without
    // this a pixel of the right red, green and blue could still count as different.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixelColor(x, y) == colour)
                return true;
    return false;
}

}  // namespace

// Qt Test runs the private slots as tests and feeds a slot whose name ends in _data to the slot of
// the same name without that ending, once per row. The tests build their own TForm1, so no state
// passes from one to the next. Most first show the window and then compare widget properties, or
// grab a picture and examine its pixels.
class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void controlTable_data()
    {
        // The columns must stand in the order in which the row lambda streams its values, with the
        // same types, and controlTable fetches them by these names.
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("focusable");

        const auto row = [](const char* name, const char* kind, QRect geometry, const char* text, int fontPixels,
                            const QColor& colour, bool shown = true) {
            // Focusability is derived, not written in the rows: a shown TEdit gives true, a QLabel
            // gives false, and Button2 gives false because it is hidden. The kind is wrapped in
            // QByteArray because != on two char pointers would compare addresses, not text. The
            // radio group itself takes no focus; its items do, as seriesBoxLayout checks.
            const bool focusable = QByteArray(kind) != "QLabel" && QByteArray(kind) != "ImagePanel" &&
                                   QByteArray(kind) != "TRadioGroup" && shown;
            // The row's name is more than a label: controlTable looks the control up by it, so it
            // must equal the object name.
            QTest::newRow(name) << QByteArray(kind) << geometry << QString::fromUtf8(text) << fontPixels << colour
                                << shown << focusable;
        };
        // Stimulus panels and their captions.
        row("Image1", "ImagePanel", {88, 56, 400, 400}, "", 19, kBlack);
        row("Image2", "ImagePanel", {512, 56, 400, 400}, "", 19, kBlack);
        row("Label26", "QLabel", {248, 516, 84, 19}, "テスト刺激", 19, kBlack);
        row("Label27", "QLabel", {660, 516, 76, 19}, "比較刺激", 19, kBlack);
        // The colour grid.
        row("Label6", "QLabel", {164, 544, 12, 19}, "R", 19, kBlack);
        row("Label8", "QLabel", {220, 544, 13, 19}, "G", 19, kBlack);
        row("Label9", "QLabel", {280, 544, 12, 19}, "B", 19, kBlack);
        row("Label1", "QLabel", {52, 572, 76, 19}, "背景の色", 19, kBlack);
        row("Edit2", "TEdit", {140, 568, 57, 27}, "0", 19, kBlue);
        row("Edit7", "TEdit", {204, 568, 57, 27}, "0", 19, kBlue);
        row("Edit9", "TEdit", {268, 568, 57, 27}, "255", 19, kBlue);
        row("Label2", "QLabel", {8, 596, 122, 19}, "テスト刺激の色", 19, kBlack);
        row("Edit5", "TEdit", {140, 596, 57, 27}, "255", 19, kBlue);
        row("Edit8", "TEdit", {204, 596, 57, 27}, "0", 19, kBlue);
        row("Edit10", "TEdit", {268, 596, 57, 27}, "0", 19, kBlue);
        // The side, the surround and the size field (which shows the first trial's 30).
        row("Label18", "QLabel", {28, 660, 114, 19}, "正方形の一辺", 19, kBlack);
        row("Edit1", "TEdit", {148, 656, 57, 27}, "60", 19, kBlue);
        row("Label4", "QLabel", {216, 660, 45, 19}, "pixels", 19, kBlack);
        row("Label3", "QLabel", {336, 572, 202, 19}, "比較刺激の外側の明るさ", 19, kBlack);
        row("Edit6", "TEdit", {540, 568, 57, 27}, "255", 19, kBlue);
        row("Label5", "QLabel", {372, 612, 145, 19}, "比較刺激の大きさ", 19, kBlack);
        // Here the height of 37 and the 27-pixel font differ from the other fields' 27 and 19.
        row("SpinEdit1", "TSpinEdit", {524, 600, 73, 37}, "30", 27, kRed);
        row("Label25", "QLabel", {604, 608, 57, 19}, "階調目", 19, kBlack);
        row("Label7", "QLabel", {408, 660, 212, 24}, "矢印↑↓キーで調整", 24, kRed);
        // The series.
        row("Label29", "QLabel", {8, 628, 221, 19}, "比較刺激の大きさの初期値", 19, kBlack);
        row("Edit4", "TEdit", {236, 624, 57, 27}, "30", 19, kBlue);
        row("Label30", "QLabel", {296, 628, 15, 19}, "と", 19, kBlack);
        row("Edit13", "TEdit", {312, 624, 57, 27}, "120", 19, kBlue);
        row("RadioGroup1", "TRadioGroup", {660, 560, 149, 61}, "比較刺激の提示", 19, kBlack);
        // Buttons, the file-name field and the notice.
        row("Button1", "TButton", {848, 580, 153, 41}, "次の試行", 27, kBlack);
        row("Button3", "TButton", {816, 592, 25, 25}, "テスト刺激を保存", 11, kBlack);
        // The ampersand is part of the expected text, since a button's text() returns the mnemonic
        // marker as well. closeButton checks the shortcut that comes from it.
        row("BitBtn1", "TButton", {888, 628, 109, 37}, "閉じる(&C)", 19, kBlack);
        // The row that passes false for shown. Its geometry, text and font are still compared. The
        // rectangle lies inside that of Image2, so the button would cover part of the panel if it
        // became visible.
        row("Button2", "TButton", {624, 340, 173, 41}, "比較刺激図形描画", 19, kBlack, false);
        row("Label28", "QLabel", {680, 624, 154, 19}, "保存先とファイル名", 19, kBlack);
        row("Edit3", "TEdit", {680, 644, 201, 27}, "c:\\stimulus.bmp", 19, kBlack);
        row("Label32", "QLabel", {680, 676, 251, 19}, "データの保存機能はありません", 19, kTeal);
    }

    void controlTable()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, fontPixels);
        QFETCH(QColor, colour);
        QFETCH(bool, shown);
        QFETCH(bool, focusable);

        TForm1 form;
        // The window has to be up before the checks below: isVisible() is true only when the
        // parent window is visible too.
        QVERIFY(showActive(form));
        QWidget* widget = control(form, QTest::currentDataTag());
        QVERIFY2(widget, "no direct child of the window by that name");
        // className() names the exact class, so a subclass fails here where a qobject_cast would
        // let it pass.
        QCOMPARE(QByteArray(widget->metaObject()->className()), kind);

        if (kind == "QLabel") {
            // Labels size themselves to their text: the width within a pixel of the designed one.
            QCOMPARE(widget->pos(), geometry.topLeft());
            QCOMPARE(widget->height(), geometry.height());
            // For a designed width of 84 the widths 83, 84 and 85 pass. Position and height get no
            // such tolerance.
            QVERIFY2(qAbs(widget->width() - geometry.width()) <= 1,
                     qPrintable(QStringLiteral("width %1, designed %2").arg(widget->width()).arg(geometry.width())));
            // Opaque on the window's colour.
            QVERIFY(widget->autoFillBackground());
            QCOMPARE(widget->palette().color(QPalette::Window), kButtonFace);
            // The cast relies on the kind compared above, which has already established that this
            // is a QLabel. Plain text keeps Qt from interpreting a caption as markup.
            QCOMPARE(static_cast<QLabel*>(widget)->textFormat(), Qt::PlainText);
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        QCOMPARE(controlText(widget), text);

        const QFont font = widget->font();
        // QFont returns the family that was asked for, while QFontInfo below returns the one
        // actually found. Both are compared, so a missing substitute font fails even though the
        // requested name is right.
        QCOMPARE(font.family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(font.pixelSize(), fontPixels);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Ume P Gothic"));
        QCOMPARE(QFontInfo(font).pixelSize(), fontPixels);
        QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
        QCOMPARE(widget->palette().color(textRole(widget)), colour);
        // The palette only says which colour is meant; the grab shows whether it reaches the
        // screen. The match is exact, so at least one pixel must carry the full colour, not a
        // smoothed shade. Empty, hidden and black controls skip this, which leaves the blue, red
        // and teal rows.
        if (!text.isEmpty() && shown && colour != kBlack)
            QVERIFY2(showsColour(widget->grab().toImage(), colour), "the text is not drawn in its colour");

        QCOMPARE(widget->isVisible(), shown);
        // This tests the tab bit alone: a strong focus policy contains it and passes as focusable,
        // a click-only policy does not.
        QCOMPARE(bool(widget->focusPolicy() & Qt::TabFocus), focusable);
    }

    void everyControlIsInTheTable()
    {
        TForm1 form;
        // The window's direct children are exactly the controls of the table, each once.
        const QStringList expected{
            "Image1", "BitBtn1",     "Button1", "Edit1",   "Label4",  "Label18", "Image2",  "Button2", "SpinEdit1",
            "Label5", "Label25",     "Label26", "Label27", "Button3", "Edit3",   "Label28", "Label29", "Edit4",
            "Edit13", "Label30",     "Label7",  "Label32", "Edit2",   "Edit5",   "Label1",  "Label2",  "Edit6",
            "Label3", "RadioGroup1", "Edit7",   "Edit8",   "Edit9",   "Edit10",  "Label6",  "Label8",  "Label9"};
        QStringList children;
        // The direct-children option leaves out the two radio buttons, whose parent is
        // RadioGroup1. A child without an object name would add an empty string and fail the
        // comparison.
        for (const QWidget* child : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            children << child->objectName();
        children.sort();
        // Both lists are sorted, so the order of creation does not matter. They stay lists and not
        // sets, so a name that occurs twice is noticed. A new control needs its name here and a
        // row in controlTable_data.
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(children, sorted);
    }

    void windowProperties()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        QCOMPARE(form.windowTitle(), QStringLiteral("特殊実験　色の対比と大きさ（調整法）"));
        QCOMPARE(form.size(), QSize(1008, 699));
        // frameGeometry() includes the window's frame, whereas size() above is the client area
        // alone.
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(4, 12));
        QCOMPARE(form.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(form.font().pixelSize(), 19);
        // The line height equals the 19 pixels expected of the labels in the same font size.
        QCOMPARE(QFontMetrics(form.font()).height(), 19);
        QCOMPARE(form.windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});

        const QImage client = form.grab().toImage();
        // A grab is measured in device pixels, so this also requires a device pixel ratio of 1.
        // The pixel positions below depend on that.
        QCOMPARE(client.size(), QSize(1008, 699));
        // Background between the controls: the button face.
        for (const QPoint& p : {QPoint(0, 0), QPoint(40, 300), QPoint(1007, 698), QPoint(500, 480)})
            QCOMPARE(client.pixelColor(p), kButtonFace);
        // The panels sit exactly where their rasters are shown.
        QCOMPARE(client.pixelColor(88 + 200, 56 + 200), kRed);
        QCOMPARE(client.pixelColor(88, 56), kBlack);
        // The panel covers columns 88 to 487 and rows 56 to 455, so offset 399 is its last pixel
        // and offset 400 already lies outside. The four corner checks together catch a shift or a
        // size error of one pixel.
        QCOMPARE(client.pixelColor(88 + 399, 56 + 399), kBlack);
        QCOMPARE(client.pixelColor(87, 55), kButtonFace);
        QCOMPARE(client.pixelColor(88 + 400, 56 + 400), kButtonFace);
        // The size field shows 30, and a square of side 30 centred in 400 pixels starts at (400 -
        // 30) / 2 = 185. Offset 185 is therefore its black outline and 186 its white inside.
        QCOMPARE(client.pixelColor(512 + 185, 56 + 185), kBlack);
        QCOMPARE(client.pixelColor(512 + 186, 56 + 186), QColor(255, 255, 255));
    }

    void hiddenButtonIsNeverFocusable()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        // isHidden() reports that the button itself was hidden; a mere test for not visible would
        // also pass if the parent were not shown.
        QVERIFY(form.Button2->isHidden());
        QCOMPARE(form.Button2->focusPolicy(), Qt::NoFocus);
        // The policy keeps the Tab key and the mouse away, but code can still ask for the focus
        // directly, so that route is tried as well.
        form.Button2->setFocus(Qt::OtherFocusReason);
        QVERIFY(!form.Button2->hasFocus());
    }

    void closeButton()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        QCOMPARE(form.BitBtn1->text(), QStringLiteral("閉じる(&C)"));
        QCOMPARE(form.BitBtn1->iconSize(), QSize(18, 18));
        QVERIFY(!form.BitBtn1->icon().isNull());
        QCOMPARE(form.BitBtn1->icon().availableSizes(), QList<QSize>{QSize(18, 18)});
        // Neither default nor cancel: Enter presses it only while it has the focus.
        QVERIFY(!form.BitBtn1->isDefault());
        // Qt derives this shortcut from the "&C" in the caption.
        QCOMPARE(form.BitBtn1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
        // The glyph stands left of the caption: its picture shows in the button's left half.
        const QImage button = form.BitBtn1->grab().toImage();
        const QImage glyph = form.BitBtn1->icon().pixmap(18, 18).toImage();
        // A sample pixel of the glyph. It must be fully opaque, because a translucent one would
        // blend with the face and its own colour would not turn up in the button.
        const QColor sign = glyph.pixelColor(9, 1);
        QVERIFY(sign.alpha() == 255);
        QVERIFY(showsColour(button.copy(0, 0, button.width() / 2, button.height()), sign));
    }

    // The glyph is a 16-colour picture whose olive is its transparent colour: wherever the picture
    // is olive (the ground and the door leaf) the button shows its own face, elsewhere the colour.
    void closeGlyphShowsTheButtonFaceThroughItsOlive()
    {
        const QImage bitmap = closeGlyphBitmap();
        // Two pictures of 18 by 18 side by side: the normal one in columns 0 to 17 and the
        // disabled one in columns 18 to 35.
        QCOMPARE(bitmap.size(), QSize(36, 18));
        QCOMPARE(bitmap.format(), QImage::Format_Indexed8);
        QCOMPARE(bitmap.colorCount(), 16);
        QCOMPARE(bitmap.pixelColor(0, 17), kOlive);
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                // The disabled picture is the same picture in greys.
                const QColor normal = bitmap.pixelColor(x, y);
                const QColor disabled = bitmap.pixelColor(18 + x, y);
                // Both pictures must be transparent at the same places. Olive itself is exempt
                // from the grey test below, since its red and green are 128 but its blue is 0.
                QCOMPARE(disabled == kOlive, normal == kOlive);
                QVERIFY(disabled == kOlive ||
                        (disabled.red() == disabled.green() && disabled.green() == disabled.blue()));
            }
        }

        TForm1 form;
        QVERIFY(showActive(form));
        QPushButton* button = form.BitBtn1;
        const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The same button with a glyph of nothing but transparent pixels: the face the glyph stands on.
        const QIcon glyph = button->icon();
        // The empty glyph has the size of the real one, so the button keeps its layout and the two
        // grabs can be compared pixel by pixel.
        QPixmap nothing(18, 18);
        nothing.fill(Qt::transparent);
        button->setIcon(QIcon(nothing));
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        button->setIcon(glyph);

        // Where the glyph stands: the place where every pixel that is not olive shows its colour.
        const auto opaqueShownAt = [&](int left, int top) {
            // Olive pixels are skipped because the button's face is expected there. The caller
            // must keep left + 18 and top + 18 within the picture.
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 18; ++x)
                    if (bitmap.pixelColor(x, y) != kOlive &&
                        shown.pixelColor(left + x, top + y) != bitmap.pixelColor(x, y))
                        return false;
            return true;
        };
        // A negative x means not found yet, and it also ends both loops at the first match.
        QPoint at(-1, -1);
        // The button is 109 by 37, so top runs from 0 to 19 and left from 0 to 36, as 109 / 2
        // gives 54.
        for (int top = 0; top + 18 <= shown.height() && at.x() < 0; ++top)
            for (int left = 0; left + 18 <= shown.width() / 2 && at.x() < 0; ++left)
                if (opaqueShownAt(left, top))
                    at = QPoint(left, top);
        QVERIFY2(at.x() >= 0, "the glyph's picture is nowhere in the button's left half");

        int leaf = 0;
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 18; ++x) {
                if (bitmap.pixelColor(x, y) != kOlive)
                    continue;
                // Converts a position in the glyph to one in the button, using the place found
                // above.
                const QPoint p = at + QPoint(x, y);
                QVERIFY2(shown.pixelColor(p) == face.pixelColor(p),
                         qPrintable(QStringLiteral("glyph pixel (%1, %2) shows %3, the face is %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(shown.pixelColor(p).name(), face.pixelColor(p).name())));
                // The door leaf: olive inside the door's dark frame.
                if (x > 4 && x < 13 && y > 5 && y < 17)
                    ++leaf;
            }
        }
        // The range covers columns 5 to 12 and rows 6 to 16, 88 pixels in all. The minimum of 20
        // olive ones keeps the test from passing on a glyph that has hardly any transparent leaf
        // to check.
        QVERIFY2(leaf >= 20, qPrintable(QStringLiteral("%1 pixels of the door leaf").arg(leaf)));
    }

    // The caption stands in the frame's top line, which runs from the box's top edge region;
    // both items are wholly inside the frame.
    void seriesBoxDrawsItsCaptionInItsFrame()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        TRadioGroup* box = form.RadioGroup1;
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto isFace = [&](int x, int y) { return shown.pixelColor(x, y) == kButtonFace; };
        // The caption is taken to start 8 pixels from the left edge, so this is the first column
        // after its text.
        const int captionRight = 8 + QFontMetrics(box->font()).horizontalAdvance(box->title());
        // Leaves room for the two samples right of the caption: in a box 149 wide, captionRight is
        // at most 144, so captionRight + 1 stays left of column 146.
        QVERIFY(captionRight < box->width() - 4);

        // The frame's top line: the first row that is not the face, in a column left of the caption.
        int top = 0;
        // If column 4 held no line at all, top would end at the box's height and the comparison
        // with inkBottom below would fail.
        while (top < box->height() && isFace(4, top))
            ++top;
        // The caption's ink: the rows with its black text, from 8 pixels off the left edge.
        int inkTop = -1;
        int inkBottom = -1;
        for (int y = 0; y < box->height(); ++y) {
            for (int x = 8; x < captionRight; ++x) {
                // The rows stop above the first item, so that the item's own black text is not
                // taken for the caption's ink.
                if (shown.pixelColor(x, y) == kBlack && x < captionRight && y < box->item(0)->y()) {
                    if (inkTop < 0)
                        inkTop = y;
                    inkBottom = y;
                }
            }
        }
        qInfo("frame's top line at row %d, caption's ink in rows %d to %d", top, inkTop, inkBottom);
        QVERIFY2(inkTop >= 0, "no caption above the first item");
        // Both comparisons are strict: the caption needs ink above the line and below it.
        QVERIFY2(inkTop < top && top < inkBottom, "the frame's top line does not run through the caption");
        QVERIFY(top < box->item(0)->y());
        // The line stops at the caption and goes on right of it, in the same colour.
        const QColor line = shown.pixelColor(4, top);
        // Counts the background pixels in the line's row across the caption's columns. An unbroken
        // line would leave none.
        int gap = 0;
        for (int x = 8; x < captionRight; ++x)
            gap += isFace(x, top) ? 1 : 0;
        QVERIFY2(gap > 0, "the frame's top line runs through the caption's text");
        QCOMPARE(shown.pixelColor(captionRight + 1, top), line);
        QCOMPARE(shown.pixelColor(box->width() - 3, top), line);

        // The items stand inside the frame: its left and right lines outside their columns,
        // its bottom line below the second item.
        for (int index = 0; index < box->count(); ++index) {
            const QRect item = box->item(index)->geometry();
            // The row through the item's middle: for an item at y 20 with height 18 this is row
            // 28, clear of the frame's top line.
            const int row = item.center().y();
            int left = 0;
            while (left < item.left() && isFace(left, row))
                ++left;
            // The items end at column 146 and the box at 148, so the right-hand line has to be
            // found in column 148 or 147. If the scan reaches the item first, right equals
            // item.right() and the check fails.
            int right = box->width() - 1;
            while (right > item.right() && isFace(right, row))
                --right;
            QVERIFY2(left < item.left() && right > item.right(),
                     qPrintable(QStringLiteral("item %1: frame at columns %2 and %3").arg(index).arg(left).arg(right)));
        }
        int bottom = box->height() - 1;
        while (bottom > 0 && isFace(4, bottom))
            --bottom;
        // The second item ends at row 55 (38 + 18 - 1) and the box at row 60, so the bottom line
        // must lie in rows 56 to 60.
        QVERIFY2(bottom > box->item(1)->geometry().bottom(),
                 qPrintable(QStringLiteral("bottom line at %1").arg(bottom)));
    }

    void seriesBoxLayout_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        // The items are stacked without a gap: the first starts at 20 and is 18 high, so the
        // second starts at 38.
        QTest::newRow("ascending") << 0 << QRect(8, 20, 139, 18) << QStringLiteral("下から（上昇）");
        QTest::newRow("descending") << 1 << QRect(8, 38, 139, 18) << QStringLiteral("上から（下降）");
    }

    void seriesBoxLayout()
    {
        QFETCH(int, index);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        TForm1 form;
        QVERIFY(showActive(form));
        QCOMPARE(form.RadioGroup1->count(), 2);
        QRadioButton* item = form.RadioGroup1->item(index);
        // With the box as parent, the geometry compared next is relative to the box and not to the
        // window.
        QCOMPARE(item->parentWidget(), form.RadioGroup1);
        QCOMPARE(item->geometry(), geometry);
        QCOMPARE(item->text(), text);
        QCOMPARE(item->isChecked(), index == 0);
        QCOMPARE(item->isVisible(), true);
        // Only the selected item is a tab stop.
        QCOMPARE(bool(item->focusPolicy() & Qt::TabFocus), index == 0);
    }

    void resizingMovesNoControl_data()
    {
        // One size exceeds the designed 1008 by 699 both ways, one falls short both ways, and one
        // is narrower but taller. The last two also fail if the window has a minimum size that
        // prevents them.
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(1300, 900);
        QTest::newRow("smaller") << QSize(500, 300);
        QTest::newRow("narrow and tall") << QSize(200, 1000);
    }

    void resizingMovesNoControl()
    {
        QFETCH(QSize, size);
        TForm1 form;
        QVERIFY(showActive(form));
        // findChildren() goes through all levels here, so the radio buttons inside the group are
        // recorded too. Each rectangle is relative to the widget's own parent.
        QHash<QWidget*, QRect> before;
        for (QWidget* child : form.findChildren<QWidget*>())
            before.insert(child, child->geometry());

        form.resize(size);
        // The new size must be in effect before the geometries are compared; checking earlier
        // could pass simply because nothing had happened yet.
        WAIT_COMPARE(form.size(), size);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QVERIFY2(it.key()->geometry() == it.value(), qPrintable(it.key()->objectName()));
        for (const QScrollBar* bar : form.findChildren<QScrollBar*>())
            QVERIFY2(!bar->isVisible(), "a scroll bar is shown");
        QVERIFY(form.findChildren<QAbstractScrollArea*>().isEmpty());

        // More room shows more background; the panels keep their rasters' size.
        const QImage client = form.grab().toImage();
        QCOMPARE(client.size(), size);
        // Of the three rows only "larger" gets here, sampling pixel (1299, 899). In the others the
        // corner does not lie beyond the designed area in both directions.
        if (size.width() > 1008 && size.height() > 699)
            QCOMPARE(client.pixelColor(size.width() - 1, size.height() - 1), kButtonFace);
        QCOMPARE(form.Image1->shownImage().size(), QSize(400, 400));
    }
};

SIZEMATCH_GUI_TEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
