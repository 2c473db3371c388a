// Labels a picture of the window for the README: a frame around each control
// that the callout file names, a numbered badge beside it, and below the
// picture a legend that repeats each number with its text.
//
//     annotate_screenshot WINDOW.png CALLOUTS OUTPUT.png
//
// Each line of the callout file (UTF-8) reads
//     number badge-x badge-y frame-left frame-top frame-width frame-height | legend
// in the window picture's pixels; the badge's place is chosen by hand, where
// it hides no caption. Empty lines and lines that begin with # are skipped.
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Callout {
    QString number;
    QPoint badge;
    QRect frame;
    QString text;
};

const QColor kAccent(214, 73, 0);
constexpr int kBadgeRadius = 11;
constexpr int kLegendColumns = 2;
constexpr int kMargin = 14;

bool readCallouts(const QString& path, std::vector<Callout>& callouts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QRegularExpression line(
        QStringLiteral(R"(^\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\|\s*(.+)$)"));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString text = in.readLine();
        if (text.trimmed().isEmpty() || text.trimmed().startsWith(u'#'))
            continue;
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch()) {
            std::fprintf(stderr, "annotate_screenshot: cannot read the line: %s\n", qPrintable(text));
            return false;
        }
        const auto number = [&match](int i) { return match.captured(i).toInt(); };
        callouts.push_back({match.captured(1), QPoint(number(2), number(3)),
                            QRect(number(4), number(5), number(6), number(7)), match.captured(8).trimmed()});
    }
    return !callouts.empty();
}

void drawBadge(QPainter& painter, QPoint centre, const QString& number)
{
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(kAccent);
    painter.drawEllipse(centre, kBadgeRadius, kBadgeRadius);
    painter.setPen(Qt::white);
    painter.drawText(QRect(centre.x() - kBadgeRadius, centre.y() - kBadgeRadius, 2 * kBadgeRadius, 2 * kBadgeRadius),
                     Qt::AlignCenter, number);
}

QFont labelFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: annotate_screenshot WINDOW.png CALLOUTS.txt OUTPUT.png\n", stderr);
        return 2;
    }
    const QImage window(arguments[1]);
    if (window.isNull()) {
        std::fprintf(stderr, "annotate_screenshot: cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    std::vector<Callout> callouts;
    if (!readCallouts(arguments[2], callouts)) {
        std::fprintf(stderr, "annotate_screenshot: no callouts in %s\n", qPrintable(arguments[2]));
        return 1;
    }

    // The legend: one row per callout, filled column by column.
    const QFont legendFont = labelFont(15, false);
    const QFontMetrics metrics(legendFont);
    const int rowHeight = std::max(metrics.height(), 2 * kBadgeRadius) + 8;
    const int rows = (static_cast<int>(callouts.size()) + kLegendColumns - 1) / kLegendColumns;
    const int legendTop = window.height() + kMargin;
    QImage picture(window.width(), legendTop + rows * rowHeight + kMargin, QImage::Format_RGB32);
    picture.fill(Qt::white);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, window);
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.drawLine(0, window.height(), window.width(), window.height());

    painter.setFont(labelFont(13, true));
    for (const Callout& callout : callouts) {
        painter.setPen(QPen(kAccent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(callout.frame, 4, 4);
    }
    // Badges after all frames, so that no frame crosses a number.
    for (const Callout& callout : callouts)
        drawBadge(painter, callout.badge, callout.number);

    const int columnWidth = (window.width() - 2 * kMargin) / kLegendColumns;
    for (std::size_t i = 0; i < callouts.size(); ++i) {
        const int column = static_cast<int>(i) / rows;
        const int row = static_cast<int>(i) % rows;
        const int left = kMargin + column * columnWidth;
        const int top = legendTop + row * rowHeight;
        painter.setFont(labelFont(13, true));
        drawBadge(painter, QPoint(left + kBadgeRadius, top + rowHeight / 2), callouts[i].number);
        painter.setFont(legendFont);
        painter.setPen(Qt::black);
        const QRect textBox(left + 2 * kBadgeRadius + 8, top, columnWidth - 2 * kBadgeRadius - 16, rowHeight);
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(callouts[i].text, Qt::ElideRight, textBox.width()));
    }
    painter.end();

    if (!picture.save(arguments[3], "PNG")) {
        std::fprintf(stderr, "annotate_screenshot: cannot write %s\n", qPrintable(arguments[3]));
        return 1;
    }
    std::printf("%s: %dx%d, %zu callouts\n", qPrintable(arguments[3]), picture.width(), picture.height(),
                callouts.size());
    return 0;
}
