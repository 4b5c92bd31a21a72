#pragma once
// The controller document's print view on the program's printer: a job runs
// the page layout of every report (CPrintView) on a printer made from the
// program's defaults, or shows it in the print preview; the settings
// printout's sections are the printed settings reports on that layout.
#include "Core/reports/DocumentPrintView.h"
#include "Core/reports/qt/PrintView.h"
#include "Core/reports/qt/SettingsReports.h"

#include <functional>

class QPrinter;
class QWidget;

namespace Rux::Reports
{
class CDocumentPrintView final : public IDocumentPrintView
{
public:
    // Shows the preview of a job; the runner gets the printer and the call
    // that paints every page on it (tests answer it, offscreen nobody does).
    using PreviewRunner = std::function<void(QPrinter& printer, const std::function<void(QPrinter&)>& paint)>;

    explicit CDocumentPrintView(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetPreviewRunner(PreviewRunner runner) { m_preview = std::move(runner); }

    bool RunJob(IPrintPages& pages, int pageCount, const std::string& title, const std::string& document,
                bool preview) override;
    bool IsPrinting() const override { return m_running; }

    void PrintSectionHeading(int style, const std::string& text) override { m_view.PrintSectionHeading(style, text); }
    void PrintRule() override { m_view.PrintRule(); }
    void PrintLabelValue(const std::string& label, const std::string& value, int column, bool advance) override
    {
        m_view.PrintLabelValue(label, value, column, advance);
    }
    void PrintLabelValueUnit(const std::string& label, const std::string& value, const std::string& unit, int column,
                             bool advance) override
    {
        m_view.PrintLabelValueUnit(label, value, unit, column, advance);
    }

    int PrintSettingsSummary(int page, const std::string& database, const CAdjDefList* computations,
                             const CObjDefList* objects, const CSysDefList* systems, const CObsDefList* observations,
                             const CNodeDefList* nodes) override
    {
        return m_reports.PrintSummarySection(page, database, computations, objects, systems, observations, nodes);
    }
    int PrintEchosounderSettings(int page, const CEsDtmDefList* echosounders, const CAdjDefList* computations,
                                 const CSysDefList* systems, const CObsDefList* observations) override
    {
        return m_reports.PrintEchosounderSection(page, echosounders, computations, systems, observations);
    }

    CPrintView& View() { return m_view; }

private:
    QWidget* m_parent;
    CPrintView m_view;
    CSettingsReports m_reports{m_view};
    PreviewRunner m_preview;
    bool m_running = false;
};
} // namespace Rux::Reports
