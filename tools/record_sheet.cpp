// Draws the printable record sheet: one A4 page in portrait, from a text
// source, with the trial table's columns read from the first line of the
// sheet's CSV file, so that the page a lab writes on and the file it types the
// results into have the same columns.
//
//     record_sheet SOURCE.txt SHEET.csv OUTPUT.pdf [PREVIEW.png]
//
// Each line of the source (UTF-8) is an element, a keyword and its text:
//     title TEXT             the sheet's title
//     text TEXT              a line of text
//     heading TEXT           a table's heading
//     table A | B | ...      a table with these column captions
//     table-csv              a table with the CSV's columns as captions
//     hints A | B | ...      a smaller second caption under each column's
//     widths 2 | 1.5 | ...   the columns' relative widths (equal without it)
//     row A | B | ...        a row of printed text
//     rows N                 N empty rows to write in
//     rows fill              as many empty rows as the page still holds
//     note TEXT              a line of small text
// "\n" in a caption or a hint breaks the line. Empty lines and lines that
// begin with # are skipped. The tool draws nothing and fails, saying why,
// when the elements do not fit on one page or a text does not fit its cell.
// The PDF's creator field carries the SHA-256 of the source and the CSV, so
// that a check can tell a sheet drawn from older sources.
#include <QCryptographicHash>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The page, in millimetres.
constexpr double kPageWidth = 210;
constexpr double kPageHeight = 297;
constexpr double kMargin = 12;
constexpr double kRowHeight = 7.5;  // room for handwriting
constexpr double kPadding = 1.2;
constexpr int kPreviewDpi = 150;

struct Table {
    QStringList captions;
    QStringList hints;
    std::vector<double> widths;
    std::vector<QStringList> rows;  // printed rows, then emptyRows empty ones
    int emptyRows = 0;
    bool fill = false;
};

struct Element {
    enum class Kind { Title, Text, Heading, Note, Table } kind;
    QString text;
    Table table;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

QStringList cells(const QString& text)
{
    QStringList result;
    for (const QString& cell : text.split(u'|'))
        result << cell.trimmed().replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return result;
}

QStringList csvColumns(const QByteArray& csv)
{
    const QString header = QString::fromUtf8(csv).section(u'\n', 0, 0).trimmed();
    if (header.isEmpty() || header.contains(u'"'))
        throw SheetError(QStringLiteral("the CSV's first line must name the columns, without quotes"));
    QStringList columns = header.split(u',');
    for (QString& column : columns)
        column = column.trimmed();
    return columns;
}

Table& lastTable(std::vector<Element>& elements, const QString& keyword)
{
    if (elements.empty() || elements.back().kind != Element::Kind::Table)
        throw SheetError(QStringLiteral("\"%1\" must follow a table").arg(keyword));
    return elements.back().table;
}

void checkCount(const Table& table, const QStringList& values, const QString& keyword)
{
    if (values.size() != table.captions.size())
        throw SheetError(QStringLiteral("\"%1\" gives %2 cells for %3 columns")
                             .arg(keyword)
                             .arg(values.size())
                             .arg(table.captions.size()));
}

std::vector<Element> parse(const QByteArray& source, const QStringList& csvHeader)
{
    std::vector<Element> elements;
    for (const QString& line : QString::fromUtf8(source).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QString keyword = trimmed.section(u' ', 0, 0);
        const QString text = trimmed.section(u' ', 1).trimmed();
        if (keyword == u"title")
            elements.push_back({Element::Kind::Title, text, {}});
        else if (keyword == u"text")
            elements.push_back({Element::Kind::Text, text, {}});
        else if (keyword == u"heading")
            elements.push_back({Element::Kind::Heading, text, {}});
        else if (keyword == u"note")
            elements.push_back({Element::Kind::Note, text, {}});
        else if (keyword == u"table" || keyword == u"table-csv") {
            Table table;
            table.captions = keyword == u"table" ? cells(text) : csvHeader;
            table.widths.assign(static_cast<std::size_t>(table.captions.size()), 1.0);
            elements.push_back({Element::Kind::Table, {}, table});
        } else if (keyword == u"hints") {
            Table& table = lastTable(elements, keyword);
            table.hints = cells(text);
            checkCount(table, table.hints, keyword);
        } else if (keyword == u"widths") {
            Table& table = lastTable(elements, keyword);
            const QStringList values = cells(text);
            checkCount(table, values, keyword);
            for (qsizetype i = 0; i < values.size(); ++i) {
                bool ok = false;
                table.widths[static_cast<std::size_t>(i)] = values[i].toDouble(&ok);
                if (!ok || table.widths[static_cast<std::size_t>(i)] <= 0)
                    throw SheetError(QStringLiteral("\"widths\": \"%1\" is not a positive number").arg(values[i]));
            }
        } else if (keyword == u"row") {
            Table& table = lastTable(elements, keyword);
            checkCount(table, cells(text), keyword);
            table.rows.push_back(cells(text));
        } else if (keyword == u"rows") {
            Table& table = lastTable(elements, keyword);
            table.fill = text == u"fill";
            bool isCount = false;
            table.emptyRows = table.fill ? 0 : text.toInt(&isCount);
            if (!table.fill && (!isCount || table.emptyRows < 0))
                throw SheetError(QStringLiteral("\"rows\": \"%1\" is neither a count nor \"fill\"").arg(text));
        } else {
            throw SheetError(QStringLiteral("unknown keyword \"%1\"").arg(keyword));
        }
    }
    return elements;
}

// Lays the elements out on a device and draws them, in millimetres converted
// to the device's dots.
class Sheet {
public:
    Sheet(std::vector<Element> elements, QPaintDevice& device) : m_elements(std::move(elements)), m_device(device)
    {
        m_fonts[Element::Kind::Title] = font(16, true);
        m_fonts[Element::Kind::Text] = font(10, false);
        m_fonts[Element::Kind::Heading] = font(10.5, true);
        m_fonts[Element::Kind::Note] = font(8.5, false);
        fitFillRows();
    }

