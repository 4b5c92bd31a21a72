// The anchor objects file and the history: events land as the point objects
// of a generated geometry file or line-database project, the history lines
// match golden lines under a fixed clock, zone and locale, planned anchors are
// exported and exported again in place, and a failed save keeps the old file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "libraries/palette/Palette.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/marine/AnchorStorage.h"
#include "libraries/marine/Anchors.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/Clock.h"
#include "platform/win32/LocaleService.h"

using namespace Rux::Anchor;

namespace
{
// Stands in for the application's project folders: line data lives in LineData below the root, and
// every other kind is the root itself. It only builds names and creates nothing on disk.
class Folders : public Rux::IProjectFolders
{
public:
    explicit Folders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        return kind == kProjectFolderLineData ? CString((m_root + "/LineData" + (trailing ? "/" : "")).c_str())
                                              : CString(m_root.c_str());
    }
    CString GetProjectFolder() const override { return m_root.c_str(); }

private:
    std::string m_root;
};

// Binary mode keeps the line ends as stored, so texts compare byte for byte. A file that cannot be
// opened reads as an empty text.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// 2026-12-18 13:45:07 UTC, in a zone two hours ahead, with a day-first locale.
class AnchorStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rux-anchor-store-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so dir may be taken from pattern only after this
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        clock.SetUnixSeconds(1797601507.0);
        // POSIX counts the hours west of UTC, so -2 means two hours ahead. The C library picks the
        // new zone up with tzset.
        setenv("TZ", "XST-2", 1);
        tzset();
        Rux::LocaleData data;
        data.shortDate = "dd.MM.yyyy";
        Rux::SetLocaleService(std::make_shared<Rux::LocaleService>(data));

        sObjDef o;
        std::memset(&o, 0, sizeof o);
        o.id = 1;
        std::strcpy(o.name, "Rig");
        // NewCopy gives the list a record of its own, so o can be refilled for the tug.
        objects.Adopt(CObjDefList::NewCopy(o));
        o.id = 2;
        std::strcpy(o.name, "Tug A");
        objects.Adopt(CObjDefList::NewCopy(o));

        std::memset(&anchor, 0, sizeof anchor);
        std::strcpy(anchor.name, "A3");
        anchor.anchorId = 3;
        RigObjectId(anchor) = 1;
        TugObjectId(anchor) = 2;
        anchor.flags = TUG_OPERATION | TUG_ASSIGNED | DROPPED;
        SetDropLocation(anchor, 1000.5, 2000.25);
        SetPlannedLocation(anchor, 1100.5, 2000.25);
        // The values at offsets 0 and 8 come back as rad1 and rad2 of the stored point.
        SetRecordDouble(anchor, 0, 15.0);
        SetRecordDouble(anchor, 8, 30.0);
        setup.SaveDropAnchor = setup.SavePickAnchor = 1;
        context.folders = &folders;
    }
    // The time zone, the locale service and the write fault hold for the whole process, so they
    // are put back here even when a test stopped half way; otherwise they would reach the tests
    // that run next.
    void TearDown() override
    {
        Rux::SetLocaleService(nullptr);
        unsetenv("TZ");
        tzset();
        Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Rename, 0);
        std::filesystem::remove_all(dir);
    }
    // Makes a new storage object for each event. The position e, n is the vessel's and is used for
    // an anchor in transit; a dropped anchor is stored at its own drop location.
    bool Store(CSurveyLine& line, double e = 10.0, double n = 20.0)
    {
        CAnchorStorage storage(objects, anchor, setup, context, e, n);
        return storage.StoreAnchor(line);
    }
    std::filesystem::path dir;
    Folders folders{""};
    Rux::platform::ManualClockService clock;
    // Declared after clock, so it is destroyed first and does not outlive the clock it refers to.
    Rux::platform::ScopedClockService scoped{clock};
    CObjDefList objects;
    sAnchorDef anchor;
    CAnchors setup;
    sAnchorStorageContext context;
};
} // namespace

TEST(AnchorStoragePalette, S52ColoursMapToThePaletteOfTheGeometryFiles)
{
    const int expected[24] = {0, 15, 4, 12, 2, 3, 9, 11, 11, 15, 14, 14, 7, 6, 13, 13, 8, 8, 7, 3, 10, 6, 12, 5};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(S52ToPaletteIndex(i), expected[i]) << i;
    // Indexes outside 0 to 23 fall back to 15, the entry that S-52 index 1 also has.
    EXPECT_EQ(S52ToPaletteIndex(-1), 15);
    EXPECT_EQ(S52ToPaletteIndex(24), 15);
}

