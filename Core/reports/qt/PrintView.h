#pragma once
// The one page layout of every printed report: a hidden view that runs a print
// job on any paged device (a printer, the print preview, a PDF file), gives
// every page the same header (title, UTC date and time, "Page n of m") and
// footer (product and company), and offers line-oriented drawing operations on
// a grid of ten column positions col[0] .. col[9]. The page content comes from
// the job's owner, called once per page with the current y at the top margin.
//
// Sizes follow the device: the fonts are set by pixel size (points x dpi / 72,
// truncated), so a 300-dpi page gets 41-pixel 10-point fonts whatever font the
// system substitutes for the one asked for; the bottom margin leaves a whole
// number of lines between the margins.
#include "Core/reports/PrintPages.h"

#include <QFont>
#include <QImage>
#include <QPen>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace Rux::Reports
{
// Text alignment flags of the table rows (Qt::Alignment values).
enum eCellAlign : int
{
    kAlignLeft = 0x0001,
    kAlignRight = 0x0002,
    kAlignCenter = 0x0004,
};

class CPrintView
{
public:
    static constexpr int kColumns = 10;
    // A page count preset for a job whose owner never fixed one.
    static constexpr int kPresetPageCount = 256;

    CPrintView();
    ~CPrintView();
    CPrintView(const CPrintView&) = delete;
    CPrintView& operator=(const CPrintView&) = delete;

    // --- Owner side ---------------------------------------------------------
    // The page content (not owned). Without one a page says so.
    void SetPages(IPrintPages* pages) { m_pages = pages; }
    // Sets the show-page-count flag; a count of 0 leaves the page count as it
    // is. Returns the page count.
    int SetPageCount(int count, bool showPageCount);
    int PageCount() const { return m_pageCount; }
    bool ShowPageCount() const { return m_showPageCount; }
    // The title: the given one, or the application's name when empty; a
    // non-empty text is appended after " : ". Returns the title.
    const std::string& SetTitle(const std::string& title, const std::string& text);
    const std::string& Title() const { return m_title; }
    // Footer texts given explicitly (both, or the version resource's are used).
    void SetFooterTexts(const std::string& product, const std::string& company);

    // Runs the job on the device: pages 1 to the job's last page. Returns the
    // number of pages printed, -1 when painting on the device cannot start.
    int Print(QPagedPaintDevice& device);
    bool IsPrinting() const { return m_printing; }
    // The page being printed (1-based), 0 outside a job.
    int CurrentPage() const { return m_page; }

    // Keeps a picture of the window (or of the application's active window)
    // and prints it as the only content of the next job's page. True when
    // captured.
    bool CaptureWindow(QWidget* window);
    bool HasCapture() const { return !m_capture.isNull(); }

    // --- Layout (valid while printing) ---------------------------------------
    int Col(int index) const; // throws std::out_of_range outside 0..9
    int Y() const { return m_y; }
    void SetY(int y) { m_y = y; }
    int LineHeight() const { return m_lineHeight; }
    int Gap() const { return m_gap; }
    int TopMargin() const { return m_top; }
    int BottomMargin() const { return m_bottom; }
    int LeftMargin() const { return m_left; }
    int RightMargin() const { return m_right; }
    int PageWidth() const { return m_pageWidth; }
    int PageHeight() const { return m_pageHeight; }
    const QFont& NormalFont() const { return m_fonts[kNormal]; }
    QPainter* Painter() const { return m_painter; }

    // --- Drawing operations (each text single-line, clipped to its cell) ----
    void PrintSectionHeading(int style, const std::string& text, int suffixCode = 0);
    // The heading with " Definitions" (code % 10 == 1), " Definition" (2) or
    // " Information" (3) appended; it is also the next page's continued heading.
    void PrintHeadingFromString(int style, const std::string& text, int suffixCode);
    void PrintRule(bool thick = false);
    void PrintText(const std::string& text, int column, bool advance = true);
    void PrintLabelValue(const std::string& label, const std::string& value, int column, bool advance = true);
    void PrintLabelValueUnit(const std::string& label, const std::string& value, const std::string& unit, int column,
                             bool advance = true);
    void PrintRightLabelValue(const std::string& label, const std::string& value, int column, bool advance = true);
    void PrintRightLabelValueUnit(const std::string& label, const std::string& value, const std::string& unit,
                                  int column, bool advance = true);
    void PrintRowLeft(const std::vector<std::string>& texts, int cells, int lastCell, int align, bool advance = true);
    void PrintRowRight(const std::vector<std::string>& texts, int cells, int split, int align, bool advance = true);
    void AdvanceLines(int count) { m_y += count * m_lineHeight; }
    int RemainingLines() const { return m_lineHeight > 0 ? (m_bottom - m_y) / m_lineHeight - 2 : 0; }
    // The width of a text in the current font.
    int TextWidth(const std::string& text) const;

    void SelectThinPen();
    void SelectThickPen();
    void SelectPen(const QPen& pen);
    void RestorePen();
    void SelectNormalFont() { SelectFont(m_fonts[kNormal]); }
    void SelectBoldFont() { SelectFont(m_fonts[kBold]); }
    void SelectSmallFont(bool smallest) { SelectFont(m_fonts[smallest ? kSix : kEight]); }
    void SelectFont(const QFont& font);
    void RestoreFont();

    // The continued heading a page starts with (empty by default); the list
    // grows with the pages it is set for.
    void SetContinuedHeading(int page, const std::string& heading);
    std::string ContinuedHeading(int page) const;

    // Lines a page of the program's paper holds: n lines between the margins
    // gives 38 for 40 < n <= 44, 58 for 60 < n <= 64, 53 for 56 <= n < 60,
    // 73 for 76 <= n < 80, else n - 5.
    int GetPageLines() const;
    static int PageLinesFor(int lines);

    // While set, the drawing operations only move y: a producer counts its
    // pages by laying them out once without drawing.
    void SetDryRun(bool dry) { m_dry = dry; }
    bool IsDryRun() const { return m_dry; }

    // The date and time the header shows; the injectable clock by default.
    void SetHeaderClockText(std::function<std::string()> text) { m_clockText = std::move(text); }

private:
    enum eFont
    {
        kNormal,
        kBold,
        kEight,
        kSix,
        kFontCount
    };
    void OnBeginPrinting(QPagedPaintDevice& device);
    void OnPrint();
    void OnEndPrinting();
    void DrawPageHeader();
    void DrawPageFooter();
    void DrawCapturedImage();
    void DrawCell(int x0, int x1, int y, const std::string& text, int align);
    void DrawLine(int x0, int x1, int y);
    std::string FooterProduct() const;
    std::string FooterCompany() const;

    IPrintPages* m_pages = nullptr;
    QPainter* m_painter = nullptr;
    std::array<int, kColumns> m_col{};
    std::vector<std::string> m_continued;
    int m_pageCount = kPresetPageCount;
    int m_lastPage = 0;
    int m_page = 0;
    int m_y = 0;
    int m_lineHeight = 0;
    int m_gap = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    std::string m_title;
    std::string m_product;
    std::string m_company;
    bool m_footerGiven = false;
    std::array<QFont, kFontCount> m_fonts;
    std::vector<QFont> m_savedFonts;
    std::vector<QPen> m_savedPens;
    QImage m_capture;
    bool m_printing = false;
    bool m_showPageCount = false;
    bool m_dry = false;
    std::function<std::string()> m_clockText;
};

// The UTC date (the locale's short date) and time of the clock service,
// joined by a blank.
std::string CurrentUtcDateTimeText();
} // namespace Rux::Reports
