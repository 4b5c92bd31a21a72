/*
 * Keeps the process-wide print defaults and builds a fresh QPrinter from them for each job. One
 * string, m_printer, decides the target: a text ending in ".pdf" means a file, an empty one the
 * system's default printer, anything else a printer's name. MakePrinter turns that string, the
 * page layout and the duplex flag into a printer. OfferPdfPrinter calls it to find out whether a
 * printer can be had, PageSetup to give the dialog a printer whose layout is then copied back.
 */
#include "Core/reports/qt/ProgramPrinter.h"

#include "libraries/core/RUXRegistry.h"
#include "platform/win32/MessageBox.h"

#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Rux::Reports
{
CProgramPrinter& CProgramPrinter::Instance()
{
    static CProgramPrinter printer;
    return printer;
}

CProgramPrinter::CProgramPrinter()
    : m_layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
{}

bool CProgramPrinter::PrintsToFile() const
{
    // Without this test the subtraction below would wrap round for a name under four characters
    // and substr would throw.
    if (m_printer.size() < 4)
        return false;
    std::string end = m_printer.substr(m_printer.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return end == ".pdf";
}

void CProgramPrinter::LoadSetting()
{
    CRUXRegistry settings("Controller", 2, 1);
    CString printer;
    if (settings.ReadString(kPrinterSetting, printer))
        m_printer = std::string(printer);
}

void CProgramPrinter::SaveSetting() const
{
    CRUXRegistry settings("Controller", 2, 1);
    settings.WriteString(kPrinterSetting, CString(m_printer.c_str()));
}

std::string CProgramPrinter::OutputFile() const
{
    namespace fs = std::filesystem;
    const fs::path file(m_printer);
    // The error_code overload of exists does not throw; a path that cannot be examined counts as
    // free.
    std::error_code error;
    if (!fs::exists(file, error))
        return m_printer;
    const fs::path folder = file.parent_path();
    const std::string stem = file.stem().string(), extension = file.extension().string();
    for (int n = 2;; ++n)
    {
        const fs::path next = folder / (stem + " (" + std::to_string(n) + ")" + extension);
        if (!fs::exists(next, error))
            return next.string();
    }
}

void CProgramPrinter::TellNoPrinter()
{
    MessageBox(kNoPrinterText, "Print", MB_ICONINFORMATION | MB_OK);
}

bool CProgramPrinter::OfferPdfPrinter(QWidget* parent)
{
    // The printer made here is a probe and is dropped at once. A named printer that is gone fails
    // the probe too, so the offer also covers that case.
    if (MakePrinter())
        return true;
    if (MessageBox("No printer is set up for the program, and the system has none.\n\nPrint to a PDF file "
                   "instead? The file you choose next serves as the printer.",
                   "Print Setup", MB_ICONQUESTION | MB_YESNO) != IDYES)
        return false;
    std::string chosen;
    if (m_chooseFile)
        chosen = m_chooseFile(parent);
    else
        chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Print to PDF File"), QString(),
                                              QStringLiteral("PDF files (*.pdf)"), nullptr,
                                              QFileDialog::DontConfirmOverwrite)
                     .toStdString();
    if (chosen.empty())
        return false;
    // Stored before the test because PrintsToFile looks at m_printer: "report" becomes
    // "report.pdf", while "report.PDF" stays as it is.
    m_printer = chosen;
    if (!PrintsToFile())
        m_printer += ".pdf";
    SaveSetting();
    return true;
}

std::unique_ptr<QPrinter> CProgramPrinter::MakePrinter() const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (PrintsToFile())
    {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(OutputFile()));
    }
    else
    {
        const QPrinterInfo info = m_printer.empty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(QString::fromStdString(m_printer));
        if (info.isNull())
            return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    // Has to follow the branches: the system printer case replaces the QPrinter object, and
    // anything set on the first one would be lost.
    printer->setPageLayout(m_layout);
    printer->setDuplex(m_duplex ? QPrinter::DuplexShortSide : QPrinter::DuplexNone);
    return printer;
}

bool CProgramPrinter::SetPrinterLandscape(bool landscape)
{
    m_layout.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return true;
}

bool CProgramPrinter::SetPrinterDuplex(bool duplex)
{
    m_duplex = duplex;
    return true;
}

int CProgramPrinter::GetPaperLines() const
{
    if (IsPrinterLandscape())
        return 38;
    // The tests look for a part of the name, so a longer name containing "Letter" gives 53 as
    // well.
    const std::string name = m_layout.pageSize().name().toStdString();
    if (name.find("A4") != std::string::npos)
        return 58;
    if (name.find("Letter") != std::string::npos)
        return 53;
    if (name.find("Legal") != std::string::npos)
        return 73;
    return 0;
}

bool CProgramPrinter::PageSetup(QWidget* parent, const DialogRunner& run)
{
    if (!OfferPdfPrinter(parent))
        return false;
    std::unique_ptr<QPrinter> printer = MakePrinter();
    if (!printer)
        return false;
    QPageSetupDialog dialog(printer.get(), parent);
    const int result = run ? run(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    // The dialog edits the temporary printer, so a cancelled one leaves m_layout untouched. The
    // duplex flag is not read back.
    m_layout = printer->pageLayout();
    return true;
}
} // namespace Rux::Reports