TEST_F(AnchorStorageTest, EventsLandInTheLineDataGeometryFile)
{
    // Assigns to the member instead of making another object, because context.folders already
    // points at it.
    folders = Folders(dir.string());
    CSurveyLine line;
    // Neither a file name nor the LineData folder has been set up, so the first store has to work
    // out the name and create the folder.
    ASSERT_TRUE(Store(line));
    const std::filesystem::path file = dir / "LineData" / "Anchors.ylmline";
    EXPECT_EQ(setup.ProjectFile, file.string()); // the name is kept for the next event
    // The name carries the local date and time as yymmdd-hhmmss: 13:45:07 UTC is 15:45:07 two
    // hours ahead.
    EXPECT_EQ(line.GetLineName(), "D-261218-154507 LT");

    anchor.flags = TUG_OPERATION | TUG_ASSIGNED | IN_TRANSIT;
    setup.NameConvention = 1;
    // Under convention 1 the counter goes into the name with four digits, P-0007, and a stored
    // event moves it on to 8.
    setup.NameCounter = 7;
    ASSERT_TRUE(Store(line, 11.0, 22.0));
    EXPECT_EQ(setup.NameCounter, 8);

    CYlmFile read(file.string());
    ASSERT_TRUE(read.IsLoaded());
    ASSERT_NE(read.FindLayer("ANCHOR_HANDLING", true), nullptr);
    std::vector<sYlmPrimitiveInfo> points;
    read.GetPrimitives(CYlmFile::KindPoint, points);
    ASSERT_EQ(points.size(), 2u);
    sYlmPointInfo dropped, transit;
    ASSERT_TRUE(read.GetPoint(points[0].id, dropped));
    ASSERT_TRUE(read.GetPoint(points[1].id, transit));
    EXPECT_EQ(dropped.name, "D-261218-154507 LT");
    EXPECT_EQ(dropped.x, 1000.5); // where it was dropped, not where the vessel is
    EXPECT_EQ(dropped.y, 2000.25);
    EXPECT_EQ(dropped.rad1, 15.0);
    EXPECT_EQ(dropped.rad2, 30.0);
    EXPECT_EQ(dropped.iconName, "anchor_dropped");
    EXPECT_EQ(dropped.colour, Rux::ega_color(9)); // blue S-52 6 is light blue 9
    EXPECT_EQ(dropped.info, "Anchor A3 is dropped on seabed. Target for tug Tug A: Dropped Anchor location");
    EXPECT_EQ(transit.name, "P-0007 A3");
    EXPECT_EQ(transit.x, 11.0);
    EXPECT_EQ(transit.iconName, "anchor_transit");
    EXPECT_EQ(transit.colour, Rux::ega_color(2));
}

TEST_F(AnchorStorageTest, WhatIsStoredWhereAndWhatIsNot)
{
    CSurveyLine line;
    // Anchors that are racked or have no state flag are not stored at all. A drop depends on
    // SaveDropAnchor and a transit on SavePickAnchor, so each of the last two rows turns off just
    // the switch that matters to it.
    const struct
    {
        int flags;
        int saveDrop, savePick;
        bool stored;
    } cases[] = {{RACKED, 1, 1, false}, {0, 1, 1, false}, {DROPPED, 0, 1, false}, {IN_TRANSIT, 1, 0, false}};
    setup.ProjectFile = (dir / "none.ylmline").string();
    for (const auto& c : cases)
    {
        anchor.flags = c.flags;
        setup.SaveDropAnchor = c.saveDrop;
        setup.SavePickAnchor = c.savePick;
        EXPECT_EQ(Store(line), c.stored) << c.flags;
    }
    // A refused event must not leave an empty geometry file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.ylmline"));
    setup.SaveDropAnchor = setup.SavePickAnchor = 1;
    anchor.flags = DROPPED;

    // The current survey line's file wins when asked for.
    CSurveyLine main;
    main.Init(sLineInfo{(dir / "main.ylmline").string(), "Main", CSurveyLine::SingleLine, 0, 0});
    context.currentLine = &main;
    ASSERT_TRUE(Store(line));
    EXPECT_TRUE(std::filesystem::exists(dir / "main.ylmline"));
    // Back to ProjectFile for the cases below; while main is set, its file would go on winning.
    context.currentLine = nullptr;

    // Upper-case ".PRO" is a line-database project; an unknown extension stores nothing.
    setup.ProjectFile = (dir / "Anchors.PRO").string();
    ASSERT_TRUE(Store(line));
    EXPECT_EQ(line.GetFileName(), setup.ProjectFile);
    {
        CTMProjectFile project(setup.ProjectFile.c_str(), TRUE, FALSE, FALSE);
        ASSERT_EQ(project.m_nStatus, 0);
        EXPECT_EQ(project.CountPoints("ANCHORS", TRUE, FALSE), 1);
    }
    setup.ProjectFile = (dir / "no-such-folder" / "x.pro").string();
    EXPECT_FALSE(Store(line)); // no project there: not stored
    setup.ProjectFile = (dir / "anchors.txt").string();
    EXPECT_FALSE(Store(line));

    // A geometry file that cannot be read is never replaced.
    setup.ProjectFile = (dir / "damaged.ylmline").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the store tries to read it.
    std::ofstream(setup.ProjectFile) << "not a geometry file";
    EXPECT_FALSE(Store(line));
    EXPECT_EQ(ReadText(setup.ProjectFile), "not a geometry file");
}

