/*
 * Runs one print job at a time: it makes a printer from the program's defaults, lends the caller's
 * pages to the view, and then prints them or shows the preview.
 */
#include "Core/reports/qt/DocumentPrintView.h"

#include "Core/reports/qt/ProgramPrinter.h"
#include "libraries/core/QLog.h"

#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace Rux::Reports
{
bool CDocumentPrintView::RunJob(IPrintPages& pages, int pageCount, const std::string& title,
                                const std::string& document, bool preview)
{
    // The preview dialog runs its own event loop, so another job can be requested while this one
    // is open; it is refused here.
    if (m_running)
        return false;
    CProgramPrinter& defaults = CProgramPrinter::Instance();
    defaults.LoadSetting();
    std::unique_ptr<QPrinter> printer = defaults.MakePrinter();
    if (!printer)
    {
        QLog::Log(QLog::Warning, "Print: no printer");
        CProgramPrinter::TellNoPrinter();
        return false;
    }
    printer->setDocName(QString::fromStdString(document));
    m_running = true;
    m_view.SetPages(&pages);
    m_view.SetPageCount(pageCount, true);
    m_view.SetTitle(title, document);
    bool ok = true;
    if (preview)
    {
        const auto paint = [this](QPrinter& device) { m_view.Print(device); };
        if (m_preview)
            m_preview(*printer, paint);
        else if (QGuiApplication::platformName() != "offscreen")
        {
            QPrintPreviewDialog dialog(printer.get(), m_parent);
            // The dialog can ask for painting more than once, so the pages stay set until exec
            // returns.
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                             [&paint](QPrinter* device) { paint(*device); });
            dialog.exec();
        }
        else
            QLog::Log(QLog::Info, "Print preview: no display to show it on");
    }
    else
    {
        ok = m_view.Print(*printer) > 0;
        if (!ok)
            QLog::Log(QLog::Warning, "Print: the print job could not be started");
    }
    // The pages belong to the caller, so the view must not keep the pointer after the job.
    m_view.SetPages(nullptr);
    m_running = false;
    return ok;
}
} // namespace Rux::Reports
