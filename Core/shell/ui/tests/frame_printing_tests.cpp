// The frame's printing commands on the program's printer (a PDF file here):
// the page setup chooses the paper of the next job, and Print Desktop prints
// the frame with its two caption lines on one landscape page of that paper.
#include "Core/app/tests/doc_access.h"
#include "Core/reports/qt/tests/pdf_reader.h"
#include "Core/shell/ui/FramePrinting.h"
#include "Core/shell/ui/MainFrame.h"
#include "libraries/core/RUXRegistry.h"

#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
namespace Cmd = Rux::Shell::Cmd;

// The page setup answered with a paper, as an operator chooses it.
int ChooseLetter(QWidget& dialog)
{
    QTimer::singleShot(0, &dialog, [&dialog] {
        for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        {
            const int index = combo->findText("Letter", Qt::MatchStartsWith);
            if (index >= 0)
                combo->setCurrentIndex(index);
        }
        static_cast<QDialog&>(dialog).accept();
    });
    return static_cast<QDialog&>(dialog).exec();
}
} // namespace

TEST(FramePrinting, PageSetupChoosesThePaperOfTheNextDesktopPrint)
{
    const std::string pdf = pdf_reader::TempPath("frame-desktop.pdf");
    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FramePrinting", 2, 1);
    CRUXRegistry("Controller", 2, 1).WriteString(Rux::Reports::kPrinterSetting, CString(pdf.c_str()));
    Rux::Shell::CMainFrame frame(app);
    ASSERT_TRUE(frame.Create(app.Document()));
    frame.resize(800, 600);
    frame.show();

    Rux::Shell::SetPageSetupRunner(ChooseLetter);
    EXPECT_FALSE(frame.RunCommand(Cmd::PrintSetup)) << "offered only while the program runs";
    DocAccess::started(app.Document()) = true;
    ASSERT_TRUE(frame.RunCommand(Cmd::PrintSetup));
    Rux::Shell::SetPageSetupRunner({});
    EXPECT_EQ(Rux::Reports::CProgramPrinter::Instance().Layout().pageSize().id(), QPageSize::Letter);

    ASSERT_TRUE(frame.RunCommand(Cmd::PrintDesktop));
    const std::vector<QImage> pages = pdf_reader::RenderPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // Letter in landscape at 50 dpi: 11 x 8.5 inches.
    EXPECT_NEAR(pages[0].width(), 550, 2);
    EXPECT_NEAR(pages[0].height(), 425, 2);
    const std::string text = pdf_reader::PageText(pdf, 1);
    EXPECT_NE(text.find("Dorvu Screen Capture"), std::string::npos) << text;
    EXPECT_NE(text.find("UTC Date/Time: "), std::string::npos) << text;
    DocAccess::started(app.Document()) = false;
    Rux::Reports::CProgramPrinter::Instance().SetLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10)));
}