    int fillRows() const { return m_fillRows; }

    void draw(QPainter& painter) const
    {
        double y = kMargin;
        for (const Element& element : m_elements) {
            y += spaceBefore(element);
            if (element.kind == Element::Kind::Table) {
                y += drawTable(&painter, element.table, y);
            } else {
                const double height = textHeight(element);
                painter.setFont(m_fonts.at(element.kind));
                painter.setPen(Qt::black);
                painter.drawText(rect(kMargin, y, kPageWidth - 2 * kMargin, height),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, element.text);
                y += height;
            }
        }
    }

private:
    double dots(double millimetres) const { return millimetres * m_device.logicalDpiX() / 25.4; }
    double millimetres(double dots) const { return dots * 25.4 / m_device.logicalDpiX(); }
    QRectF rect(double x, double y, double width, double height) const
    {
        return QRectF(dots(x), dots(y), dots(width), dots(height));
    }

    QFont font(double points, bool bold) const
    {
        QFont result;
        result.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Ume P Gothic")});
        result.setPointSizeF(points);
        result.setBold(bold);
        return result;
    }

    // A text's lines, wrapped at the page's width, and a quarter of a line
    // between it and the next.
    double textHeight(const Element& element) const
    {
        const QFont& font = m_fonts.at(element.kind);
        return blockHeight(element.text, font, kPageWidth - 2 * kMargin) +
               millimetres(QFontMetricsF(font, &m_device).height()) / 4;
    }

    static double spaceBefore(const Element& element) { return element.kind == Element::Kind::Heading ? 4 : 1; }

    void checkWidth(const QString& text, const QFont& font, double width) const
    {
        if (millimetres(QFontMetricsF(font, &m_device).horizontalAdvance(text)) > width)
            throw SheetError(QStringLiteral("\"%1\" does not fit its width of %2 mm").arg(text).arg(width, 0, 'f', 1));
    }

