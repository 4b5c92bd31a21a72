#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "libraries/core/QLog.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HisList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/tests/db_builder.h"
#include "platform/mfc/File.h"

using namespace dbtest;

namespace
{

const std::string kGenerator = std::string(RUX_TESTDATA_DIR) + "/db/make_database.py";

std::string Run(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}

std::vector<std::string> SortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The generator's manifest of a file: first block of each type and the
// header records, with their hashes.
std::vector<std::string> Manifest(const std::string& path)
{
    return SortedLines(Run("python3 '" + kGenerator + "' --manifest '" + path + "'"));
}

bool HavePython()
{
    return Run("python3 -c 'import hashlib; print(1)'") == "1\n";
}

std::string Generate(const TempDir& dir, const std::string& name, const char* kind, int megabytes = 0)
{
    const std::string path = (dir.path / name).string();
    Run("python3 '" + kGenerator + "' '" + path + "' " + kind + " " + std::to_string(megabytes) + " > /dev/null");
    return path;
}

// The lists a caller attaches.
struct Lists
{
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CDbSettingsBlocks settings;
    UINT status = 0;
    bool eventsCutShort = false;

    void AttachTo(CRUXDatabase& db)
    {
        db.Attach(&header, &history, &systems);
        db.AttachSettings(&settings);
    }
    bool Load(const std::string& path)
    {
        CRUXDatabase db;
        AttachTo(db);
        const bool ok = db.LoadFile(path.c_str(), true, 0, 0);
        status = db.GetStatus();
        eventsCutShort = db.EventsCutShort();
        return ok;
    }
    bool Save(const std::string& path)
    {
        CRUXDatabase db;
        AttachTo(db);
        return db.SaveFile(path.c_str(), true, 0);
    }
};

// The bytes of every event block of a file, in file order.
Bytes EventBytes(const std::string& path)
{
    const Bytes image = TempDir::Read(path);
    Bytes events;
    int32_t count;
    std::memcpy(&count, image.data(), 4);
    size_t pos = 4;
    for (int32_t i = 0; i < count && pos + 8 <= image.size(); ++i)
    {
        uint32_t type, length;
        std::memcpy(&type, &image[pos], 4);
        std::memcpy(&length, &image[pos + 4], 4);
        if (DbIsEventBlockType(type))
            events.insert(events.end(), image.begin() + long(pos), image.begin() + long(pos + 8 + length));
        pos += 8 + length;
    }
    return events;
}

bool IsComplete(const std::string& path)
{
    CFile f;
    if (!f.Open(path.c_str(), CFile::modeRead))
        return false;
    return DbIsComplete(f);
}

} // namespace

TEST(RUXDatabase, TemplateSavesToTheSameBytes)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not available";
    TempDir dir;
    const std::string path = Generate(dir, "template.db", "template");
    const Bytes original = TempDir::Read(path);
    chmod(path.c_str(), 0640);

    Lists lists;
    ASSERT_TRUE(lists.Load(path)) << lists.status;
    EXPECT_EQ(lists.header.GetCount(), 5);
    EXPECT_EQ(lists.systems.GetCount(), 1);
    ASSERT_TRUE(lists.Save(path));
    const Bytes saved = TempDir::Read(path);
    ASSERT_EQ(saved.size(), original.size());
    const auto diff = std::mismatch(saved.begin(), saved.end(), original.begin());
    EXPECT_EQ(diff.first, saved.end()) << "first difference at " << (diff.first - saved.begin());
    struct stat st
    {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a save keeps the file's permissions";
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(RUXDatabase, RecordedSaveKeepsEventsAndSettings)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not available";
    // The fresh layout (settings in front of the events) and one with a
    // settings block between event blocks; after the first save the settings
    // are behind the events in both.
    for (const char* kind : {"recorded", "recorded-split"})
    {
        SCOPED_TRACE(kind);
        TempDir dir;
        const std::string path = Generate(dir, "recorded.db", kind, std::string(kind) == "recorded" ? 1 : 0);
        const auto manifest = Manifest(path);
        const Bytes events = EventBytes(path);
        int32_t countAfterFirst = 0;
        for (int save = 0; save < 3; ++save)
        {
            SCOPED_TRACE(save);
            Lists lists;
            ASSERT_TRUE(lists.Load(path));
            ASSERT_TRUE(lists.Save(path));
            EXPECT_TRUE(IsComplete(path));
            EXPECT_EQ(EventBytes(path), events);
            EXPECT_EQ(Manifest(path), manifest);
            int32_t count = 0;
            std::memcpy(&count, TempDir::Read(path).data(), 4);
            if (save == 1)
            {
                countAfterFirst = count;
            }
            else if (save > 1)
            {
                EXPECT_EQ(count, countAfterFirst) << "saves do not add blocks";
            }
        }
        Lists reloaded;
        ASSERT_TRUE(reloaded.Load(path));
        sDbStorageRecord storage;
        EXPECT_TRUE(reloaded.settings.GetStorageRecord(storage));
        // The header records keep their links into the events.
        EXPECT_EQ(reloaded.header.GetAt(1)->Link, 16);
    }
}

