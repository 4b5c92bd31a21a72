// The printed settings: page counts of the sections, what a page holds read
// back from the PDF, and the changes mode.
#include "Core/reports/qt/PrintView.h"
#include "Core/reports/qt/SettingsReports.h"
#include "Core/reports/qt/tests/pdf_reader.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <regex>

namespace
{
using Rux::Reports::CPageSequence;
using Rux::Reports::CPrintView;
using Rux::Reports::CSettingsReports;

// Fills a fixed-size name field of a record. N is deduced from the array argument, so the copy
// limit follows the field's declared size, and a plain char pointer would not compile.
template <size_t N> void SetName(char (&field)[N], const std::string& name)
{
    std::memset(field, 0, N);
    // At most N - 1 bytes are copied into the zeroed field, so the last byte stays zero and the
    // name is terminated even when it is cut: a field of 8 keeps the first 7 characters.
    std::memcpy(field, name.data(), std::min(name.size(), N - 1));
}

// A survey database's definitions, built as a test needs them.
struct Settings
{
    // Records refer to each other by id across these lists: an observation names its system, a
    // filter its observation, an echosounder its system. A test can therefore leave a reference
    // dangling on purpose by adding no record with that id.
    CAdjDefList computations;
    CObjDefList objects;
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    CObsFiltDefList filters;
    CEsDtmDefList echosounders;

