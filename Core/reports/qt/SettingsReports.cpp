/*
 * Prints the settings sections of the reports through the shared m_view. Each section function
 * takes a page number: a negative one asks for the page count, a positive one prints or steps
 * through that page, and -1 comes back when a required list is missing. The summary and the
 * observation filters are first laid out into pages of blocks or rows, and both the count and the
 * drawing use that layout, so the two agree as long as the lists do not change in between. Where
 * records are compared with an old list, those that are byte for byte the same are left out.
 */
#include "Core/reports/qt/SettingsReports.h"

#include "Core/reports/qt/PrintView.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

namespace Rux::Reports
{
namespace
{
// The fixed-size name fields may be filled to the last byte without a terminating zero, so the
// search for the end stops at the array size N, which is deduced from the field.
template <size_t N> std::string Text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Filter values "%8.2f", echosounder values "%12.3lf".
std::string Filter(double value)
{
    // The width is a minimum: 1.5 gives "    1.50", and a longer number pushes the column out.
    // Anything beyond 63 characters is cut by snprintf instead of overrunning the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%8.2f", value);
    return text;
}

std::string Value(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%12.3lf", value);
    return text;
}

// Counts of the summary "%4d", running numbers "%d".
std::string Count(int value)
{
    // Padded to four places so that the summary's counts line up: 7 gives "   7", 12345 keeps its
    // five digits.
    char text[32];
    std::snprintf(text, sizeof text, "%4d", value);
    return text;
}

std::string Number(int value)
{
    return std::to_string(value);
}

// Linear search for the first filter of an observation; null when it has none, which the filter
// pages print as a row without values.
const sObsFiltDef* FilterOf(const CObsFiltDefList& filters, int obsId)
{
    for (const sObsFiltDef* filter : filters)
        if (filter->obsId == obsId)
            return filter;
    return nullptr;
}

const sSysDef* SystemOf(const CSysDefList& systems, int id)
{
    for (const sSysDef* system : systems)
        if (system->id == id)
            return system;
    return nullptr;
}

// Accepts a null list, so callers can pass the old list on unchecked; no list and no matching
// record both give null.
const sEsDtmDef* EchosounderOf(const CEsDtmDefList* list, int systemId)
{
    if (list)
        for (const sEsDtmDef* record : *list)
            if (record->systemId == systemId)
                return record;
    return nullptr;
}

const char* FilterTypeName(int type)
{
    switch (type)
    {
    case 0: return "None";
    case 1: return "Kalman";
    case 2: return "Gate";
    default: return "Undefined";
    }
}

// The blanks inside and after the texts bring the four known outputs to the same length of 21
// characters.
const char* FilterOutputName(int output)
{
    switch (output)
    {
    case 0: return "Raw value | No deskew";
    case 1: return "Raw value | Deskewed ";
    case 2: return "Filtered  | No deskew";
    case 3: return "Filtered  | Deskewed ";
    default: return "No output";
    }
}

// The bottom type is stored as its numeric value, not as an index. The tolerance only absorbs
// floating-point noise: 1.28 gives "Normal", while 1.3 matches no entry and gives "Undefined".
const char* BottomTypeName(double value)
{
    const struct
    {
        double value;
        const char* name;
    } kTypes[] = {{0.52, "Very Flat"}, {0.84, "Flat"}, {1.28, "Normal"}, {1.96, "Rough"}, {2.57, "Very Rough"}};
    for (const auto& type : kTypes)
        if (std::fabs(value - type.value) < 1e-9)
            return type.name;
    return "Undefined";
}

const char* DespikeDirectionName(int direction)
{
    switch (direction)
    {
    case 0: return "Upwards";
    case 1: return "Downwards";
    case 2: return "Both Directions";
    default: return "Undefined";
    }
}

// The system type for which PrintEchosounder adds the range, sector, beam, despike and reduction
// groups.
constexpr int kMultibeam = 20;

// The list indexes of the entries that count, kept together by page: `per`
// entries a page. The count for a negative page, the index after page n's
// last entry for page n, 0 past the last page.
int PageOfEntries(int page, const std::vector<int>& counted, int per)
{
    // Rounds up in whole numbers: 7 entries at 3 a page give (7 - 1) / 3 + 1 = 3 pages. The empty
    // list is handled apart because the formula would give 1 for it.
    const int pages = counted.empty() ? 0 : (int(counted.size()) - 1) / per + 1;
    if (page < 0)
        return pages;
    if (page < 1 || page > pages)
        return 0;
    // The last page may be short: for page 3 of 7 entries at 3 a page, min(7, 9) - 1 = 6 picks the
    // seventh entry. The result is its index in the original list plus one, not its place among
    // the counted entries.
    const size_t last = std::min(counted.size(), size_t(page) * size_t(per)) - 1;
    return counted[last] + 1;
}

// A null on either side counts as different, so a record missing from the old list is treated as
// changed.
template <class T> bool SameRecord(const T* a, const T* b)
{
    return a && b && std::memcmp(a, b, sizeof(T)) == 0;
}
} // namespace

// The system types whose observations appear on the observation filter pages; LayOutFilterPages
// passes over systems of other types, including their observations.
bool CSettingsReports::IsFilteredSystemType(int type)
{
    switch (type)
    {
    case 2:
    case 3:
    case 5:
    case 10:
    case 12:
    case 22:
    case 30:
    case 31:
    case 36:
    case 40: return true;
    default: return false;
    }
}

// Runs both in the dry layout pass and when drawing, so a block must move y by the same amount in
// both; whatever depends on IsDryRun may change values but not the number of lines. The index is
// used by the object and computation blocks alone and is -1 in the others.
void CSettingsReports::PrintSummaryBlock(const sSummaryBlock& block, const std::string& database,
                                         const CAdjDefList& computations, const CObjDefList& objects,
                                         const CNodeDefList& nodes)
{
    CPrintView& v = m_view;
    switch (block.kind)
    {
    case sSummaryBlock::kDatabase:
        v.PrintSectionHeading(1, "Database");
        v.PrintText(database, 1);
        v.PrintRule();
        break;
    case sSummaryBlock::kObjectsHeading:
        v.PrintSectionHeading(1, "Objects");
        v.PrintLabelValue("Number of objects", Count(objects.GetCount()), 3);
        v.PrintRule();
        break;
    case sSummaryBlock::kObject: {
        const sObjDef* object = objects.GetAt(block.index);
        v.PrintLabelValue("Object name", Text(object->name), 3);
        // An id of 0 or less means no reference node. That case and an id no longer in the list
        // both print an empty value, so the block keeps its height.
        const sNodeDef* node = object->referenceNode > 0 ? nodes.FindById(object->referenceNode) : nullptr;
        v.PrintLabelValue("Reference node", node ? Text(node->name) : std::string(), 3);
        v.PrintRule();
        break;
    }
    case sSummaryBlock::kComputationsHeading:
        v.PrintSectionHeading(1, "Adjustments");
        v.PrintLabelValue("Number of adjustments", Count(computations.GetCount()), 3);
        v.PrintRule();
        break;
    case sSummaryBlock::kComputation: {
        const CAdjustDef& adj = *computations.GetAt(block.index);
        const uint32_t options = adj.Record().options;
        // Passing false keeps y on this line, so that the right-hand pair printed next shares it
        // and then moves on. The same pairing is used for the counts below.
        v.PrintLabelValue("Adjustment name", std::string(adj.GetName()), 3, false);
        // Bit 1 and bit 2 of the options are independent: 3 gives "GPS | DCS", 2 gives "No GPS |
        // DCS".
        v.PrintRightLabelValue("Adjustment type",
                               std::string(options & 1 ? "GPS" : "No GPS") + " | " + (options & 2 ? "DCS" : "No DCS"),
                               5);
        // Only drawn pages count: laying the pages out needs the lines alone.
        int connectedObjects = 0, systemObs = 0, offsetObs = 0, connectedNodes = 0;
        // The counts go through all objects, entries and nodes for every computation, and the
        // layout pass would repeat that for each trial. In a dry run they stay 0, which changes no
        // line count.
        if (!v.IsDryRun())
        {
            for (const sObjDef* object : objects)
                connectedObjects += adj.ReferencesObject(object->id, &nodes) ? 1 : 0;
            for (const sAdjObsEntry* entry : adj.Entries())
            {
                // An entry without an observation gets type 0 and so falls under the system
                // observations; types 37 to 39 are the offset observations.
                const int type = entry->obs ? entry->obs->type : 0;
                (type >= 37 && type <= 39 ? offsetObs : systemObs) += 1;
            }
            for (const sNodeDef* node : nodes)
                if ((node->type == 3 || node->type == 4) && adj.ReferencesNode(node->id, TRUE))
                    ++connectedNodes;
        }
        v.PrintLabelValue("Connected objects", Count(connectedObjects), 3, false);
        v.PrintRightLabelValue("System observations", Count(systemObs), 5);
        v.PrintLabelValue("Connected nodes", Count(connectedNodes), 3, false);
        v.PrintRightLabelValue("Offset observations", Count(offsetObs), 5);
        v.PrintRule();
        break;
    }
    }
}

// The height of this header depends on the page number and on the first block, so the layout pass
// and the drawing must pass the same two. Page 1 ignores the block. A page that opens with a
// heading block gets no repeated heading, since the block brings its own.
void CSettingsReports::PrintSummaryHeader(int page, const sSummaryBlock* first)
{
    CPrintView& v = m_view;
    v.PrintSectionHeading(2, "SETTINGS SUMMARY");
    if (page <= 1)
        return;
    v.PrintText("   (continued)", 1);
    // A list broken by the page end goes on under its own heading.
    if (first && first->kind == sSummaryBlock::kObject)
        v.PrintSectionHeading(1, "Objects");
    else if (first && first->kind == sSummaryBlock::kComputation)
        v.PrintSectionHeading(1, "Adjustments");
}

std::vector<std::vector<CSettingsReports::sSummaryBlock>>
CSettingsReports::LayOutSummaryPages(const std::string& database, const CAdjDefList& computations,
                                     const CObjDefList& objects, const CNodeDefList& nodes)
{
    // The order of this list is the printing order. The two headings are present even without
    // objects or computations and then show a count of 0.
    std::vector<sSummaryBlock> blocks{{sSummaryBlock::kDatabase, -1}, {sSummaryBlock::kObjectsHeading, -1}};
    for (int i = 0; i < objects.GetCount(); ++i)
        blocks.push_back({sSummaryBlock::kObject, i});
    blocks.push_back({sSummaryBlock::kComputationsHeading, -1});
    for (int i = 0; i < computations.GetCount(); ++i)
        blocks.push_back({sSummaryBlock::kComputation, i});

    // The walk of the filter pages: every block is laid out once without
    // drawing, and a block that would cross the bottom margin opens the next
    // page. A heading stays with the block after it. Without a page layout
    // (no job running) everything is one page.
    CPrintView& v = m_view;
    std::vector<std::vector<sSummaryBlock>> pages(1);
    // Without a line height RemainingLines returns 0 for any y, so nothing could be measured. A
    // page count asked for in this state is therefore 1.
    if (v.LineHeight() <= 0)
    {
        pages.front() = blocks;
        return pages;
    }
    // The walk uses the same view as the drawing, so its dry flag and y are saved here and put
    // back at the end; otherwise the page would start drawing wherever the walk stopped, or not
    // draw at all.
    const bool wasDry = v.IsDryRun();
    const int y = v.Y();
    v.SetDryRun(true);
    v.SetY(v.TopMargin());
    PrintSummaryHeader(1, nullptr);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const bool heading =
            blocks[i].kind == sSummaryBlock::kObjectsHeading || blocks[i].kind == sSummaryBlock::kComputationsHeading;
        // Each block is laid out twice: first as a trial to see where it ends, then, after y has
        // been put back and a page possibly opened, for its real position.
        const int before = v.Y();
        PrintSummaryBlock(blocks[i], database, computations, objects, nodes);
        // Adds the first entry to the trial of a heading, so a heading is not left alone at the
        // foot of a page. The objects heading of an empty list is followed by the adjustments
        // heading and is measured alone.
        if (heading && i + 1 < blocks.size() && blocks[i + 1].kind != sSummaryBlock::kComputationsHeading)
            PrintSummaryBlock(blocks[i + 1], database, computations, objects, nodes);
        // RemainingLines already takes two lines off, so a block fits when at least two whole
        // lines are free below it. With 40-pixel lines and the bottom at 3000, ending at 2920
        // gives 80 / 40 - 2 = 0 and fits, ending at 2930 gives 1 - 2 = -1 and does not.
        const bool fits = v.RemainingLines() >= 0;
        v.SetY(before);
        // A block too tall even for a fresh page is still placed there; without the second
        // condition it would leave an empty page behind.
        if (!fits && !pages.back().empty())
        {
            pages.emplace_back();
            v.SetY(v.TopMargin());
            // The header is laid out with the block that opens the page, because a repeated list
            // heading takes up room of its own.
            PrintSummaryHeader(int(pages.size()), &blocks[i]);
        }
        PrintSummaryBlock(blocks[i], database, computations, objects, nodes);
        pages.back().push_back(blocks[i]);
    }
    v.SetY(y);
    v.SetDryRun(wasDry);
    return pages;
}

