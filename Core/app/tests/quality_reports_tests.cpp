// The quality reports' own rules on a fake host: a pass goes to the line
// history only between a start and an end and while the history is kept;
// nothing of the daily log is kept without a project that asks for it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Core/app/ComputationLists.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/tests/fake_computation_lists_host.h"
#include "Core/app/tests/fake_quality_reports_host.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/WorkerRequestData.h"
#include "Core/worker/WorkerResults.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geometry/SurveyLine.h"

using namespace Rux::App;

namespace
{
// The reports over lists of their own, with a vessel and a current line.
struct QualityReportsFixture
{
    // Runs after all members are built, the reports included, so the vessel and the line go into a
    // list and a session that the reports were already given.
    QualityReportsFixture()
    {
        auto vessel = std::make_unique<sObjDef>();
        // Must come before the id and the name are set, as it clears the whole record.
        std::memset(vessel.get(), 0, sizeof(sObjDef));
        vessel->id = 1;
        // Copies at most one character less than the field holds, so the last byte stays zero from
        // the memset and ends the string.
        std::strncpy(vessel->name, "Vessel", sizeof vessel->name - 1);
        objects.Adopt(std::move(vessel));
        sLineInfo info;
        info.fileName = "/lines/Plan.pro";
        info.lineName = "L1";
        CSurveyLine line(info);
        line.SetSection(500000, 5800000, 0, 501000, 5800000, 0, 0, 1000, 0, 0, 0);
        host.session.AddLineCopy(line, true);
        // The position lies within the section set above: 500250 is 250 past its start at 500000
        // and short of its end at 501000, and 5800010 is 10 beside it.
        host.steered = {52.375, 4.8125, 500250.0, 5800010.0};
    }
    // Counts the host's history, where passes arrive, and not the fixture's own history list.
    int Passes() const { return host.history.GetCount(); }

    // Members are built in the order declared and destroyed in reverse. The host, the lists and
    // the storage checks must therefore stay above the reports, which take them in their
    // initializer.
    FakeQualityReportsHost host;
    CDocumentMutex mutex;
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodes;
    CAdjDefList computations;
    CDbSettingsBlocks settingsBlocks;
    FakeComputationListsHost listsHost;
    CComputationLists lists{listsHost, {computations, objects, nodes, observations, systems, settingsBlocks}};
    sWorkerRequestData requests;
    sWorkerResults results;
    CDocumentBoxes boxes;
    // The function hands out an empty pointer, so the storage checks find no project folders.
    CStorageChecks storage{boxes, header, [] { return std::shared_ptr<Rux::IProjectFolders>(); }};
    CQualityReports reports{
        host,     mutex,   {header, history, systems, objects, observations, nodes, computations, lists},
        requests, results, storage};
};
} // namespace

TEST(QualityReports, PassesReachTheLineHistoryBetweenStartAndEndWhileKept)
{
    struct Case
    {
        // Printed when a case fails, to tell which row it was.
        const char* name;
        bool kept;
        std::vector<int> kinds;
        int passes;
    } cases[] = {
        {"a pass", true, {kQualityEntryLineStart, kQualityEntryLineEnd}, 1},
        {"history off", false, {kQualityEntryLineStart, kQualityEntryLineEnd}, 0},
        {"an end without a start", true, {kQualityEntryLineEnd}, 0},
        {"one end closes one start", true, {kQualityEntryLineStart, kQualityEntryLineEnd, kQualityEntryLineEnd}, 1},
        {"other kinds are no passes", true, {kQualityEntryObjects, kQualityEntryProfiles, kQualityEntryTemplate}, 0},
    };
    for (const Case& c : cases)
    {
        // A fixture for each case, so neither a pass already counted nor a start still open
        // carries over to the next row.
        QualityReportsFixture f;
        f.reports.SetLineHistoryKept(c.kept);
        for (int kind : c.kinds)
            f.reports.QualityReportEntryNow(kind);
        // With start, end, end the first end uses up the start and the second finds none, so the
        // count stays at 1.
        EXPECT_EQ(f.Passes(), c.passes) << c.name;
    }
}

TEST(QualityReports, NoDailyEventIsKeptWithoutAProjectAndEntriesAreAskedOfTheProgram)
{
    QualityReportsFixture f;
    f.reports.LogDailyQualityEvent(kDailyOnline, SYSTEMTIME{});
    f.reports.LogDailyQualityEventNow(kDailyStartRecording);
    EXPECT_TRUE(f.reports.PendingDailyEvents().empty());
    // Also shows that the two log calls posted nothing, so the list compared below holds just the
    // entry requested next.
    EXPECT_TRUE(f.host.posted.empty());
    // Unlike QualityReportEntryNow in the test above, this call only posts the kind to the host,
    // which is why the pass count stays at 0.
    f.reports.WriteQualityReportEntry(kQualityEntryLineStart);
    EXPECT_EQ(f.host.posted, (std::vector<int>{kQualityEntryLineStart}));
    EXPECT_EQ(f.Passes(), 0) << "asked of the program, not written here";
}
