// History reports of a history file written by the history file's own
// writer: the text summary against a golden file written by hand, event
// selection, and the printed event list over page ends.
#include "Core/reports/HistoryReports.h"
#include "Core/reports/qt/HistoryPrint.h"
#include "Core/reports/qt/PrintView.h"
#include "Core/reports/qt/tests/history_sample.h"
#include "Core/reports/qt/tests/pdf_reader.h"

#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "platform/mfc/MemFile.h"

#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

namespace
{
using Rux::Reports::CHistoryReport;

// The summary takes the program's name and version from its caller, so a fixed line here keeps the
// expected text independent of the build that runs the tests.
const Rux::Reports::sProgramLine kProgram{"Controller", "9.1.2", "Survey Systems"};

// Reads in binary mode, so the comparisons below also cover line ends and trailing blanks. A file
// that can't be opened gives an empty string, not an error; a wrong path therefore shows up only
// as a text mismatch in the caller.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

// The summary of a file with session and settings events, in the C locale.
TEST(HistoryReports, TextSummaryEqualsTheGoldenFile)
{
    CHistoryReport report;
    // The name and the bytes are passed separately: the bytes come from the temporary golden.his,
    // while the name is a fixed path that stays the same on every machine, whatever the temporary
    // folder is.
    report.SetBytes("D:\\Jobs\\Survey.his", history_sample::Demonstration(pdf_reader::TempPath("golden.his")));
    ASSERT_TRUE(report.Complete());
    // The range 0, -1 selects the whole list. The in-memory text is compared first, then the
    // written file against the same golden file, so a failure of only the second comparison points
    // at the writing step.
    EXPECT_EQ(report.TextSummary(0, -1, {}, kProgram),
              ReadText(std::string(RUX_TESTDATA_DIR) + "/history_summary.txt"));
    const std::string written = pdf_reader::TempPath("summary.txt");
    ASSERT_TRUE(report.WriteTextSummary(written, 0, -1, {}, kProgram));
    EXPECT_EQ(ReadText(written), ReadText(std::string(RUX_TESTDATA_DIR) + "/history_summary.txt"));
}

// Which events a summary lists, and how they read.
TEST(HistoryReports, EventSelectionAndNames)
{
    struct Case
    {
        const char* name;
        int events; // Stop commands written
        // Zero-based and half-open, while the table numbers events from one: first 10 and last 20
        // give events 11 to 20. A last of -1 means up to the end, so first 2 of 4 events leaves 3
        // and 4.
        int first, last;
        std::vector<int> numbers; // events in the table
        bool table;
    };
    const Case cases[] = {
        {"an empty list has the header block only", 0, 0, -1, {}, false},
        {"events 11 to 20 of 25", 25, 10, 20, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, true},
        {"all after the first two", 4, 2, -1, {3, 4}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = pdf_reader::TempPath("select.his");
        // With a count of 0 the vector is empty and the history file holds no events, which is the
        // input for the case without a table.
        std::vector<unsigned> codes(size_t(c.events), 105);
        CHistoryReport report;
        report.SetBytes(path, history_sample::SessionEvents(path, codes));
        const std::string text = report.TextSummary(c.first, c.last, {}, kProgram);
        // Compares two truth values, so the check works both ways: the column heading has to be
        // there when events are listed and has to be absent for the empty list.
        EXPECT_EQ(text.find(" NR      UTC TIME      FIX   EVENT ") != std::string::npos, c.table) << text;
        // The total is looked for only when the selection starts at the first event, which among
        // these cases is the empty list; its line has to read "0 events" with the blank before the
        // line end.
        if (c.first <= 0)
        {
            EXPECT_NE(text.find("History File List          : " + std::to_string(c.events) + " events \n"),
                      std::string::npos);
        }
        std::vector<int> numbers;
        // The time column is exactly 11 characters wide, with a blank in front of a one-digit
        // hour, as in " 8:00:00.00". The multiline flag lets ^ match at each line start; without
        // it only a row at the very start of the text could match.
        const std::regex row("^ *(\\d+) - [ 0-9:.]{11} - +\\d+ : Stop Command \n", std::regex::multiline);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
            numbers.push_back(std::stoi((*it)[1]));
        // Comparing the whole vector checks order as well as content, so a missing, repeated or
        // misplaced row fails the case.
        EXPECT_EQ(numbers, c.numbers) << text;
    }
}

// A list longer than a page continues on the next pages; every event is
// printed once, the header counts the pages, the closing block ends the job.
TEST(HistoryReports, PrintedListCrossesPageEnds)
{
    // One short list and one that needs several pages. The 40 used further down only separates
    // these two counts; it is not the number of rows on a page.
    for (int events : {5, 130})
    {
        SCOPED_TRACE(events);
        const std::string his = pdf_reader::TempPath("printed.his");
        CHistoryReport report;
        report.SetBytes(his, history_sample::SessionEvents(his, std::vector<unsigned>(size_t(events), 102)));
        Rux::Reports::CPrintView view;
        Rux::Reports::CHistoryPrint print(view, report, "Demo.db");
        // The print object is built on the view and the view is then given a pointer to it, so
        // both have to stay alive until Print returns.
        view.SetPages(&print);
        // The count is set to 1 before printing, yet the 130-event run is expected to come out on
        // more pages than that. The tests that draw their own single page pass false as the second
        // argument.
        view.SetPageCount(1, true);
        view.SetTitle("Controller", "History");
        const std::string pdf = pdf_reader::TempPath("history.pdf");
        int printed = 0;
        {
            // The writer has its own scope so that it is destroyed, and the PDF finished, before
            // the poppler tools open the file.
            QPdfWriter writer(QString::fromStdString(pdf));
            writer.setResolution(300);
            writer.setPageSize(QPageSize(QPageSize::A4));
            printed = view.Print(writer);
        }
        // The pages are counted from what pdftoppm renders, which gives a check on the number
        // Print returned that does not depend on the view's own bookkeeping.
        const int pages = int(pdf_reader::RenderPages(pdf).size());
        EXPECT_EQ(pages, printed);
        EXPECT_EQ(pages > 1, events > 40) << pages;
        std::string all;
        for (int p = 1; p <= pages; ++p)
        {
            const std::string text = pdf_reader::PageText(pdf, p);
            // Each page has to carry its own number and the final total, so the total must already
            // be known when the first page is drawn.
            EXPECT_NE(text.find("Page " + std::to_string(p) + " of " + std::to_string(pages)), std::string::npos);
            all += text;
        }
        EXPECT_NE(all.find("GENERAL INFORMATION"), std::string::npos);
        EXPECT_NE(all.find("Demo.db"), std::string::npos);
        for (int n = 1; n <= events; ++n)
        {
            // The start or blank before the number keeps event 5 from matching inside 15 or 105,
            // and the time required after it keeps a number from another column from counting as
            // an event number. Event 5 is written with i = 4, so its time reads 8:00:04.00.
            const std::regex row("(^|\\s)" + std::to_string(n) +
                                 "\\s+\\d+:\\d\\d:\\d\\d\\.\\d\\d\\s+\\d+\\s+Play Command");
            // Exactly one match per event catches both an event lost at a page end and one printed
            // again at the top of the next page.
            EXPECT_EQ(std::distance(std::sregex_iterator(all.begin(), all.end(), row), std::sregex_iterator()), 1) << n;
        }
        // The closing block is expected only in a job of several pages; the five-event list on a
        // single page must not have it.
        EXPECT_EQ(all.find("End of History File") != std::string::npos, pages > 1);
    }
}

// Bytes that end inside a record: the report lists what was readable and says
// where it ended.
TEST(HistoryReports, ACutOffFileEndsTheReportWithANote)
{
    const std::string his = pdf_reader::TempPath("cut.his");
    std::vector<uint8_t> bytes = history_sample::SessionEvents(his, std::vector<unsigned>(3, 104));
    // Only the copy in memory is shortened; the file on disk stays whole. The 100 bytes taken off
    // reach into the third event's record but not past its start, which is why two events are
    // still listed. A change in record size could move the cut.
    bytes.resize(bytes.size() - 100);
    CHistoryReport report;
    report.SetBytes(his, bytes);
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(report.Listed().size(), 2u);
    Rux::Reports::CPrintView view;
    Rux::Reports::CHistoryPrint print(view, report);
    // No page count or title is set here, so this also covers printing with the view's defaults.
    // The note has to appear on the first page.
    view.SetPages(&print);
    const std::string pdf = pdf_reader::TempPath("cut.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        view.Print(writer);
    }
    EXPECT_NE(pdf_reader::PageText(pdf, 1).find("ends in an unreadable record"), std::string::npos);
}

// A file written byte by byte from the stored layout by an independent
// script (tools/make_history_samples.py): its settings records and their
// stored lists read back as written.
TEST(HistoryReports, SettingsRecordsOfAnIndependentlyWrittenFile)
{
    CHistoryReport report;
    ASSERT_TRUE(report.Load(std::string(RUX_TESTDATA_DIR) + "/../../../fuzz/corpus/history_report/settings.his"));
    ASSERT_TRUE(report.Complete());
    ASSERT_EQ(report.Contents().settings.size(), 3u); // the snapshot and two changes
    EXPECT_EQ(report.Contents().settings[0].record.number, 0);
    std::vector<std::vector<double>> ages;
    for (size_t i = 0; i < 3; ++i)
    {
        // A fresh list for each record, so that the ages collected belong to that record alone:
        // 1.0 from the snapshot, 2.0 from the first change, 3.0 and 4.0 from the second.
        CObsFiltDefList list;
        ASSERT_TRUE(report.ReadObservationFilters(i, list)) << i;
        ages.emplace_back();
        for (const sObsFiltDef* filter : list)
            ages.back().push_back(filter->obsAge);
    }
    EXPECT_EQ(ages, (std::vector<std::vector<double>>{{1.0}, {2.0}, {3.0, 4.0}}));
    EXPECT_EQ(report.Listed().size(), 4u);
    const std::string text = report.TextSummary(0, -1, {}, kProgram);
    EXPECT_NE(text.find("  2 -  9:30:15.25 -    103 : ObservationFilter Setting "), std::string::npos) << text;

    // A stored list of another block type is refused and leaves the list as
    // it was; the file itself still frames.
    std::vector<uint8_t> bytes = report.Bytes();
    // The payload value is used as an offset into the bytes of the whole file. Overwriting one
    // byte changes the stored type but no length, so the reader still finds all three settings
    // records.
    bytes[size_t(report.Contents().settings[2].payload)] = 20;
    CHistoryReport other;
    other.SetBytes("other.his", bytes);
    ASSERT_EQ(other.Contents().settings.size(), 3u);
    CObsFiltDefList kept;
    // The list holds one record before the failing read, so the count of 1 afterwards shows that
    // the read neither emptied it nor added to it.
    kept.Adopt(CObsFiltDefList::NewRecord());
    EXPECT_FALSE(other.ReadObservationFilters(2, kept));
    EXPECT_EQ(kept.GetCount(), 1);
    // The other direction: a reader for a different kind of list must also refuse this record. The
    // temporary list lives until the end of the full expression, so the reference is valid
    // throughout the call.
    EXPECT_FALSE(other.ReadEchosounders(2, *std::make_unique<CEsDtmDefList>()));
}

// The settings entries of the events, one a call: the snapshot's entries as
// "INITIAL " before the entries of the first change, then each change
// against the list before it.
TEST(HistoryReports, SettingsEntriesInitialBeforeTheirChanges)
{
    CHistoryReport report;
    ASSERT_TRUE(report.Load(std::string(RUX_TESTDATA_DIR) + "/../../../fuzz/corpus/history_report/settings.his"));
    CAdjDefList computations;
    CSysDefList systems;
    sSysDef* gnss = systems.Adopt(CSysDefList::NewRecord());
    gnss->id = 3;
    gnss->type = 12;
    std::strcpy(gnss->name, "GNSS receiver");
    CObsDefList observations;
    // The definitions form a chain: observation 7 belongs to system 3 above. The name given here
    // is the one the pattern below looks for in each printed entry.
    sObsDef* obs = observations.Adopt(CObsDefList::NewRecord());
    obs->id = 7;
    obs->systemId = 3;
    std::strcpy(obs->name, "GNSS position");

    Rux::Reports::CPrintView view;
    Rux::Reports::CHistoryPrint print(view, report);
    // The print object receives pointers, so the three lists have to outlive the printing. They
    // are set before Print because the entries are drawn during that call.
    print.SetDefinitions(&computations, &systems, &observations);
    std::vector<bool> answers;
    // Entries can be drawn only while the view is printing a page, so this adapter runs a test's
    // own function from PrintPage. The page number is ignored: with more than one page, draw would
    // run again for each.
    struct Pages : Rux::Reports::IPrintPages
    {
        std::function<void()> draw;
        void PrintPage(int) override { draw(); }
    } pages;
    pages.draw = [&] {
        // The call with -1 puts the walk back to its start, and each call with 0 prints one entry
        // and tells whether there was one. Six calls for four entries show that the end is
        // reported again when asked again.
        print.PrintNextSettingsEntry(-1);
        for (int i = 0; i < 6; ++i)
            answers.push_back(print.PrintNextSettingsEntry(0));
    };
    view.SetPages(&pages);
    view.SetPageCount(1, false);
    const std::string pdf = pdf_reader::TempPath("entries.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        view.Print(writer);
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true, false, false}));
    const std::string text = pdf_reader::PageText(pdf, 1);
    // Here [\s\S] stands in for any character because a dot does not match line ends, and the lazy
    // *? stops at the nearest observation row, so a heading is paired with its own value and not
    // with a later entry's.
    const std::regex entry(
        "ObservationFilter Setting\\s*:\\s*(INITIAL|CHANGED|ADDED)[\\s\\S]*?GNSS position\\s+Active\\s+"
        "Kalman\\s+(\\d+\\.\\d\\d)");
    std::vector<std::string> seen;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
        seen.push_back((*it)[1].str() + " " + (*it)[2].str());
    // The snapshot gives 1.00 and the first change 2.00. The second change holds two filters and
    // so gives two entries, 3.00 and 4.00, both printed as CHANGED.
    EXPECT_EQ(seen, (std::vector<std::string>{"INITIAL 1.00", "CHANGED 2.00", "CHANGED 3.00", "CHANGED 4.00"})) << text;
}