// Returns the page count for a negative page and 0 after printing; a page number of 0 or past the
// end prints nothing and also gives 0. The layout is rebuilt on each call, so the lists and the
// page measures must stay the same throughout a job.
int CSettingsReports::PrintSummarySection(int page, const std::string& database, const CAdjDefList* computations,
                                          const CObjDefList* objects, const CSysDefList* systems,
                                          const CObsDefList* observations, const CNodeDefList* nodes)
{
    if (!computations || !objects || !systems || !observations || !nodes)
        return -1;
    const auto pages = LayOutSummaryPages(database, *computations, *objects, *nodes);
    if (page < 0)
        return int(pages.size());
    if (page < 1 || size_t(page) > pages.size())
        return 0;
    const auto& blocks = pages[size_t(page - 1)];
    // The first block decides whether "Objects" or "Adjustments" is repeated, just as it did when
    // the page was laid out.
    PrintSummaryHeader(page, blocks.empty() ? nullptr : &blocks.front());
    for (const sSummaryBlock& block : blocks)
        PrintSummaryBlock(block, database, *computations, *objects, *nodes);
    return 0;
}

// One changed or new computation a page. The result for a page is the list index after its
// computation: if those at indexes 0 and 3 count, page 1 gives 1, page 2 gives 4 and page 3 gives
// 0.
int CSettingsReports::PrintComputationSection(int page, const CAdjDefList* computations, const CAdjDefList* old)
{
    if (!computations)
        return -1;
    std::vector<int> counted;
    for (int i = 0; i < computations->GetCount(); ++i)
    {
        const CAdjustDef& adj = *computations->GetAt(i);
        const CAdjustDef* before = old ? old->FindById(adj.GetId()) : nullptr;
        // Computations are compared with their own Compare instead of byte by byte; one whose id
        // is not in the old list counts as new.
        if (!before || before->Compare(adj) != 0)
            counted.push_back(i);
    }
    const int result = PageOfEntries(page, counted, 1);
    if (page > 0 && result > 0)
        m_view.AdvanceLines(1);
    return result;
}

