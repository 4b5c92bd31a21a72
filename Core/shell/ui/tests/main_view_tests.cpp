// The main view offscreen: the display state from the document, the update
// hints, the refresh timer, the font wheel and the start-up screen.
#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/session/SurveyLineTransformation.h"
#include "Core/shell/ui/MainView.h"
#include "libraries/ascii/output/Tabolu.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "platform/win32/Registry.h"

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

namespace
{

class MainViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout = std::make_unique<Rux::Shell::CStatusLayoutTemplate>("", "");
        view = std::make_unique<Rux::Shell::CControllerView>(&doc, nullptr, nullptr, layout.get());
        Rux::Shell::sMainViewProbes probes;
        probes.freeDisk = [this](const std::string&, double& bytes) {
            ++diskQueries;
            bytes = 5.0 * 1024 * 1024;
            return true;
        };
        probes.fileSize = [this](const std::string& path, double& bytes) {
            const auto it = sizes.find(path);
            if (it == sizes.end())
                return false;
            bytes = it->second;
            return true;
        };
        probes.onBattery = [] { return true; };
        probes.beep = [this](int frequency, int length) { beeps.emplace_back(frequency, length); };
        view->SetProbes(probes);
        view->resize(640, 400);
        DocAccess::started(doc) = true;
    }

    void Wheel(int delta)
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &event);
    }

    Rux::App::CControllerDoc doc;
    std::unique_ptr<Rux::Shell::CStatusLayoutTemplate> layout;
    std::unique_ptr<Rux::Shell::CControllerView> view;
    std::map<std::string, double> sizes;
    std::vector<std::pair<int, int>> beeps;
    int diskQueries = 0;
};

} // namespace

TEST_F(MainViewFixture, RegistersTheBuiltInItems)
{
    EXPECT_EQ(view->Items(), Rux::Shell::BuiltInStatusItems());
    EXPECT_FALSE(view->IsRefreshTimerRunning());
}

TEST_F(MainViewFixture, DisplayStateFromTheDocument)
{
    ASSERT_TRUE(doc.SetRunMode(2));
    doc.RunState().SetRecording(true);
    doc.RunState().SetPaused(true);
    view->OnUpdate(103);
    EXPECT_EQ(view->Inputs().state, Rux::Shell::kStateOnlinePaused);
    doc.RunState().SetPaused(false);
    view->SetBackupInProgress(true);
    view->OnUpdate(103);
    EXPECT_EQ(view->Inputs().state, Rux::Shell::kStateOnlineRecording);
    doc.RunState().SetRecording(false);
    view->OnUpdate(103);
    EXPECT_EQ(view->Inputs().state, Rux::Shell::kStateBackup);
    EXPECT_TRUE(view->Inputs().onlineColouring);
    EXPECT_EQ(view->Colours().background, Rux::Shell::LoadStatusColours(3, 1).background);
}

TEST_F(MainViewFixture, OnlyKnownHintsRedraw)
{
    for (int hint : {101, 105, 107, 108, 113, 115, 120, 156, 163})
        view->OnUpdate(hint);
    EXPECT_EQ(view->RedrawCount(), 0);
    for (int hint : {100, 102, 103, 104, 106, 109, 110, 111, 112, 157})
        view->OnUpdate(hint);
    EXPECT_EQ(view->RedrawCount(), 10);
}

TEST_F(MainViewFixture, ModulesRunningStartsOneRefreshTimer)
{
    view->OnUpdate(114);
    EXPECT_TRUE(view->IsRefreshTimerRunning());
    EXPECT_EQ(diskQueries, 1);
    EXPECT_TRUE(view->Inputs().battery);
    EXPECT_DOUBLE_EQ(view->Inputs().freeDisk, 5.0 * 1024 * 1024);
    view->OnUpdate(114); // only redraws
    EXPECT_EQ(diskQueries, 1);
    EXPECT_EQ(view->RedrawCount(), 2);
}

