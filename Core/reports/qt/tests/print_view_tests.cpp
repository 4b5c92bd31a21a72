// The page layout on real paged devices: PDF files written through Qt and
// read back with poppler's tools, the print preview and the page setup.
#include "Core/reports/qt/PrintView.h"
#include "Core/reports/qt/ProgramPrinter.h"
#include "Core/reports/qt/tests/pdf_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Rux::Reports::CPrintView;

// A job whose pages are drawn by a function; remembers the pages asked for.
class FunctionPages : public Rux::Reports::IPrintPages
{
public:
    explicit FunctionPages(std::function<void(int)> draw) : m_draw(std::move(draw)) {}
    void PrintPage(int page) override
    {
        asked.push_back(page);
        if (m_draw)
            m_draw(page);
    }
    std::vector<int> asked;

private:
    std::function<void(int)> m_draw;
};

std::unique_ptr<QPdfWriter> Writer(const std::string& path, int dpi = 300)
{
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(path));
    writer->setResolution(dpi);
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    return writer;
}

const char* const kClock = "12/18/2026 10:00:00";
} // namespace

// The fonts are points x dpi / 72 pixels high, truncated; the margins leave a
// whole number of lines between them and the columns stay in order.
TEST(PrintView, FontsAndMarginsFollowTheDevicesResolution)
{
    struct Case
    {
        int dpi;
        int ten, eight, six;
    };
    for (const Case c : {Case{300, 41, 33, 25}, Case{600, 83, 66, 50}, Case{96, 13, 10, 8}})
    {
        SCOPED_TRACE(c.dpi);
        CPrintView view;
        std::vector<int> sizes;
        FunctionPages pages([&](int) {
            sizes.push_back(view.Painter()->font().pixelSize()); // the normal font is selected
            view.SelectBoldFont();
            sizes.push_back(view.Painter()->font().pixelSize());
            EXPECT_TRUE(view.Painter()->font().bold());
            view.SelectSmallFont(false);
            sizes.push_back(view.Painter()->font().pixelSize());
            view.SelectSmallFont(true);
            sizes.push_back(view.Painter()->font().pixelSize());
            EXPECT_EQ((view.BottomMargin() - view.TopMargin()) % view.LineHeight(), 0);
            EXPECT_LE(view.BottomMargin(), view.PageHeight() - 2 * view.LineHeight());
            EXPECT_GT(view.BottomMargin(), view.PageHeight() - 3 * view.LineHeight());
            EXPECT_EQ(view.TopMargin(), 4 * view.LineHeight());
            EXPECT_EQ(view.Col(1), view.Col(0));
            for (int i = 1; i < 9; i += 2)
                EXPECT_LT(view.Col(i), view.Col(i + 2)) << i;
            EXPECT_EQ(view.Col(9), view.RightMargin());
            EXPECT_THROW(view.Col(10), std::out_of_range);
        });
        view.SetPages(&pages);
        view.SetPageCount(1, true);
        auto writer = Writer(pdf_reader::TempPath("fonts.pdf"), c.dpi);
        ASSERT_EQ(view.Print(*writer), 1);
        EXPECT_EQ(sizes, (std::vector<int>{c.ten, c.ten, c.eight, c.six}));
    }
}

// "Page n of m" with the show-page-count flag, "Page n" without; pages
// beyond the job's last are never asked for, and a job without a fixed count
// prints its first page only.
TEST(PrintView, PagesOfAJobAndTheirHeader)
{
    struct Case
    {
        int count;
        bool show;
        int pages;
        const char* secondPage; // expected on page 2, or none
        const char* notThere;
    };
    const Case cases[] = {
        {3, true, 3, "Page 2 of 3", nullptr},
        {3, false, 3, "Page 2", "of 3"},
        {0, true, 1, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count * 10 + c.show);
        const std::string path = pdf_reader::TempPath("pages.pdf");
        CPrintView view;
        view.SetHeaderClockText([] { return kClock; });
        view.SetFooterTexts("Controller 9.1.2", "Survey Systems");
        FunctionPages pages([&](int page) { view.PrintText("Body of page " + std::to_string(page), 1); });
        view.SetPages(&pages);
        view.SetTitle("Controller", "Demo.db");
        if (c.count > 0)
            view.SetPageCount(c.count, c.show);
        else
        {
            CPrintView fresh; // a view starts with the preset count
            EXPECT_EQ(fresh.PageCount(), CPrintView::kPresetPageCount);
            view.SetPageCount(0, c.show);
            view.SetPageCount(-1, c.show); // a job whose producers found nothing
        }
        {
            auto writer = Writer(path);
            EXPECT_EQ(view.Print(*writer), c.pages);
        }
        std::vector<int> expected;
        for (int i = 1; i <= c.pages; ++i)
            expected.push_back(i);
        EXPECT_EQ(pages.asked, expected);
        EXPECT_EQ(int(pdf_reader::RenderPages(path).size()), c.pages);
        const std::string first = pdf_reader::PageText(path, 1);
        EXPECT_NE(first.find("Controller : Demo.db"), std::string::npos) << first;
        EXPECT_NE(first.find(kClock), std::string::npos) << first;
        EXPECT_NE(first.find("Body of page 1"), std::string::npos) << first;
        EXPECT_NE(first.find("Controller 9.1.2"), std::string::npos) << first;
        EXPECT_NE(first.find("Survey Systems"), std::string::npos) << first;
        if (c.secondPage)
        {
            const std::string second = pdf_reader::PageText(path, 2);
            EXPECT_NE(second.find(c.secondPage), std::string::npos) << second;
            EXPECT_NE(second.find("Body of page 2"), std::string::npos) << second;
            if (c.notThere)
            {
                EXPECT_EQ(second.find(c.notThere), std::string::npos) << second;
            }
        }
    }
}