// Events beyond the block search's limit: the save refuses the file rather
// than taking it for a template and writing it anew without them.
TEST(RUXDatabase, SaveNeverDropsEventsBeyondTheSearchLimit)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not available";
    TempDir dir;
    Lists lists;
    ASSERT_TRUE(lists.Load(Generate(dir, "template.db", "template")));
    DbBuilder b;
    for (int i = 0; i < kDbMaxBlockCount; ++i)
        b.Add(0, {});
    b.Add(7, Filled(64, 5));
    const std::string path = dir.Write("many.db", b.Image());
    const Bytes before = TempDir::Read(path);
    EXPECT_FALSE(lists.Save(path));
    EXPECT_EQ(TempDir::Read(path), before);
}

TEST(RUXDatabase, RecordedSaveWithMoreSettingsBlocks)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not available";
    TempDir dir;
    const std::string path = Generate(dir, "recorded.db", "recorded", 1);
    const Bytes events = EventBytes(path);
    Lists lists;
    ASSERT_TRUE(lists.Load(path));
    ASSERT_TRUE(lists.Save(path)); // settings now at the end
    ASSERT_TRUE(lists.Load(path));
    lists.settings.Set(42, Filled(50, 3)); // a block type the file did not have
    lists.settings.Set(41, Filled(7, 4));
    ASSERT_TRUE(lists.Save(path));
    EXPECT_TRUE(IsComplete(path));
    EXPECT_EQ(EventBytes(path), events);
    Lists again;
    ASSERT_TRUE(again.Load(path));
    ASSERT_NE(again.settings.Find(42), nullptr);
    EXPECT_EQ(again.settings.Find(42)->data, Filled(50, 3));
    EXPECT_EQ(again.settings.Find(41)->data, Filled(7, 4));
    // And back to fewer blocks: padded, one write.
    again.settings.Remove(42);
    ASSERT_TRUE(again.Save(path));
    Lists third;
    ASSERT_TRUE(third.Load(path));
    EXPECT_EQ(third.settings.Find(42), nullptr);
    EXPECT_TRUE(IsComplete(path));
}

namespace
{

eDbSaveStep g_crashAt;
void CrashHook(eDbSaveStep step)
{
    if (step == g_crashAt)
        _exit(99); // as abrupt as a crash: no destructors, no flush
}

} // namespace

