// Desktop printing: the program's windows and the caption lines on one
// landscape page, read back with poppler's tools.
#include "Core/reports/qt/PrintDesktop.h"
#include "Core/reports/qt/PrintView.h"
#include "Core/reports/qt/ProgramPrinter.h"
#include "Core/reports/qt/tests/pdf_reader.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Clock.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using Rux::Reports::CPrintDesktop;

// The lowest row of the page that holds the desktop's red.
int LowestRedRow(const QImage& page)
{
    int lowest = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qRed(page.pixel(x, y)) > 150 && qGreen(page.pixel(x, y)) < 80)
                lowest = y;
    return lowest;
}
} // namespace

// 4 mm of the device's height, or 30 units when it reports none.
TEST(PrintDesktop, TextIsFourMillimetresHigh)
{
    EXPECT_EQ(CPrintDesktop::TextHeight(2480, 210), 47);
    EXPECT_EQ(CPrintDesktop::TextHeight(2480, 0), 30);
}

// More caption lines shrink the picture so that they fit under it on the
// same page; every line is printed.
TEST(PrintDesktop, MoreLinesShrinkThePicture)
{
    QImage desktop(1600, 1200, QImage::Format_RGB32);
    desktop.fill(QColor(220, 0, 0));
    int previous = 0;
    for (int count : {2, 8})
    {
        SCOPED_TRACE(count);
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i)
            lines.push_back("Caption line " + std::to_string(i));
        const std::string path = pdf_reader::TempPath("lines.pdf");
        {
            QPdfWriter writer(QString::fromStdString(path));
            writer.setResolution(300);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
            ASSERT_TRUE(CPrintDesktop::PrintImage(writer, desktop, lines));
        }
        const std::vector<QImage> pages = pdf_reader::RenderPages(path);
        ASSERT_EQ(pages.size(), 1u);
        const int bottom = LowestRedRow(pages[0]);
        ASSERT_GT(bottom, 0);
        if (previous)
        {
            EXPECT_LT(bottom, previous);
        }
        previous = bottom;
        // 4 mm a line at 50 dpi is about 8 pixels; the last line ends inside the page.
        EXPECT_LE(bottom + (count + 1) * 8, pages[0].height() + 2);
        const std::string text = pdf_reader::PageText(path, 1);
        for (const std::string& line : lines)
            EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

// On the program's printer (a PDF file here) the desktop print is one
// landscape page with the program's window and both caption lines; the next
// job of the program is portrait again.
TEST(PrintDesktop, LandscapeForItsOwnJobOnly)
{
    const std::string path = pdf_reader::TempPath("desktop.pdf");
    CRUXRegistry("Controller", 2, 1).WriteString(Rux::Reports::kPrinterSetting, CString(path.c_str()));
    Rux::platform::ManualClockService clock(std::chrono::system_clock::time_point(std::chrono::seconds(1766052000)));
    Rux::platform::ScopedClockService useClock(clock);

    QWidget window;
    window.setGeometry(100, 100, 640, 480);
    window.setStyleSheet("background: rgb(220, 0, 0)");
    window.setAutoFillBackground(true);
    window.show();
    const std::vector<std::string> lines = Rux::Reports::DesktopCaptionLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Dorvu Screen Capture");
    EXPECT_EQ(lines[1], "UTC Date/Time: 12/18/25 10:00:00") << "the C locale's short date and time";

    CPrintDesktop printer;
    ASSERT_TRUE(printer.PrintDesktop(lines));
    std::vector<QImage> pages = pdf_reader::RenderPages(path);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].width(), pages[0].height());
    EXPECT_GT(LowestRedRow(pages[0]), 0) << "the window is in the picture";
    const std::string text = pdf_reader::PageText(path, 1);
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_FALSE(Rux::Reports::CProgramPrinter::Instance().IsPrinterLandscape());

    // The next job of the program, a report, keeps the defaults' portrait;
    // it goes to a file of its own beside the desktop print.
    std::unique_ptr<QPrinter> next = Rux::Reports::CProgramPrinter::Instance().MakePrinter();
    ASSERT_TRUE(next);
    const std::string nextPath = next->outputFileName().toStdString();
    EXPECT_NE(nextPath, path);
    Rux::Reports::CPrintView view;
    view.SetPageCount(1, false);
    view.Print(*next);
    next.reset();
    EXPECT_EQ(pdf_reader::RenderPages(path).size(), 1u);
    pages = pdf_reader::RenderPages(nextPath);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LT(pages[0].width(), pages[0].height());
}

// Without a printer nothing is printed and the answer is false.
TEST(PrintDesktop, NoPrinterPrintsNothing)
{
    CRUXRegistry("Controller", 2, 1).WriteString(Rux::Reports::kPrinterSetting, "No Such Printer");
    EXPECT_FALSE(CPrintDesktop().PrintDesktop({"Dorvu Screen Capture"}));
    Rux::Reports::CProgramPrinter::Instance().SetPrinter({});
}