    // The tests fill the computations with objects from new through AddTail, while the other lists
    // adopt their records; this is the one list emptied explicitly.
    ~Settings() { computations.RemoveAll(); }
    // Returns the record held by the list, so a caller can set further fields after it was added.
    sSysDef& AddSystem(int id, int type, const std::string& name)
    {
        sSysDef* s = systems.Adopt(CSysDefList::NewRecord());
        s->id = id;
        s->type = type;
        SetName(s->name, name);
        return *s;
    }
    // Adds two records that belong together: the observation and its filter, joined by obsId. The
    // observation's id doubles as the filter's key, so ids must differ within one test. The filter
    // type decides how many rows the observation takes in the printed section: 0 gives one, 1
    // gives two.
    void AddObservation(int id, int systemId, const std::string& name, int filterType)
    {
        sObsDef* o = observations.Adopt(CObsDefList::NewRecord());
        o->id = id;
        o->systemId = systemId;
        o->type = 1;
        SetName(o->name, name);
        sObsFiltDef* f = filters.Adopt(CObsFiltDefList::NewRecord());
        f->key = id;
        f->obsId = id;
        f->filterType = filterType;
        f->flags = 1;
        f->obsAge = 1.5;
        f->output = 2;
    }
    // The printed name and the type sit on the system record, the echosounder's own values on the
    // definition; both carry the same system id. The caller gets the definition to fill in. The
    // tests use type 1 for a singlebeam and 20 for a multibeam.
    sEsDtmDef& AddEchosounder(int systemId, const std::string& name, int type = 1)
    {
        AddSystem(systemId, type, name);
        sEsDtmDef* e = echosounders.Adopt(CEsDtmDefList::NewRecord());
        e->systemId = systemId;
        return *e;
    }
};

// A producer of a job made of a count and a drawing function.
class Producer : public Rux::Reports::IPageProducer
{
public:
    // The function follows the protocol of the report sections: a page of -1 asks for the number
    // of pages and draws nothing for the job, a page from 1 up draws that page. The result of a
    // drawing call is dropped here; the counting test at the end checks those results directly.
    explicit Producer(std::function<int(int)> section) : m_section(std::move(section)) {}
    int PageCount() override { return m_section(-1); }
    void DrawPage(int page) override { m_section(page); }

private:
    std::function<int(int)> m_section;
};

// Prints the producers into a PDF; the text of each page, read by pdftotext.
std::vector<std::string> PrintJob(CPrintView& view, const std::vector<Producer*>& producers)
{
    // The sequence joins the producers into one job, in the order given. The page count has to be
    // set before printing because the header shows it as "Page n of m".
    CPageSequence job;
    for (Producer* p : producers)
        job.Add(p);
    view.SetPages(&job);
    view.SetPageCount(job.CountPages(), true);
    view.SetHeaderClockText([] { return "12/18/26 10:00:00"; });
    const std::string path = pdf_reader::TempPath("settings.pdf");
    int pages = 0;
    {
        // The writer lives in its own block so that the PDF is finished and closed before
        // poppler's tools open it below.
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The job counts its pages again on the page layout.
        pages = view.Print(writer);
        // The view's count is read after printing, as printing may have changed it. A job that
        // counts no pages is still expected to give one sheet, hence the lower bound of 1.
        EXPECT_EQ(pages, std::max(1, view.PageCount()));
    }
    EXPECT_EQ(int(pdf_reader::RenderPages(path).size()), pages);
    std::vector<std::string> texts;
    // Pages are numbered from 1 in the PDF but from 0 in the result: texts[0] is page 1.
    for (int p = 1; p <= pages; ++p)
        texts.push_back(pdf_reader::PageText(path, p));
    return texts;
}

// Counts matches that do not overlap. Checking for exactly one match catches a row printed twice
// as well as a lost one, which a plain find would not.
size_t Count(const std::string& text, const std::regex& pattern)
{
    return size_t(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}
} // namespace

// 35 rows fill a page and the 36th starts the next under the continued
// heading with its system's row again; a Kalman filter takes two rows and is
// never split. Every observation is printed once, whatever the page breaks.
TEST(SettingsReports, ObservationFilterPagesHoldEveryObservationOnce)
{
    // The system's row counts on each page, so a page has room for 34 plain observations. With 69
    // of them the pages hold 34, 34 and 1, which makes three although 69 + 1 rows would fill just
    // two. With 33 plain and one Kalman observation, 1 + 33 rows leave a single free row, so the
    // two-row entry moves to page 2 as a whole.
    struct Case
    {
        int plain;  // observations with one row
        int kalman; // observations with two rows
        int pages;
    };
    // Lines: 0, 35, 36, 70, 71 (one system's row and its observations).
    const Case cases[] = {{0, 0, 0}, {34, 0, 1}, {35, 0, 2}, {69, 0, 3}, {70, 0, 3}, {32, 1, 1}, {33, 1, 2}};
    for (const Case& c : cases)
    {
        // Packs both numbers into the trace: 3201 is 32 plain and 1 Kalman observation.
        SCOPED_TRACE(c.plain * 100 + c.kalman);
        Settings s;
        const int total = c.plain + c.kalman;
        if (total > 0)
            s.AddSystem(7, 12, "Position Navigation System");
        // Present in each case, with an observation and a filter record of its own further down.
        // In the case of no other observations the expected 0 pages shows that such a system does
        // not open a page.
        s.AddSystem(8, 1, "Not a filtered system");
        // The Kalman observation is added last, which puts it at the page end where a split could
        // happen. The full stop ends the name, so that a search for "Obs 1." does not also find
        // "Obs 12.".
        for (int i = 1; i <= total; ++i)
            s.AddObservation(100 + i, 7, "Obs " + std::to_string(i) + ".", i > c.plain ? 1 : 0);
        s.AddObservation(99, 8, "Echo depth", 0);
        CPrintView view;
        CSettingsReports reports(view);
        Producer filters([&](int page) {
            return reports.PrintObservationFilterSection(page, &s.filters, &s.systems, &s.observations);
        });
        // The count is checked before anything is printed, so it must come from the lists alone
        // and not from a previous drawing pass.
        EXPECT_EQ(filters.PageCount(), c.pages);
        if (c.pages == 0)
            continue;
        const std::vector<std::string> pages = PrintJob(view, {&filters});
        // The pages' text is joined because an observation may land on either side of a page
        // break; the check after the loop needs one match over the whole job.
        std::string all;
        for (size_t p = 0; p < pages.size(); ++p)
        {
            all += pages[p];
            EXPECT_NE(pages[p].find("OBSERVATION FILTER SETTINGS"), std::string::npos);
            // The comparison works both ways: the continued heading must be on the later pages and
            // must be absent from the first.
            EXPECT_EQ(pages[p].find("(continued)") != std::string::npos, p > 0) << pages[p];
            EXPECT_EQ(Count(pages[p], std::regex("Position Navigation System")), 1u) << p;
            // Rows on the page: observations, Kalman second rows, the system's row.
            const size_t rows =
                Count(pages[p], std::regex("Obs \\d+\\.")) + Count(pages[p], std::regex("Filtered  \\| No deskew")) + 1;
            // An upper bound, not an equality: in the case of 33 plain and one Kalman observation
            // page 1 holds 33 + 0 + 1 = 34 rows, one short of full.
            EXPECT_LE(rows, size_t(Rux::Reports::kFilterRowsPerPage)) << p;
        }
        for (int i = 1; i <= total; ++i)
            EXPECT_EQ(Count(all, std::regex("Obs " + std::to_string(i) + "\\.")), 1u) << i;
        EXPECT_EQ(all.find("Echo depth"), std::string::npos);
    }
}

// Two echosounders a page; the last page of an odd count holds one.
TEST(SettingsReports, EchosounderPages)
{
    for (int count = 1; count <= 5; ++count)
    {
        SCOPED_TRACE(count);
        Settings s;
        for (int i = 1; i <= count; ++i)
            s.AddEchosounder(i, "Sounder " + std::to_string(i));
        CPrintView view;
        CSettingsReports reports(view);
        Producer section([&](int page) {
            return reports.PrintEchosounderSection(page, &s.echosounders, &s.computations, &s.systems, &s.observations);
        });
        // Half the count, rounded up: 1 and 2 give one page, 3 and 4 give two, 5 gives three.
        EXPECT_EQ(section.PageCount(), (count + 1) / 2);
        // One case is enough to print: 3 is the smallest count with a second page that is half
        // empty.
        if (count != 3)
            continue;
        const std::vector<std::string> pages = PrintJob(view, {&section});
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_NE(pages[0].find("Sounder 2"), std::string::npos);
        EXPECT_NE(pages[1].find("Sounder 3"), std::string::npos);
        EXPECT_EQ(pages[1].find("Sounder 1"), std::string::npos);
        // The heading has to be repeated on the second page, but once for the page and not once
        // per echosounder.
        EXPECT_EQ(Count(pages[1], std::regex("ECHOSOUNDER SETTINGS")), 1u);
    }
}

// What an echosounder prints: a singlebeam none of the swath groups, a
// multibeam all of them with its despike texts; in changes mode only the
// groups whose values changed.
TEST(SettingsReports, EchosounderGroupsAndChanges)
{
    Settings s;
    // Both references are kept while more records are added and after the first job is printed;
    // the changes part below edits this record in place.
    sEsDtmDef& single = s.AddEchosounder(1, "Single sounder", 1);
    single.options = kEsDtmOptionHeaveBlocking | kEsDtmOptionDepthBlocking | 0x8000;
    single.maxHeave = 2.5;
    single.minDepth = 1;
    single.maxDepth = 60;
    sEsDtmDef& multi = s.AddEchosounder(2, "Swath sounder", 20);
    multi.despikeMethod = 5;
    multi.despikeParameter = 1.5;
    multi.despikeDirection = 2;
    multi.reductionMethod = 1;
    CPrintView view;
    CSettingsReports reports(view);
    Producer section([&](int page) {
        return reports.PrintEchosounderSection(page, &s.echosounders, &s.computations, &s.systems, &s.observations);
    });
    std::vector<std::string> pages = PrintJob(view, {&section});
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    // Both echosounders share one page, so the text is cut at the second one's name. Otherwise a
    // group printed for the multibeam would hide whether the singlebeam printed it too. The
    // assertion must come first: substr with npos as its start throws.
    const size_t swath = text.find("Swath sounder");
    ASSERT_NE(swath, std::string::npos);
    const std::string first = text.substr(0, swath), second = text.substr(swath);
    for (const char* group : {"Range blocking", "Sector blocking", "Excluded beams", "Despike swath data"})
    {
        EXPECT_EQ(first.find(group), std::string::npos) << group;
        EXPECT_NE(second.find(group), std::string::npos) << group;
    }
    // Lengths print with three decimals and their unit, so 2.5 reads "2.500 m".
    EXPECT_NE(first.find("2.500 m"), std::string::npos) << first;
    EXPECT_NE(first.find("60.000 m"), std::string::npos);
    EXPECT_NE(first.find("Use defined profile to correct for refraction"), std::string::npos);
    EXPECT_NE(second.find("Cross validation"), std::string::npos);
    // Passes when the pattern is found. The \s* around the colon accepts whatever column spacing
    // pdftotext puts there.
    EXPECT_NE(std::regex_search(second, std::regex("Bottom type\\s*:\\s*Undefined")), false) << second;
    EXPECT_NE(second.find("Both Directions"), std::string::npos);
    EXPECT_NE(second.find("Single Swath Reducer"), std::string::npos);

    // Changes mode: only the heave limit of the singlebeam changed.
    CEsDtmDefList old;
    // The old state must be taken before the edit on the next line, and must hold its own records:
    // if the edit reached them too, there would be no change left to report.
    old.Assign(&s.echosounders);
    single.maxHeave = 3.25;
    // A separate view and report, so that no page count, heading or other state of the first job
    // carries over.
    CPrintView changesView;
    CSettingsReports changes(changesView);
    Producer changed([&](int page) {
        return changes.PrintEchosounderSection(page, &s.echosounders, &s.computations, &s.systems, &s.observations,
                                               &old);
    });
    pages = PrintJob(changesView, {&changed});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Count(pages[0], std::regex("ECHOSOUNDER CHANGES")), 1u);
    EXPECT_NE(pages[0].find("Single sounder"), std::string::npos);
    EXPECT_NE(pages[0].find("Heave blocking"), std::string::npos);
    EXPECT_NE(pages[0].find("3.250 m"), std::string::npos);
    // An echosounder without changes leaves not even its name. The depth limits of the changed one
    // are in use but equal in both lists, so their group stays out as well.
    for (const char* other :
         {"Swath sounder", "Depth blocking", "DTM type", "DTM storage", "Refraction", "Brightness test"})
        EXPECT_EQ(pages[0].find(other), std::string::npos) << other;
}