// A save interrupted after each of its steps leaves the old or the new
// database, whole.
TEST(RUXDatabase, CrashAtEveryStepLeavesOldOrNew)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not available";
    struct Case
    {
        const char* kind;
        int priorSaves; // 0: fresh layout; 1: settings already behind the events
        eDbSaveStep step;
    };
    const Case cases[] = {
        {"template", 0, eDbSaveStep::TemplateWritten},
        {"template", 0, eDbSaveStep::TemplateSynced},
        {"template", 0, eDbSaveStep::TemplateRenamed},
        {"recorded", 0, eDbSaveStep::RecordedTruncated},
        {"recorded", 0, eDbSaveStep::RecordedAppended},
        {"recorded", 0, eDbSaveStep::RecordedAppendSynced},
        {"recorded", 0, eDbSaveStep::RecordedSwitched},
        {"recorded", 0, eDbSaveStep::RecordedCounted},
        {"recorded", 1, eDbSaveStep::RecordedTruncated},
        {"recorded", 1, eDbSaveStep::RecordedAppended},
        {"recorded", 1, eDbSaveStep::RecordedAppendSynced},
        {"recorded", 1, eDbSaveStep::RecordedCountRaised},
        {"recorded", 1, eDbSaveStep::RecordedSwitched},
        {"recorded", 1, eDbSaveStep::RecordedCounted},
        // Settings between event blocks: switched block by block.
        {"recorded-split", 0, eDbSaveStep::RecordedTruncated},
        {"recorded-split", 0, eDbSaveStep::RecordedAppended},
        {"recorded-split", 0, eDbSaveStep::RecordedAppendSynced},
        {"recorded-split", 0, eDbSaveStep::RecordedRevealed},
        {"recorded-split", 0, eDbSaveStep::RecordedSwitched},
        {"recorded-split", 0, eDbSaveStep::RecordedCounted},
        // A save with more settings blocks than the run it replaces.
        {"recorded+", 1, eDbSaveStep::RecordedAppendSynced},
        {"recorded+", 1, eDbSaveStep::RecordedCountRaised},
        {"recorded+", 1, eDbSaveStep::RecordedSwitched},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " prior " + std::to_string(c.priorSaves) + " step " +
                     std::to_string(int(c.step)));
        TempDir dir;
        const bool more = std::string(c.kind) == "recorded+";
        const std::string path = Generate(dir, "db.db", more ? "recorded" : c.kind, 0);
        for (int i = 0; i < c.priorSaves; ++i)
        {
            Lists lists;
            ASSERT_TRUE(lists.Load(path));
            ASSERT_TRUE(lists.Save(path));
        }
        const Bytes events = EventBytes(path);
        Lists before;
        ASSERT_TRUE(before.Load(path));

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            g_crashAt = c.step;
            SetDbSaveStepHook(CrashHook);
            Lists lists;
            if (!lists.Load(path))
                _exit(2);
            lists.settings.Set(41, Filled(77, 9)); // the change being saved
            if (more)
                lists.settings.Set(42, Filled(5, 1));
            lists.Save(path);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 99) << "the step was reached";

        Lists after;
        ASSERT_TRUE(after.Load(path));
        const sDbRawBlock* adcp = after.settings.Find(41);
        ASSERT_NE(adcp, nullptr);
        const bool isNew = adcp->data == Filled(77, 9);
        const bool isOld = adcp->data == before.settings.Find(41)->data;
        EXPECT_TRUE(isNew || isOld);
        if (more)
        {
            EXPECT_EQ(after.settings.Find(42) != nullptr, isNew) << "never old and new mixed";
        }
        EXPECT_EQ(after.header.GetCount(), before.header.GetCount());
        EXPECT_EQ(after.systems.GetCount(), before.systems.GetCount());
        EXPECT_NE(after.settings.Find(34), nullptr);
        EXPECT_EQ(EventBytes(path), events);
        // Once the switch is written the new settings are in.
        if (c.step == eDbSaveStep::RecordedSwitched || c.step == eDbSaveStep::RecordedCounted ||
            c.step == eDbSaveStep::TemplateRenamed)
            EXPECT_TRUE(isNew);
        else
            EXPECT_TRUE(isOld);
        // A later save repairs whatever the crash left.
        ASSERT_TRUE(after.Save(path));
        EXPECT_TRUE(IsComplete(path));
    }
}

TEST(RUXDatabase, SecondWriterGetsReadOnly)
{
    TempDir dir;
    DbBuilder b;
    Bytes hdr;
    PutRecord33(hdr, 151, Bytes{0xBC, 0x02, 0, 0, 18, 0, 0, 0});
    b.Add(33, hdr);
    const std::string path = dir.Write("db.db", b.Image());

    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CRUXDatabase holder;
        const char ok = holder.Open(path.c_str(), false, true, 0) && !holder.IsReadOnlyFallback() ? 'y' : 'n';
        (void)!write(toParent[1], &ok, 1);
        char done;
        (void)!read(toChild[0], &done, 1);
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(toParent[0], &opened, 1), 1);
    EXPECT_EQ(opened, 'y');

    CRUXDatabase second;
    ASSERT_TRUE(second.Open(path.c_str(), false, true, 0));
    EXPECT_TRUE(second.IsReadOnlyFallback());
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CDbSettingsBlocks settings;
    second.Attach(&header, &history, &systems);
    second.AttachSettings(&settings);
    EXPECT_FALSE(second.Save(0)) << "a read-only opener cannot save";
    EXPECT_EQ(TempDir::Read(path), b.Image());
    CRUXDatabase shared;
    ASSERT_TRUE(shared.Open(path.c_str(), false, false, 0));
    EXPECT_TRUE(shared.IsReadOnlyFallback()) << "a shared writer keeps out of an exclusive one's way too";

    const char done = 'x';
    (void)!write(toChild[1], &done, 1);
    int status;
    waitpid(child, &status, 0);
    // Once the first process is gone, the database can be written again.
    CRUXDatabase third;
    ASSERT_TRUE(third.Open(path.c_str(), false, true, 0));
    EXPECT_FALSE(third.IsReadOnlyFallback());
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        close(fd);
}

