/*
 * Checks how storage and DTM file names are built from a naming type, a user name, a line name, a
 * counter and a prefix. The first tests call the naming functions with fixed folders and a fixed
 * clock, so whole paths can be compared. The later ones drive CSessionRecording through a fake
 * host and read back its storage path, worker requests and identity. The time used in names
 * outlives a call, so tests that build storage names directly reset it first.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/RecordingNames.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/fake_recording_host.h"
#include "Core/session/ProjectSettings.h"

#include <filesystem>

using namespace Rux::App;

namespace
{
// Gives constant folders under /proj, so the folder in an expected path shows which kind the
// naming code asked for.
class FixedFolders : public Rux::IProjectFolders
{
public:
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        const char* name = kind == 0x1     ? "Database"
                           : kind == 0x4   ? "GridData"
                           : kind == 0x20  ? "Mapping"
                           : kind == 0x100 ? "DtmData"
                                           : "Other";
        return CString((std::string("/proj/") + name + (trailing ? "/" : "")).c_str());
    }
    CString GetProjectFolder() const override { return CString("/proj"); }
};

// Month, day, hour, minute and second are single digits, so a missing leading zero would show
// against 20260304_050607.
const CRUXTime kNamesNow(2026, 3, 4, 5, 6, 7.0);
} // namespace

TEST(RecordingNames, NamingTemplatesByType)
{
    const char* expected[] = {"#L",    "#Q - #L",    "#Q - [UDF]", "%Y%m%d_%H%M%S - #L", "%Y%m%d_%H%M%S - [UDF]",
                              "[UDF]", "#C - [UDF]", "[UDF]"};
    for (int type = 0; type <= 7; ++type)
        EXPECT_EQ(NamingTemplate(type), expected[type]) << type;
    EXPECT_EQ(NamingTemplate(-1), "[UDF]");
}

TEST(RecordingNames, StorageDatabaseNames)
{
    // The counter goes on the end as " - 0003" unless the name already places it: type 6 has #C in
    // its template, and "Block #c" with counter 4 becomes "Block 0004" with nothing added. A typed
    // ".db" is dropped first, so "Survey.db" gives "Survey - 0001.db".
    struct Case
    {
        int type;
        // Colons and slashes become underscores and a space at the end is dropped, so "A:B/C "
        // gives A_B_C; an empty name gives no_name_defined.
        const char* udf;
        unsigned counter;
        int prefix;
        const char* line;
        const char* path;
    } cases[] = {
        {0, "", 3, 0, "L1", "/proj/Database/L1 - 0003.db"},
        {6, "Run", 2, 0, "L1", "/proj/Database/0002 - Run.db"},
        {5, "Survey.db", 1, 0, "L1", "/proj/Database/Survey - 0001.db"},
        {5, "", 1, 0, "L1", "/proj/Database/no_name_defined - 0001.db"},
        {5, "Block #c", 4, 0, "L1", "/proj/Database/Block 0004.db"},
        {1, "", 2, 7, "L1", "/proj/Database/0007 - L1 - 0002.db"},
        {2, "A:B/C ", 1, 12, "L1", "/proj/Database/0012 - A_B_C - 0001.db"},
        {3, "", 1, 0, "L2", "/proj/Database/20260304_050607 - L2 - 0001.db"},
        {0, "", 1, 0, "../x", "/proj/Database/_x - 0001.db"}, // a line name cannot add folders,
    };
    FixedFolders folders;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Drops a time kept from an earlier call, so that the type 3 row depends on kNamesNow
        // alone.
        ResetNameTime();
        CRecordingNameSource source;
        source.lineName = c.line;
        const std::string path =
            MakeStorageDatabaseName({c.type, c.udf, c.counter, c.prefix}, source, folders, kNamesNow);
        EXPECT_EQ(path, c.path);
        // What the naming itself adds (counters, prefixes, the time) makes a
        // name a recording can take.
        EXPECT_EQ(RecordingFileNameProblem(path), "");
    }
}

// The parts of one recording keep the name time of its first part.
TEST(RecordingNames, NameTimeIsKeptAfterTheFirstPart)
{
    FixedFolders folders;
    ResetNameTime();
    CRecordingNameSource source;
    source.lineName = "L";
    // Counter 1 takes the time passed in. Counter 2 keeps 05:06:07 although 06:00:00 is passed,
    // and the next counter 1 starts afresh with 06:00:00.
    const CRUXTime later(2026, 3, 4, 6, 0, 0.0);
    EXPECT_EQ(MakeStorageDatabaseName({3, "", 1, 0}, source, folders, kNamesNow),
              "/proj/Database/20260304_050607 - L - 0001.db");
    EXPECT_EQ(MakeStorageDatabaseName({3, "", 2, 0}, source, folders, later),
              "/proj/Database/20260304_050607 - L - 0002.db");
    EXPECT_EQ(MakeStorageDatabaseName({3, "", 1, 0}, source, folders, later),
              "/proj/Database/20260304_060000 - L - 0001.db");
}

TEST(RecordingNames, DtmFileNames)
{
    // Mode 0 takes the name from the storage path and changes folder and extension. Mode 1 works
    // from the current DTM path; when nothing usable is left of it, as with ":|?", the name
    // becomes Untitled.
    struct Case
    {
        const char* current;
        const char* storage;
        int dtmType;
        int mode;
        // Decides which numbers of the old name are renewed. Under type 1, prefix 9 and counter 5
        // turn "0007 - Area - 0002" into "0009 - Area - 0005". Under type 0 the leading 0000 of
        // "0000 - Keep" belongs to the name and stays. Under type 6 "Area" gets no counter.
        int namingType;
        unsigned counter;
        int prefix;
        const char* path;
    } cases[] = {
        {"", "/proj/Database/L1 - 0003.db", 1, 0, 0, 3, 0, "/proj/DtmData/L1 - 0003.pts"},
        {"/x/0007 - Area - 0002.pts", "", 1, 1, 1, 5, 9, "/proj/DtmData/0009 - Area - 0005.pts"},
        {"/x/Area.sds", "", 4, 1, 6, 5, 0, "/proj/GridData/Area.sds"},
        {"/x/:|?.pro", "", 2, 1, 0, 1, 0, "/proj/Mapping/Untitled - 0001.pro"},
        {"", "", 10, 2, 0, 2, 0, "/proj/DtmData/Untitled - 0002.mbes"},
        {"", "/proj/Database/a&b.db", 5, 0, 0, 1, 0, "/proj/DtmData/a b.kvt"},
        {"/x/0000 - Keep.fau", "", 6, 1, 0, 1, 0, "/proj/DtmData/0000 - Keep - 0001.fau"},
    };
    FixedFolders folders;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(
            MakeDtmFileName(c.current, c.storage, c.dtmType, c.mode, {c.namingType, "", c.counter, c.prefix}, folders),
            c.path);
    }
}

TEST(RecordingNames, DtmExtensionsAndCounterWildcards)
{
    // The index is the DTM type, so the order of the entries matters; types 0, 8 and 15 have no
    // extension.
    const char* extensions[] = {"", "pts", "pro",  "pts", "sds", "kvt", "fau", "kvt",
                                "", "pts", "mbes", "pts", "kvt", "kvt", "kvt", ""};
    for (int type = 0; type <= 15; ++type)
        EXPECT_EQ(DtmFileExtension(type), extensions[type]) << type;
    EXPECT_EQ(DtmFileExtension(-1), "");

    // Four digits after " - " at the end of the name become four question marks. 0000, digits
    // mixed with a letter and digits without the spaces stay. The dot in the folder "/p.d" must
    // not be taken for the start of an extension.
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"/p/L1 - 0004.db", "/p/L1 - ????.db"}, {"/p/L1.db", "/p/L1.db"},
        {"/p/L1 - 0000.db", "/p/L1 - 0000.db"}, {"/p/L1 - 00a4.db", "/p/L1 - 00a4.db"},
        {"/p/L1-0004.db", "/p/L1-0004.db"},     {"/p.d/L1 - 0004", "/p.d/L1 - ????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCounterWildcard(c.in), c.out) << c.in;
}

// A recording name from a remote command switches to "#Q - [UDF]", settles
// the names as a new recording and asks the worker to take them; a split keeps
// the recording's identity.
TEST(RecordingNames, DocumentSettlesNamesForRemoteNamesAndSplits)
{
    Testing::FakeRecordingFixture f;
    CSessionRecording& part = f.part;
    f.host.run.runMode = RunModeOnline;
    DocAccess::naming(part).prefixSequence = 3;
    DocAccess::dtmStorageType(part) = 4;
    part.SetRecordingName("");
    EXPECT_TRUE(f.host.requests.empty());
    EXPECT_TRUE(f.host.storagePath.empty());

    part.SetRecordingName("Pass A");
    EXPECT_EQ(f.host.requests, std::vector<WorkerRequest>{WorkerRequest::StorageAndSession});
    EXPECT_EQ(DocAccess::naming(part).namingType, 2);
    EXPECT_EQ(f.host.storagePath, "./Database/0003 - Pass A - 0001.db");
    EXPECT_EQ(part.GetDtmPath(), "./GridData/0003 - Pass A - 0001.sds");
    EXPECT_EQ(DocAccess::recordingPart(part), 1);
    // Kept to tell the two kinds of settling apart: true leaves the GUID and the part number
    // alone, false makes a new GUID and sets the part back to 1.
    const std::string guid = DocAccess::recordingGuid(part);
    EXPECT_FALSE(guid.empty());

    DocAccess::recordingCounter(part) = 2;
    DocAccess::recordingPart(part) = 2;
    part.SettleRecordingFileNames(true);
    EXPECT_EQ(f.host.storagePath, "./Database/0003 - Pass A - 0002.db");
    EXPECT_EQ(DocAccess::recordingGuid(part), guid);
    EXPECT_EQ(DocAccess::recordingPart(part), 2);
    part.SettleRecordingFileNames(false);
    EXPECT_NE(DocAccess::recordingGuid(part), guid);
    EXPECT_EQ(DocAccess::recordingPart(part), 1);
}

// The name source's project name is the project settings' (the project
// folder's last part); no current line gives "Noname".
TEST(RecordingNames, ProjectNameComesFromTheProjectSettings)
{
    doctest_fixture::BoxScope boxes;
    doctest_fixture::ScratchDir dir;
    const std::filesystem::path folder = dir.path / "Harbour";
    std::filesystem::create_directories(folder);
    CProjectSettings project;
    project.SaveProjectFile(CString((folder / "Harbour.rps").string().c_str()));
    ASSERT_EQ(1, project.LoadProjectFile(CString((folder / "Harbour.rps").string().c_str())));
    Testing::FakeRecordingFixture f;
    f.part.RefreshNameSource(project);
    EXPECT_EQ(DocAccess::nameSource(f.part).GetProjectName(), "Harbour");
    EXPECT_EQ(DocAccess::nameSource(f.part).GetLineName(), "Noname");
}

// A remote recording name is taken only when its file name fits a file
// (NAME_MAX bytes); a refused one leaves the naming and asks nothing. While
// a recording runs its storage name stays: a naming changed meanwhile names
// the next recording, and a split part keeps the naming the recording began
// with.
TEST(RecordingNames, NamesFitAFileAndARunningRecordingKeepsItsOwn)
{
    Testing::FakeRecordingFixture f;
    CSessionRecording& part = f.part;
    f.host.run.runMode = RunModeOnline;
    DocAccess::naming(part).prefixSequence = 3;
    // "0003 - " and " - 0001.db" around the name: 17 characters.
    const std::string longest(std::size_t(NAME_MAX) - 17, 'n');
    // The order matters: the first row is taken and gives the refused rows a storage path that
    // must stay. The \x7f literal is split before B because B is a hex digit and would be read as
    // part of the escape.
    struct
    {
        std::string name;
        bool taken;
    } const cases[] = {{longest, true},
                       {longest + "n", false},
                       {std::string(300, 'x'), false},
                       {"", false},
                       {"Pass\nB", false},
                       {"Pass\tB", false},
                       {"Pass\x7f"
                        "B",
                        false},
                       {"Pass B", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.size());
        const std::string before = f.host.storagePath;
        // The rows share one host, so a request left from an earlier accepted name would hide a
        // refusal here.
        f.host.requests.clear();
        EXPECT_EQ(part.SetRecordingName(c.name), c.taken);
        EXPECT_EQ(part.WhyRecordingNameRefused(c.name).empty(), c.taken);
        EXPECT_EQ(f.host.requests.empty(), !c.taken);
        if (c.taken)
            EXPECT_EQ(f.host.storagePath, "./Database/0003 - " + c.name + " - 0001.db");
        else
            EXPECT_EQ(f.host.storagePath, before);
    }
    EXPECT_EQ(RecordingFileNameProblem("./Database/" + std::string(std::size_t(NAME_MAX), 'n')), "");
    EXPECT_NE(RecordingFileNameProblem("./Database/" + std::string(std::size_t(NAME_MAX) + 1, 'n')), "");
    // The part after the last slash is empty, so the NAME_MAX rule cannot be what refuses this.
    // PATH_MAX counts the ending null, which leaves no room for that many characters.
    EXPECT_NE(RecordingFileNameProblem(std::string(std::size_t(PATH_MAX), '/')), "");
    // A control character is named written out; one in the folder is not
    // the recording's to refuse.
    EXPECT_EQ(
        RecordingFileNameProblem("./Database/0003 - Pass\rB - 0001.db"),
        "the recording's file name \"0003 - Pass\\x0DB - 0001.db\" would hold the control character 0x0D, which a "
        "file name may not hold");
    EXPECT_EQ(RecordingFileNameProblem("./Data\nbase/0003 - Pass B - 0001.db"), "");

    ASSERT_TRUE(part.SetRecordingName("Pass A"));
    const std::string recording = f.host.storagePath;
    for (const bool paused : {false, true})
    {
        SCOPED_TRACE(paused ? "paused" : "recording");
        // Exactly one flag is set in each pass, so a paused recording must keep its name too.
        f.host.run.recording = !paused;
        f.host.run.paused = paused;
        Rux::App::sNamingInput other = part.NamingInput();
        other.namingType = 5;
        other.userDefinedName = "Other";
        part.SetNamingInput(other);
        part.SettleRecordingFileNames(false);
        EXPECT_EQ(f.host.storagePath, recording);
    }
    DocAccess::recordingCounter(part) = 2;
    part.SettleRecordingFileNames(true);
    EXPECT_EQ(f.host.storagePath, "./Database/0003 - Pass A - 0002.db");
    f.host.run.recording = f.host.run.paused = false;
    // With both flags down the waiting naming is used. Type 5 has no prefix and the counter is
    // still the 2 set above, hence "Other - 0002.db".
    part.SettleRecordingFileNames(false);
    EXPECT_EQ(f.host.storagePath, "./Database/Other - 0002.db");
}