// The summary is one page, and counts what each computation uses; an
// object whose reference node is missing prints without one; a missing list
// is refused.
TEST(SettingsReports, SummaryOfAFewObjectsIsOnePage)
{
    Settings s;
    for (int i = 1; i <= 3; ++i)
    {
        sObjDef* object = s.objects.Adopt(CObjDefList::NewRecord());
        object->id = i;
        SetName(object->name, "Vessel " + std::to_string(i));
        // Object 1 points to the node added below, objects 2 and 3 to an id that no node has.
        object->referenceNode = i == 1 ? 5 : 999; // the others' node is missing
    }
    sNodeDef* node = s.nodes.Adopt(CNodeDefList::NewRecord());
    node->id = 5;
    SetName(node->name, "CRP");
    auto* adj = new CAdjustDef(1, "Main adjustment");
    adj->Record().options = 1;
    // The list takes the pointer, and the destructor of Settings empties it.
    s.computations.AddTail(adj);
    CPrintView view;
    CSettingsReports reports(view);
    Producer summary([&](int page) {
        return reports.PrintSummarySection(page, "Demo.db", &s.computations, &s.objects, &s.systems, &s.observations,
                                           &s.nodes);
    });
    EXPECT_EQ(summary.PageCount(), 1);
    // A missing list answers -1, which keeps it apart from 0, the answer for a list with nothing
    // to print.
    EXPECT_EQ(reports.PrintSummarySection(-1, "Demo.db", nullptr, &s.objects, &s.systems, &s.observations, &s.nodes),
              -1);
    const std::vector<std::string> pages = PrintJob(view, {&summary});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("SETTINGS SUMMARY"), std::string::npos);
    EXPECT_NE(pages[0].find("Demo.db"), std::string::npos);
    // The word boundary stops a wrong total such as 30 from passing as 3.
    EXPECT_TRUE(std::regex_search(pages[0], std::regex("Number of objects\\s*:\\s*3\\b")));
    // The object holds just the id 5; the printed name shows that it was looked up in the node
    // list.
    EXPECT_TRUE(std::regex_search(pages[0], std::regex("Reference node\\s*:\\s*CRP")));
    EXPECT_TRUE(std::regex_search(pages[0], std::regex("Adjustment type\\s*:\\s*GPS \\| No DCS"))) << pages[0];
}