int CSettingsReports::PrintPositionFilterSection(int page, const CFiltDefList* filters, const CFiltDefList* old)
{
    if (!filters)
        return -1;
    // One page per computation, in the order its first filter comes; the
    // index after a computation's last counted filter.
    std::vector<int> order;
    // Kept beside the order list because a map runs by key, which would sort the pages by
    // computation id. Filters at indexes 0, 1 and 2 for computations 7, 9 and 7 give the order 7,
    // 9 and the last indexes 2 and 1, so page 1 returns 3 and page 2 returns 2.
    std::map<int, int> lastOf;
    for (int i = 0; i < filters->GetCount(); ++i)
    {
        const sFiltDef* filter = filters->GetAt(i);
        // A filter is identified by computation and object together. A computation whose filters
        // are all unchanged never enters the order and gets no page.
        if (old && SameRecord(filter, old->Find(filter->computationId, filter->objectId)))
            continue;
        if (!lastOf.count(filter->computationId))
            order.push_back(filter->computationId);
        lastOf[filter->computationId] = i;
    }
    std::vector<int> counted;
    for (int computation : order)
        counted.push_back(lastOf[computation]);
    return PageOfEntries(page, counted, 1);
}

// Pages are filled with the counted objects alone, so in changes mode unchanged objects take up no
// room. The index returned for a page can therefore jump over them.
int CSettingsReports::PrintObjectSection(int page, const CObjDefList* objects, const CObjDefList* old)
{
    if (!objects)
        return -1;
    std::vector<int> counted;
    for (int i = 0; i < objects->GetCount(); ++i)
    {
        const sObjDef* object = objects->GetAt(i);
        if (!old || !SameRecord(object, old->FindById(object->id)))
            counted.push_back(i);
    }
    return PageOfEntries(page, counted, kObjectsPerPage);
}

