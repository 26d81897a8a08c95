/*
 * Lays out a 100 x 60 mm roll label and sends it to a printer or to a PDF or PNG file. paintLabel
 * draws a frame, a grid of four rows of two captioned cells, and a Code 128 barcode of the roll
 * number with the number under it. It sizes everything in whole dots for the dpi it is given,
 * taking bar positions in modules from encodeCode128. DeviceLabelPrinter keeps the texts given to
 * setText, and begin resolves the printer or checks the folder. print calls begin when needed,
 * clears the begun flag, then draws to the printer or writes a file named by labelFileName.
 */
#include "LabelPrinter.h"

#include "Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace knit {

namespace {

// Millimetres to whole device dots.
struct Dots {
    int dpi;
    // Rounds to the nearest dot: at 300 dpi, 2.0 mm is 2 * 300 / 25.4 = 23.6, so 24 dots.
    int operator()(double mm) const { return int(std::lround(mm * dpi / 25.4)); }
};

QFont labelFont(bool bold)
{
    QFont f;
    // Latin and Hangul from one family, so mixed texts sit on one baseline.
#ifdef Q_OS_WIN
    f.setFamilies({QStringLiteral("Malgun Gothic"), QStringLiteral("NanumGothic")});
#else
    f.setFamilies({QStringLiteral("NanumGothic"), QStringLiteral("Malgun Gothic")});
#endif
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Line breaks and other control characters would break the one-line layout.
QString singleLine(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        // Other_Control covers '\n', '\r' and '\t'; each becomes a space, so the text stays on one
        // line.
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return s.trimmed();
}

// Draws `text` in `box` on one line: the largest pixel size from maxPx down
// to minPx at which it fits (descenders included), elided if it still does not.
void drawFitted(QPainter& p, const QRect& box, const QString& text, QFont font, int maxPx, int minPx,
                Qt::Alignment align)
{
    const QString line = singleLine(text);
    // The size shrinks by a tenth per step (50, 45, 40, 36, ...) but never below minPx, which is
    // clamped so it can't exceed the start size; text that still overflows at minPx is elided.
    int px = std::max(1, maxPx);
    minPx = std::clamp(minPx, 1, px);
    font.setPixelSize(px);
    const auto fits = [&] {
        const QFontMetrics fm(font);
        return fm.horizontalAdvance(line) <= box.width() && fm.height() <= box.height();
    };
    while (px > minPx && !fits()) {
        px = std::max(minPx, px * 9 / 10);
        font.setPixelSize(px);
    }
    const QString shown = QFontMetrics(font).elidedText(line, Qt::ElideRight, box.width());
    p.setFont(font);
    p.drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

// One box of the label: a small caption over its value.
struct Cell {
    QRect rect;
    QString caption;
    QString value;
    double valueMm; // largest value height
};

void drawCell(QPainter& p, const Cell& cell, const Dots& dots)
{
    // The caption gets a 2.6 mm strip 0.3 mm below the cell top, with 1 mm padding on each side.
    // The value fills the rest less 0.2 mm, starting at valueMm or the box height if that is
    // smaller, and shrinking to no less than 2.2 mm.
    const int pad = dots(1.0);
    const int captionHeight = dots(2.6);
    const QRect captionBox(cell.rect.left() + pad, cell.rect.top() + dots(0.3), cell.rect.width() - 2 * pad,
                           captionHeight);
    drawFitted(p, captionBox, cell.caption, labelFont(false), dots(2.1), dots(1.6), Qt::AlignLeft);
    const QRect valueBox(cell.rect.left() + pad, captionBox.bottom() + 1, cell.rect.width() - 2 * pad,
                         cell.rect.bottom() - captionBox.bottom() - dots(0.2));
    drawFitted(p, valueBox, cell.value, labelFont(true), std::min(dots(cell.valueMm), valueBox.height()),
               dots(2.2), Qt::AlignLeft);
}

QString weightWithUnit(const QString& weight)
{
    const QString w = singleLine(weight);
    // "12.5" becomes "12.5 kg", "12.5KG" stays as it is, and an empty weight stays empty rather
    // than showing a bare unit.
    if (w.isEmpty() || w.contains(QLatin1String("kg"), Qt::CaseInsensitive))
        return w;
    return w + QStringLiteral(" kg");
}

QPageLayout labelPageLayout()
{
    // Zero margins and ExactMatch make the page exactly the label's size, so the painter's origin
    // is the label's corner.
    return QPageLayout(QPageSize(QSizeF(LabelWidthMm, LabelHeightMm), QPageSize::Millimeter,
                                 QStringLiteral("Roll label 100 x 60 mm"), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

BarcodeBars encodeCode128(const QString& text)
{
    BarcodeBars result;
    // The deleter frees the zint symbol on every return path.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        result.error = QStringLiteral("The barcode library could not start.");
        return result;
    }
    symbol->symbology = BARCODE_CODE128;
    // UTF-8 in, Latin-1 in the symbol: anything else is refused, not mangled.
    symbol->input_mode = UNICODE_MODE;
    // zint draws no human-readable text; paintLabel prints the roll number itself under the bars.
    symbol->show_hrt = 0;
    const QByteArray utf8 = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), 0);
    // Return codes below ZINT_ERROR are warnings and still give usable bars.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width <= 0) {
        result.error = QString::fromLatin1(symbol->errtxt);
        return result;
    }
    // The vector is laid out in units of a fixed fraction of a module; turn
    // it back into whole modules so the bars can be put on whole dots.
    const double unit = double(symbol->vector->width) / double(symbol->width);
    result.modules = symbol->width;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        const int start = int(std::lround(r->x / unit));
        const int width = int(std::lround(r->width / unit));
        if (width > 0)
            result.bars.emplace_back(start, width);
    }
    // Sorting the pairs by first module orders the bars from left to right, whatever the order of
    // zint's rectangle list.
    std::sort(result.bars.begin(), result.bars.end());
    return result;
}

bool paintLabel(QPainter& p, const LabelTexts& texts, int dpi)
{
    const Dots dots{dpi};
    const auto text = [&texts](LabelLine line) { return texts[size_t(line)]; };

    p.save();
    // Shape antialiasing is off so that filled rectangles cover whole dots with no grey edges;
    // text stays smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::black);

    const QRect label(0, 0, dots(LabelWidthMm), dots(LabelHeightMm));
    p.fillRect(label, Qt::white);

    // Frame and grid as filled rectangles of whole dots: crisp on a thermal head.
    const int margin = dots(2.0);
    // Lines are at least one dot wide: 0.3 mm is 3.5, so 4 dots at 300 dpi, and 0.85, so 1 dot at
    // 72 dpi.
    const int line = std::max(1, dots(0.3));
    const QRect inner = label.adjusted(margin, margin, -margin, -margin);
    const auto hLine = [&](int y) { p.fillRect(QRect(inner.left(), y, inner.width(), line), Qt::black); };
    const auto vLine = [&](int x, int top, int bottom) { p.fillRect(QRect(x, top, line, bottom - top), Qt::black); };
    hLine(inner.top());
    // Placing the bottom and right lines at inner.bottom()/right() - line + 1 makes their last dot
    // row or column fall on the inner edge.
    hLine(inner.bottom() - line + 1);
    vLine(inner.left(), inner.top(), inner.bottom() + 1);
    vLine(inner.right() - line + 1, inner.top(), inner.bottom() + 1);

    // The rows take 37.5 mm of the 56 mm inner height, which leaves the space below them for the
    // barcode and the number.
    const double rowsMm[] = {9.5, 8.5, 8.5, 11.0};
    // The left column is 60 mm wide; the right one gets the rest of the 96 mm inner width.
    const int split = inner.left() + dots(60.0);
    int y = inner.top();
    std::vector<QRect> leftCells, rightCells;
    for (double h : rowsMm) {
        const int next = y + dots(h);
        // Each cell begins one line width past the grid line above and to its left, so its text
        // never covers a line.
        leftCells.emplace_back(QPoint(inner.left() + line, y + line), QPoint(split - 1, next - 1));
        rightCells.emplace_back(QPoint(split + line, y + line), QPoint(inner.right() - line, next - 1));
        hLine(next);
        vLine(split, y, next);
        y = next;
    }

    const Cell cells[] = {
        {leftCells[0], QStringLiteral("거래처  CUSTOMER"), text(LabelLine::Customer), 5.0},
        {rightCells[0], QStringLiteral("작업일  DATE"), text(LabelLine::JobDate), 4.4},
        {leftCells[1], QStringLiteral("스타일  STYLE"), text(LabelLine::Style), 4.4},
        {rightCells[1], QStringLiteral("침수  NEEDLES"), text(LabelLine::NeedleCount), 4.4},
        {leftCells[2], QStringLiteral("작업지시  WORK SHEET"), text(LabelLine::WorkSheet), 4.4},
        {rightCells[2], QStringLiteral("조합  COMBO"), text(LabelLine::Combo), 4.4},
        {leftCells[3], QStringLiteral("(가공처) LOT"), text(LabelLine::PassLot), 5.0},
        {rightCells[3], QStringLiteral("중량  WEIGHT"), weightWithUnit(text(LabelLine::Weight)), 8.0},
    };
    for (const Cell& cell : cells)
        drawCell(p, cell, dots);

    // Barcode of the roll number with the number in plain text under it.
    const QString roll = singleLine(text(LabelLine::RollNumber));
    const BarcodeBars code = encodeCode128(roll);
    // Bars start 1.5 mm under the last grid line and stop 0.5 mm plus the number's 4.2 mm strip
    // above the inner bottom edge.
    const int barTop = y + line + dots(1.5);
    const int textHeight = dots(4.2);
    const int barBottom = inner.bottom() - line - dots(0.5) - textHeight;
    if (code.error.isEmpty()) {
        // Narrow bars of 0.33 to 0.38 mm where the room allows, never a
        // fraction of a dot; quiet zones of ten modules either side.
        const int target = std::max(1, int(std::floor(0.38 * dpi / 25.4)));
        const int fit = (inner.width() - 2 * line) / (code.modules + 20);
        const int module = std::max(1, std::min(target, fit));
        // Centring the symbol leaves the unused width on both sides as quiet zone.
        const int x0 = inner.left() + (inner.width() - module * code.modules) / 2;
        for (const auto& [start, width] : code.bars)
            p.fillRect(QRect(x0 + start * module, barTop, width * module, barBottom - barTop), Qt::black);
    }
    const QRect numberBox(inner.left() + dots(2.0), barBottom + dots(0.3), inner.width() - dots(4.0), textHeight);
    drawFitted(p, numberBox, roll, labelFont(true), dots(3.6), dots(2.0), Qt::AlignHCenter);

    p.restore();
    // The number is drawn even when encoding failed; only the return value reports the missing
    // bars.
    return code.error.isEmpty();
}

QImage renderLabel(const LabelTexts& texts, int dpi)
{
    const Dots dots{dpi};
    QImage image(dots(LabelWidthMm), dots(LabelHeightMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    // At 300 dpi this is 11811 dots per metre, stored so the image carries its physical size.
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter p(&image);
    paintLabel(p, texts, dpi);
    p.end();
    return image;
}

QString labelFileName(const QString& rollNumber, const QDateTime& at, const QString& suffix)
{
    QString base;
    // At most 64 characters are kept, and each one outside ASCII letters, digits, '-' and '_'
    // becomes '_'; for example "R/12 3" gives "R_12_3".
    for (const QChar c : rollNumber.left(64)) {
        const bool plain = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || c == QLatin1Char('-') || c == QLatin1Char('_');
        base.append(plain ? c : QLatin1Char('_'));
    }
    if (base.isEmpty())
        base = QStringLiteral("label");
    return base + QLatin1Char('_') + at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QLatin1Char('.') + suffix;
}

DeviceLabelPrinter::DeviceLabelPrinter(DeviceSettings settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock)
{
}

void DeviceLabelPrinter::setText(LabelLine line, const QString& text)
{
    m_texts[size_t(line)] = text;
}

void DeviceLabelPrinter::begin()
{
    // The flag is cleared first, so a throw below leaves the printer not begun.
    m_begun = false;
    switch (m_settings.labelOutput) {
    case LabelOutput::DefaultPrinter:
    case LabelOutput::NamedPrinter: {
        // NamedPrinter with an empty printer name falls back to the default printer.
        const bool named = m_settings.labelOutput == LabelOutput::NamedPrinter && !m_settings.labelPrinter.isEmpty();
        const QPrinterInfo info =
            named ? QPrinterInfo::printerInfo(m_settings.labelPrinter) : QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw PrinterUnavailableError(named ? "The label printer named in knitfloor.ini is not installed."
                                                : "No default printer is installed.");
        m_printerName = info.printerName();
        break;
    }
    case LabelOutput::PdfFolder:
    case LabelOutput::PngFolder: {
        const QString folder = m_settings.labelFolder;
        // mkpath creates any missing folders before the writability check; an empty folder setting
        // fails at once.
        if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
            throw PrinterUnavailableError("The label folder can't be written.");
        break;
    }
    }
    m_begun = true;
}

void DeviceLabelPrinter::print()
{
    if (!m_begun)
        begin();
    // Clearing the flag before printing means each label resolves its output again, even when
    // printing throws.
    m_begun = false;
    if (m_settings.labelOutput == LabelOutput::PdfFolder || m_settings.labelOutput == LabelOutput::PngFolder)
        printToFile();
    else
        printToPrinter();
}

QString DeviceLabelPrinter::lastOutput() const
{
    const bool toFile =
        m_settings.labelOutput == LabelOutput::PdfFolder || m_settings.labelOutput == LabelOutput::PngFolder;
    return toFile ? m_lastFile : m_printerName;
}

void DeviceLabelPrinter::printToPrinter()
{
    // The printer is looked up again by the name begin resolved, since it may have been removed in
    // between.
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printerName);
    if (info.isNull())
        throw PrinterUnavailableError("The label printer is no longer installed.");
    // HighResolution makes printer.resolution() the device's own dpi, which paintLabel uses to
    // place whole dots.
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid())
        throw PrinterUnavailableError("The label printer's information can't be obtained.");
    // Full-page mode puts the origin at the paper's corner, not at the corner of the printable
    // area.
    printer.setFullPage(true);
    printer.setPageLayout(labelPageLayout());
    printer.setDocName(QStringLiteral("Roll ") + singleLine(m_texts[size_t(LabelLine::RollNumber)]));
    QPainter p;
    if (!p.begin(&printer))
        throw LabelPrinterError("The printer did not accept the label.");
    // A roll number that can't be encoded still prints a label, without bars.
    paintLabel(p, m_texts, printer.resolution());
    if (!p.end())
        throw LabelPrinterError("The label could not be sent to the printer.");
}

QString DeviceLabelPrinter::nextFilePath(const QString& suffix) const
{
    const QDir dir(m_settings.labelFolder);
    const QString name = labelFileName(m_texts[size_t(LabelLine::RollNumber)], m_clock.now(), suffix);
    QString path = dir.filePath(name);
    // Two labels of one roll within a millisecond (a reprint) keep both files.
    for (int n = 2; QFileInfo::exists(path); ++n) {
        const QString stem = name.left(name.size() - suffix.size() - 1);
        path = dir.filePath(stem + QLatin1Char('-') + QString::number(n) + QLatin1Char('.') + suffix);
    }
    return path;
}

void DeviceLabelPrinter::printToFile()
{
    const bool pdf = m_settings.labelOutput == LabelOutput::PdfFolder;
    const QString path = nextFilePath(pdf ? QStringLiteral("pdf") : QStringLiteral("png"));
    // Written aside and renamed into place: a reader of the folder never
    // sees half a label.
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit() renames it into place; on a throw before
    // commit the destructor discards the temporary file.
    if (!file.open(QIODevice::WriteOnly))
        throw PrinterUnavailableError("The label file can't be created.");
    if (pdf) {
        QPdfWriter writer(&file);
        writer.setResolution(FileDpi);
        writer.setPageLayout(labelPageLayout());
        writer.setTitle(QStringLiteral("Roll ") + singleLine(m_texts[size_t(LabelLine::RollNumber)]));
        writer.setCreator(QStringLiteral("knitfloor"));
        QPainter p;
        if (!p.begin(&writer))
            throw LabelPrinterError("The PDF label could not be started.");
        paintLabel(p, m_texts, FileDpi);
        // Ending the painter finishes the PDF into the file before commit.
        p.end();
    } else {
        // Converting to grayscale before saving keeps the black-and-white label in one byte per
        // pixel.
        const QImage image = renderLabel(m_texts, FileDpi).convertToFormat(QImage::Format_Grayscale8);
        if (!image.save(&file, "PNG"))
            throw LabelPrinterError("The PNG label could not be written.");
    }
    if (!file.commit())
        throw LabelPrinterError("The label file could not be saved.");
    // m_lastFile changes only after a successful commit, so after a failure lastOutput still names
    // the previous file.
    m_lastFile = path;
}

} // namespace knit