// The date and time sit between the title and the page number: both when
// they fit, the date alone when only it fits, nothing when neither does.
TEST(PrintView, ALongTitleCrowdsOutTheTimeThenTheDate)
{
    // The room each title leaves, measured on the device of the job.
    int room = 0;
    int dateWidth = 0;
    int stampWidth = 0;
    int charWidth = 0;
    {
        CPrintView probe;
        FunctionPages pages([&](int) {
            room = probe.RightMargin() - probe.LeftMargin() - probe.TextWidth("Page 1") - 4 * probe.Gap();
            dateWidth = probe.TextWidth("12/18/2026");
            stampWidth = probe.TextWidth(kClock);
            charWidth = probe.TextWidth("W");
        });
        probe.SetPages(&pages);
        probe.SetPageCount(1, false);
        auto writer = Writer(pdf_reader::TempPath("probe.pdf"));
        probe.Print(*writer);
    }
    ASSERT_GT(charWidth, 0);
    struct Case
    {
        int titleWidth;
        bool date, time;
    };
    const Case cases[] = {
        {room - stampWidth - charWidth, true, true},
        {room - dateWidth - charWidth, true, false},
        {room - dateWidth + 2 * charWidth, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.titleWidth);
        const std::string path = pdf_reader::TempPath("title.pdf");
        const std::string title(size_t(std::max(1, c.titleWidth / charWidth)), 'W');
        CPrintView view;
        view.SetHeaderClockText([] { return kClock; });
        view.SetTitle(title, {});
        view.SetPageCount(1, false);
        {
            auto writer = Writer(path);
            view.Print(*writer);
        }
        const std::string text = pdf_reader::PageText(path, 1);
        EXPECT_EQ(text.find("12/18/2026") != std::string::npos, c.date) << text;
        EXPECT_EQ(text.find("10:00:00") != std::string::npos, c.time) << text;
    }
}

// The line operations as they read on paper: a label with an empty value has
// no colon, a heading from a string carries its suffix and is repeated as the
// next page's continued heading, a section heading of style 2 is upper case,
// and a job without page content says so.
TEST(PrintView, LineOperationsReadBackFromThePaper)
{
    const std::string path = pdf_reader::TempPath("lines.pdf");
    CPrintView view;
    view.SetHeaderClockText([] { return kClock; });
    FunctionPages pages([&](int page) {
        if (page == 1)
        {
            view.PrintHeadingFromString(1, "Object", 1);
            view.PrintSectionHeading(2, "Settings summary");
            view.PrintLabelValue("Lonely label", "", 3);
            view.PrintLabelValue("Vessel", "Survey One", 3);
            view.PrintLabelValueUnit("Maximum heave", "   2.500", " m", 5);
            view.PrintRowLeft({"", "NR", "UTC TIME", "FIX", ""}, 4, 1, Rux::Reports::kAlignRight, false);
            view.PrintRowRight({"EVENT"}, 1, 0, 0);
        }
    });
    view.SetPages(&pages);
    view.SetPageCount(2, true);
    {
        auto writer = Writer(path);
        ASSERT_EQ(view.Print(*writer), 2);
    }
    const std::string first = pdf_reader::PageText(path, 1);
    EXPECT_NE(first.find("Object Definitions"), std::string::npos) << first;
    EXPECT_NE(first.find("SETTINGS SUMMARY"), std::string::npos) << first;
    const size_t lonely = first.find("Lonely label");
    ASSERT_NE(lonely, std::string::npos);
    EXPECT_EQ(first.substr(lonely, first.find('\n', lonely) - lonely).find(':'), std::string::npos);
    EXPECT_NE(first.find("Survey One"), std::string::npos);
    EXPECT_NE(first.find("2.500 m"), std::string::npos) << first;
    for (const char* cell : {"NR", "UTC TIME", "FIX", "EVENT"})
        EXPECT_NE(first.find(cell), std::string::npos) << cell;
    const std::string second = pdf_reader::PageText(path, 2);
    EXPECT_NE(second.find("Object Definitions (continued)"), std::string::npos) << second;

    CPrintView empty;
    empty.SetPageCount(1, false);
    {
        auto writer = Writer(path);
        empty.Print(*writer);
    }
    EXPECT_NE(pdf_reader::PageText(path, 1).find("NO PRINT DOCUMENT DEFINED"), std::string::npos);
}

