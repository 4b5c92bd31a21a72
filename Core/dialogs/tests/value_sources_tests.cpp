/*
 * Checks that a file-name template expands to the same text whether its values come from the
 * running document or from the session setup's working copies. The fixture fills both sides with
 * the same project, vessel, node and counters, and the tests expand templates through one
 * specifier set per source. Further tests take values away, fix the time, or let the document name
 * a storage database. The sources are filled in SetUp in a fixed order, because refreshing the
 * document's source comes before its fields are set by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "Core/app/RecordingNames.h"
#include "Core/app/tests/doc_access.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/dialogs/SessionSetupSource.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "platform/win32/Clock.h"

using namespace Rux::FormatSpecifier;

namespace
{
// The setup dialog's working copies as a test arranges them.
class SetupValues : public ISessionSetupValues
{
public:
    const CSession& SetupSession() const override { return session; }
    const CNodeDefList& SetupNodes() const override { return nodes; }
    const CObjDefList& SetupObjects() const override { return objects; }
    const CProjectSettings* SetupProjectSettings() const override { return project; }
    const Rux::App::CControllerDoc* SetupDocument() const override { return document; }
    std::string SelectedMaterialName() const override { return material; }
    std::string EditedStorageDatabasePath() const override { return storagePath; }

    // Public so that a test can change a value after the source has been built. The source keeps a
    // reference to this object and reads it at each expansion.
    CSession session;
    CNodeDefList nodes;
    CObjDefList objects;
    // Both pointers are borrowed and may be null, as the interface allows.
    const CProjectSettings* project = nullptr;
    const Rux::App::CControllerDoc* document = nullptr;
    std::string material, storagePath;
};

void AddObject(CObjDefList& objects, int id, int type, const char* name)
{
    sObjDef o{};
    o.id = id;
    o.type = type;
    // The struct starts zeroed and at most size - 1 characters are copied, so a name that is too
    // long is cut but still terminated.
    std::strncpy(o.name, name, sizeof o.name - 1);
    objects.AddTail(new sObjDef(o));
}

void AddNode(CNodeDefList& nodes, int id, const char* name)
{
    sNodeDef n{};
    n.id = id;
    // The number is the id without its ten-thousands: 30001 becomes 1. Id and number thus differ,
    // and a lookup by the wrong one would miss.
    n.number = id % 10000;
    // Ties the node to object 1, the vessel in this fixture.
    n.objectId = 1;
    std::strncpy(n.name, name, sizeof n.name - 1);
    nodes.AddTail(new sNodeDef(n));
}

// Both sources over one project "Harbour" (job 24-117, user Jan), no current
// line, counter 7, prefix 3, the vessel "Seahorse", the steered node 30001
// "Antenna", storage database "/p/Database/Run - 0002.db", XML "Layout.xml".
struct Sources : ::testing::Test
{
    doctest_fixture::BoxScope boxes;
    doctest_fixture::ScratchDir dir;
    CProjectSettings project;
    Rux::App::CControllerDoc doc;
    SetupValues setup;
    // Declared after the setup it refers to, so it is destroyed first.
    std::unique_ptr<FormatSpecifierSourceDiaSessionSetup> setupSource;
    // Not owned: points at the document's own source, and is set once the document has refreshed
    // it.
    Rux::App::CRecordingNameSource* sessionSource = nullptr;

    void SetUp() override
    {
        const std::filesystem::path folder = dir.path / "Harbour";
        std::filesystem::create_directories(folder);
        const CString file((folder / "Harbour.rps").string().c_str());
        // The project is saved and loaded back so that it is backed by a real file named Harbour.
        // Job number and user are set after the load, so nothing read from the file replaces them.
        project.SaveProjectFile(file);
        ASSERT_EQ(1, project.LoadProjectFile(file));
        project.SetJobNumber("24-117");
        project.SetUser("Jan");

        AddObject(DocAccess::objects(doc), 1, 0, "Seahorse");
        AddNode(const_cast<CNodeDefList&>(doc.Template().nodes), 30001, "Antenna");
        // The steered node is given by its id, 30001, not by its number, 1.
        DocAccess::steeredNode(doc) = 30001;
        doc.Storage().SetStoragePath("/p/Database/Run - 0002.db");
        // Must come before the assignments below, so that a refresh cannot replace the counter,
        // prefix and XML name set by hand.
        doc.Recording().RefreshNameSource(project);
        sessionSource = &DocAccess::nameSource(doc);
        sessionSource->counter = 7;
        sessionSource->prefixSequence = 3;
        sessionSource->xmlFileName = "Layout.xml";

        AddObject(setup.objects, 1, 0, "Seahorse");
        AddNode(setup.nodes, 30001, "Antenna");
        // The setup side takes these from the session: UniqueCounter 7 expands to "0007" for "#C",
        // and SequenceNr 3 to "0003" for "#Q".
        setup.session.UniqueCounter = 7;
        setup.session.SequenceNr = 3;
        setup.project = &project;
        // Needed for "#N": the document says which node is steered, and the name is then looked up
        // among the setup's nodes.
        setup.document = &doc;
        setup.material = "Mud";
        setup.storagePath = "/p/Database/Run - 0002.db";
        setupSource = std::make_unique<FormatSpecifierSourceDiaSessionSetup>(setup);
        setupSource->SetXmlFileName("Layout.xml");
    }
};

// One list for both sources, so a difference between two expansions can come only from the values
// behind them.
FormatSpecifierSet::List AllSpecifiers()
{
    return {std::make_shared<ProjectName>(),     std::make_shared<LineName>(),
            std::make_shared<CounterNumber>(),   std::make_shared<PrefixSequenceNumber>(),
            std::make_shared<GridName>(),        std::make_shared<Grid2Name>(),
            std::make_shared<MaterialName>(),    std::make_shared<SteeredNodeName>(),
            std::make_shared<VesselName>(),      std::make_shared<JobNumber>(),
            std::make_shared<UserName>(),        std::make_shared<StorageDatabaseFileName>(),
            std::make_shared<XmlFileName>(),     std::make_shared<YearNumberWithCentury>(),
            std::make_shared<MonthNumber>(),     std::make_shared<DayNumber>(),
            std::make_shared<HoursIn24Format>(), std::make_shared<Minutes>()};
}
} // namespace

TEST_F(Sources, TemplatesExpandAlikeThroughBothSources)
{
    // 2024-02-29 23:30 UTC on the program's clock.
    Rux::platform::ManualClockService clock;
    // The leap day half an hour before midnight: a shift of the hour in either source would change
    // the hour, or even the date, in the expected "20240229_2330".
    clock.SetUnixSeconds(1709249400.0);
    Rux::platform::ScopedClockService useClock(clock);
    // A stored name time would be used instead of the clock. Without it the document's source
    // reads the manual clock, as the setup source does with no fixed time.
    sessionSource->nameTime.reset();

    struct Case
    {
        const char* pattern;
        const char* session;
        const char* setup;
    };
    // Each row gives the template, the text through the document and the text through the setup.
    // They differ for "#M" alone, where only the setup has a material. Brackets make an empty
    // value visible, and with no current line "#L" gives "Noname".
    const Case cases[] = {
        {"#P_#L_#C", "Harbour_Noname_0007", "Harbour_Noname_0007"},
        {"#p_#l_#c", "Harbour_Noname_0007", "Harbour_Noname_0007"},
        {"#Q-#J-#U-#V", "0003-24-117-Jan-Seahorse", "0003-24-117-Jan-Seahorse"},
        {"[#H]", "[]", "[]"},
        {"[#M]", "[]", "[Mud]"},
        {"#N", "Antenna", "Antenna"},
        {"#S", "Run - 0002.db", "Run - 0002.db"},
        {"#X", "Layout.xml", "Layout.xml"},
        {"%Y%m%d_%H%M", "20240229_2330", "20240229_2330"},
    };
    const FormatSpecifierSet sessionSet(AllSpecifiers(), sessionSource);
    const FormatSpecifierSet setupSet(AllSpecifiers(), setupSource.get());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(sessionSet.Expand(c.pattern), c.session);
        EXPECT_EQ(setupSet.Expand(c.pattern), c.setup);
    }
}

TEST_F(Sources, SetupWithoutDocumentAndMissingValues)
{
    // The source was built in SetUp, yet these changes take effect because it reads the setup
    // anew.
    setup.document = nullptr;
    setup.project = nullptr;
    setup.objects.RemoveAll();
    setup.storagePath.clear();
    const FormatSpecifierSet set(AllSpecifiers(), setupSource.get());
    // Without a document there is no steered node, without project settings neither project name
    // nor job number, and an empty path has no file name. The vessel alone gets a substitute text,
    // "unknown".
    EXPECT_EQ(set.Expand("[#N][#G][#H][#P][#J][#S]#V"), "[][][][][][]unknown");

    // A document whose steered node is not among the setup's nodes.
    setup.document = &doc;
    // The document still steers node 30001, but the lookup among the setup's nodes now fails,
    // which gives a text of its own rather than the empty one seen without a document.
    setup.nodes.RemoveAll();
    EXPECT_EQ(set.Expand("#N"), "no_steered_node");
}

TEST_F(Sources, TimeModeAndFixedTime)
{
    // Both sources start in the same time mode; otherwise the comparison of their time codes above
    // would not hold.
    EXPECT_EQ(setupSource->GetTimeMode(), 1);
    EXPECT_EQ(sessionSource->GetTimeMode(), 1);
    setupSource->SetTimeMode(0);
    EXPECT_EQ(setupSource->GetTimeMode(), 0);
    EXPECT_FALSE(setupSource->GetFixedTime().has_value());
    // Time mode 0 is still set here, and yet 07:08 comes out unshifted.
    setupSource->SetFixedTime(CRUXTime(2024, 5, 6, 7, 8, 0.0));
    const FormatSpecifierSet set(AllSpecifiers(), setupSource.get());
    EXPECT_EQ(set.Expand("%Y-%m-%d %H:%M"), "2024-05-06 07:08") << "a fixed time is formatted as it stands";
}

// The document names a recording from a user-defined template through its
// source: "#P" is the project's name there too.
TEST_F(Sources, UserDefinedStorageNameCarriesTheProjectName)
{
    // Clears a name time kept outside the fixture, so that an earlier test cannot influence this
    // one.
    Rux::App::ResetNameTime();
    doc.Recording().RefreshNameSource(project);
    const std::string path = Rux::App::MakeStorageDatabaseName({5, "Survey_#P", 3, 0}, DocAccess::nameSource(doc),
                                                               project, CRUXTime(2024, 7, 1, 0, 0, 0.0));
    // The folder is asked of the project rather than spelled out, since the project lies in a
    // scratch folder.
    EXPECT_EQ(path, project.GetFolder(kProjectFolderDatabase, true).str() + "Survey_Harbour - 0003.db");
}
