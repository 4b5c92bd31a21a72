#pragma once
// The printed settings of the survey database: the one-page settings summary,
// the observation filters of every filtered system (35 rows a page) and the
// echosounder settings (two echosounders a page), as page producers on the
// print view. Asked for a page below 0 a producer returns its page count, -1
// when a list it needs is missing; asked for page n it draws that page from
// the current y. Given an old list ("changes" mode) a producer prints only
// what differs from it, as the history report does.
//
// A producer keeps its place between pages (the next entry, the running
// numbers), so page n+1 continues where page n stopped; page 1 starts over.
// The observation-filter pages and the summary's are counted by the same walk
// that draws them, so a count and the drawing never disagree, even where a
// continued page repeats its system's row or its list's heading.
#include "Core/reports/NodeLists.h"

#include <cstdint>
#include <string>
#include <vector>

class CAdjDefList;
class CObjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CObsFiltDefList;
class CEsDtmDefList;
class CFiltDefList;
class CHeightDefList;
struct sObsFiltDef;

namespace Rux::Reports
{
class CPrintView;

// Rows of an observation-filter page.
inline constexpr int kFilterRowsPerPage = 35;
// Entries of an object page and of a height page.
inline constexpr int kObjectsPerPage = 8;
inline constexpr int kHeightsPerPage = 4;

class CSettingsReports
{
public:
    explicit CSettingsReports(CPrintView& view) : m_view(view) {}

    int PrintSummarySection(int page, const std::string& database, const CAdjDefList* computations,
                            const CObjDefList* objects, const CSysDefList* systems, const CObsDefList* observations,
                            const CNodeDefList* nodes);
    int PrintObservationFilterSection(int page, const CObsFiltDefList* filters, const CSysDefList* systems,
                                      const CObsDefList* observations, const CObsFiltDefList* old = nullptr);
    int PrintEchosounderSection(int page, const CEsDtmDefList* echosounders, const CAdjDefList* computations,
                                const CSysDefList* systems, const CObsDefList* observations,
                                const CEsDtmDefList* old = nullptr);

    // One section each; the whole list is printed (in changes mode under the
    // changes heading).
    int PrintSteeredNodeSection(int page, const SteeredNodeList* list, const CAdjDefList* computations,
                                const CObjDefList* objects, const CNodeDefList* nodes,
                                const SteeredNodeList* old = nullptr);
    int PrintNodeOutputSection(int page, const NodeOutputList* list, const CAdjDefList* computations,
                               const CNodeDefList* nodes, const CSysDefList* systems,
                               const NodeOutputList* old = nullptr);

    // Sections that count pages and draw no text: one page per computation
    // (page n advances one line), one per computation with position filters,
    // objects 8 a page, heights 4 a page (enabled ones only). Given an old
    // list, an entry equal to its counterpart there does not count (position
    // filters compared per computation and object, records byte for byte);
    // an entry without a counterpart counts as changed. Page n returns the
    // list index after its last entry, 0 past the last page.
    int PrintComputationSection(int page, const CAdjDefList* computations, const CAdjDefList* old = nullptr);
    int PrintPositionFilterSection(int page, const CFiltDefList* filters, const CFiltDefList* old = nullptr);
    int PrintObjectSection(int page, const CObjDefList* objects, const CObjDefList* old = nullptr);
    int PrintHeightSection(int page, const CHeightDefList* heights, const CHeightDefList* old = nullptr);

    // Whether a system type has filtered observations in the report.
    static bool IsFilteredSystemType(int type);

private:
    // One piece of the summary that a page end never splits.
    struct sSummaryBlock
    {
        enum Kind
        {
            kDatabase,
            kObjectsHeading,
            kObject,
            kComputationsHeading,
            kComputation,
        } kind;
        int index; // in its list; -1 for a heading
    };
    std::vector<std::vector<sSummaryBlock>> LayOutSummaryPages(const std::string& database,
                                                               const CAdjDefList& computations,
                                                               const CObjDefList& objects, const CNodeDefList& nodes);
    void PrintSummaryHeader(int page, const sSummaryBlock* first);
    void PrintSummaryBlock(const sSummaryBlock& block, const std::string& database, const CAdjDefList& computations,
                           const CObjDefList& objects, const CNodeDefList& nodes);

    struct sFilterRow
    {
        int system = -1;      // index in the system list
        int observation = -1; // index in the observation list; -1 for the system's row
        int rows = 1;
    };
    // The observation-filter report laid out on pages: per page its rows.
    std::vector<std::vector<sFilterRow>> LayOutFilterPages(const CObsFiltDefList& filters, const CSysDefList& systems,
                                                           const CObsDefList& observations,
                                                           const CObsFiltDefList* old) const;
    void PrintFilterHeader(bool continued, bool changes);
    void PrintEchosounder(const void* record, const void* oldRecord, const CSysDefList& systems);

    CPrintView& m_view;
};
} // namespace Rux::Reports