    // The height a block of lines takes in a column, or an error where a
    // word is wider than the column.
    double blockHeight(const QString& text, const QFont& font, double width) const
    {
        if (text.isEmpty())
            return 0;
        const QFontMetricsF metrics(font, &m_device);
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, dots(width), 1e9), Qt::TextWordWrap, text);
        if (millimetres(bounds.width()) > width + 0.01)
            throw SheetError(QStringLiteral("\"%1\" does not fit its column of %2 mm").arg(text).arg(width, 0, 'f', 1));
        return millimetres(bounds.height());
    }

    std::vector<double> columnWidths(const Table& table) const
    {
        double total = 0;
        for (double weight : table.widths)
            total += weight;
        std::vector<double> result;
        for (double weight : table.widths)
            result.push_back((kPageWidth - 2 * kMargin) * weight / total);
        return result;
    }

    // Returns the table's height, having checked every text against its
    // column; draws the table at y as well when a painter is given.
    double drawTable(QPainter* painter, const Table& table, double y) const
    {
        const QFont caption = font(8, true);
        const QFont hint = font(7, false);
        const QFont cell = font(10, false);
        const std::vector<double> widths = columnWidths(table);

        double headerHeight = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const double inner = widths[i] - 2 * kPadding;
            const int column = static_cast<int>(i);
            const double hintHeight = table.hints.isEmpty() ? 0 : blockHeight(table.hints[column], hint, inner);
            headerHeight = std::max(headerHeight, blockHeight(table.captions[column], caption, inner) + hintHeight);
        }
        headerHeight += 2 * kPadding;
        const int emptyRows = table.fill ? m_fillRows : table.emptyRows;
        const int rowCount = static_cast<int>(table.rows.size()) + emptyRows;
        const double height = headerHeight + rowCount * kRowHeight;
        for (const QStringList& row : table.rows)
            for (std::size_t i = 0; i < widths.size(); ++i)
                checkWidth(row[static_cast<int>(i)], cell, widths[i] - 2 * kPadding);
        if (!painter)
            return height;

        const double width = kPageWidth - 2 * kMargin;
        painter->fillRect(rect(kMargin, y, width, headerHeight), QColor(228, 228, 228));
        double x = kMargin;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const int column = static_cast<int>(i);
            const double inner = widths[i] - 2 * kPadding;
            const double captionHeight = blockHeight(table.captions[column], caption, inner);
            painter->setPen(Qt::black);
            painter->setFont(caption);
            painter->drawText(rect(x + kPadding, y + kPadding, inner, captionHeight), Qt::TextWordWrap,
                              table.captions[column]);
            if (!table.hints.isEmpty()) {
                painter->setPen(QColor(64, 64, 64));
                painter->setFont(hint);
                painter->drawText(rect(x + kPadding, y + kPadding + captionHeight, inner, headerHeight),
                                  Qt::TextWordWrap, table.hints[column]);
            }
            painter->setPen(Qt::black);
            painter->setFont(cell);
            double rowTop = y + headerHeight;
            for (const QStringList& row : table.rows) {
                painter->drawText(rect(x + kPadding, rowTop, inner, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                  row[column]);
                rowTop += kRowHeight;
            }
            x += widths[i];
        }

        painter->setPen(QPen(Qt::black, dots(0.25)));
        x = kMargin;
        for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
            x += widths[i];
            painter->drawLine(QPointF(dots(x), dots(y)), QPointF(dots(x), dots(y + height)));
        }
        for (int r = 0; r < rowCount; ++r) {
            const double rowTop = y + headerHeight + r * kRowHeight;
            painter->drawLine(QPointF(dots(kMargin), dots(rowTop)), QPointF(dots(kMargin + width), dots(rowTop)));
        }
        painter->setPen(QPen(Qt::black, dots(0.5)));
        painter->drawRect(rect(kMargin, y, width, height));
        return height;
    }

    // Measures everything, the fill table without its empty rows, which then
    // take the room that is left; every text is checked against its width
    // here, before anything is drawn.
    void fitFillRows()
    {
        double used = 0;
        bool hasFill = false;
        for (const Element& element : m_elements) {
            used += spaceBefore(element);
            if (element.kind == Element::Kind::Table) {
                used += drawTable(nullptr, element.table, 0);
                if (element.table.fill) {
                    if (hasFill)
                        throw SheetError(QStringLiteral("only one table may have \"rows fill\""));
                    hasFill = true;
                }
            } else {
                used += textHeight(element);
            }
        }
        const double room = kPageHeight - 2 * kMargin - used;
        if (room < 0)
            throw SheetError(QStringLiteral("the sheet is %1 mm too tall for one page").arg(-room, 0, 'f', 1));
        m_fillRows = hasFill ? static_cast<int>(std::floor(room / kRowHeight)) : 0;
        if (hasFill && m_fillRows == 0)
            throw SheetError(QStringLiteral("no room is left for the rows of \"rows fill\""));
    }

    std::vector<Element> m_elements;
    QPaintDevice& m_device;
    std::map<Element::Kind, QFont> m_fonts;
    int m_fillRows = 0;
};

void writePdf(const std::vector<Element>& elements, const QString& path, const QByteArray& sourcesDigest)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    writer.setTitle(QStringLiteral("sizematch record sheet"));
    writer.setCreator(QStringLiteral("record_sheet, sources sha256 ") + QString::fromLatin1(sourcesDigest));
    const Sheet sheet(elements, writer);
    QPainter painter;
    if (!painter.begin(&writer))
        throw SheetError(QStringLiteral("cannot write %1").arg(path));
    sheet.draw(painter);
    if (!painter.end())
        throw SheetError(QStringLiteral("cannot write %1").arg(path));
    std::printf("%s: one page, %d empty rows to fill\n", qPrintable(path), sheet.fillRows());
}

void writePreview(const std::vector<Element>& elements, const QString& path)
{
    const int dotsPerMetre = static_cast<int>(std::lround(kPreviewDpi / 0.0254));
    QImage image(static_cast<int>(std::lround(kPageWidth / 25.4 * kPreviewDpi)),
                 static_cast<int>(std::lround(kPageHeight / 25.4 * kPreviewDpi)), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    const Sheet sheet(elements, image);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    sheet.draw(painter);
    painter.end();
    if (!image.save(path, "PNG"))
        throw SheetError(QStringLiteral("cannot write %1").arg(path));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4 && arguments.size() != 5) {
        std::fputs("usage: record_sheet SOURCE.txt SHEET.csv OUTPUT.pdf [PREVIEW.png]\n", stderr);
        return 2;
    }
    try {
        const QByteArray source = readFile(arguments[1]);
        const QByteArray csv = readFile(arguments[2]);
        const std::vector<Element> elements = parse(source, csvColumns(csv));
        const QByteArray digest = QCryptographicHash::hash(source + csv, QCryptographicHash::Sha256).toHex();
        writePdf(elements, arguments[3], digest);
        if (arguments.size() == 5)
            writePreview(elements, arguments[4]);
    } catch (const SheetError& error) {
        std::fprintf(stderr, "record_sheet: %s\n", error.what());
        return 1;
    }
    return 0;
}