TEST_F(AnchorStorageTest, HistoryLinesMatchTheGoldenLinesAndAppend)
{
    setup.HistoryMode = 1;
    setup.HistoryFile = (dir / "history.txt").string();
    context.numberFormat = "%.2lf";
    {
        CAnchorStorage s(objects, anchor, setup, context, 10.0, 20.0);
        ASSERT_TRUE(s.AppendHistory());
    }
    // A racked anchor is logged at the vessel's position. From 1000.5, 2100.25 the planned
    // location is 100 m east and 100 m south, which gives the bearing 135.00 and the distance
    // 141.42 in the second line.
    anchor.flags = TUG_OPERATION | TUG_ASSIGNED | RACKED;
    {
        CAnchorStorage s(objects, anchor, setup, context, 1000.5, 2100.25);
        ASSERT_TRUE(s.AppendHistory());
    }
    // The header appears once, before the first line. Each line gives the local date and time and
    // then the same in UTC. KP and offset are zero because no current line is set, and the racked
    // anchor shows n/a in the tug column although a tug is assigned.
    EXPECT_EQ(ReadText(setup.HistoryFile),
              std::string(CAnchorStorage::kHistoryHeader) +
                  "\n18.12.2026, 15:45:07, 18.12.2026, 13:45:07, A3, Dropped, Tug A, 1000.50, 2000.25, 0.000, 0.00, "
                  "1100.50, 2000.25, 90.00, 100.00, Anchor A3 is dropped on seabed. Target for tug Tug A: Dropped "
                  "Anchor location\n"
                  "18.12.2026, 15:45:07, 18.12.2026, 13:45:07, A3, Racked, n/a, 1000.50, 2100.25, 0.000, 0.00, "
                  "1100.50, 2000.25, 135.00, 141.42, Anchor A3 is racked on Rig. Target for tug Tug A: Rig "
                  "position\n");

    // A failed save keeps the old history whole.
    const std::string before = ReadText(setup.HistoryFile);
    // The rename is the step that puts the new text in place of the old, so failing here tests the
    // last moment at which the old file can still be kept.
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Rename, EIO);
    {
        CAnchorStorage s(objects, anchor, setup, context, 1.0, 2.0);
        EXPECT_FALSE(s.AppendHistory());
    }
    EXPECT_EQ(ReadText(setup.HistoryFile), before);
    // Disarmed before the modes are tried, so that an unchanged file below is due to the mode and
    // not to a failing write.
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Rename, 0);

    // Mode 0 reports false and mode 2 reports true, and neither writes to the history file that
    // mode 1 appends to.
    for (auto [mode, result] : {std::pair{0, false}, {2, true}})
    {
        setup.HistoryMode = mode;
        CAnchorStorage s(objects, anchor, setup, context, 1.0, 2.0);
        EXPECT_EQ(s.AppendHistory(), result);
        EXPECT_EQ(ReadText(setup.HistoryFile), before);
    }
}

TEST_F(AnchorStorageTest, KpAndOffsetComeFromTheCurrentLine)
{
    CSurveyLine main;
    main.Init(sLineInfo{"", "Main", CSurveyLine::SingleLine, 0, 0});
    // The line runs east along northing 1990.25. The drop location lies 1000.5 m along it, printed
    // as 1.000 km, and 10 m to the north, which is the left side and therefore negative.
    main.SetSection(0.0, 1990.25, 0.0, 5000.0, 1990.25, 0.0, 0.0, 5000.0, 0.0, 0.0, 0.0);
    context.currentLine = &main;
    // The vessel is put at 0, 0 to show that KP and offset are taken at the drop location and not
    // at the vessel.
    CAnchorStorage s(objects, anchor, setup, context, 0.0, 0.0);
    const std::string line = s.FormatHistoryLine(false);
    // KP in kilometres with three decimals; the offset 10 m to the line's left.
    EXPECT_NE(line.find(", 1000.50, 2000.25, 1.000, -10.00, "), std::string::npos) << line;
}