// A drive that cannot be asked is "not checked"; a full one is 0 bytes free,
// which the status view warns about instead of calling it unchecked.
TEST_F(MainViewFixture, FreeDiskSpaceNotCheckedDiffersFromAFullDisk)
{
    for (const auto& [answers, bytes, expected] :
         {std::tuple{false, 0.0, -1.0}, std::tuple{true, 0.0, 0.0}, std::tuple{true, 4096.0, 4096.0}})
    {
        Rux::Shell::sMainViewProbes probes;
        // Init-captures: Clang 14 cannot capture a structured binding.
        probes.freeDisk = [answers = answers, bytes = bytes](const std::string&, double& value) {
            value = bytes;
            return answers;
        };
        // The first "modules running" hint asks the drive.
        view = std::make_unique<Rux::Shell::CControllerView>(&doc, nullptr, nullptr, layout.get());
        view->SetProbes(probes);
        view->OnUpdate(114);
        EXPECT_DOUBLE_EQ(view->Inputs().freeDisk, expected) << answers << " " << bytes;
    }
}

// The recording's splitting is described only where it can happen: a split
// by the DTM file's size needs a DTM file (a multibeam module storing one).
TEST_F(MainViewFixture, DtmSizeSplitIsShownOnlyWithADtmFile)
{
    CAutoSurvey& survey = doc.Session().AutoSurvey;
    const struct
    {
        int mode, multibeam, dtmType;
        bool shown;
    } cases[] = {{3, 0, 0, false}, {3, 1, 0, false}, {3, 0, 2, false}, {3, 1, 2, true}, {2, 0, 0, true}};
    for (const auto& c : cases)
    {
        survey.AutoSplitMode = c.mode;
        survey.MaxSizeDTM = survey.MaxSizeDb = 100 * 1024 * 1024;
        DocAccess::multibeamVariant(doc) = c.multibeam;
        DocAccess::dtmStorageType(doc) = c.dtmType;
        view->CollectInputs();
        EXPECT_EQ(!view->Inputs().splitDescription.empty(), c.shown) << c.mode << c.multibeam << c.dtmType;
    }
}

TEST_F(MainViewFixture, FileSizeRefreshStopsAtAMissingStorageFile)
{
    doc.Storage().SetStoragePath("/data/Storage.db");
    DocAccess::multibeamVariant(doc) = 1;
    doc.Recording().SetDtmPath("/data/Survey.dtm");
    doc.Storage().SetSoundingFile(0, "/data/Grid0.sgd");
    doc.Storage().SetGridKind(0, 1);
    sizes = {{"/data/Survey.dtm", 2048}, {"/data/Grid0.sgd", 4096}, {"/data/Storage.db", 1536}};
    view->OnUpdate(109);
    EXPECT_DOUBLE_EQ(view->Inputs().storageSize, 1536);
    EXPECT_DOUBLE_EQ(view->Inputs().dtmSize, 2048);
    EXPECT_DOUBLE_EQ(view->Inputs().grids[0].size, 4096);

    sizes.erase("/data/Storage.db");
    sizes["/data/Grid0.sgd"] = 9999;
    view->OnUpdate(110);
    EXPECT_DOUBLE_EQ(view->Inputs().storageSize, 0);
    EXPECT_DOUBLE_EQ(view->Inputs().dtmSize, 2048);
    EXPECT_DOUBLE_EQ(view->Inputs().grids[0].size, 4096); // kept from before
}

// A split waiting for its next part: the document names that part already,
// which does not exist; the storage row names and measures the part that is
// written, and the run state says what waits. Once the split is made (or
// the recording stopped), the document's name is shown again.
TEST_F(MainViewFixture, AWaitingSplitShowsThePartThatIsWritten)
{
    doc.Storage().SetStoragePath("/data/Survey_0002.db");
    sizes = {{"/data/Survey_0001.db", 1536}};
    doc.RunState().SetRunMode(Rux::App::RunModeOnline);
    doc.RunState().SetRecording(true);
    doc.RunState().SetWaitingSplit("/data/Survey_0001.db", "/data/Survey_0002.db");
    view->OnUpdate(109);
    EXPECT_EQ(view->Inputs().storagePath, "/data/Survey_0001.db");
    EXPECT_DOUBLE_EQ(view->Inputs().storageSize, 1536);
    EXPECT_EQ(Rux::Shell::RunStateText(view->Inputs()),
              "Online - Recording - Survey_0001.db - Split into Survey_0002.db Waits for Storage Space");

    doc.RunState().SetWaitingSplit({}, {});
    sizes["/data/Survey_0002.db"] = 512;
    view->OnUpdate(109);
    EXPECT_EQ(view->Inputs().storagePath, "/data/Survey_0002.db");
    EXPECT_DOUBLE_EQ(view->Inputs().storageSize, 512);
    EXPECT_EQ(Rux::Shell::RunStateText(view->Inputs()), "Online - Recording");
}