// Steered nodes written as settings events: an unchanged list writes
// nothing; the report prints the list before the first change as INITIAL,
// then the changed list.
TEST(HistoryReports, SteeredNodeEventsWrittenAndPrinted)
{
    using namespace Rux::Reports;
    const std::string his = pdf_reader::TempPath("steered.his");
    const SteeredNodeList before{{1, 5}};
    const SteeredNodeList after{{1, 6}, {1, 5}};
    {
        SessionHistory::CHistoryFile file;
        ASSERT_TRUE(file.Open(his, SessionHistory::CHistoryFile::Write, history_sample::Time(9, 0, 0, 0), 1, "T.db"));
        file.WriteDefinitions({});
        // Comparing the list with itself yields false for the changed flag, so the call returns
        // false and leaves no record. The next call passes a real difference and has to return
        // true.
        EXPECT_FALSE(file.WriteSettingsEvent(8, StoredSteeredNodes(before), StoredSteeredNodes(before),
                                             CompareSteeredNodes(before, &before) != 0,
                                             history_sample::Time(9, 1, 0, 0), 2, {}));
        EXPECT_TRUE(file.WriteSettingsEvent(8, StoredSteeredNodes(after), StoredSteeredNodes(before),
                                            CompareSteeredNodes(after, &before) != 0, history_sample::Time(9, 2, 0, 0),
                                            3, {}));
        // The file is closed before the report loads it from the same path.
        file.Close();
    }
    CHistoryReport report;
    ASSERT_TRUE(report.Load(his));
    // One written change makes two settings records, the snapshot of the list before it at index 0
    // and the change at index 1, but only the change counts as a listed event.
    ASSERT_EQ(report.Contents().settings.size(), 2u);
    EXPECT_EQ(report.Listed().size(), 1u);
    SteeredNodeList read;
    ASSERT_TRUE(report.ReadSteeredNodes(1, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].nodeId, 6);

    CAdjDefList computations;
    computations.AddTail(new CAdjustDef(1, "Main adjustment"));
    CObjDefList objects;
    CNodeDefList nodes;
    for (int id : {5, 6})
    {
        sNodeDef* node = nodes.Adopt(CNodeDefList::NewRecord());
        node->id = id;
        std::strcpy(node->name, id == 5 ? "Antenna" : "Transducer");
    }
    Rux::Reports::CPrintView view;
    Rux::Reports::CHistoryPrint print(view, report);
    CSysDefList systems;
    CObsDefList observations;
    print.SetDefinitions(&computations, &systems, &observations, &objects, &nodes);
    struct Pages : Rux::Reports::IPrintPages
    {
        std::function<void()> draw;
        void PrintPage(int) override { draw(); }
    } pages;
    pages.draw = [&] {
        // A new print object starts at the first entry without a call with -1, so the loop simply
        // runs until no entry is left.
        while (print.PrintNextSettingsEntry(0))
        {}
    };
    view.SetPages(&pages);
    view.SetPageCount(1, false);
    const std::string pdf = pdf_reader::TempPath("steered.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        view.Print(writer);
    }
    const std::string text = pdf_reader::PageText(pdf, 1);
    // The numbers are positions in the list, not node ids: node 5, Antenna, is row 1 before the
    // change and row 2 after it, because node 6, Transducer, was put in front.
    EXPECT_TRUE(std::regex_search(text, std::regex("INITIAL[\\s\\S]*STEERED NODE LIST[\\s\\S]*1\\s+Antenna[\\s\\S]*"
                                                   "CHANGED[\\s\\S]*STEERED NODE CHANGES[\\s\\S]*1\\s+Transducer"
                                                   "[\\s\\S]*2\\s+Antenna")))
        << text;
    computations.RemoveAll();
}