// A captured window is the only content of its page, once.
TEST(PrintView, ACapturedWindowFillsItsPageOnce)
{
    QWidget window;
    window.resize(400, 200);
    window.setStyleSheet("background: rgb(200, 0, 0)");
    window.setAutoFillBackground(true);
    window.show();
    CPrintView view;
    ASSERT_TRUE(view.CaptureWindow(&window));
    view.SetPageCount(1, true);
    const std::string path = pdf_reader::TempPath("capture.pdf");
    {
        auto writer = Writer(path);
        ASSERT_EQ(view.Print(*writer), 1);
    }
    EXPECT_FALSE(view.HasCapture());
    const std::vector<QImage> pages = pdf_reader::RenderPages(path);
    ASSERT_EQ(pages.size(), 1u);
    int red = 0;
    for (int y = 0; y < pages[0].height(); ++y)
        for (int x = 0; x < pages[0].width(); ++x)
            red += qRed(pages[0].pixel(x, y)) > 150 && qGreen(pages[0].pixel(x, y)) < 80;
    // The picture is scaled to the page width: 2:1, most of the width.
    EXPECT_GT(red, pages[0].width() * pages[0].width() / 4);
}

// The print preview shows the job's pages: a demonstration job of three.
TEST(PrintView, PrintPreviewShowsTheJobsPages)
{
    Rux::Reports::CProgramPrinter printer;
    printer.SetPrinter(pdf_reader::TempPath("preview.pdf"));
    std::unique_ptr<QPrinter> device = printer.MakePrinter();
    ASSERT_TRUE(device);
    CPrintView view;
    FunctionPages pages([&](int page) { view.PrintText("Preview page " + std::to_string(page), 1); });
    view.SetPages(&pages);
    view.SetPageCount(3, true);
    QPrintPreviewDialog dialog(device.get());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) { view.Print(*target); });
    dialog.show();
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    preview->updatePreview();
    QApplication::processEvents();
    EXPECT_EQ(preview->pageCount(), 3);
    EXPECT_EQ(pages.asked.size() % 3, 0u);
    dialog.close();
}

// The page setup chooses the paper of the next job; a cancelled setup keeps
// the paper; the paper gives the lines a page holds.
TEST(ProgramPrinter, PageSetupChangesThePaperOfTheNextJob)
{
    Rux::Reports::CProgramPrinter printer;
    const std::string path = pdf_reader::TempPath("setup.pdf");
    printer.SetPrinter(path);
    EXPECT_EQ(printer.GetPaperLines(), 58); // A4
    auto choose = [](const char* paper, bool accept) {
        return [paper, accept](QWidget& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, paper, accept] {
                for (QComboBox* combo : dialog.findChildren<QComboBox*>())
                {
                    const int index = combo->findText(paper, Qt::MatchStartsWith);
                    if (index >= 0)
                        combo->setCurrentIndex(index);
                }
                if (accept)
                    static_cast<QDialog&>(dialog).accept();
                else
                    static_cast<QDialog&>(dialog).reject();
            });
            return static_cast<QDialog&>(dialog).exec();
        };
    };
    EXPECT_FALSE(printer.PageSetup(nullptr, choose("Legal", false)));
    EXPECT_EQ(printer.Layout().pageSize().id(), QPageSize::A4);
    ASSERT_TRUE(printer.PageSetup(nullptr, choose("Letter", true)));
    EXPECT_EQ(printer.Layout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.GetPaperLines(), 53);

    std::unique_ptr<QPrinter> device = printer.MakePrinter();
    CPrintView view;
    view.SetPageCount(1, false);
    view.Print(*device);
    device.reset();
    const std::vector<QImage> pages = pdf_reader::RenderPages(path);
    ASSERT_EQ(pages.size(), 1u);
    // Letter at 50 dpi: 8.5 x 11 inches.
    EXPECT_NEAR(pages[0].width(), 425, 2);
    EXPECT_NEAR(pages[0].height(), 550, 2);

    printer.SetPrinterLandscape(true);
    EXPECT_EQ(printer.GetPaperLines(), 38);
}

// Lines a page holds, from the lines between its margins.
TEST(PrintView, PageLinesOfCommonPapers)
{
    const std::pair<int, int> cases[] = {{40, 35}, {41, 38}, {44, 38}, {45, 40}, {56, 53}, {59, 53},
                                         {60, 55}, {61, 58}, {64, 58}, {76, 73}, {79, 73}, {80, 75}};
    for (const auto& [lines, expected] : cases)
        EXPECT_EQ(CPrintView::PageLinesFor(lines), expected) << lines;
}
