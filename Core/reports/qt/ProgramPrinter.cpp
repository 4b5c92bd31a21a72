#include "Core/reports/qt/ProgramPrinter.h"

#include "libraries/core/RUXRegistry.h"

#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cctype>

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

std::unique_ptr<QPrinter> CProgramPrinter::MakePrinter() const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (PrintsToFile())
    {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(m_printer));
    }
    else
    {
        const QPrinterInfo info = m_printer.empty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(QString::fromStdString(m_printer));
        if (info.isNull())
            return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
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
    std::unique_ptr<QPrinter> printer = MakePrinter();
    if (!printer)
        return false;
    QPageSetupDialog dialog(printer.get(), parent);
    const int result = run ? run(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    m_layout = printer->pageLayout();
    return true;
}
} // namespace Rux::Reports
