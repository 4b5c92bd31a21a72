#pragma once
// The printed history report: general information on the history file, the
// list of its events over as many pages as it needs, and the closing block.
// The pages are counted by laying the report out once without drawing, so
// the count and the drawing agree whatever the paper.
#include "Core/reports/HistoryReports.h"
#include "Core/reports/PrintPages.h"

#include <memory>
#include <string>
#include <vector>

class CAdjDefList;
class CSysDefList;
class CObsDefList;
class CObjDefList;
class CNodeDefList;
class CObsFiltDefList;
class CEsDtmDefList;
class CFiltDefList;
class CHeightDefList;

namespace Rux::Reports
{
class CPrintView;
class CSettingsReports;

class CHistoryPrint final : public IPrintPages
{
public:
    CHistoryPrint(CPrintView& view, const CHistoryReport& report, std::string database = {});

    int CountPages() override;
    void PrintPage(int page) override;

    // General information when first <= 0, then the event list.
    bool PrintSummary(int first, int last, const std::string* database);
    // The listed events at positions after first up to last; true when rows
    // were printed and events remain after the last one examined.
    bool PrintEventList(int first, int last);
    // One event's heading; state 0 to 4 (0: "INITIAL " for a snapshot, else
    // "ADDED ").
    void PrintEventHeading(int state, const SessionHistory::sHistoryEvt& record);
    // The closing block, except on the first page; true when printed.
    bool PrintEndOfFile(bool info);

    // The definitions the settings entries are printed with (not owned).
    void SetDefinitions(const CAdjDefList* computations, const CSysDefList* systems, const CObsDefList* observations,
                        const CObjDefList* objects = nullptr, const CNodeDefList* nodes = nullptr);
    // Prints the next entry of the settings events, one entry a call: the
    // entries of a type's initial snapshot first ("INITIAL "), then per event
    // each entry as "CHANGED " against the list before it, or "ADDED ". A
    // negative mode starts over; 0 walks every settings type; a positive mode
    // only that type. True while something was printed.
    bool PrintNextSettingsEntry(int mode);

private:
    // Rows of the event list that fit from the current y.
    int RowsThatFit() const;
    // The next entry of settings record `index`; false when it has none left.
    bool PrintSettingsEntry(size_t index);
    bool PrintComputationEntry(size_t index, int entry);
    // Per settings type of the lists read whole: the list being printed and
    // the list as of the last printed event.
    template <class List> struct TypeLists
    {
        std::shared_ptr<List> fresh, kept;
    };
    // One entry of a position-filter, object or height event.
    template <class List, class Read, class Matches, class Print>
    bool PrintListEntry(size_t index, int entry, TypeLists<List>& lists, Read read, Matches matches, Print print);

    CPrintView& m_view;
    const CHistoryReport& m_report;
    std::string m_database;
    // Per page, the position after which its events start.
    std::vector<int> m_pageStart;
    int m_pages = 0;
    bool m_endOnOwnPage = false;

    // The settings iteration: the record, the entry within it, its list as
    // read, and per type the list as of the last printed event.
    const CAdjDefList* m_computations = nullptr;
    const CSysDefList* m_systems = nullptr;
    const CObsDefList* m_observations = nullptr;
    size_t m_settingsIndex = 0;
    int m_entryIndex = 0;
    std::shared_ptr<CObsFiltDefList> m_freshFilters, m_keptFilters;
    std::shared_ptr<CEsDtmDefList> m_freshSounders, m_keptSounders;
    std::shared_ptr<SteeredNodeList> m_keptSteered;
    std::shared_ptr<NodeOutputList> m_keptOutputs;
    // Computations: the event's list, the list before it, and which of the
    // latter the event has matched (the rest are printed as removed).
    std::shared_ptr<CAdjDefList> m_freshComputations, m_keptComputations;
    std::vector<int> m_matchedComputations;
    TypeLists<CFiltDefList> m_positionFilters;
    TypeLists<CObjDefList> m_objectLists;
    TypeLists<CHeightDefList> m_heights;
    const CObjDefList* m_objects = nullptr;
    const CNodeDefList* m_nodes = nullptr;
};
} // namespace Rux::Reports