// Many objects and computations run on to further pages under the continued
// heading: no object or computation is lost at the page end, and each is
// printed once.
TEST(SettingsReports, SummaryRunsOnWithoutLosingRows)
{
    Settings s;
    // Chosen to be too much for one page, so that rows meet a page end.
    constexpr int kObjects = 30, kComputations = 12;
    for (int i = 1; i <= kObjects; ++i)
    {
        sObjDef* object = s.objects.Adopt(CObjDefList::NewRecord());
        object->id = i;
        // Adding 100 here, and 200 for the computations, gives names of equal length, "Vessel 101"
        // to "Vessel 130". None is the beginning of another, so each can be counted by itself.
        SetName(object->name, "Vessel " + std::to_string(100 + i));
    }
    for (int i = 1; i <= kComputations; ++i)
        s.computations.AddTail(new CAdjustDef(i, ("Adjustment " + std::to_string(200 + i)).c_str()));
    CPrintView view;
    CSettingsReports reports(view);
    Producer summary([&](int page) {
        return reports.PrintSummarySection(page, "Demo.db", &s.computations, &s.objects, &s.systems, &s.observations,
                                           &s.nodes);
    });
    const std::vector<std::string> pages = PrintJob(view, {&summary});
    // The exact number of pages is left open; what matters is that there is a break for the checks
    // below to look across.
    ASSERT_GE(pages.size(), 2u);
    std::string all;
    for (size_t p = 0; p < pages.size(); ++p)
    {
        all += pages[p];
        // The total in the header must agree with the pages really written, which fails if
        // counting and drawing break the pages differently.
        EXPECT_NE(pages[p].find("Page " + std::to_string(p + 1) + " of " + std::to_string(pages.size())),
                  std::string::npos);
        EXPECT_EQ(pages[p].find("(continued)") != std::string::npos, p > 0) << p;
    }
    for (int i = 1; i <= kObjects; ++i)
        EXPECT_EQ(Count(all, std::regex("Vessel " + std::to_string(100 + i) + "\\b")), 1u) << i;
    for (int i = 1; i <= kComputations; ++i)
        EXPECT_EQ(Count(all, std::regex("Adjustment " + std::to_string(200 + i) + "\\b")), 1u) << i;
    // The total belongs to the whole summary: it is printed once and gives 12 even where the
    // computations run over a page end.
    EXPECT_EQ(Count(all, std::regex("Number of adjustments\\s*:\\s*12\\b")), 1u);
}