TEST(RUXDatabase, BuildCheckByReportLevel)
{
    struct Case
    {
        int build;
        int report;
        int answer; // -1 no question expected, 0 no, 1 yes
        bool loads;
        UINT status;
    };
    const Case cases[] = {
        {18, 0, -1, true, 0},
        {18, 2, -1, true, 0},
        {19, 0, -1, false, CRUXDatabase::StatusNewerBuild | CRUXDatabase::StatusMainLists},
        {12, 0, -1, true, 0},
        {12, 1, -1, true, 0},
        {12, 2, 0, false, CRUXDatabase::StatusUpgradeRefused | CRUXDatabase::StatusMainLists},
        {12, 2, 1, true, 0},
        {2, 2, 0, false, CRUXDatabase::StatusNewerBuild | CRUXDatabase::StatusMainLists},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.build) + "/" + std::to_string(c.report));
        TempDir dir;
        const Bytes version = c.build < 3 ? VersionPayload(6, 20) : VersionPayload(700, c.build);
        Bytes hdr;
        PutRecord33(hdr, 151, version);
        DbBuilder b;
        b.Add(33, hdr);
        const std::string path = dir.Write("db.db", b.Image());
        CRUXDatabase db;
        int asked = 0;
        db.SetQuestion([&](const CString&) {
            ++asked;
            return c.answer == 1;
        });
        Lists lists;
        lists.AttachTo(db);
        ASSERT_TRUE(db.Open(path.c_str(), true, false, c.report));
        EXPECT_EQ(db.Load(c.report, 0), c.loads);
        EXPECT_EQ(db.GetStatus(), c.status);
        EXPECT_EQ(asked, c.answer < 0 ? 0 : 1);
    }
}