void PutFix(Rux::App::CControllerDoc& doc, int32_t number, int32_t status)
{
    Rux::Results::sFixResult fix{};
    fix.fixNumber = number;
    fix.fixStatus = status;
    std::memcpy(doc.Exchange().Requests().fixInformation.fix.data(), &fix, sizeof fix);
}

TEST_F(MainViewFixture, FixHintBeepsWhenAskedAndMarksTheFix)
{
    PutFix(doc, 12, 1);
    view->OnUpdate(100);
    EXPECT_TRUE(beeps.empty());
    EXPECT_TRUE(view->Inputs().fixReceived);
    view->SetBeepOnFix(true);
    view->OnUpdate(100);
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0], std::make_pair(1000, 100));
}

TEST_F(MainViewFixture, WheelStepsTheFontWithinItsRange)
{
    view->SetFontSize(4);
    Wheel(120);
    EXPECT_EQ(view->GetFontSize(), 5);
    const int redraws = view->RedrawCount();
    Wheel(120); // at the top: no change, no redraw
    EXPECT_EQ(view->GetFontSize(), 5);
    EXPECT_EQ(view->RedrawCount(), redraws);
    Wheel(-15);
    EXPECT_EQ(view->GetFontSize(), 4);
    view->SetFontSize(-1);
    Wheel(-120);
    EXPECT_EQ(view->GetFontSize(), -1);
}

TEST_F(MainViewFixture, StartupScreenUntilStartupComplete)
{
    DocAccess::started(doc) = false;
    ASSERT_TRUE(doc.SetRunMode(2));
    doc.RunState().SetRecording(true);
    view->OnUpdate(157);
    view->OnUpdate(158);
    EXPECT_EQ(view->StartupHints(), (std::vector<unsigned>{157, 158}));
    // The start-up screen is painted in the state's colours, recomputed first.
    const QImage picture = view->grab().toImage();
    EXPECT_EQ(view->Inputs().state, Rux::Shell::kStateOnlineRecording);
    const auto red = Rux::Shell::LoadStatusColours(1, 1).background;
    EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1),
              qRgb(red & 0xFF, (red >> 8) & 0xFF, (red >> 16) & 0xFF));
}

// The rows take the fix, the lines of the selection and the local time from
// the document at each redraw.
TEST_F(MainViewFixture, RowsTakeTheFixAndTheLinesFromTheDocument)
{
    using Rux::Shell::BuildBuiltInRows;
    using Rux::Shell::sStatusItem;
    namespace Item = Rux::Shell::Item;
    const auto valueOf = [this](int kind) {
        std::string text;
        for (const auto& row : BuildBuiltInRows({sStatusItem{kind, 1}}, view->Inputs()))
            for (const auto& part : row.value)
                text += part.text;
        return text;
    };
    for (const char* name : {"Line 1", "Line 2", "Route A"})
    {
        CSurveyLine line(
            sLineInfo{"demo.pro", name, CSurveyLine::SingleLine, int32_t(doc.Session().GetLineCount() + 1), 0});
        line.SetSection(0, 0, 0, 0, 100, 0, 0, 100, 0, 0, 0);
        doc.Session().AddLine(line, 1000);
    }
    ASSERT_EQ(doc.Session().GetSelectionCount(), 3);

    struct Case
    {
        int32_t number, status;
        bool received;
        const char* events; // the value's first part
    };
    const Case cases[] = {
        {47, 1, true, "47"},
        {48, 2, true, "(48)"},
        {0, 0, false, "Waiting on first event"}, // no fix yet: the flag is cleared
    };
    for (const Case& c : cases)
    {
        PutFix(doc, c.number, c.status);
        view->OnUpdate(100);
        EXPECT_EQ(view->Inputs().fixReceived, c.received) << c.number;
        EXPECT_EQ(valueOf(Item::Events).rfind(c.events, 0), 0u) << valueOf(Item::Events);
    }
    EXPECT_EQ(valueOf(Item::CurrentLine), "Line 1");
    EXPECT_EQ(valueOf(Item::NextLine), "Line 2");
    EXPECT_EQ(valueOf(Item::PreviousLine), "Route A");
    EXPECT_FALSE(view->Inputs().localTime.empty());

    // One line only: it is current, and neither previous nor next.
    doc.Session().DeselectLine(1);
    doc.Session().DeselectLine(2);
    view->OnUpdate(103);
    EXPECT_EQ(valueOf(Item::CurrentLine), "Line 1");
    EXPECT_EQ(valueOf(Item::NextLine), "");
    EXPECT_EQ(valueOf(Item::PreviousLine), "");
}