// The steered-node and node-output sections: an empty list says so, entries
// whose computation, node or object is gone still print, and the changes
// mode has its own heading.
TEST(SettingsReports, SteeredNodeAndNodeOutputSections)
{
    Settings s;
    sObjDef* vessel = s.objects.Adopt(CObjDefList::NewRecord());
    vessel->id = 1;
    SetName(vessel->name, "Survey Vessel");
    sNodeDef* node = s.nodes.Adopt(CNodeDefList::NewRecord());
    node->id = 5;
    // The steered list names no object. "Survey Vessel" can reach the printed row only by way of
    // this node's object id.
    node->objectId = 1;
    SetName(node->name, "Transducer");
    s.AddSystem(40, 23, "Output to barge");
    s.computations.AddTail(new CAdjustDef(2, "Main adjustment"));
    // Each entry is a computation id and a node id; an output entry has the system id in front. In
    // both lists the first entry resolves and the second, with 9 and 77, finds nothing.
    const Rux::Reports::SteeredNodeList steered{{2, 5}, {9, 77}};
    const Rux::Reports::NodeOutputList outputs{{40, 2, 5}, {41, 9, 77}};
    const Rux::Reports::SteeredNodeList noSteered;
    CPrintView view;
    CSettingsReports reports(view);
    Producer sections([&](int page) {
        // Four sections are drawn on one sheet, so the count is answered here with 1 instead of
        // being asked from them.
        if (page < 0)
            return 1;
        reports.PrintSteeredNodeSection(page, &noSteered, &s.computations, &s.objects, &s.nodes);
        // Passing an old list, even an empty one, selects the changes mode. Both entries are
        // missing from it, so both count as changed and are printed.
        reports.PrintSteeredNodeSection(page, &steered, &s.computations, &s.objects, &s.nodes, &noSteered);
        // A null list is printed as a message here, where the empty steered list above has a
        // message of its own.
        reports.PrintNodeOutputSection(page, nullptr, &s.computations, &s.nodes, &s.systems);
        reports.PrintNodeOutputSection(page, &outputs, &s.computations, &s.nodes, &s.systems);
        return 0;
    });
    const std::vector<std::string> pages = PrintJob(view, {&sections});
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    for (const char* part : {"STEERED NODE LIST", "Steered Node List empty", "STEERED NODE CHANGES",
                             "Node Output List empty or not available", "NODE OUTPUT LIST", "Output to barge"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // The row number, the node, its computation and the object the node belongs to, in that order.
    EXPECT_TRUE(std::regex_search(text, std::regex("1\\s+Transducer\\s+Main adjustment\\s+Survey Vessel"))) << text;
    // The entry with unknown ids keeps its row number and prints "Undefined" in place of the
    // names.
    EXPECT_TRUE(std::regex_search(text, std::regex("2\\s+Undefined\\s+Undefined"))) << text;
}

// How the history file decides that a node list changed.
TEST(SettingsReports, NodeListComparisons)
{
    using namespace Rux::Reports;
    const SteeredNodeList steered{{1, 5}, {2, 6}};
    // The same pairs in another order count as unchanged.
    const SteeredNodeList reordered{{2, 6}, {1, 5}};
    // Computation 2 steers node 7 instead of 6: the lists are equally long but one pair has no
    // match, which gives 999.
    const SteeredNodeList other{{1, 5}, {2, 7}};
    EXPECT_EQ(CompareSteeredNodes(steered, nullptr), 0);
    EXPECT_EQ(CompareSteeredNodes(steered, &reordered), 0);
    EXPECT_EQ(CompareSteeredNodes(steered, &other), 999);
    EXPECT_EQ(CompareSteeredNodes(steered, &steered), 0);
    const SteeredNodeList one{{1, 5}};
    // Lists of different length give the new size less the old one: 2 - 1 = 1 here, and 1 - 2 = -1
    // in the last output case below.
    EXPECT_EQ(CompareSteeredNodes(steered, &one), 1);
    const NodeOutputList outputs{{40, 1, 5}};
    const struct
    {
        // For lists of equal length the code tells which part differs: 999 for the system, 111 for
        // the computation, 222 for the node.
        NodeOutputList old;
        int expected;
    } cases[] = {{{{40, 1, 5}}, 0},
                 {{{41, 1, 5}}, 999},
                 {{{40, 2, 5}}, 111},
                 {{{40, 1, 6}}, 222},
                 {{{40, 1, 5}, {41, 1, 5}}, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CompareNodeOutputs(outputs, &c.old), c.expected);
    EXPECT_EQ(CompareNodeOutputs(outputs, nullptr), 0);
}

namespace
{
// The sections that only count: pages per list, changes mode, the resume
// index of a page and a missing list. Expected values from the page rules
// (one page per computation, 8 objects or 4 enabled heights a page).
TEST(SettingsReports, CountingSectionsPagesAndResumeIndexes)
{
    CAdjDefList computations, oldComputations;
    for (int id = 1; id <= 3; ++id)
        computations.AddTail(new CAdjustDef(id, ("Adjustment " + std::to_string(id)).c_str()));
    // Computation 1 is not in the old list at all, so it counts as changed along with the renamed
    // 3. The changes job therefore has two pages, for 1 and 3.
    oldComputations.AddTail(new CAdjustDef(2, "Adjustment 2")); // equal
    oldComputations.AddTail(new CAdjustDef(3, "Renamed"));      // changed

    CObjDefList objects, oldObjects;
    for (int id = 1; id <= 17; ++id)
    {
        sObjDef* o = objects.Adopt(CObjDefList::NewRecord());
        o->id = id;
        SetName(o->name, "Object " + std::to_string(id));
        // The old list holds equal copies of objects 1 to 9. Objects 10 to 17 remain as changes,
        // eight of them, which is exactly one page.
        if (id <= 9)
            oldObjects.Adopt(CObjDefList::NewCopy(*o));
    }

    CHeightDefList heights, oldHeights;
    for (int id = 1; id <= 6; ++id)
    {
        sHeightDef* h = heights.Adopt(CHeightDefList::NewRecord());
        h->systemId = id;
        // The disabled height takes no place on a page but keeps its place in the list. Page 1
        // holds heights 1, 2, 3 and 5 and so answers 5; page 2 holds 6.
        h->enabled = id == 4 ? 0 : 1;
        if (id == 1)
            oldHeights.Adopt(CHeightDefList::NewCopy(*h));
    }

    CFiltDefList filters, oldFilters;
    // Computation 1's filters stand first and third, with computation 2's between them. Page 1
    // gathers the two of computation 1 and answers 3; page 2 then answers 2, so the index may go
    // backwards from one page to the next.
    const int pairs[][2] = {{1, 1}, {2, 1}, {1, 2}};
    for (const auto& pair : pairs)
    {
        sFiltDef* f = filters.Adopt(CFiltDefList::NewRecord());
        f->computationId = pair[0];
        f->objectId = pair[1];
        // Computation 2's filter is unchanged, which leaves one page for computation 1, again
        // ending at entry 3.
        if (pair[0] == 2)
            oldFilters.Adopt(CFiltDefList::NewCopy(*f));
    }

    CPrintView view;
    CSettingsReports reports(view);
    const struct
    {
        const char* what;
        std::function<int(int)> section;
        // A drawing call answers the position, counted from 1 in the full list, of the last entry
        // on its page. In changes mode the skipped entries still count: the second changed
        // computation answers 3, not 2.
        std::vector<int> results; // pages, then page 1, 2, ... and one past the last
    } cases[] = {
        {"computations", [&](int p) { return reports.PrintComputationSection(p, &computations); }, {3, 1, 2, 3, 0}},
        {"changed computations",
         [&](int p) { return reports.PrintComputationSection(p, &computations, &oldComputations); },
         {2, 1, 3, 0}},
        {"objects", [&](int p) { return reports.PrintObjectSection(p, &objects); }, {3, 8, 16, 17, 0}},
        {"changed objects", [&](int p) { return reports.PrintObjectSection(p, &objects, &oldObjects); }, {1, 17, 0}},
        {"heights", [&](int p) { return reports.PrintHeightSection(p, &heights); }, {2, 5, 6, 0}},
        {"changed heights", [&](int p) { return reports.PrintHeightSection(p, &heights, &oldHeights); }, {1, 6, 0}},
        {"position filters", [&](int p) { return reports.PrintPositionFilterSection(p, &filters); }, {2, 3, 2, 0}},
        {"changed position filters",
         [&](int p) { return reports.PrintPositionFilterSection(p, &filters, &oldFilters); },
         {1, 3, 0}},
    };
    for (const auto& c : cases)
    {
        std::vector<int> results{c.section(-1)};
        // Goes one page past the count, where the answer must be 0. A wrong count also changes the
        // length of the results, so the comparison fails on either error.
        for (int page = 1; page <= results.front() + 1; ++page)
            results.push_back(c.section(page));
        EXPECT_EQ(results, c.results) << c.what;
    }
    EXPECT_EQ(reports.PrintComputationSection(-1, nullptr), -1);
    EXPECT_EQ(reports.PrintObjectSection(-1, nullptr, &oldObjects), -1);
    // A missing list is refused for a drawing call as well as for a count.
    EXPECT_EQ(reports.PrintHeightSection(1, nullptr), -1);
    EXPECT_EQ(reports.PrintPositionFilterSection(-1, nullptr), -1);
    CAdjDefList none;
    // An empty list is valid and has 0 pages, unlike the missing one.
    EXPECT_EQ(reports.PrintComputationSection(-1, &none), 0);
    // These lists are local and not part of Settings, so the test empties them itself, after the
    // last section that reads them.
    computations.RemoveAll();
    oldComputations.RemoveAll();
}
} // namespace
