/*
 * Lays out and paints report pages on a paged device. Print opens a painter, lets OnBeginPrinting
 * derive fonts, line height, margins and the column table from the device, and then runs OnPrint
 * once per page. A page body comes from a captured window, the attached page producer or a
 * placeholder, and the header and footer are drawn after it. Producers call the Print helpers,
 * which share the current y position and the columns, so these hold usable values only once
 * OnBeginPrinting has measured the device. Fonts and pens are kept on two stacks, where a Select
 * call is undone by a Restore call.
 */
#include "Core/reports/qt/PrintView.h"

#include "libraries/core/VersionInfo.h"
#include "platform/win32/LocaleService.h"
#include "platform/win32/SystemTime.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Rux::Reports
{
namespace
{
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string TrimRight(std::string text)
{
    // isspace and toupper are undefined for negative values, so the helpers here pass each byte
    // through unsigned char.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

std::string TrimLeft(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return text.substr(i);
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The sample value whose width separates a column from its value column.
constexpr const char* kSampleValue = "000;00;00.000";
} // namespace

std::string CurrentUtcDateTimeText()
{
    // One clock reading feeds both parts, so date and time cannot fall on different sides of
    // midnight.
    SYSTEMTIME now{};
    GetSystemTime(&now);
    const auto locale = GetLocaleService();
    return locale->FormatDate(now, DATE_SHORTDATE) + " " + locale->FormatTime(now);
}

CPrintView::CPrintView() = default;

CPrintView::~CPrintView() = default;

int CPrintView::SetPageCount(int count, bool showPageCount)
{
    m_showPageCount = showPageCount;
    // Zero leaves the count alone, so a caller can change the flag or just read the current count.
    if (count != 0)
        m_pageCount = count;
    return m_pageCount;
}

const std::string& CPrintView::SetTitle(const std::string& title, const std::string& text)
{
    m_title = title.empty() ? QApplication::applicationName().toStdString() : title;
    if (!text.empty())
        m_title += " : " + text;
    return m_title;
}

void CPrintView::SetFooterTexts(const std::string& product, const std::string& company)
{
    m_product = product;
    m_company = company;
    // The texts count only as a pair: if either is empty, both footer sides come from the version
    // information.
    m_footerGiven = !product.empty() && !company.empty();
}

std::string CPrintView::FooterProduct() const
{
    if (m_footerGiven)
        return m_product;
    CFileVersion version;
    // The version as the About box gives it.
    return std::string(version.GetProductName()) + " " + std::string(version.GetProductVersion()) + " (Build " +
           std::string(version.GetFileVersion()) + ")";
}

std::string CPrintView::FooterCompany() const
{
    if (m_footerGiven)
        return m_company;
    CFileVersion version;
    return std::string(version.GetCompanyName());
}

int CPrintView::Col(int index) const
{
    if (index < 0 || index >= kColumns)
        throw std::out_of_range("print view column");
    return m_col[size_t(index)];
}

// Pages count from 1 and the list grows on demand. Setting page 3 on an empty list creates three
// entries, and the empty ones for pages 1 and 2 print no heading.
void CPrintView::SetContinuedHeading(int page, const std::string& heading)
{
    if (page < 1)
        return;
    if (m_continued.size() < size_t(page))
        m_continued.resize(size_t(page));
    m_continued[size_t(page - 1)] = heading;
}

std::string CPrintView::ContinuedHeading(int page) const
{
    return page >= 1 && size_t(page) <= m_continued.size() ? m_continued[size_t(page - 1)] : std::string();
}

// Normally keeps 5 lines back, but fewer or more in some ranges: 50 gives 45, 42 gives 38, 57
// gives 53, 62 gives 58 and 78 gives 73. The bounds are exact, so 40 and 60 take the general rule
// and give 35 and 55. An n below 5 gives a negative result.
int CPrintView::PageLinesFor(int n)
{
    if (n > 40 && n <= 44)
        return 38;
    if (n > 60 && n <= 64)
        return 58;
    if (n >= 56 && n < 60)
        return 53;
    if (n >= 76 && n < 80)
        return 73;
    return n - 5;
}

int CPrintView::GetPageLines() const
{
    return m_lineHeight > 0 ? PageLinesFor((m_bottom - m_top) / m_lineHeight) : 0;
}

bool CPrintView::CaptureWindow(QWidget* window)
{
    // The old picture is dropped first, so a failed capture cannot leave an earlier one to be
    // printed.
    m_capture = QImage();
    QWidget* target = window ? window : QApplication::activeWindow();
    if (!target)
        return false;
    m_capture = target->grab().toImage();
    return !m_capture.isNull();
}

// Returns the number of pages printed, or -1 when the painter cannot start on the device. A
// failing page change ends the job early, and the pages done so far are still counted.
int CPrintView::Print(QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return -1;
    m_painter = &painter;
    OnBeginPrinting(device);
    int printed = 0;
    // Page 1 is always printed; beyond it the job's last page ends the job.
    for (m_page = 1; m_page == 1 || m_page <= m_lastPage; ++m_page)
    {
        // Beginning the painter already opened the first page, so a new one is requested only from
        // page 2 on.
        if (m_page > 1 && !device.newPage())
            break;
        OnPrint();
        ++printed;
    }
    OnEndPrinting();
    painter.end();
    // The painter is local to this call. Clearing the pointer makes later drawing calls do nothing
    // and TextWidth return 0.
    m_painter = nullptr;
    m_page = 0;
    return printed;
}

void CPrintView::OnBeginPrinting(QPagedPaintDevice& device)
{
    m_printing = true;
    m_pageWidth = device.width();
    m_pageHeight = device.height();
    const int dpi = device.logicalDpiY();
    const int points[kFontCount] = {10, 10, 8, 6};
    for (int i = 0; i < kFontCount; ++i)
    {
        QFont font(QStringLiteral("Arial"));
        // Points become device pixels: 10 points at 300 dpi give 3000 / 72 = 41. The minimum of 1
        // is there because QFont does not accept a pixel size of zero.
        font.setPixelSize(std::max(1, points[i] * dpi / 72));
        font.setBold(i == kBold);
        font.setStyleStrategy(QFont::PreferDefault);
        m_fonts[size_t(i)] = font;
    }
    // The line height and the column widths are all measured with the bold font, whichever font a
    // row is later printed in.
    SelectBoldFont();
    const QFontMetrics metrics(m_fonts[kBold], &device);
    m_lineHeight = std::max(1, metrics.height() + std::max(0, metrics.leading()));
    const int average = std::max(1, metrics.averageCharWidth());
    m_gap = 4 * average;
    m_left = 8 * average;
    m_top = 4 * m_lineHeight;
    m_right = m_pageWidth - 8 * average;
    const int printable = m_pageHeight - 2 * m_lineHeight - m_top;
    // Trims the body to whole lines. With a page height of 3000 and a line height of 47, the top
    // is 188 and 2718 units are printable; the remainder of 39 moves the bottom up to 2867, which
    // leaves exactly 57 lines.
    m_bottom = m_pageHeight - 2 * m_lineHeight - (printable > 0 ? printable % m_lineHeight : 0);

    // The indent text is a single blank, which counts as empty: col[1] = col[0].
    m_col[0] = m_left;
    m_col[9] = m_right;
    m_col[1] = m_col[0];
    // The gap is added so that both halves come out equally wide. With left 100, right 900 and gap
    // 40, column 5 starts at 520, so the halves span 100 to 480 and 520 to 900. Columns 3 and 7
    // split these the same way, at 310 and 730.
    m_col[5] = (m_col[9] + m_gap + m_col[1]) / 2;
    m_col[3] = (m_col[5] + m_col[1]) / 2;
    m_col[7] = (m_col[9] + m_col[5] + m_gap) / 2;
    const int sample = metrics.horizontalAdvance(QString::fromLatin1(kSampleValue));
    // Each even column lies one sample width right of its odd neighbour: values are right-aligned
    // against it and units start there.
    for (int i : {1, 3, 5, 7})
        m_col[size_t(i + 1)] = m_col[size_t(i)] + sample;
    RestoreFont();
    // Counting must wait until here, because the producer lays its pages out with the line height
    // and columns set above.
    if (m_pages)
    {
        // A count that depends on the layout, laid out once without drawing.
        const int pages = m_pages->CountPages();
        // Drawing is switched back on whatever state the count left; with m_dry set, the pages
        // would come out without body text or lines.
        m_dry = false;
        if (pages > 0)
            m_pageCount = pages;
    }
    // With no known count this is 0, and Print still prints page 1.
    m_lastPage = m_pageCount > 0 ? m_pageCount : 0;
}

void CPrintView::OnPrint()
{
    SelectThinPen();
    SelectNormalFont();
    m_y = m_top;
    // A captured window takes precedence over the producer.
    if (!m_capture.isNull())
        DrawCapturedImage();
    else if (m_pages)
        m_pages->PrintPage(m_page);
    else
    {
        PrintText("NO PRINT DOCUMENT DEFINED", 1);
        PrintRule();
    }
    // A producer may leave fonts and pens selected; the header starts clean.
    while (!m_savedFonts.empty())
        RestoreFont();
    // These loops need m_painter to be set, since the Restore methods pop nothing without it. They
    // also undo the two selections made at the start of the page.
    while (!m_savedPens.empty())
        RestorePen();
    DrawPageHeader();
    DrawPageFooter();
}

void CPrintView::OnEndPrinting()
{
    m_printing = false;
    // The painter is about to end, so leftover entries are discarded instead of restored; they
    // must not reach the next job.
    m_savedFonts.clear();
    m_savedPens.clear();
}

void CPrintView::DrawPageHeader()
{
    SelectNormalFont();
    SelectThinPen();
    if (m_title.empty())
        SetTitle({}, {});
    const int top = 2 * m_lineHeight;
    const QFontMetrics metrics = m_painter->fontMetrics();
    const QString title = Q(m_title);
    const QString page = m_showPageCount ? QStringLiteral("Page %1 of %2").arg(m_page).arg(m_lastPage)
                                         : QStringLiteral("Page %1").arg(m_page);
    const int width = m_right - m_left;
    m_painter->drawText(QRect(m_left, top, width, m_lineHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        title);
    m_painter->drawText(QRect(m_left, top, width, m_lineHeight), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                        page);
    DrawLine(m_left, m_right, 3 * m_lineHeight);

    // The date and time between the title and the page number, when they fit.
    const int from = m_left + metrics.horizontalAdvance(title) + 2 * m_gap;
    const int to = m_right - metrics.horizontalAdvance(page) - 2 * m_gap;
    const std::string stamp = m_clockText ? m_clockText() : CurrentUtcDateTimeText();
    QString text = Q(stamp);
    if (metrics.horizontalAdvance(text) > to - from)
        text = Q(stamp.substr(0, stamp.find(' ')));
    if (metrics.horizontalAdvance(text) <= to - from)
        m_painter->drawText(QRect(from, top, to - from, m_lineHeight),
                            Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);

    const std::string continued = ContinuedHeading(m_page);
    if (!continued.empty())
    {
        m_y = m_top - (5 * m_lineHeight) / 2;
        // Code 10 adds only the "(continued)" suffix; the stored heading already carries its
        // definition or information word.
        PrintSectionHeading(0, continued, 10);
    }
    RestorePen();
    RestoreFont();
}

void CPrintView::DrawPageFooter()
{
    SelectNormalFont();
    SelectThinPen();
    DrawLine(m_left, m_right, m_bottom);
    // The band is 1.2 lines high and its text sits at the bottom, which keeps the text clear of
    // the rule.
    const QRect band(m_left, m_bottom, m_right - m_left, (12 * m_lineHeight) / 10);
    m_painter->drawText(band, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, Q(FooterProduct()));
    m_painter->drawText(band, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine, Q(FooterCompany()));
    RestorePen();
    RestoreFont();
}

void CPrintView::DrawCapturedImage()
{
    const int x = m_left;
    const int y = m_top + 2 * m_lineHeight;
    const double height = std::max(1, m_bottom - y);
    const double width = std::max(1, m_right - m_left);
    // The smaller ratio makes the picture fit both ways without distortion; a small window is
    // enlarged.
    const double scale = std::min(height / m_capture.height(), width / m_capture.width());
    m_painter->drawImage(QRectF(x, y, m_capture.width() * scale, m_capture.height() * scale), m_capture);
    // Releasing the picture limits it to one page, after which OnPrint turns to the producer
    // again.
    m_capture = QImage();
}

// Never moves the y position, so callers can place several cells on a row before advancing. A cell
// without width is skipped silently.
void CPrintView::DrawCell(int x0, int x1, int y, const std::string& text, int align)
{
    if (!m_painter || m_dry || x1 <= x0 || text.empty())
        return;
    // drawText clips to the cell unless told otherwise, and knows no prefixes
    // unless told; the text stays on one line.
    m_painter->drawText(QRect(x0, y, x1 - x0, m_lineHeight), align | Qt::AlignTop | Qt::TextSingleLine, Q(text));
}

void CPrintView::DrawLine(int x0, int x1, int y)
{
    if (m_painter && !m_dry)
        m_painter->drawLine(x0, y, x1, y);
}

// Measures with the font selected at the moment, so select the font the text will be printed in
// first.
int CPrintView::TextWidth(const std::string& text) const
{
    return m_painter ? m_painter->fontMetrics().horizontalAdvance(Q(text)) : 0;
}

// Style 0 prints in the normal font, other styles in bold, and style 2 adds capitals and thick
// lines. One pen and one font are pushed and popped, so the caller's selection survives.
void CPrintView::PrintSectionHeading(int style, const std::string& text, int suffixCode)
{
    m_y += m_lineHeight / 2;
    if (style == 2)
        SelectThickPen();
    else
        SelectThinPen();
    if (style == 0)
        SelectNormalFont();
    else
        SelectBoldFont();
    std::string heading = style == 2 ? Upper(text) : text;
    if (suffixCode > 9)
        heading += " (continued)";
    DrawCell(m_col[1], m_col[9], m_y, heading, kAlignLeft);
    AdvanceLines(1);
    DrawLine(m_col[0], m_col[9], m_y);
    m_y += m_lineHeight / 2;
    RestoreFont();
    RestorePen();
}

// The units digit of the code picks the word and a code above 9 marks a continuation: 1 gives "
// Definitions", 11 gives " Definitions (continued)".
void CPrintView::PrintHeadingFromString(int style, const std::string& text, int suffixCode)
{
    std::string heading = text;
    switch (suffixCode % 10)
    {
    case 1: heading += " Definitions"; break;
    case 2: heading += " Definition"; break;
    case 3: heading += " Information"; break;
    default: break;
    }
    // Stored for the next page in case the section runs over. A later heading on the same page
    // replaces it, so the last section started is the one continued.
    SetContinuedHeading(m_page + 1, heading);
    PrintSectionHeading(style, heading, suffixCode);
}

void CPrintView::PrintRule(bool thick)
{
    if (thick)
        SelectThickPen();
    DrawLine(m_col[0], m_col[9], m_y);
    if (thick)
        RestorePen();
    m_y += m_lineHeight / 2;
}

// A column outside 1 to 8 prints nothing but still advances, which makes it usable as a blank
// line.
void CPrintView::PrintText(const std::string& text, int column, bool advance)
{
    if (column >= 1 && column <= 8)
        DrawCell(m_col[size_t(column)], m_col[9], m_y, text, kAlignLeft);
    if (advance)
        AdvanceLines(1);
}

void CPrintView::PrintLabelValue(const std::string& label, const std::string& value, int column, bool advance)
{
    // Only these columns leave room for a label to their left; with others the row stays blank but
    // still advances.
    if (column == 3 || column == 5 || column == 7)
    {
        const int at = m_col[size_t(column)];
        DrawCell(m_col[1], at - m_gap, m_y, label, kAlignLeft);
        // An empty value drops the colon too, whereas PrintLabelValueUnit prints its colon
        // regardless.
        if (!value.empty())
        {
            DrawCell(at - m_gap, at, m_y, ": ", kAlignCenter);
            DrawCell(at, m_col[9], m_y, value, kAlignLeft);
        }
    }
    if (advance)
        AdvanceLines(1);
}

void CPrintView::PrintLabelValueUnit(const std::string& label, const std::string& value, const std::string& unit,
                                     int column, bool advance)
{
    if (column == 3 || column == 5 || column == 7)
    {
        const int at = m_col[size_t(column)];
        DrawCell(m_col[1], at - m_gap, m_y, label, kAlignLeft);
        DrawCell(at - m_gap, at, m_y, ": ", kAlignCenter);
        // Trailing blanks would push the digits away from the right edge and break their alignment
        // between rows. The unit is likewise reduced to a single leading blank.
        DrawCell(at, m_col[size_t(column + 1)], m_y, TrimRight(value), kAlignRight);
        const std::string trimmed = TrimLeft(unit);
        if (!trimmed.empty())
            DrawCell(m_col[size_t(column + 1)], m_col[9], m_y, " " + trimmed, kAlignLeft);
    }
    if (advance)
        AdvanceLines(1);
}

void CPrintView::PrintRightLabelValue(const std::string& label, const std::string& value, int column, bool advance)
{
    // The value itself occupies column 7, so a label asked for there moves to column 5.
    if (column == 7)
        column = 5;
    if (column == 1 || column == 3 || column == 5)
    {
        DrawCell(m_col[size_t(column)], m_col[7] - m_gap, m_y, label, kAlignLeft);
        DrawCell(m_col[7] - m_gap, m_col[7], m_y, ": ", kAlignCenter);
        DrawCell(m_col[7], m_col[9], m_y, value, kAlignLeft);
    }
    if (advance)
        AdvanceLines(1);
}

void CPrintView::PrintRightLabelValueUnit(const std::string& label, const std::string& value, const std::string& unit,
                                          int column, bool advance)
{
    if (column == 7)
        column = 5;
    if (column == 1 || column == 3 || column == 5)
    {
        DrawCell(m_col[size_t(column)], m_col[7] - m_gap, m_y, label, kAlignLeft);
        DrawCell(m_col[7] - m_gap, m_col[7], m_y, ": ", kAlignCenter);
        DrawCell(m_col[7], m_col[8], m_y, TrimRight(value), kAlignRight);
        // The unit is printed as given, so a separating blank has to come from the caller.
        DrawCell(m_col[8], m_col[9], m_y, unit, kAlignLeft);
    }
    if (advance)
        AdvanceLines(1);
}

void CPrintView::PrintRowLeft(const std::vector<std::string>& texts, int cells, int lastCell, int align, bool advance)
{
    // While columns 0 and 1 coincide this cell has no width, so texts[0] is not drawn and the
    // visible cells begin with texts[1].
    if (!texts.empty())
        DrawCell(m_col[0], m_col[1] - m_gap, m_y, texts[0], kAlignLeft);
    if (cells > 0)
    {
        const int from = m_col[1];
        const int cell = (m_col[5] - m_gap - from) / cells;
        const int half = cell / 2;
        for (int i = 1; i <= cells && size_t(i) < texts.size(); ++i)
        {
            int x0 = from + (i - 1) * cell;
            int x1 = from + i * cell;
            // Shifts the inner borders of the first lastCell cells left, shrinking the first one
            // for the benefit of the others. With cells of 100 and lastCell 3, the borders 100 and
            // 200 move to 50 and 175 while 300 stays. Neighbours still meet, and requiring more
            // than 1 avoids a division by zero.
            if (lastCell > 1 && i <= lastCell)
            {
                if (i >= 2)
                    x0 -= (lastCell - i + 1) * half / (lastCell - 1);
                if (i < lastCell)
                    x1 -= (lastCell - i) * half / (lastCell - 1);
            }
            DrawCell(x0, x1, m_y, texts[size_t(i)], i > lastCell ? align : kAlignLeft);
        }
    }
    if (advance)
        AdvanceLines(1);
}

void CPrintView::PrintRowRight(const std::vector<std::string>& texts, int cells, int split, int align, bool advance)
{
    if (cells > 0)
    {
        const int from = m_col[5];
        const int cell = (m_col[9] - from) / cells;
        const int half = cell / 2;
        for (int i = 1; i <= cells && size_t(i) <= texts.size(); ++i)
        {
            // Unlike in PrintRowLeft, the first cell takes texts[0].
            const std::string& text = texts[size_t(i - 1)];
            if (text.empty())
                continue;
            int x0 = from + (i - 1) * cell;
            int x1 = from + i * cell;
            if (i == split - 1)
                x1 += half;
            if (i == split)
                x0 -= half;
            DrawCell(x0, x1, m_y, text, i > split ? align : kAlignLeft);
        }
    }
    if (advance)
        AdvanceLines(1);
}

void CPrintView::SelectThinPen()
{
    SelectPen(QPen(Qt::black, 1));
}

void CPrintView::SelectThickPen()
{
    SelectPen(QPen(Qt::black, 2));
}

// Saves the current pen so that one RestorePen call brings it back; selections therefore nest.
void CPrintView::SelectPen(const QPen& pen)
{
    if (!m_painter)
        return;
    m_savedPens.push_back(m_painter->pen());
    m_painter->setPen(pen);
}

void CPrintView::RestorePen()
{
    if (!m_painter || m_savedPens.empty())
        return;
    m_painter->setPen(m_savedPens.back());
    m_savedPens.pop_back();
}

// Fonts have a stack of their own, so font and pen selections may be restored in either order.
void CPrintView::SelectFont(const QFont& font)
{
    if (!m_painter)
        return;
    m_savedFonts.push_back(m_painter->font());
    m_painter->setFont(font);
}

void CPrintView::RestoreFont()
{
    // A surplus restore is ignored and leaves the current font in place.
    if (!m_painter || m_savedFonts.empty())
        return;
    m_painter->setFont(m_savedFonts.back());
    m_savedFonts.pop_back();
}
} // namespace Rux::Reports