namespace
{
// A list in the stored form of a settings event.
template <class List> SessionHistory::HistorySettingsList Stored(List& list)
{
    // WriteBlock puts 8 bytes ahead of the list data, the first 4 being the block type. The type
    // is stored separately and the data starts at byte 8, so the list must write at least that
    // many bytes.
    CMemFile file;
    list.WriteBlock(file);
    std::vector<uint8_t> bytes(size_t(file.GetLength()));
    // Writing leaves the position at the end of the memory file; without the seek, Read would find
    // nothing to copy.
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    SessionHistory::HistorySettingsList out;
    std::memcpy(&out.stored.blockType, bytes.data(), 4);
    out.stored.data.assign(bytes.begin() + 8, bytes.end());
    out.entries = list.GetCount();
    return out;
}
} // namespace

// Position-filter, object, height and adjustment events print entry by entry
// through their sections: the snapshot's entries as INITIAL, then per entry
// of the change CHANGED when the list before it has the same key, else
// ADDED; an unchanged adjustment prints nothing, a dropped one REMOVED.
TEST(HistoryReports, PositionFilterObjectAndHeightEntries)
{
    CFiltDefList filtersBefore, filtersAfter;
    // Both lists get a filter with the key computation 1, object 1, and differ in noise, 0.5
    // against 0.75, which makes it CHANGED. The filter for computation 2 exists only in the later
    // list and is therefore ADDED.
    for (auto* list : {&filtersBefore, &filtersAfter})
    {
        sFiltDef* f = list->Adopt(CFiltDefList::NewRecord());
        f->computationId = 1;
        f->objectId = 1;
        f->positionNoise = list == &filtersBefore ? 0.5 : 0.75;
    }
    sFiltDef* added = filtersAfter.Adopt(CFiltDefList::NewRecord());
    added->computationId = 2;
    added->objectId = 1;
    CObjDefList objectsBefore, objectsAfter;
    // Object 1 is only in the earlier list and object 2 only in the later one. The result is
    // INITIAL and ADDED; unlike a dropped adjustment, the dropped object gets no REMOVED entry.
    for (int id : {1, 2})
    {
        sObjDef* o = (id == 1 ? objectsBefore : objectsAfter).Adopt(CObjDefList::NewRecord());
        o->id = 1 + (id == 2 ? 1 : 0);
    }
    CHeightDefList heightsBefore, heightsAfter;
    for (auto* list : {&heightsBefore, &heightsAfter})
    {
        sHeightDef* h = list->Adopt(CHeightDefList::NewRecord());
        h->systemId = 4;
        h->enabled = list == &heightsBefore ? 0 : 1;
    }
    // Adjustments 1 changed, 2 removed, 3 added, 4 the same.
    CAdjDefList computationsBefore, computationsAfter;
    for (int id : {1, 2, 4})
        computationsBefore.AddTail(new CAdjustDef(id, ("Adjustment " + std::to_string(id)).c_str()));
    for (int id : {1, 3, 4})
        computationsAfter.AddTail(
            new CAdjustDef(id, id == 1 ? "Renamed" : ("Adjustment " + std::to_string(id)).c_str()));
    // Adjustments are stored as a plain stream: isBlock is false and all bytes are kept from the
    // first one, whereas Stored splits off the 8 bytes in front.
    const auto stream = [](CAdjDefList& list) {
        CMemFile file;
        list.WriteBlock(file);
        SessionHistory::HistorySettingsList out;
        out.stored.isBlock = false;
        out.stored.data.resize(size_t(file.GetLength()));
        file.SeekToBegin();
        file.Read(out.stored.data.data(), UINT(out.stored.data.size()));
        out.entries = list.GetCount();
        return out;
    };
    const std::string his = pdf_reader::TempPath("lists.his");
    {
        SessionHistory::CHistoryFile file;
        ASSERT_TRUE(file.Open(his, SessionHistory::CHistoryFile::Write, history_sample::Time(9, 0, 0, 0), 1, "t.db"));
        file.WriteDefinitions({});
        // The first argument selects the kind of list. The events are written as 3, 5, 6 and 2,
        // and the report prints them in that order: position filters, objects, heights,
        // adjustments.
        ASSERT_TRUE(file.WriteSettingsEvent(3, Stored(filtersAfter), Stored(filtersBefore), true,
                                            history_sample::Time(9, 1, 0, 0), 2, "a.db"));
        ASSERT_TRUE(file.WriteSettingsEvent(5, Stored(objectsAfter), Stored(objectsBefore), true,
                                            history_sample::Time(9, 2, 0, 0), 3, "a.db"));
        ASSERT_TRUE(file.WriteSettingsEvent(6, Stored(heightsAfter), Stored(heightsBefore), true,
                                            history_sample::Time(9, 3, 0, 0), 4, "a.db"));
        ASSERT_TRUE(file.WriteSettingsEvent(2, stream(computationsAfter), stream(computationsBefore), true,
                                            history_sample::Time(9, 4, 0, 0), 5, "a.db"));
    }
    CHistoryReport report;
    ASSERT_TRUE(report.Load(his));
    Rux::Reports::CPrintView view;
    Rux::Reports::CHistoryPrint print(view, report);
    struct Pages : Rux::Reports::IPrintPages
    {
        std::function<void()> draw;
        void PrintPage(int) override { draw(); }
    } pages;
    int printed = 0;
    pages.draw = [&] {
        print.PrintNextSettingsEntry(-1);
        // The limit of 20 ends the loop even if the walk never reports its end. It lies above the
        // 13 entries expected, so it does not cut a correct run short.
        while (printed < 20 && print.PrintNextSettingsEntry(0))
            ++printed;
    };
    view.SetPages(&pages);
    view.SetPageCount(1, false);
    const std::string pdf = pdf_reader::TempPath("lists.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(300);
        view.Print(writer);
    }
    const std::string text = pdf_reader::PageText(pdf, 1);
    const std::regex heading("(\\w+) Setting\\s*:\\s*(INITIAL|CHANGED|ADDED|REMOVED)");
    std::vector<std::string> seen;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), heading); it != std::sregex_iterator(); ++it)
        seen.push_back((*it)[1].str() + " " + (*it)[2].str());
    // For the adjustments the snapshot gives three INITIAL entries, for 1, 2 and 4. The later list
    // then gives CHANGED for 1, ADDED for 3 and nothing for 4, and the dropped 2 follows last as
    // REMOVED.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "PositionFilter INITIAL", "PositionFilter CHANGED", "PositionFilter ADDED", "Object INITIAL",
                        "Object ADDED", "Height INITIAL", "Height CHANGED", "Adjustment INITIAL", "Adjustment INITIAL",
                        "Adjustment INITIAL", "Adjustment CHANGED", "Adjustment ADDED", "Adjustment REMOVED"}))
        << text;
    computationsBefore.RemoveAll();
    computationsAfter.RemoveAll();
}