int CSettingsReports::PrintHeightSection(int page, const CHeightDefList* heights, const CHeightDefList* old)
{
    if (!heights)
        return -1;
    std::vector<int> counted;
    for (int i = 0; i < heights->GetCount(); ++i)
    {
        const sHeightDef* height = heights->GetAt(i);
        // Heights that are not enabled are dropped before the comparison, so they take no place in
        // changes mode either.
        if (height->enabled != 1)
            continue;
        if (!old || !SameRecord(height, old->FindById(height->systemId)))
            counted.push_back(i);
    }
    return PageOfEntries(page, counted, kHeightsPerPage);
}

// Shares the rows out by counting them and does not touch the view, so the page count is the same
// inside and outside a job. Rows hold list indexes, not pointers, and are valid only for the lists
// they were made from.
std::vector<std::vector<CSettingsReports::sFilterRow>>
CSettingsReports::LayOutFilterPages(const CObsFiltDefList& filters, const CSysDefList& systems,
                                    const CObsDefList& observations, const CObsFiltDefList* old) const
{
    std::vector<std::vector<sFilterRow>> pages;
    // Starting as full makes the first system open page 1 by the ordinary test, and no page exists
    // when there is nothing to list.
    int rowsOnPage = kFilterRowsPerPage; // the first row opens a page
    for (int s = 0; s < systems.GetCount(); ++s)
    {
        const sSysDef& system = *systems.GetAt(s);
        if (!IsFilteredSystemType(system.type))
            continue;
        std::vector<sFilterRow> rows;
        for (int o = 0; o < observations.GetCount(); ++o)
        {
            const sObsDef& obs = *observations.GetAt(o);
            if (obs.systemId != system.id)
                continue;
            const sObsFiltDef* filter = FilterOf(filters, obs.id);
            if (old && filter)
            {
                const sObsFiltDef* before = FilterOf(*old, obs.id);
                if (before && std::memcmp(before, filter, sizeof *filter) == 0)
                    continue;
            }
            // A filter of type 1 prints a second line with its output and model values and so
            // takes two rows; the drawing must use the same condition, or pages would overrun.
            rows.push_back({s, o, filter && filter->filterType == 1 ? 2 : 1});
        }
        // In changes mode a system without a changed observation is left out.
        if (old && rows.empty())
            continue;
        // An observation index of -1 marks the row as the system's own; the drawing and the
        // numbering tell the two kinds apart by it.
        const sFilterRow systemRow{s, -1, 1};
        // The system's row stays with its first observation.
        const int first = 1 + (rows.empty() ? 0 : rows.front().rows);
        if (rowsOnPage + first > kFilterRowsPerPage)
        {
            pages.emplace_back();
            rowsOnPage = 0;
        }
        pages.back().push_back(systemRow);
        rowsOnPage += 1;
        // The first observation always fits here, as its room was included in the test above; a
        // page break can come only before a later one.
        for (const sFilterRow& row : rows)
        {
            // A page is full at 35 rows; its continuation repeats the system's row.
            if (rowsOnPage + row.rows > kFilterRowsPerPage)
            {
                pages.emplace_back();
                pages.back().push_back(systemRow);
                rowsOnPage = 1;
            }
            pages.back().push_back(row);
            rowsOnPage += row.rows;
        }
    }
    return pages;
}