// The steered row: a computation counts only at level 0; with one, the
// priority computation, the steered node and its object are named.
TEST_F(MainViewFixture, SteeredRowNeedsALevelZeroComputationAndTheSteeredNode)
{
    sObjDef* vessel = nullptr;
    {
        auto o = CObjDefList::NewRecord();
        o->id = 1;
        o->priority = 0;
        o->referenceNode = 40001;
        std::strcpy(o->name, "Vessel");
        vessel = o.get();
        DocAccess::objects(doc).AddTail(o.release());
        auto n = CNodeDefList::NewRecord();
        n->id = 40001;
        n->objectId = 1;
        std::strcpy(n->name, "GNSS Antenna");
        DocAccess::nodes(doc).AddTail(n.release());
    }
    ASSERT_NE(vessel, nullptr);
    auto* computation = new CAdjustDef(1, CString("GNSS"));
    DocAccess::computations(doc).AddTail(computation);
    struct Case
    {
        int status;
        bool steered, hasComputation;
        const char* computation;
        const char* node;
    } cases[] = {
        {2, true, false, "", "GNSS Antenna"},
        {0, false, true, "GNSS", ""},
        {0, true, true, "GNSS", "GNSS Antenna"},
    };
    for (const Case& c : cases)
    {
        computation->Record().status = c.status;
        computation->Record().priority = 0;
        if (c.steered)
            doc.Lines().UpdateSteeredNode();
        else
            DocAccess::steeredObject(doc) = DocAccess::steeredNode(doc) = 0;
        view->OnUpdate(100);
        EXPECT_EQ(view->Inputs().hasComputation, c.hasComputation) << c.status;
        EXPECT_EQ(view->Inputs().steeredComputation, c.computation) << c.status;
        EXPECT_EQ(view->Inputs().steeredNode, c.node) << c.status;
        EXPECT_EQ(view->Inputs().steeredObject, c.steered ? "Vessel" : "") << c.status;
    }
}

// With a ready line transformation the current line's bearing follows its
// name, at the line's start while the steered node has no position.
TEST_F(MainViewFixture, CurrentLineShowsItsBearingOnceTheTransformationIsReady)
{
    CSurveyLine east(sLineInfo{"demo.pro", "East", CSurveyLine::SingleLine, 1, 0});
    east.SetSection(0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0);
    doc.Session().AddLine(east, 0);
    const auto current = [this]() {
        std::string text;
        for (const auto& row : Rux::Shell::BuildBuiltInRows({{Rux::Shell::Item::CurrentLine, 1}}, view->Inputs()))
            for (const auto& part : row.value)
                text += part.text;
        return text;
    };
    view->OnUpdate(103);
    EXPECT_EQ(current(), "East"); // no transformation: no bearing

    CSurveyLineTransformation transformation;
    transformation.SetHelper(std::make_unique<GridTransformationHelper>(), nullptr);
    ASSERT_TRUE(transformation.IsReady());
    doc.Session().SetLineTransformation(&transformation);
    view->OnUpdate(103);
    EXPECT_EQ(current().rfind("East - Bearing: 90.00", 0), 0u) << current();
    doc.Session().SetLineTransformation(nullptr);
}

