// The settings printout's sections and the man-over-board report's page.
#include "Core/app/DocumentPrinting.h"

#include "Core/app/DocumentTools.h"
#include "Core/app/ManOverBoard.h"
#include "Core/app/ManOverBoardPosition.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "Core/reports/PrintPages.h"
#include "libraries/core/TimeText.h"
#include "libraries/util/LatLonText.h"

#include <cstdio>

namespace Rux::App
{
namespace
{
// PrintPage and CountPages decide by these values. The mode is 0 until the first job starts and
// matches neither, so a page call-back then draws nothing.
constexpr int kPrintModeSettings = 1;
constexpr int kPrintModeManOverBoard = 2;
constexpr const char* kPrintTitle = "Controller";
constexpr const char* kSectionSummary = "Summary";
constexpr const char* kSectionEchosounders = "Echosounder Settings";
// Rows that show a value in two forms put the second one at kColumnSecond.
constexpr int kColumnValue = 3;
constexpr int kColumnSecond = 5;

// Printing answers the print view's page call-backs.
class CDocumentPages final : public Rux::Reports::IPrintPages
{
public:
    explicit CDocumentPages(CDocumentPrinting& doc) : m_doc(doc) {}
    void PrintPage(int page) override { m_doc.PrintPage(page); }
    // Once the page layout is known the settings sections count again: a
    // summary longer than a page runs on to the next.
    int CountPages() override { return m_doc.PrintMode() == kPrintModeSettings ? m_doc.SelectedSectionPages() : 0; }

private:
    CDocumentPrinting& m_doc;
};

std::string LatLonText(int format, double degrees, bool latitude)
{
    return FormatLatLon(format, degrees, latitude, false).GetString();
}

// A formatted position split as the report prints it: all but the last
// character as the value (at most `width` of them), the hemisphere letter
// as the unit.
std::pair<std::string, std::string> SplitHemisphere(const std::string& text, size_t width)
{
    // An empty text has no last character, and size() - 1 would wrap round to a huge number.
    // Otherwise a 15-character text with width 13 gives its first 13 characters and its last one;
    // the character between them is dropped.
    if (text.empty())
        return {};
    return {text.substr(0, std::min(width, text.size() - 1)), text.substr(text.size() - 1)};
}
} // namespace

CDocumentPrinting::CDocumentPrinting(IDocumentPrintingHost& host, CDocumentMutex& mutex,
                                     const CAdjDefList& computations, const CObjDefList& objects,
                                     const CSysDefList& systems, const CObsDefList& observations,
                                     const CNodeDefList& nodes, const CManOverBoard& manOverBoard)
    : m_host(host), m_docMutex(mutex), m_computations(computations), m_objects(objects), m_systems(systems),
      m_observations(observations), m_nodes(nodes), m_manOverBoard(manOverBoard)
{}

int CDocumentPrinting::ChoosePrintSections()
{
    // The names are filled in at the first choice, with both sections selected. Their order
    // matters: SelectedSectionPages and PrintSettingsPage take index 0 as the summary and index 1
    // as the echosounders.
    if (m_printSectionNames.empty())
    {
        m_printSectionNames = {kSectionSummary, kSectionEchosounders};
        m_printSectionSelected = {1, 1};
    }
    // The chooser works on a copy, so Cancel leaves the earlier selection in place.
    std::vector<int32_t> selected = m_printSectionSelected;
    if (!m_host.Tools().ChoosePrintSections(m_printSectionNames, selected))
        return -1;
    // If the chooser hands back fewer flags than there are names, the remaining sections count as
    // not selected; surplus flags are cut off.
    selected.resize(m_printSectionNames.size(), 0);
    m_printSectionSelected = selected;
    return SelectedSectionPages();
}

int CDocumentPrinting::SelectedSectionPages()
{
    // A negative count from a section is taken as 0, so it cannot reduce the other's: -1 and 2
    // give 2 pages, not 1.
    int pages = 0;
    if (!m_printSectionSelected.empty() && m_printSectionSelected[0])
        pages += std::max(0, PrintSettingsSummary(-1));
    if (m_printSectionSelected.size() > 1 && m_printSectionSelected[1])
        pages += std::max(0, PrintEchosounderSettings(-1));
    return pages;
}

bool CDocumentPrinting::PrintSettings()
{
    return RunSettingsPrint(false);
}

bool CDocumentPrinting::PrintPreviewSettings()
{
    return RunSettingsPrint(true);
}

bool CDocumentPrinting::RunSettingsPrint(bool preview)
{
    if (!m_printView)
        return false;
    const int pages = ChoosePrintSections();
    // Cancel (-1) and a choice that yields no pages (0) both end here, before the print mode is
    // touched.
    if (pages <= 0)
        return false;
    // The mode has to be set before RunJob, because the call-backs made through owner read it to
    // choose what to count and draw. The owner is a local object, so it is valid only until this
    // function returns.
    m_printMode = kPrintModeSettings;
    CDocumentPages owner(*this);
    return m_printView->RunJob(owner, pages, kPrintTitle, m_host.DatabasePath(), preview);
}

bool CDocumentPrinting::PrintManOverBoard()
{
    if (!m_printView)
        return false;
    // This job passes its page total of 1 to RunJob directly; CountPages answers 0 in this mode.
    m_printMode = kPrintModeManOverBoard;
    CDocumentPages owner(*this);
    return m_printView->RunJob(owner, 1, kPrintTitle, m_host.DatabasePath(), false);
}

void CDocumentPrinting::PrintPage(int page)
{
    if (!m_printView)
        return;
    if (m_printMode == kPrintModeSettings)
    {
        PrintSettingsPage(page);
        return;
    }
    if (m_printMode != kPrintModeManOverBoard)
        return;

    Rux::Reports::IDocumentPrintView& view = *m_printView;
    const Results::sPositionResult& p = m_manOverBoard.Position();
    view.PrintSectionHeading(2, "MAN OVERBOARD REPORT");
    view.PrintSectionHeading(1, "Position");
    view.PrintLabelValueUnit("Time", FormatTime(m_manOverBoard.Time(), "%X").GetString(), "UTC", kColumnValue, false);
    view.PrintLabelValue("Time", FormatTime(m_manOverBoard.Time(), "%x").GetString(), kColumnSecond, true);
    view.PrintRule();
    const std::string missing = MobMissingText(p);
    // Puts one coordinate on the report in two forms: format 0 with its label in the value column,
    // then format 1 without a label in the second. When the pair is not known, the missing text
    // takes the place of both and the degrees are not formatted at all.
    const auto positionRow = [&](const std::string& label, eMobPair pair, double degrees, bool latitude) {
        if (!MobPairKnown(p, pair))
        {
            view.PrintLabelValue(label, missing, kColumnValue, true);
            return;
        }
        const auto first = SplitHemisphere(LatLonText(0, degrees, latitude), 13);
        const auto second = SplitHemisphere(LatLonText(1, degrees, latitude), 12);
        view.PrintLabelValueUnit(label, first.first, first.second, kColumnValue, false);
        view.PrintLabelValueUnit("", second.first, second.second, kColumnSecond, true);
    };
    positionRow("Latitude", eMobPair::Survey, p.latitude, true);
    positionRow("Longitude", eMobPair::Survey, p.longitude, false);
    view.PrintRule();
    positionRow("Latitude WGS84", eMobPair::Wgs84, p.wgs84Latitude, true);
    positionRow("Longitude WGS84", eMobPair::Wgs84, p.wgs84Longitude, false);
    view.PrintRule();
    const bool grid = MobPairKnown(p, eMobPair::Grid);
    char value[64];
    // The number is formatted even when the grid pair is unknown, but then the missing text is
    // printed instead. A value of 1234.5 becomes 1234.50, padded on the left to 12 characters, and
    // snprintf cuts off whatever would overrun the buffer.
    std::snprintf(value, sizeof value, "%12.2lf", p.easting);
    view.PrintLabelValue("Easting", grid ? std::string(value) : missing, kColumnValue, true);
    std::snprintf(value, sizeof value, "%12.2lf", p.northing);
    view.PrintLabelValue("Northing", grid ? std::string(value) : missing, kColumnValue, true);
    view.PrintRule();
}

// Maps a page of the whole job to a page of one section. With 3 summary pages and 2 echosounder
// pages, job page 4 is echosounder page 1, and job page 6 belongs to no section and returns 0.
int CDocumentPrinting::PrintSettingsPage(int page)
{
    int before = 0;
    const bool summary = !m_printSectionSelected.empty() && m_printSectionSelected[0];
    const bool echosounders = m_printSectionSelected.size() > 1 && m_printSectionSelected[1];
    if (summary)
    {
        // The summary runs on to further pages when it holds more rows than one.
        before = std::max(0, PrintSettingsSummary(-1));
        // The lower bound keeps -1 from reaching the section printer as a page, where it would ask
        // for a count.
        if (page >= 1 && page <= before)
            return PrintSettingsSummary(page);
    }
    if (echosounders)
    {
        const int count = PrintEchosounderSettings(-1);
        // Without the summary, before is still 0 and the echosounder pages start at job page 1.
        const int at = page - before;
        if (at > 0 && at <= count)
            return PrintEchosounderSettings(at);
    }
    return 0;
}

int CDocumentPrinting::PrintSettingsSummary(int page)
{
    if (!m_printView)
        return 0;
    CAdjDefList computations;
    {
        // The lock covers just the copying and is released at the end of this block, before the
        // view starts its slower work. If it cannot be taken, the section reports 0 pages.
        // Counting and printing each make a fresh copy.
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return 0;
        computations.Copy(m_computations);
    }
    return m_printView->PrintSettingsSummary(page, m_host.DatabasePath(), &computations, &m_objects, &m_systems,
                                             &m_observations, &m_nodes);
}

int CDocumentPrinting::PrintEchosounderSettings(int page)
{
    if (!m_printView)
        return 0;
    CAdjDefList computations;
    CEsDtmDefList echosounders;
    {
        // Both lists are copied under one lock, so the echosounder definitions and the
        // computations come from the same moment.
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return 0;
        computations.Copy(m_computations);
        echosounders = m_host.Echosounders();
    }
    // The view gets pointers to local copies, which are gone once this function returns.
    return m_printView->PrintEchosounderSettings(page, &echosounders, &computations, &m_systems, &m_observations);
}
} // namespace Rux::App