// The two title lines mirror the two lines an observation can take: the first names the values
// printed for every filter, the second those added for type 1. Column counts and alignment must
// match the rows in PrintObservationFilterSection.
void CSettingsReports::PrintFilterHeader(bool continued, bool changes)
{
    CPrintView& v = m_view;
    v.PrintSectionHeading(2, changes ? "OBSERVATION FILTER CHANGES" : "OBSERVATION FILTER SETTINGS", 0);
    if (continued)
        v.PrintText("   (continued)", 1);
    // The smaller font applies to the column titles alone and is given back by RestoreFont at the
    // end.
    v.SelectSmallFont(false);
    v.PrintRowLeft({"", "Count", "System | Observation"}, 2, 2, kAlignLeft, false);
    v.PrintRowRight({"Status", "Type", "Obs.Age", "Skewing"}, 4, 0, kAlignRight);
    v.PrintRowLeft({"", "", "Observation Output"}, 2, 2, kAlignLeft, false);
    v.PrintRowRight({"Obs. SD", "Model SD", "Spike Time", "Parameter"}, 4, 0, kAlignRight);
    v.PrintRule();
    v.RestoreFont();
}

// Draws one page of the layout made by LayOutFilterPages and returns 0; a negative page gives the
// number of pages, which is 0 when no system qualifies.
int CSettingsReports::PrintObservationFilterSection(int page, const CObsFiltDefList* filters,
                                                    const CSysDefList* systems, const CObsDefList* observations,
                                                    const CObsFiltDefList* old)
{
    if (!filters || !systems || !observations)
        return -1;
    const auto pages = LayOutFilterPages(*filters, *systems, *observations, old);
    if (page < 0)
        return int(pages.size());
    if (page < 1 || size_t(page) > pages.size())
        return 0;
    CPrintView& v = m_view;
    PrintFilterHeader(page > 1, old != nullptr);

    // The running numbers of the rows before this page.
    int systemNumber = 0;
    int obsNumber = 0;
    int lastSystem = -1;
    for (int p = 0; p + 1 < page; ++p)
        for (const sFilterRow& row : pages[size_t(p)])
        {
            if (row.observation >= 0)
                ++obsNumber;
            else if (row.system != lastSystem)
            {
                ++systemNumber;
                lastSystem = row.system;
            }
        }

    const auto& rows = pages[size_t(page - 1)];
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const sFilterRow& row = rows[i];
        const sSysDef& system = *systems->GetAt(row.system);
        if (row.observation < 0)
        {
            // lastSystem carries over from the earlier pages, so a repeated system row at the top
            // of this page keeps its number.
            if (row.system != lastSystem)
            {
                ++systemNumber;
                lastSystem = row.system;
            }
            v.PrintRowLeft({"", Number(systemNumber), Text(system.name)}, 2, 2, kAlignLeft, false);
            v.PrintRowRight({"Input"}, 4, 0, kAlignRight);
            v.PrintRule();
            continue;
        }
        const sObsDef& obs = *observations->GetAt(row.observation);
        const sObsFiltDef* filter = FilterOf(*filters, obs.id);
        ++obsNumber;
        v.PrintRowLeft({"", Number(obsNumber), Text(obs.name)}, 2, 2, kAlignLeft, false);
        // The left part above did not move y. With a filter the right-hand row ends the line;
        // without one the line is advanced by hand, or the next observation would print over it.
        if (filter)
        {
            v.PrintRowRight({filter->flags & 1 ? "Active" : "Inactive", FilterTypeName(filter->filterType),
                             Filter(filter->obsAge), Filter(filter->skewing)},
                            4, 0, kAlignRight);
            if (filter->filterType == 1)
            {
                v.PrintRowLeft({"", "", FilterOutputName(filter->output)}, 2, 2, kAlignLeft, false);
                v.PrintRowRight({Filter(filter->obsSd), Filter(filter->modelSd), Filter(filter->spikeTime),
                                 Filter(filter->parameter)},
                                4, 0, kAlignRight);
            }
        }
        else
            v.AdvanceLines(1);
        // A rule after the system's last observation.
        if (i + 1 == rows.size() || rows[i + 1].observation < 0)
            v.PrintRule();
    }
    return 0;
}