// The data-transfer row follows the session's transfer of the storage
// database after the end of a line.
TEST_F(MainViewFixture, TransferRowFollowsTheSessionsStorageTransfer)
{
    CBackup& backup = doc.Session().AutoSurvey.Backup;
    backup.SetBackupFolder(CBackup::kStorageDatabase, "/mnt/transfer");
    struct Case
    {
        int method;
        uint32_t kinds;
        const char* row; // empty: no row
    };
    const Case cases[] = {
        {0, 1, ""},
        {1, 1, "Copy storage file after EOL to /mnt/transfer"},
        {2, 1, "Move storage file after EOL to /mnt/transfer"},
        {2, 2, ""}, // only the DTM file is transferred
    };
    for (const Case& c : cases)
    {
        backup.BackupMethod = c.method;
        backup.BackupFlag = c.kinds;
        view->OnUpdate(103);
        std::string text;
        for (const auto& row : Rux::Shell::BuildBuiltInRows({{Rux::Shell::Item::DataTransfer, 1}}, view->Inputs()))
            for (const auto& part : row.value)
                text += part.text;
        EXPECT_EQ(text, c.row) << c.method << " " << c.kinds;
    }
}

// The area-based auto-recording notice counts the rules the area check uses:
// in use and with an outline of at least three points.
TEST_F(MainViewFixture, AreaNoticeCountsOnlyTheRulesTheAreaCheckUses)
{
    CAutoSurvey& survey = doc.Session().AutoSurvey;
    survey.Type = CAutoSurvey::AreaBased;
    const auto rule = [](int what, int points) {
        sAreaRule r;
        r.What = what;
        for (int i = 0; i < points; ++i)
            r.Where.Outline.Add(i, i * i);
        return r;
    };
    survey.GetAreaRules() = {rule(1, 3), rule(0, 4), rule(2, 2), rule(2, 5)};
    view->OnUpdate(103);
    std::string text;
    for (const auto& row : Rux::Shell::BuildBuiltInRows({{Rux::Shell::Item::Notices, 1}}, view->Inputs()))
        for (const auto* part : {&row.label, &row.value})
            for (const auto& t : *part)
                text += t.text;
    EXPECT_NE(text.find("(2 valid rules)"), std::string::npos) << text;
}

// The generic-logger row: "Enabled" while one of the project's log-file
// templates writes, "Disabled" once it is switched off (as the session setup
// saves it), "n/a" without a logger system.
TEST_F(MainViewFixture, GenericLoggerRowFollowsTheLogFileTemplates)
{
    namespace fs = std::filesystem;
    char scratch[] = "/tmp/rux-logger-row-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const fs::path project = scratch;
    // The header save reads the release version from the registry.
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (project / "user.db").string());
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (project / "machine.db").string());
    Rux::SetProjectFoldersFactory(
        [project] { return std::make_shared<Rux::FixedProjectFolders>(CString(project.string())); });
    const std::string path = (project / "positions.xml").string();
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Template>\n<Layout Name=\"Positions\">\n"
                           "<Header Mode=\"Log File\">\n<Output Enabled=\"1\" Filename=\"pos.txt\"/>\n</Header>\n"
                           "<Items>\n<Item Id=\"Vessel Name\"/>\n</Items>\n</Layout>\n</Template>\n";
    ASSERT_TRUE(doc.SetRunMode(2));
    const auto row = [this] {
        view->OnUpdate(103);
        std::string text;
        for (const auto& r : Rux::Shell::BuildBuiltInRows({{Rux::Shell::Item::GenericLogger, 1}}, view->Inputs()))
            for (const auto& part : r.value)
                text += part.text;
        return text;
    };
    DocAccess::genericLoggerPresent(doc) = true;
    doc.DriverSetup().LoadLoggerOutputTemplates();
    EXPECT_EQ(row(), "Enabled");

    CTaboluXml edit;
    ASSERT_TRUE(edit.Load(path.c_str(), kTargetLogFile));
    CTaboluHeader header = edit.m_header;
    header.m_output.SetEnabledFromNumber(-1);
    CTaboluXml saver;
    ASSERT_TRUE(saver.SaveHeader(header));
    doc.DriverSetup().LoadLoggerOutputTemplates();
    EXPECT_EQ(row(), "Disabled");

    DocAccess::genericLoggerPresent(doc) = false;
    EXPECT_EQ(row(), "n/a");
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
    Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, "");
    Rux::SetProjectFoldersFactory(nullptr);
    std::error_code ec;
    fs::remove_all(project, ec);
}