// Hostile files: the load fails (or ignores what cannot be read) and never
// reads past the file; nothing is allocated for lengths the file cannot hold.
TEST(RUXDatabase, HostileFilesFailCleanly)
{
    Bytes hdr;
    PutRecord33(hdr, 151, Bytes{0xBC, 0x02, 0, 0, 18, 0, 0, 0});
    struct Case
    {
        const char* name;
        Bytes image;
        bool loads;
        bool cutEvents = false;
    };
    DbBuilder huge;
    huge.Add(33, hdr).Add(41, Bytes(4));
    huge.blocks[1].lengthOverride = 0xFFFFFFF0;
    DbBuilder cut;
    cut.Add(33, hdr).Add(41, Filled(40, 1));
    Bytes cutImage = cut.Image();
    cutImage.resize(cutImage.size() - 10);
    DbBuilder missing;
    missing.Add(33, hdr);
    // A recorder's write cut off: the file ends inside the event block it
    // appends to, behind the settings; cut there with no settings before it,
    // the file is no recording that can be read.
    DbBuilder recording;
    recording.Add(33, hdr).Add(34, Filled(600, 3)).Add(7, Filled(48, 5));
    Bytes cutRecording = recording.Image();
    cutRecording.resize(cutRecording.size() - 10);
    DbBuilder bare;
    bare.Add(33, hdr).Add(7, Filled(48, 5));
    Bytes cutBare = bare.Image();
    cutBare.resize(cutBare.size() - 10);
    const Case cases[] = {
        {"events cut short behind the settings", cutRecording, true, true},
        {"events cut short without settings before them", cutBare, false},
        {"empty", Bytes{}, false},
        {"count only", Bytes{1, 0, 0, 0}, false},
        {"settings length beyond the file", huge.Image(), false},
        {"settings block cut short", cutImage, false},
        {"count larger than whole blocks", missing.Image(5), true},
        {"header cut short", Bytes{2, 0, 0, 0, 33, 0, 0, 0, 0, 0, 0, 0, 41, 0}, false},
        {"negative count", missing.Image(-3), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("db.db", c.image);
        Lists lists;
        EXPECT_EQ(lists.Load(path), c.loads);
        EXPECT_EQ(lists.eventsCutShort, c.cutEvents);
        // A failed load must not be saved back over the file.
    }
}

// Definitions built from the header list on load: objects need nothing else;
// the step fails (and so the load) without the system definitions.
TEST(RUXDatabase, LoadBuildsObjectDefinitions)
{
    TempDir dir;
    const Bytes version = VersionPayload();
    Bytes object(size_t(GetHdrRecordSize(HdrId::Object_iH021n)), 0);
    std::memcpy(&object[4], "Vessel", 6);
    const int32_t number = 3;
    std::memcpy(&object[40], &number, 4);
    Bytes hdr;
    PutRecord33(hdr, 151, version);
    PutRecord33(hdr, HdrId::Object_iH021n, object);
    DbBuilder b;
    b.Add(33, hdr).Add(43, {});
    const std::string path = dir.Write("o.db", b.Image());

    for (bool withSystems : {true, false})
    {
        SCOPED_TRACE(withSystems);
        CHdrList header;
        CSysDefList systems;
        CObjDefList objects;
        CRUXDatabase db;
        db.Attach(&header, nullptr, withSystems ? &systems : nullptr);
        db.AttachDefinitions(&objects, nullptr, nullptr);
        EXPECT_EQ(db.LoadFile(path.c_str(), false, 0, 0), withSystems);
        EXPECT_EQ((db.GetStatus() & CRUXDatabase::StatusMainLists) != 0, !withSystems);
        ASSERT_EQ(objects.GetCount(), 1);
        EXPECT_EQ(objects.GetAt(0)->id, 3);
        EXPECT_STREQ(objects.GetAt(0)->name, "Vessel");
    }
}

TEST(RUXDatabase, AtomicWriteOfANewFileHasTheUsualPermissions)
{
    TempDir dir;
    const std::string path = (dir.path / "new.db").string();
    const mode_t mask = umask(022);
    ASSERT_TRUE(DbWriteFileAtomically(path.c_str(), [](CFile& f) {
        f.Write("abcd", 4);
        return true;
    }));
    umask(mask);
    struct stat st
    {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(TempDir::Read(path), (Bytes{'a', 'b', 'c', 'd'}));
    // A writer that fails leaves nothing behind and the old file as it was.
    EXPECT_FALSE(DbWriteFileAtomically(path.c_str(), [](CFile& f) {
        f.Write("xy", 2);
        return false;
    }));
    EXPECT_EQ(TempDir::Read(path), (Bytes{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

// Whatever order the settings were read or set in, a saved database holds
// them in the order of its format: computation settings, position filters,
// observation filters, echosounders, snippets, heights, anchors, ADCP,
// monitor and tide settings, then any other block as held.
TEST(RUXDatabase, SaveWritesTheSettingsBlocksInTheFormatsOrder)
{
    if (!HavePython())
        GTEST_SKIP() << "python3 is not available";
    TempDir dir;
    const std::string path = Generate(dir, "order.db", "template");
    Lists lists;
    ASSERT_TRUE(lists.Load(path)) << lists.status;
    lists.settings.RemoveAll();
    for (uint32_t type : {44u, 99u, 19u, 42u, 41u, 29u, 32u, 36u, 34u, 23u, 31u, 98u})
        lists.settings.Set(type, Bytes(type % 7 + 1, BYTE(type)));
    ASSERT_TRUE(lists.Save(path));

    const Bytes image = TempDir::Read(path);
    std::vector<uint32_t> types;
    int32_t count;
    std::memcpy(&count, image.data(), 4);
    size_t pos = 4;
    for (int32_t i = 0; i < count && pos + 8 <= image.size(); ++i)
    {
        uint32_t type, length;
        std::memcpy(&type, &image[pos], 4);
        std::memcpy(&length, &image[pos + 4], 4);
        types.push_back(type);
        pos += 8 + length;
    }
    EXPECT_EQ(pos, image.size());
    EXPECT_EQ(types, (std::vector<uint32_t>{33, 43, 35, 34, 32, 19, 23, 36, 31, 29, 41, 42, 44, 99, 98}));

    // Read back, every block holds what it held.
    Lists back;
    ASSERT_TRUE(back.Load(path)) << back.status;
    for (const sDbRawBlock& b : lists.settings.Blocks())
    {
        const sDbRawBlock* read = back.settings.Find(b.type);
        ASSERT_NE(read, nullptr) << b.type;
        EXPECT_EQ(read->data, b.data) << b.type;
    }
}

// The convenience wrappers open, attach, run and close as the operations do,
// and give back a file that was open on entry, read only; the interactive
// constructor sets whether message boxes may be shown.
TEST(RUXDatabase, WrappersOpenAttachRunAndReopen)
{
    TempDir dir;
    Bytes object(size_t(GetHdrRecordSize(HdrId::Object_iH021n)), 0);
    std::memcpy(&object[4], "Vessel", 6);
    const int32_t number = 3;
    std::memcpy(&object[40], &number, 4);
    Bytes hdr;
    PutRecord33(hdr, 151, VersionPayload());
    PutRecord33(hdr, HdrId::Object_iH021n, object);
    DbBuilder b;
    b.Add(33, hdr).Add(43, {}).Add(35, {});
    const std::string path = dir.Write("w.db", b.Image());

    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CObjDefList objects;
    CDbSettingsBlocks settings;
    const sDbMainLists main{&header, &history, &systems, &objects};
    {
        CRUXDatabase db;
        ASSERT_TRUE(db.LoadFileWithSettings(path.c_str(), false, 0, main, &settings, 0));
        EXPECT_TRUE(db.IsClosed());
        ASSERT_EQ(objects.GetCount(), 1);
        EXPECT_EQ(objects.GetAt(0)->id, 3);
    }
    // Saved through the wrapper and read back by the header readers.
    const std::string copy = (dir.path / "copy.db").string();
    {
        CRUXDatabase db;
        ASSERT_TRUE(db.SaveFile(copy.c_str(), true, 0, main, &settings));
        int blocks = 0, kind = 0;
        unsigned build = 0;
        CHdrList read;
        ASSERT_TRUE(db.ReadHeaderFile(copy.c_str(), false, 0, &read, nullptr, nullptr, &blocks, &build, &kind, 0));
        EXPECT_EQ(read.GetCount(), header.GetCount());
        EXPECT_EQ(kind, CRUXDatabase::KindTemplate);
        EXPECT_EQ(build, CRUXDatabase::kCurrentBuild);
        EXPECT_EQ(blocks, 3 + int(settings.Blocks().size())) << "header, systems, history and the settings";
        CHdrList only;
        ASSERT_TRUE(db.LoadHeaderList(copy.c_str(), &only, 0));
        EXPECT_EQ(only.GetCount(), header.GetCount());
    }
    // A file open on entry is the one the operation runs on, and it is open
    // again afterwards; a null header list keeps the lists attached before.
    {
        CRUXDatabase db;
        CHdrList attached;
        db.Attach(&attached, nullptr, nullptr);
        ASSERT_TRUE(db.Open(copy.c_str(), true, false, 0));
        ASSERT_TRUE(db.LoadFile("/no/such/file.db", false, 0, sDbMainLists{}, 0));
        EXPECT_EQ(attached.GetCount(), header.GetCount());
        EXPECT_FALSE(db.IsClosed());
        EXPECT_STREQ(db.GetPath().GetString(), copy.c_str());
        ASSERT_TRUE(db.LoadFile(copy.c_str(), false, 0, 0)) << "reopened read only, not for writing";
    }
    {
        CRUXDatabase db;
        EXPECT_FALSE(db.ReadHeaderFile("/no/such/file.db", false, 0, nullptr, nullptr, nullptr, 0));
    }
    const bool before = QLog::MessageBoxesEnabled();
    for (const bool interactive : {true, false, true})
    {
        CRUXDatabase db(interactive);
        EXPECT_EQ(QLog::MessageBoxesEnabled(), interactive);
    }
    QLog::EnableMessageBoxes(before);
}
