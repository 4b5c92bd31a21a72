#pragma once
// The document's two print jobs on the print view the program hands over
// (none: the print commands do nothing): the settings printout (print mode 1:
// the sections the operator chose, each printed from copies of its lists taken
// under the document mutex, so a long print never holds up the worker) and
// the one-page man-over-board report (mode 2). The print view's page call-back
// draws the page of the current mode.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/reports/DocumentPrintView.h"
#include "Core/worker/DocumentMutex.h"

class CAdjDefList;
class CEsDtmDefList;
class CNodeDefList;
class CObjDefList;
class CObsDefList;
class CSysDefList;

namespace Rux::App
{
class CManOverBoard;
class IDocumentTools;

// What printing needs of the rest of the program.
class IDocumentPrintingHost
{
public:
    virtual ~IDocumentPrintingHost() = default;
    // The section chooser.
    virtual IDocumentTools& Tools() = 0;
    // The open database's path, which the jobs and the summary name.
    virtual const std::string& DatabasePath() const = 0;
    // The echosounder definitions (copied under the document mutex).
    virtual const CEsDtmDefList& Echosounders() const = 0;
};

class CDocumentPrinting
{
public:
    // The template's lists the settings sections print (the computations are
    // copied under the document mutex, the worker writing them) and the
    // frozen man-over-board position the report prints.
    CDocumentPrinting(IDocumentPrintingHost& host, CDocumentMutex& mutex, const CAdjDefList& computations,
                      const CObjDefList& objects, const CSysDefList& systems, const CObsDefList& observations,
                      const CNodeDefList& nodes, const CManOverBoard& manOverBoard);
    CDocumentPrinting(const CDocumentPrinting&) = delete;
    CDocumentPrinting& operator=(const CDocumentPrinting&) = delete;

    void SetPrintView(Rux::Reports::IDocumentPrintView* view) { m_printView = view; }
    Rux::Reports::IDocumentPrintView* PrintView() const { return m_printView; }
    bool PrintSettings();
    bool PrintPreviewSettings();
    // The settings printout after the section choice, printed or previewed.
    bool RunSettingsPrint(bool preview);
    bool PrintManOverBoard();
    void PrintPage(int page);
    int PrintSettingsPage(int page);
    // The section chooser: the total page count of the chosen sections, -1
    // on Cancel.
    int ChoosePrintSections();
    // The page count of the sections selected now.
    int SelectedSectionPages();
    const std::vector<std::string>& PrintSectionNames() const { return m_printSectionNames; }
    const std::vector<int32_t>& PrintSectionSelection() const { return m_printSectionSelected; }
    int PrintMode() const { return m_printMode; }
    // Section printers: page -1 counts, page n prints.
    int PrintSettingsSummary(int page);
    int PrintEchosounderSettings(int page);

private:
    friend struct CControllerDocTestAccess;

    IDocumentPrintingHost& m_host;
    CDocumentMutex& m_docMutex;
    const CAdjDefList& m_computations;
    const CObjDefList& m_objects;
    const CSysDefList& m_systems;
    const CObsDefList& m_observations;
    const CNodeDefList& m_nodes;
    const CManOverBoard& m_manOverBoard;

    Rux::Reports::IDocumentPrintView* m_printView = nullptr;
    int m_printMode = 0; // 1 settings printout, 2 man-over-board report
    std::vector<std::string> m_printSectionNames;
    std::vector<int32_t> m_printSectionSelected;
};
} // namespace Rux::App