// The list is one page for every count request, even when empty, and any page number from 0 up
// prints it whole. The old list selects the heading and is not compared.
int CSettingsReports::PrintSteeredNodeSection(int page, const SteeredNodeList* list, const CAdjDefList* computations,
                                              const CObjDefList* objects, const CNodeDefList* nodes,
                                              const SteeredNodeList* old)
{
    if (!list || !computations || !objects || !nodes)
        return -1;
    if (page < 0)
        return 1;
    CPrintView& v = m_view;
    v.PrintSectionHeading(2, old ? "STEERED NODE CHANGES" : "STEERED NODE LIST");
    if (list->empty())
    {
        v.PrintText("Steered Node List empty", 1);
        v.PrintRule();
        return 0;
    }
    v.PrintRowLeft({"", "Priority", "Steered Node"}, 2, 2, kAlignLeft, false);
    v.PrintRowRight({"Adjustment", "", "Object"}, 3, 0, kAlignRight);
    v.PrintRule();
    // The priority is the entry's position in the list, counted from 1.
    int priority = 0;
    for (const sSteeredNode& entry : *list)
    {
        // A computation, node or object that is gone prints as an empty cell.
        const sNodeDef* node = entry.nodeId > 0 ? nodes->FindById(entry.nodeId) : nullptr;
        const CAdjustDef* adj = computations->FindById(entry.computationId);
        // The object is reached through the node, so a missing node leaves both cells empty.
        const sObjDef* object = node ? objects->FindById(node->objectId) : nullptr;
        v.PrintRowLeft({"", Number(++priority), node ? Text(node->name) : std::string()}, 2, 2, kAlignLeft, false);
        v.PrintRowRight(
            {adj ? std::string(adj->GetName()) : std::string(), "", object ? Text(object->name) : std::string()}, 3, 0,
            kAlignRight);
    }
    v.PrintRule();
    v.AdvanceLines(1);
    return 0;
}

// Like the steered nodes this is one page, but the list itself may be null and then prints the
// same note as an empty one. The systems may be missing too, which leaves the driver names empty.
int CSettingsReports::PrintNodeOutputSection(int page, const NodeOutputList* list, const CAdjDefList* computations,
                                             const CNodeDefList* nodes, const CSysDefList* systems,
                                             const NodeOutputList* old)
{
    if (!computations || !nodes)
        return -1;
    if (page < 0)
        return 1;
    CPrintView& v = m_view;
    v.PrintSectionHeading(2, old ? "NODE OUTPUT CHANGES" : "NODE OUTPUT LIST");
    if (!list || list->empty())
    {
        v.PrintText("Node Output List empty or not available", 1);
        v.PrintRule();
        return 0;
    }
    v.PrintRowLeft({"", "Count", "Output Driver"}, 2, 2, kAlignLeft, false);
    v.PrintRowRight({"Adjustment", "", "Node"}, 3, 0, kAlignRight);
    v.PrintRule();
    int count = 0;
    for (const sNodeOutput& entry : *list)
    {
        const sSysDef* system = systems ? SystemOf(*systems, entry.systemId) : nullptr;
        const CAdjustDef* adj = computations->FindById(entry.computationId);
        const sNodeDef* node = entry.nodeId > 0 ? nodes->FindById(entry.nodeId) : nullptr;
        v.PrintRowLeft({"", Number(++count), system ? Text(system->name) : std::string()}, 2, 2, kAlignLeft, false);
        // A computation or node that cannot be found prints as "Undefined", whereas a missing
        // system leaves its cell empty.
        v.PrintRowRight({adj ? std::string(adj->GetName()) : std::string("Undefined"), "",
                         node ? Text(node->name) : std::string("Undefined")},
                        3, 0, kAlignRight);
    }
    v.PrintRule();
    v.AdvanceLines(1);
    return 0;
}

int CSettingsReports::PrintEchosounderSection(int page, const CEsDtmDefList* echosounders,
                                              const CAdjDefList* computations, const CSysDefList* systems,
                                              const CObsDefList* observations, const CEsDtmDefList* old)
{
    if (!echosounders || !computations || !systems || !observations)
        return -1;
    const int count = echosounders->GetCount();
    // Two records a page, rounded up: 5 records give (5 - 1) / 2 + 1 = 3 pages. Records are placed
    // by list index whether changed or not.
    if (page < 0)
        return count > 0 ? (count - 1) / 2 + 1 : 0;
    // Page 3 covers indexes 4 and 5, and the count stops it after 4 when there are 5 records. The
    // test for i >= 0 ends the loop at once for page 0, which would start at -2.
    for (int i = 2 * page - 2; i < 2 * page && i < count && i >= 0; ++i)
    {
        const sEsDtmDef* record = echosounders->GetAt(i);
        const sEsDtmDef* before = EchosounderOf(old, record->systemId);
        if (before && std::memcmp(before, record, sizeof *record) == 0)
            continue;
        // A record the old list does not have is passed without a predecessor and so prints in
        // full under the settings heading.
        PrintEchosounder(record, old ? before : nullptr, *systems);
    }
    return 0;
}

