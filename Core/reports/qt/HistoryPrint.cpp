/*
 * Prints a session history on a print view in two ways. For the paged report, CountPages lays the
 * pages out in a dry run and records the first event of each, and PrintPage prints from those
 * starts. The stored settings are printed through a cursor: each PrintNextSettingsEntry call
 * handles one entry, and a comparison with the last list read of the same kind decides how the
 * entry is headed. The cursor and those lists survive between calls, so a call with a negative
 * mode begins a new pass.
 */
#include "Core/reports/qt/HistoryPrint.h"

#include "Core/reports/qt/PrintView.h"
#include "Core/reports/qt/SettingsReports.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/ObjDefList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Rux::Reports
{
using SessionHistory::sHistoryEvt;

namespace
{
std::string Decimal(int value)
{
    return std::to_string(value);
}

// "%0*d": the value with at least `width` digits.
std::string Digits(int value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

std::string TwoDigits(int value)
{
    return Digits(value, 2);
}

// Right-aligned in six places: 42 gets four leading blanks, while a number longer than six digits
// is printed whole.
std::string Fix6(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%6d", value);
    return text;
}

// Lines the closing block takes: its advance, heading, row and rule.
constexpr int kEndOfFileLines = 6;
} // namespace

CHistoryPrint::CHistoryPrint(CPrintView& view, const CHistoryReport& report, std::string database)
    : m_view(view), m_report(report), m_database(std::move(database))
{}

// With 50 lines left this gives 46 rows. The result is at least 1 even on a full page, because
// CountPages advances by it and would otherwise never finish.
int CHistoryPrint::RowsThatFit() const
{
    // The list's heading, header row and closing rule take four lines.
    return std::max(1, m_view.RemainingLines() - 4);
}

// Finds the page breaks by printing the summary in a dry run, so its real height decides how many
// rows page 1 takes. With 100 events, 30 rows on page 1 and 50 on each later page, the starts are
// 0, 30 and 80. The loop body runs at least once, so an empty list still gives one page.
int CHistoryPrint::CountPages()
{
    m_view.SetDryRun(true);
    m_pageStart.clear();
    const int total = int(m_report.Listed().size());
    int next = 0;
    int page = 0;
    do
    {
        ++page;
        m_view.SetY(m_view.TopMargin());
        m_pageStart.push_back(next);
        if (page == 1)
            PrintSummary(0, 0, m_database.empty() ? nullptr : &m_database);
        next += RowsThatFit();
    } while (next < total);
    // The closing block goes under the last rows when they leave room.
    m_view.SetY(m_view.TopMargin());
    // A single page also holds the summary, so its height has to be counted again before the rows
    // are added.
    if (page == 1)
        PrintSummary(0, 0, m_database.empty() ? nullptr : &m_database);
    // In the example above 20 events are left for page 3, which use 24 lines with the list's own
    // four. If fewer than six lines then remain, the closing block gets an extra page.
    const int rowsOnLast = std::min(total - m_pageStart.back(), RowsThatFit());
    m_view.AdvanceLines(rowsOnLast + 4);
    m_endOnOwnPage = m_view.RemainingLines() < kEndOfFileLines;
    m_view.SetDryRun(false);
    m_pages = page + (m_endOnOwnPage ? 1 : 0);
    return m_pages;
}

void CHistoryPrint::PrintPage(int page)
{
    // A count leaves at least one page start, so the pages are counted here only if CountPages has
    // not run before.
    if (m_pageStart.empty())
        CountPages();
    if (page < 1)
        return;
    const int listPages = int(m_pageStart.size());
    if (page <= listPages)
    {
        const int first = m_pageStart[size_t(page - 1)];
        if (page == 1)
            PrintSummary(0, 0, m_database.empty() ? nullptr : &m_database);
        // The start of the next page is the end of this one; the last list page runs to the end of
        // the list.
        const int last = page < listPages ? m_pageStart[size_t(page)] : int(m_report.Listed().size());
        PrintEventList(first, last);
    }
    // When the closing block has its own page, that page lies one past the list pages, so the
    // branch above is skipped and only the block is printed.
    if (page == m_pages)
        PrintEndOfFile(true);
}

// The general block is printed only when first is 0 or less, and the event list only when last is
// greater than first. PrintSummary(0, 0) therefore gives the general block alone. A null database
// leaves out its row.
bool CHistoryPrint::PrintSummary(int first, int last, const std::string* database)
{
    CPrintView& v = m_view;
    if (first <= 0)
    {
        const sHistoryEvt& h = m_report.Header();
        v.PrintSectionHeading(2, "History File Event Summary");
        v.PrintSectionHeading(2, "General Information");
        v.PrintLabelValue("History File", m_report.Path(), 3);
        if (database)
            v.PrintLabelValue("Database Name", *database, 3);
        // The length is bounded so that a text filling its whole array without a terminating zero
        // is not read past the end.
        const std::string templateName(h.text, strnlen(h.text, sizeof h.text - 1));
        if (!templateName.empty())
            v.PrintLabelValue("Template Database", templateName, 3);
        v.PrintRule();
        v.PrintLabelValueUnit("History Events", Decimal(h.number), "", 3);
        v.PrintLabelValueUnit("Settings Events", Decimal(h.settings), "", 3);
        v.PrintLabelValueUnit("Session Events", Decimal(h.session), "", 3);
        v.PrintRule();
        v.PrintLabelValue("History File Start UTC",
                          Digits(h.time.wYear, 4) + "-" + TwoDigits(h.time.wMonth) + "-" + TwoDigits(h.time.wDay), 3);
        v.PrintLabelValue("History File Start UTC",
                          TwoDigits(h.time.wHour) + ":" + TwoDigits(h.time.wMinute) + ":" + TwoDigits(h.time.wSecond),
                          3);
        v.PrintLabelValue("History File Start Fix", Decimal(h.fix), 3);
        v.PrintRule();
        if (!m_report.Complete())
        {
            // Whatever follows the last readable record is not reported.
            v.PrintText("The history file ends in an unreadable record; the report ends there.", 1);
            v.PrintRule();
        }
    }
    return last > first ? PrintEventList(first, last) : false;
}

// Prints the events at the 1-based positions after first up to and including last; a negative last
// means up to the end. With first 30 and last 80 these are positions 31 to 80, so consecutive
// pages can share a boundary without repeating or losing a row.
bool CHistoryPrint::PrintEventList(int first, int last)
{
    CPrintView& v = m_view;
    const auto& listed = m_report.Listed();
    bool printed = false;
    int lastNumber = 0;
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const int position = int(i) + 1;
        if (position <= first || (last >= 0 && position > last))
            continue;
        // The heading waits for the first matching row, so an empty range prints neither heading
        // nor rule.
        if (!printed)
        {
            v.PrintSectionHeading(2, "History File Event List");
            v.PrintRowLeft({"", "NR", "UTC TIME", "FIX", ""}, 4, 1, kAlignRight, false);
            v.PrintRowRight({"EVENT"}, 1, 0, kAlignLeft);
            v.PrintRule();
            printed = true;
        }
        const sHistoryEvt& e = listed[i];
        v.PrintRowLeft({"", Decimal(e.number), CHistoryReport::EventTimeText(e), Fix6(e.fix), ""}, 4, 1, kAlignRight,
                       false);
        v.PrintRowRight({SessionHistory::HistoryEventTypeName(unsigned(e.code))}, 1, 0, kAlignLeft);
        lastNumber = e.number;
    }
    if (printed)
        v.PrintRule();
    // True when the header counts events beyond the last printed one. The event's own number is
    // compared, not its position in the list.
    return printed && lastNumber < m_report.Header().number;
}

// States 1 to 4 name the word directly. Any other state, in practice 0, derives it from the
// record: event number 0 is INITIAL, a later one ADDED.
void CHistoryPrint::PrintEventHeading(int state, const sHistoryEvt& record)
{
    static const char* const kStates[] = {"", "INITIAL ", "CHANGED ", "ADDED ", "REMOVED "};
    const char* word = state >= 1 && state <= 4 ? kStates[state] : (record.number == 0 ? "INITIAL " : "ADDED ");
    CPrintView& v = m_view;
    v.PrintSectionHeading(2, "History Event Information");
    v.PrintLabelValue(SessionHistory::HistoryEventTypeName(unsigned(record.type)), word, 3, false);
    v.PrintText(TwoDigits(record.time.wHour) + ":" + TwoDigits(record.time.wMinute) + ":" +
                    TwoDigits(record.time.wSecond),
                5, false);
    v.PrintText("Fix " + Decimal(record.fix), 7);
    v.PrintRule();
}

// Only the pointers are stored, so the lists must outlive the printing of the settings entries.
// Set them before the first entry, because reading computations already passes on the nodes and
// observations.
void CHistoryPrint::SetDefinitions(const CAdjDefList* computations, const CSysDefList* systems,
                                   const CObsDefList* observations, const CObjDefList* objects,
                                   const CNodeDefList* nodes)
{
    m_objects = objects;
    m_nodes = nodes;
    m_computations = computations;
    m_systems = systems;
    m_observations = observations;
}

// A negative mode rewinds and prints nothing, 0 takes the settings events of every type, and a
// positive mode only those of that type. True means an entry was handled and the caller should
// call again; false means the events are used up, and it stays false until a rewind.
bool CHistoryPrint::PrintNextSettingsEntry(int mode)
{
    if (mode < 0)
    {
        // The kept lists are dropped along with the position; left over from an earlier pass, they
        // would make the first entries look changed.
        m_settingsIndex = 0;
        m_entryIndex = 0;
        m_freshFilters.reset();
        m_freshSounders.reset();
        m_keptFilters.reset();
        m_keptSounders.reset();
        m_keptSteered.reset();
        m_keptOutputs.reset();
        m_freshComputations.reset();
        m_keptComputations.reset();
        m_matchedComputations.clear();
        m_positionFilters = {};
        m_objectLists = {};
        m_heights = {};
        return false;
    }
    const auto& settings = m_report.Contents().settings;
    // The entry index restarts only when moving on to another event. After a true result the next
    // call continues within the same event.
    for (; m_settingsIndex < settings.size(); ++m_settingsIndex, m_entryIndex = 0)
    {
        if (mode > 0 && settings[m_settingsIndex].record.type != mode)
            continue;
        if (PrintSettingsEntry(m_settingsIndex))
            return true;
    }
    return false;
}

// Handles one entry of a stored list. Entry 0 reads the list into fresh, the following calls print
// one item each, and the call after the last item makes fresh the kept list and returns false. A
// list of three items thus takes four calls. The matches callback tells whether an earlier item is
// the same one as the current item.
template <class List, class Read, class Matches, class Print>
bool CHistoryPrint::PrintListEntry(size_t index, int entry, TypeLists<List>& lists, Read read, Matches matches,
                                   Print print)
{
    const auto& at = m_report.Contents().settings[index];
    if (entry == 0)
    {
        lists.fresh = std::make_shared<List>();
        if (!read(index, *lists.fresh))
        {
            PrintEventHeading(0, at.record);
            m_view.PrintText("The stored list of this event cannot be read.", 1);
            // With fresh empty, the next call ends this event without touching kept, so a later
            // event is compared with the last list that could be read.
            lists.fresh.reset();
            return true;
        }
    }
    if (!lists.fresh || entry >= lists.fresh->GetCount())
    {
        if (lists.fresh)
            lists.kept = lists.fresh;
        lists.fresh.reset();
        return false;
    }
    const auto* item = lists.fresh->GetAt(entry);
    List one;
    // The section printer takes a list, so the item is copied into a list of its own and fresh
    // keeps the original.
    one.Adopt(List::NewCopy(*item));
    bool kept = false;
    if (lists.kept)
        for (const auto* before : *lists.kept)
            kept |= matches(*before, *item);
    // An item also found in the kept list is headed CHANGED and printed with that list for
    // comparison, whether or not its values differ.
    PrintEventHeading(kept ? 2 : 0, at.record);
    print(one, kept ? lists.kept.get() : nullptr);
    return true;
}

// Returns true while the event may have more entries, and false once it is finished. True does not
// guarantee output: an unchanged list of type 8 or 9 prints nothing.
bool CHistoryPrint::PrintSettingsEntry(size_t index)
{
    const auto& at = m_report.Contents().settings[index];
    CSettingsReports sections(m_view);
    // Advanced before the entry is handled, so an unreadable list is reported once and not read
    // again. PrintComputationEntry sets the index itself when it skips entries.
    const int entry = m_entryIndex++;
    switch (at.record.type)
    {
    // Follows the same steps as PrintListEntry, with its own fresh and kept lists. An item counts
    // as known only when both its key and its obsId match.
    case 4: {
        if (entry == 0)
        {
            m_freshFilters = std::make_shared<CObsFiltDefList>();
            if (!m_report.ReadObservationFilters(index, *m_freshFilters))
            {
                PrintEventHeading(0, at.record);
                m_view.PrintText("The stored list of this event cannot be read.", 1);
                m_freshFilters.reset();
                return true;
            }
        }
        if (!m_freshFilters || entry >= m_freshFilters->GetCount())
        {
            if (m_freshFilters)
                m_keptFilters = m_freshFilters;
            m_freshFilters.reset();
            return false;
        }
        const sObsFiltDef* item = m_freshFilters->GetAt(entry);
        CObsFiltDefList one;
        one.Adopt(CObsFiltDefList::NewCopy(*item));
        const bool kept = m_keptFilters && m_keptFilters->FindByKey(item->key, item->obsId);
        PrintEventHeading(kept ? 2 : 0, at.record);
        sections.PrintObservationFilterSection(1, &one, m_systems, m_observations,
                                               kept ? m_keptFilters.get() : nullptr);
        return true;
    }
    case 7: {
        if (entry == 0)
        {
            m_freshSounders = std::make_shared<CEsDtmDefList>();
            if (!m_report.ReadEchosounders(index, *m_freshSounders))
            {
                PrintEventHeading(0, at.record);
                m_view.PrintText("The stored list of this event cannot be read.", 1);
                m_freshSounders.reset();
                return true;
            }
        }
        if (!m_freshSounders || entry >= m_freshSounders->GetCount())
        {
            if (m_freshSounders)
                m_keptSounders = m_freshSounders;
            m_freshSounders.reset();
            return false;
        }
        const sEsDtmDef* item = m_freshSounders->GetAt(entry);
        CEsDtmDefList one;
        one.Adopt(CEsDtmDefList::NewCopy(*item));
        // Echosounder entries are matched by systemId alone.
        bool kept = false;
        if (m_keptSounders)
            for (const sEsDtmDef* before : *m_keptSounders)
                kept |= before->systemId == item->systemId;
        PrintEventHeading(kept ? 2 : 0, at.record);
        sections.PrintEchosounderSection(1, &one, m_computations, m_systems, m_observations,
                                         kept ? m_keptSounders.get() : nullptr);
        return true;
    }
    case 8:
    case 9: {
        // The whole list at once: the first as it was, later ones when they
        // differ from the list before them.
        if (entry > 0)
            return false;
        const bool steered = at.record.type == 8;
        auto fresh8 = std::make_shared<SteeredNodeList>();
        auto fresh9 = std::make_shared<NodeOutputList>();
        // Only the list that belongs to the event's type is read; the other stays empty and is not
        // used.
        if (steered ? !m_report.ReadSteeredNodes(index, *fresh8) : !m_report.ReadNodeOutputs(index, *fresh9))
        {
            PrintEventHeading(0, at.record);
            m_view.PrintText("The stored list of this event cannot be read.", 1);
            return true;
        }
        const bool kept = steered ? bool(m_keptSteered) : bool(m_keptOutputs);
        const bool changed = steered ? CompareSteeredNodes(*fresh8, m_keptSteered.get()) != 0
                                     : CompareNodeOutputs(*fresh9, m_keptOutputs.get()) != 0;
        // The first readable list is headed INITIAL and a differing one CHANGED. An identical list
        // prints nothing.
        if (!kept || changed)
        {
            PrintEventHeading(kept ? 2 : 1, at.record);
            if (steered)
                sections.PrintSteeredNodeSection(1, fresh8.get(), m_computations, m_objects, m_nodes,
                                                 m_keptSteered.get());
            else
                sections.PrintNodeOutputSection(1, fresh9.get(), m_computations, m_nodes, m_systems,
                                                m_keptOutputs.get());
        }
        // The lists are swapped only after printing, because the section compares against the old
        // one.
        if (steered)
            m_keptSteered = fresh8;
        else
            m_keptOutputs = fresh9;
        return true;
    }
    case 3:
        return PrintListEntry(
            index, entry, m_positionFilters,
            [this](size_t i, CFiltDefList& list) { return m_report.ReadPositionFilters(i, list); },
            [](const sFiltDef& a, const sFiltDef& b) {
                // Both ids must match: the same object in another computation is a different
                // filter.
                return a.computationId == b.computationId && a.objectId == b.objectId;
            },
            [&sections](const CFiltDefList& one, const CFiltDefList* old) {
                sections.PrintPositionFilterSection(1, &one, old);
            });
    case 5:
        return PrintListEntry(
            index, entry, m_objectLists, [this](size_t i, CObjDefList& list) { return m_report.ReadObjects(i, list); },
            [](const sObjDef& a, const sObjDef& b) { return a.id == b.id; },
            [&sections](const CObjDefList& one, const CObjDefList* old) { sections.PrintObjectSection(1, &one, old); });
    case 6:
        return PrintListEntry(
            index, entry, m_heights, [this](size_t i, CHeightDefList& list) { return m_report.ReadHeights(i, list); },
            [](const sHeightDef& a, const sHeightDef& b) { return a.systemId == b.systemId; },
            [&sections](const CHeightDefList& one, const CHeightDefList* old) {
                sections.PrintHeightSection(1, &one, old);
            });
    case 2: return PrintComputationEntry(index, entry);
    default:
        // Any other type is listed by its heading.
        if (entry > 0)
            return false;
        PrintEventHeading(0, at.record);
        return true;
    }
}

// Prints one changed, new or removed computation per call. Entry numbers run over two ranges:
// first the event's own list, then the kept list. With 3 fresh and 2 kept computations, entries 0
// to 2 are the fresh ones and entries 3 and 4 the kept ones, checked for removal.
bool CHistoryPrint::PrintComputationEntry(size_t index, int entry)
{
    const auto& at = m_report.Contents().settings[index];
    CSettingsReports sections(m_view);
    if (entry == 0)
    {
        m_matchedComputations.clear();
        m_freshComputations = std::make_shared<CAdjDefList>();
        if (!m_report.ReadComputations(index, *m_freshComputations, m_nodes, m_observations))
        {
            PrintEventHeading(0, at.record);
            m_view.PrintText("The stored list of this event cannot be read.", 1);
            m_freshComputations.reset();
            return true;
        }
    }
    if (!m_freshComputations)
        return false;
    const auto one = [](const CAdjustDef& adj) {
        auto list = std::make_shared<CAdjDefList>();
        auto* copy = new CAdjustDef;
        *copy = adj;
        list->AddTail(copy);
        return list;
    };
    // The event's computations: changed ones against the list before, new
    // ones as they are; an unchanged computation prints nothing.
    const int fresh = m_freshComputations->GetCount();
    int i = entry;
    for (; i < fresh; ++i)
    {
        const CAdjustDef& adj = *m_freshComputations->GetAt(i);
        const CAdjustDef* before = m_keptComputations ? m_keptComputations->FindById(adj.GetId()) : nullptr;
        if (before)
        {
            // Noted before the comparison, so that an unchanged computation, which is skipped, is
            // not taken for a removed one later.
            m_matchedComputations.push_back(adj.GetId());
            if (before->Compare(adj) == 0)
                continue;
        }
        // Unchanged computations may have been skipped, so the next call has to resume after i and
        // not after the entry this call began with.
        m_entryIndex = i + 1;
        PrintEventHeading(before ? 2 : 0, at.record);
        // The temporary list lives until the end of this statement, long enough for the section to
        // print from the raw pointer.
        sections.PrintComputationSection(1, one(adj).get(), before ? m_keptComputations.get() : nullptr);
        return true;
    }
    // Then the computations the event no longer has.
    const int kept = m_keptComputations ? m_keptComputations->GetCount() : 0;
    // Once the fresh range is done, i is either fresh or the entry resumed at, so i - fresh is the
    // index in the kept list. Without a kept list the loop does not run.
    for (int k = i - fresh; k < kept; ++k)
    {
        const CAdjustDef& adj = *m_keptComputations->GetAt(k);
        if (std::find(m_matchedComputations.begin(), m_matchedComputations.end(), adj.GetId()) !=
            m_matchedComputations.end())
            continue;
        // Maps the kept index back to an entry number: with 3 fresh computations, a removed one at
        // k = 1 continues at entry 5.
        m_entryIndex = fresh + k + 1;
        PrintEventHeading(4, at.record);
        sections.PrintComputationSection(1, one(adj).get());
        return true;
    }
    // Replaced only now, since the removed computations were read from the old list. The false
    // result lets the caller move on to the next event.
    m_keptComputations = m_freshComputations;
    m_freshComputations.reset();
    return false;
}

// Closes the report with the file's path. Nothing is printed while the view's current page is 1 or
// lower.
bool CHistoryPrint::PrintEndOfFile(bool)
{
    CPrintView& v = m_view;
    if (v.CurrentPage() <= 1)
        return false;
    // The gap separates the block from rows above it; on a page of its own the block starts at the
    // top margin.
    if (v.Y() > v.TopMargin())
        v.AdvanceLines(3);
    v.PrintSectionHeading(2, "History Event Information");
    v.PrintLabelValue("End of History File", m_report.Path(), 3);
    v.PrintRule();
    return true;
}
} // namespace Rux::Reports