TEST_F(AnchorStorageTest, PlannedAnchorsExportAndExportAgainInPlace)
{
    CNodeDefList nodes;
    const auto node = [&](int id, double x, double y, const char* name) {
        sNodeDef n;
        std::memset(&n, 0, sizeof n);
        n.id = id;
        n.objectId = 1;
        n.x = x;
        n.y = y;
        std::strcpy(n.name, name);
        nodes.Adopt(CNodeDefList::NewCopy(n));
    };
    node(1, 0.0, 0.0, "Ref");
    node(2, 0.0, 10.0, "Fairlead 1");
    // Node 1 becomes the point 1000, 2000, so the fairlead, 10 m from it in y, lies at 1000, 2010.
    // A range of 100 at direction 90 then gives 1100, 2010.
    setup.generator.reference_node_id = 1;
    setup.generator.reference_easting = 1000.0;
    setup.generator.reference_northing = 2000.0;
    setup.Radius1 = 5.0;
    setup.ColorGenAnchor = 12;
    CAnchorGenerate::sNodeWrap r = MakeNodeWrap();
    r.node_id = 2;
    r.enabled = 1;
    r.range = 100.0;
    r.direction = 90.0;
    std::strcpy(r.name, "Planned A1");
    setup.generator.AddNode(r);
    CAnchorGenerate::sNodeWrap off = r;
    off.node_id = 9; // unknown node: skipped
    setup.generator.AddNode(off);

    const std::string path = (dir / "plan.txt").string();
    // An empty path names no file and is refused.
    EXPECT_FALSE(setup.ExportPlannedAnchorsToYlm("", nodes));
    ASSERT_TRUE(setup.ExportPlannedAnchorsToYlm(path, nodes));
    // The export puts its own extension on the path it is given: plan.txt becomes plan.ylmline.
    const std::string ylm = (dir / "plan.ylmline").string();
    int32_t firstId = 0;
    {
        CYlmFile read(ylm);
        std::vector<sYlmPrimitiveInfo> points;
        read.GetPrimitives(CYlmFile::KindPoint, points);
        ASSERT_EQ(points.size(), 1u);
        // This id ties the point in the file to an anchor; it goes into StorageObjectId below, and
        // the next export finds the anchor through it.
        firstId = points[0].id;
        sYlmPointInfo p;
        ASSERT_TRUE(read.GetPoint(firstId, p));
        EXPECT_NEAR(p.x, 1100.0, 1e-9);
        EXPECT_NEAR(p.y, 2010.0, 1e-9);
        EXPECT_EQ(p.iconName, "anchor_planned");
        EXPECT_EQ(p.colour, Rux::ega_color(12));
        EXPECT_EQ(p.info, "planned anchor 'Planned A1'\ngenerated from reference 'Fairlead 1'\nat range 100.00 and "
                          "bearing 90.00");
    }
    // The anchor of that object takes the planned location (with its offset) and the name.
    sAnchorDef a = anchor;
    StorageObjectId(a) = firstId;
    a.values[0] = 10.0; // offset distance
    a.values[1] = 0.0;  // and bearing
    setup.anchor_defs.AddTail(a);
    setup.generator.nodes[0].range = 200.0;
    ASSERT_TRUE(setup.ExportPlannedAnchorsToYlm(path, nodes));
    {
        CYlmFile read(ylm);
        std::vector<sYlmPrimitiveInfo> points;
        read.GetPrimitives(CYlmFile::KindPoint, points);
        ASSERT_EQ(points.size(), 1u); // updated, not added
        sYlmPointInfo p;
        ASSERT_TRUE(read.GetPoint(points[0].id, p));
        EXPECT_NEAR(p.x, 1200.0, 1e-9);
    }
    const sAnchorDef& updated = *setup.anchor_defs.GetAt(0);
    // The new range of 200 gives 1200, 2010. The anchor's own offset of 10 m at bearing 0 is added
    // to the north, hence 2020.
    EXPECT_NEAR(PlannedEasting(updated), 1200.0, 1e-9);
    EXPECT_NEAR(PlannedNorthing(updated), 2020.0, 1e-9);
    EXPECT_STREQ(updated.name, "Planned A1");

    const std::string pro = (dir / "plan.pro").string();
    ASSERT_TRUE(setup.ExportPlannedAnchorsToProject(pro, nodes));
    CTMProjectFile project(pro.c_str(), TRUE, FALSE, FALSE);
    ASSERT_EQ(project.m_nStatus, 0);
    EXPECT_EQ(project.CountPoints("ANCHORS", TRUE, FALSE), 1);
    // Node 7 does not exist, so there is no reference to plan from and the export has to report
    // failure.
    setup.generator.reference_node_id = 7;
    EXPECT_FALSE(setup.ExportPlannedAnchorsToProject(pro, nodes));
}