// Both pointers must point to sEsDtmDef records; the old one may be null, which prints every group
// that applies to the system. With an old record a group prints when one of its values has
// changed, and then with all its current values, not just the changed one.
void CSettingsReports::PrintEchosounder(const void* recordBytes, const void* oldBytes, const CSysDefList& systems)
{
    const sEsDtmDef& r = *static_cast<const sEsDtmDef*>(recordBytes);
    const sEsDtmDef* o = static_cast<const sEsDtmDef*>(oldBytes);
    CPrintView& v = m_view;
    const sSysDef* system = SystemOf(systems, r.systemId);
    // An echosounder whose system is not in the list is printed as if it were not multibeam, with
    // an empty name.
    const bool multibeam = system && system->type == kMultibeam;
    // A group prints without an old record, or when one of its values differs.
    auto differs = [o, &r](auto get) { return !o || get(r) != get(*o); };
    auto bit = [](int32_t word, int32_t mask) { return (word & mask) != 0; };
    auto onOff = [&](const char* label, bool on) { v.PrintLabelValue(label, on ? "Enabled" : "Disabled", 3); };

    v.PrintSectionHeading(2, o ? "ECHOSOUNDER CHANGES" : "ECHOSOUNDER SETTINGS");
    v.PrintLabelValue("Echosounder system", system ? Text(system->name) : std::string(), 3);
    v.PrintRule();

    const bool storage = bit(r.options, 0x4000);
    // The file name is compared as text up to its terminator, so leftover bytes behind it do not
    // count as a change here.
    const bool storagePrinted = differs([](const sEsDtmDef& d) {
        return std::make_pair((d.options & 0x4000) != 0, std::string(d.layerFile, strnlen(d.layerFile, 256)));
    });
    if (storagePrinted)
    {
        if (storage)
        {
            v.PrintLabelValue("DTM storage", "Enabled", 3, false);
            v.PrintRightLabelValue("Layer *.pro file", Text(r.layerFile), 5);
        }
        else
            onOff("DTM storage", false);
    }
    const bool typePrinted = differs([](const sEsDtmDef& d) { return d.dtmType; });
    // Types 0 and 2 are absolute depths; any other value prints as relative.
    if (typePrinted)
        v.PrintLabelValue("DTM type", r.dtmType == 0 || r.dtmType == 2 ? "Absolute depths" : "Relative depths", 3);
    // Storage and type share one closing rule, drawn when at least one of them printed.
    if (storagePrinted || typePrinted)
        v.PrintRule();

    // The limit is part of the comparison even when blocking is off, so a changed maximum prints
    // the group, then just as "Disabled".
    const bool heavePrinted = differs(
        [](const sEsDtmDef& d) { return std::make_pair((d.options & kEsDtmOptionHeaveBlocking) != 0, d.maxHeave); });
    if (heavePrinted)
    {
        const bool on = bit(r.options, kEsDtmOptionHeaveBlocking);
        // When blocking is on, y stays on this line for the maximum to be printed beside it; when
        // off, nothing follows and the line has to end here.
        v.PrintLabelValue("Heave blocking", on ? "Enabled" : "Disabled", 3, !on);
        if (on)
            v.PrintRightLabelValueUnit("Maximum heave", Value(r.maxHeave), " m", 5);
    }
    const bool depthPrinted = differs([](const sEsDtmDef& d) {
        return std::make_tuple((d.options & kEsDtmOptionDepthBlocking) != 0, d.minDepth, d.maxDepth);
    });
    if (depthPrinted)
    {
        const bool on = bit(r.options, kEsDtmOptionDepthBlocking);
        // The minimum goes on the label's own line and the maximum on the line below it. Range and
        // sector blocking follow the same pattern.
        v.PrintLabelValue("Depth blocking", on ? "Enabled" : "Disabled", 3, !on);
        if (on)
        {
            v.PrintRightLabelValueUnit("Minimum depth", Value(r.minDepth), " m", 5);
            v.PrintRightLabelValueUnit("Maximum depth", Value(r.maxDepth), " m", 5);
        }
    }
    // For a multibeam system the rule waits until the range, sector and beam groups have been
    // printed, so that all the blocking settings stand in one box.
    if ((heavePrinted || depthPrinted) && !multibeam)
        v.PrintRule();

    if (multibeam)
    {
        if (differs([](const sEsDtmDef& d) {
                return std::make_tuple((d.options & kEsDtmOptionRangeBlocking) != 0, d.minRange, d.maxRange);
            }))
        {
            const bool on = bit(r.options, kEsDtmOptionRangeBlocking);
            v.PrintLabelValue("Range blocking", on ? "Enabled" : "Disabled", 3, !on);
            if (on)
            {
                v.PrintRightLabelValueUnit("Minimum range", Value(r.minRange), " m", 5);
                v.PrintRightLabelValueUnit("Maximum range", Value(r.maxRange), " m", 5);
            }
        }
        if (differs([](const sEsDtmDef& d) {
                return std::make_tuple((d.options & kEsDtmOptionSectorBlocking) != 0, d.minAngle, d.maxAngle);
            }))
        {
            const bool on = bit(r.options, kEsDtmOptionSectorBlocking);
            v.PrintLabelValue("Sector blocking", on ? "Enabled" : "Disabled", 3, !on);
            if (on)
            {
                v.PrintRightLabelValueUnit("Minimum angle", Value(r.minAngle), " \u00b0", 5);
                v.PrintRightLabelValueUnit("Maximum angle", Value(r.maxAngle), " \u00b0", 5);
            }
        }
        if (differs([](const sEsDtmDef& d) {
                return std::make_pair((d.options & kEsDtmOptionExcludedBeams) != 0,
                                      std::string(d.excludedBeams, strnlen(d.excludedBeams, 31)));
            }))
        {
            const std::string beams = Text(r.excludedBeams);
            // A beam list that is not empty is shown even when its option bit is off; "Disabled"
            // needs both the bit off and the list empty.
            const bool on = bit(r.options, kEsDtmOptionExcludedBeams) || !beams.empty();
            v.PrintLabelValue("Excluded beams", on ? beams : "Disabled", 3);
        }
        // Drawn without a condition, so it also closes the heave and depth lines, which left their
        // rule to this place.
        v.PrintRule();
        if (differs([](const sEsDtmDef& d) {
                return std::make_tuple(d.despikeMethod, d.despikeParameter, d.despikeDirection);
            }))
        {
            // One parameter serves all the methods and its meaning follows the method: metres for
            // 1 and 2, degrees for 3, a plain number for 4 and a bottom type for 5.
            const std::string value = Value(r.despikeParameter);
            switch (r.despikeMethod)
            {
            case 0: v.PrintLabelValue("Despike swath data", "Disabled", 3); break;
            case 1:
            case 2:
                v.PrintLabelValue("Despike swath data", r.despikeMethod == 1 ? "Single spike" : "Negative spike", 3,
                                  false);
                v.PrintRightLabelValueUnit("Maximum spike", value, " m", 5);
                break;
            case 3:
                v.PrintLabelValue("Despike swath data", "Seabed slope", 3, false);
                v.PrintRightLabelValueUnit("Maximum slope angle", value, " \u00b0", 5);
                break;
            case 4:
                v.PrintLabelValue("Despike swath data", "Tangent angle", 3, false);
                v.PrintRightLabelValueUnit("Criterium", value, "  ", 5);
                break;
            case 5:
                v.PrintLabelValue("Despike swath data", "Cross validation", 3, false);
                // The value is looked up as a name here: 1.28 prints as "Normal". The direction is
                // shown for this method alone, although a change of it prints the group for the
                // others too.
                v.PrintRightLabelValue("Bottom type", BottomTypeName(r.despikeParameter), 5);
                v.PrintRightLabelValue("Despike direction", DespikeDirectionName(r.despikeDirection), 5);
                break;
            default: v.PrintLabelValue("Despike swath data", "Unknown", 3); break;
            }
            v.PrintRule();
        }
        // The size and the distance are printed whatever the method is, even when the reduction is
        // disabled, so the group has a fixed height.
        if (differs(
                [](const sEsDtmDef& d) { return std::make_tuple(d.reductionMethod, d.minObjectSize, d.linkDistance); }))
        {
            const char* mode = r.reductionMethod == 0   ? "Disabled"
                               : r.reductionMethod == 1 ? "Single Swath Reducer"
                                                        : "Unknown";
            v.PrintLabelValue("Reduce swath data", mode, 3, false);
            v.PrintRightLabelValueUnit("Minimum object size", Value(r.minObjectSize), " m", 5);
            v.PrintRightLabelValueUnit("Link distance", Value(r.linkDistance), " m", 5);
            v.PrintRule();
        }
    }

    // The mask keeps the two bits printed here; a change in other bits of the word does not bring
    // up the group. Both lines print even if one bit changed.
    if (differs([](const sEsDtmDef& d) { return d.tests & 3; }))
    {
        v.PrintLabelValue("Brightness test", r.tests & 1 ? "Only accept data that passed brightness test" : "Disabled",
                          3);
        v.PrintLabelValue("Colinearity test",
                          r.tests & 2 ? "Only accept data that passed colinearity test" : "Disabled", 3);
        v.PrintRule();
    }
    // Compares the bit alone, since the same options word also holds the storage and blocking
    // flags and would differ whenever one of those changed.
    if (differs([](const sEsDtmDef& d) { return (d.options & 0x8000) != 0; }))
    {
        v.PrintLabelValue("Refraction",
                          r.options & 0x8000 ? "Use defined profile to correct for refraction" : "Disabled", 3);
        v.PrintRule();
    }
    // Leaves a blank line between the two records a page can hold.
    v.AdvanceLines(1);
}
} // namespace Rux::Reports
