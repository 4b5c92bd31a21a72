/*
 * Builds small database images in memory, writes them to a temporary folder and checks what
 * upgrading, probing, stamping, resaving and template copying leave on disk. Most tests start from
 * the image made by Database() and then read the file back through CRUXDatabase::ReadHeader,
 * through the Db block functions, or byte for byte against what was written. The tests share no
 * state, since those that need files make their own TempDir. Inside a test the order of the steps
 * matters, because later calls work on the file that earlier calls left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/DbMetaInfo.h"
#include "libraries/database/DbUpgrade.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrUpgrade.h"
#include "libraries/database/HisList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"
#include "libraries/database/tests/db_builder.h"

using namespace dbtest;
namespace fs = std::filesystem;

namespace
{

// The blocks go in as 33, 43, 35, 34 and then, for a recorded database, 7 and 26. The tests rely
// on these counts: four blocks by default and six with recorded set. The build ends up in header
// record 151, where ReadHeader picks it up.
Bytes Database(int build, bool recorded = false, bool withHistory = true)
{
    const Bytes version = VersionPayload(700, build);
    Bytes hdr;
    PutRecord33(hdr, 151, version);
    PutRecord33(hdr, 2, Filled(60, 5));
    DbBuilder b;
    b.Add(33, hdr).Add(43, {});
    // Leaving block 35 out gives StampHistory a file with no history block to overwrite.
    if (withHistory)
        b.Add(35, Bytes(sizeof(sHisEntry) * CHisList::kEntryCount, 0));
    b.Add(34, Filled(500, 2));
    if (recorded)
        b.Add(7, Filled(64, 3)).Add(26, Bytes(4, 0));
    return b.Image();
}

// Returns the build that ReadHeader takes from the file, or 0 if nothing was read. EXPECT is used
// because the ASSERT macros of GoogleTest contain a plain return and do not compile in a function
// that returns a value.
unsigned BuildOf(const std::string& path)
{
    CRUXDatabase db;
    unsigned build = 0;
    CHdrList header;
    EXPECT_TRUE(db.Open(path.c_str(), true, false, 0));
    EXPECT_TRUE(db.ReadHeader(0, &header, nullptr, nullptr, nullptr, nullptr, &build, nullptr, 0));
    return build;
}

} // namespace

TEST(DbUpgrade, OldBuildIsBackedUpAndUpgradedKeepingEveryBackup)
{
    TempDir dir;
    const Bytes original = Database(12);
    const std::string path = dir.Write("survey.db", original);
    EXPECT_TRUE(CRUXDatabase::IsOlderVersion(path.c_str()));

    // Starts at a value that is not an expected result, so the check below proves that the call
    // has set it.
    int code = -1;
    ASSERT_TRUE(CRUXDatabase::LoadAndUpgrade(path.c_str(), 0, code));
    EXPECT_EQ(code, DbUpgradeOk);
    EXPECT_EQ(BuildOf(path), CRUXDatabase::kCurrentBuild);
    const fs::path first = dir.path / "Backup" / "survey.db_backup";
    // The backup must equal the old file byte for byte, so it has to be taken before the upgraded
    // database replaces the original.
    EXPECT_EQ(TempDir::Read(first.string()), original);

    // The same old file again: the first backup stays, a second one is made.
    dir.Write("survey.db", original);
    // The name survey.db_backup is taken by now, so the next backup gets a number before its
    // extension: survey_2.db_backup.
    ASSERT_TRUE(CRUXDatabase::LoadAndUpgrade(path.c_str(), 0, code));
    EXPECT_EQ(TempDir::Read(first.string()), original);
    EXPECT_EQ(TempDir::Read((dir.path / "Backup" / "survey_2.db_backup").string()), original);

    // A current database is left alone.
    const Bytes upgraded = TempDir::Read(path);
    ASSERT_TRUE(CRUXDatabase::LoadAndUpgrade(path.c_str(), 0, code));
    EXPECT_EQ(TempDir::Read(path), upgraded);
    // The two upgrades used the plain name and _2. A missing _3 shows that no backup is made when
    // there is nothing to upgrade.
    EXPECT_FALSE(fs::exists(dir.path / "Backup" / "survey_3.db_backup"));
    EXPECT_TRUE(CRUXDatabase::IsCurrentVersion(path.c_str()));
}

TEST(DbUpgrade, FailuresByCode)
{
    TempDir dir;
    int code = -1;
    EXPECT_FALSE(CRUXDatabase::LoadAndUpgrade((dir.path / "missing.db").c_str(), 0, code));
    EXPECT_EQ(code, DbUpgradeLoadFailed);
    CString text;
    // The text variant reports the same failure as a message instead of a code.
    EXPECT_FALSE(CRUXDatabase::LoadAndUpgradeText((dir.path / "missing.db").c_str(), 0, text));
    EXPECT_EQ(text, CString("Unable to load database"));

    // A backup folder that cannot be made: a file stands in its place.
    const std::string path = dir.Write("survey.db", Database(12));
    // With a plain file called Backup in the folder, a directory of that name cannot be created.
    // The upgrade then has to stop before it saves, which is why the build still reads 12
    // afterwards.
    dir.Write("Backup", Bytes{1});
    EXPECT_FALSE(CRUXDatabase::LoadAndUpgrade(path.c_str(), 0, code));
    EXPECT_EQ(code, DbUpgradeBackupFailed);
    EXPECT_EQ(BuildOf(path), 12u) << "no save without a backup";
}

TEST(DbUpgrade, ProbeKind)
{
    TempDir dir;
    // The chain of blocks has to end exactly at the end of the file. A single extra byte turns a
    // valid template image, kind 1, into kind 0.
    Bytes trailing = Database(18);
    trailing.push_back(0);
    struct Case
    {
        const char* name;
        Bytes image;
        int kind;
    };
    // Kind 1 is the image without blocks 7 and 26, kind 2 the one with them. Kind 0 covers
    // whatever cannot be read as a database, including an empty file and, below, a missing one.
    const Case cases[] = {
        {"template", Database(18), 1},
        {"recorded", Database(18, true), 2},
        {"one byte behind the last block", trailing, 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same p.db. The temporary string returned by Write lives until
        // the end of the full expression, so its c_str() stays valid during the call.
        EXPECT_EQ(CRUXDatabase::ProbeKind(dir.Write("p.db", c.image).c_str()), c.kind);
    }
    EXPECT_EQ(CRUXDatabase::ProbeKind((dir.path / "missing.db").c_str()), 0);
}

TEST(DbUpgrade, TemplateCopy)
{
    TempDir dir;
    const std::string source = dir.Write("rec.db", Database(18, true));
    const std::string copy = (dir.path / "copy.db").string();
    // The last argument lists block types to copy in addition to the basic ones. With an empty
    // list, three of the six source blocks arrive and block 7 is left behind.
    ASSERT_TRUE(CreateTemplateCopy(source.c_str(), copy.c_str(), {}));
    CFile f;
    ASSERT_TRUE(f.Open(copy.c_str(), CFile::modeRead));
    EXPECT_EQ(DbGetBlockCount(f), 3);
    EXPECT_TRUE(DbIsComplete(f));
    EXPECT_FALSE(DbFindBlock(f, 7));
    // The file object is reused, and the copy is about to be written again under the same path, so
    // it is closed first.
    f.Close();

    // Asking for 34 and 41 gives 3 + 1 = 4 blocks. A requested type that the source lacks is
    // skipped and does not make the copy fail.
    ASSERT_TRUE(CreateTemplateCopy(source.c_str(), copy.c_str(), {34, 41}));
    ASSERT_TRUE(f.Open(copy.c_str(), CFile::modeRead));
    EXPECT_EQ(DbGetBlockCount(f), 4) << "the source has no block 41";
    EXPECT_TRUE(DbFindBlock(f, 34));
    f.Close();

    // The source itself, also under another name, is refused and untouched.
    const Bytes before = TempDir::Read(source);
    EXPECT_FALSE(CreateTemplateCopy(source.c_str(), source.c_str(), {}));
    // A hard link is a second path to the same file, so comparing path strings would not notice
    // that source and target are one. Writing the target would then destroy the source while it is
    // being read.
    fs::create_hard_link(source, dir.path / "link.db");
    EXPECT_FALSE(CreateTemplateCopy(source.c_str(), (dir.path / "link.db").c_str(), {}));
    EXPECT_EQ(TempDir::Read(source), before);
}

TEST(DbUpgrade, StampHistoryInPlaceOrThroughASave)
{
    // The first pass finds a history block and must keep the file size. The second has none, so
    // the stamp needs a save that adds the block, and the size is not checked.
    for (bool withHistory : {true, false})
    {
        SCOPED_TRACE(withHistory);
        TempDir dir;
        const std::string path = dir.Write("s.db", Database(18, true, withHistory));
        const Bytes before = TempDir::Read(path);
        ASSERT_TRUE(StampHistory(path.c_str(), 5));
        CRUXDatabase db;
        CHdrList header;
        CHisList history;
        ASSERT_TRUE(db.Open(path.c_str(), true, false, 0));
        ASSERT_TRUE(db.ReadHeader(0, &header, &history, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
        // Stamping 5 fills entry 5, and the entry repeats the number as its action.
        ASSERT_NE(history.GetEntry(5), nullptr);
        EXPECT_EQ(history.GetEntry(5)->action, 5);
        if (withHistory)
        {
            EXPECT_EQ(TempDir::Read(path).size(), before.size()) << "rewritten in place";
        }
    }
    EXPECT_FALSE(StampHistory("/nonexistent/x.db", 5));
}

TEST(DbUpgrade, Texts)
{
    EXPECT_EQ(DbKindText(2), CString("Recorded Database"));
    EXPECT_EQ(DbKindText(9), CString("Unknown"));
    EXPECT_EQ(DbModeText(2), CString("Replay"));
    // Code 0 is no error and gives an empty text, while numbers without a text of their own, such
    // as 5 here, get a general one.
    EXPECT_EQ(DbErrorText(0), CString());
    EXPECT_EQ(DbErrorText(4), CString("Unable to unlock database"));
    EXPECT_EQ(DbErrorText(5), CString("Unknown error"));
}

TEST(DbUpgrade, ReadOnlyProbesLeaveTheFileAlone)
{
    TempDir dir;
    const Bytes image = Database(12);
    const std::string path = dir.Write("ro.db", image);
    // Without write permission, a probe that opened the file for writing would fail for an
    // ordinary user, so the answers below show that reading is enough.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(GetDatabaseSurveyUnitName(path.c_str()).IsEmpty()) << "the unit library's default without 153";
    EXPECT_EQ(GetDatabaseBuild(path.c_str()), 12u);
    // The version number 700 becomes 7.00, and build 12 is padded to four digits.
    EXPECT_EQ(GetDatabaseVersionText(path.c_str()), CString("7.00.0012"));
    struct stat st
    {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also holds and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(TempDir::Read(path), image);
    EXPECT_EQ(GetDatabaseBuild((dir.path / "missing.db").c_str()), 0u);
}

TEST(DbUpgrade, ResaveWithAReplacementHeaderList)
{
    TempDir dir;
    const std::string path = dir.Write("r.db", Database(18, true));
    CHdrList replacement;
    const Bytes version = VersionPayload();
    // The second argument is the payload length in bytes, so version must hold at least 8.
    replacement.AddRecord(151, 8, version.data(), -1);
    ASSERT_TRUE(CRUXDatabase::Resave(path.c_str(), &replacement));
    CHdrList header;
    CRUXDatabase db;
    ASSERT_TRUE(db.Open(path.c_str(), true, false, 0));
    ASSERT_TRUE(db.ReadHeader(0, &header, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    // The source header has two records, 151 and 2. A count of 1 shows that the given list
    // replaces the stored one and is not merged into it.
    EXPECT_EQ(header.GetCount(), 1);
    // The kind stays 2, so replacing the header does not cost the file its recorded blocks. The
    // same must hold for a resave with a null list.
    EXPECT_EQ(CRUXDatabase::ProbeKind(path.c_str()), 2);
    ASSERT_TRUE(CRUXDatabase::Resave(path.c_str(), nullptr));
    EXPECT_EQ(CRUXDatabase::ProbeKind(path.c_str()), 2);
}

TEST(DbUpgrade, TemplateCopyRefillsTheMetaDataRecord)
{
    TempDir dir;
    const Bytes version = VersionPayload();
    Bytes hdr;
    PutRecord33(hdr, 151, version);
    // The fill value 0xAB makes every byte that the copy rewrites stand out from those it keeps.
    PutRecord33(hdr, 233, Bytes(1280, 0xAB));
    DbBuilder b;
    b.Add(33, hdr).Add(43, {}).Add(35, Bytes(sizeof(sHisEntry) * CHisList::kEntryCount, 0));
    const std::string source = dir.Write("m.db", b.Image());
    const std::string copy = (dir.path / "copy.db").string();
    ASSERT_TRUE(CreateTemplateCopy(source.c_str(), copy.c_str(), {}));

    CRUXDatabase db;
    CHdrList header;
    CHisList history;
    ASSERT_TRUE(db.Open(copy.c_str(), true, false, 0));
    ASSERT_TRUE(db.ReadHeader(0, &header, &history, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    const BYTE* meta = static_cast<const BYTE*>(header.FindRecord(233, 1));
    ASSERT_NE(meta, nullptr);
    // Four fields of 16 bytes are cleared, at 16 to 31, 32 to 47, 56 to 71 and 72 to 87. Bytes 48
    // to 55 are not part of this check.
    for (size_t at : {16u, 32u, 56u, 72u})
        EXPECT_EQ(Bytes(meta + at, meta + at + 16), Bytes(16, 0)) << at;
    // The expected release text comes from the same class and not from a literal, so the test does
    // not need changing with each release.
    CDbMetaInformation expected;
    expected.ReadReleaseVersion(true);
    EXPECT_STREQ(reinterpret_cast<const char*>(meta + 608), expected.GetReleaseVersion().GetString());
    EXPECT_EQ(meta[1279], 0xAB) << "the rest of the record is kept";
    ASSERT_NE(history.GetEntry(2), nullptr);
    EXPECT_EQ(history.GetEntry(2)->action, 2) << "a fresh history with entry 2";
    EXPECT_EQ(history.GetUsedCount(), 1);
}

TEST(DbUpgrade, CopyHeaderBlocksWritesThree)
{
    TempDir dir;
    const std::string source = dir.Write("s.db", Database(18, true));
    // The four zero bytes hold the place of the block count at the start of the file.
    const std::string target = dir.Write("t.db", Bytes{0, 0, 0, 0});
    CFile in(source.c_str(), CFile::modeRead);
    CFile out(target.c_str(), CFile::modeReadWrite);
    // Blocks start behind the count, so the target must be positioned at 4 before the copy.
    out.Seek(4, CFile::begin);
    EXPECT_EQ(CopyHeaderBlocks(in, out, false, 1, true), 3);
    const int32_t three = 3;
    out.Seek(0, CFile::begin);
    // Fills in the block count, matching the three blocks just written, before DbIsComplete looks
    // at the file.
    out.Write(&three, 4);
    // Closing writes out whatever is buffered, so the second CFile sees the whole file.
    out.Close();
    CFile check(target.c_str(), CFile::modeRead);
    EXPECT_TRUE(DbIsComplete(check));
    for (uint32_t type : {33u, 43u, 35u})
        EXPECT_TRUE(DbFindBlock(check, type)) << type;
}

namespace
{

// A USBL record 260 (format word, system keys, transponder node, two names)
// or the older 128 (the same without the format word).
Bytes UsblRecord(bool newer, int key1, int key2, int node, const char* name1, const char* name2)
{
    const size_t base = newer ? 4 : 0;
    // The zero fill also ends the names. Each name field is 11 bytes, the first at base + 12 and
    // the second at base + 23, so a name may have 10 characters and its terminator. In the newer
    // form they start at 16 and 27.
    Bytes b(newer ? 72 : 36, 0);
    const int32_t words[] = {key1, key2, node};
    std::memcpy(&b[base], words, sizeof words);
    std::memcpy(&b[base + 12], name1, std::strlen(name1));
    std::memcpy(&b[base + 23], name2, std::strlen(name2));
    if (newer)
        b[0] = 1;
    return b;
}

// Reads the name from the n-th record with this id, where n counts from 1. The length is capped at
// 11, so a field without a terminator is not read past its end. A missing record gives an empty
// string, which then fails the comparison.
std::string NameAt(const CHdrList& header, int recId, int n, size_t at)
{
    const sHdrEntry* e = header.FindEntry(recId, n);
    return e ? std::string(reinterpret_cast<const char*>(e->data() + at),
                           strnlen(reinterpret_cast<const char*>(e->data() + at), 11))
             : "";
}

} // namespace

// An observation leads to its record in two steps. Its systemId 12 finds the system, whose header
// keys 3 and 1 select the records of that system, and its number 7 must then equal the node in the
// record. The other two records each miss one of these conditions and must keep their names.
TEST(DbUpgrade, RefreshUsblRecordsCarriesChangedLabels)
{
    for (const bool newer : {true, false})
    {
        SCOPED_TRACE(newer ? "record 260" : "record 128");
        const int recId = newer ? 260 : 128;
        const size_t namesAt = newer ? 16 : 12;
        CSysDefList systems;
        auto s = CSysDefList::NewRecord();
        s->id = 12;
        s->type = 2;
        s->headerKey1 = 3;
        s->headerKey2 = 1;
        // The list takes over the record, so s is empty from here on.
        systems.Adopt(std::move(s));

        CHdrList header;
        auto add = [&](const Bytes& b) { header.AddRecord(recId, int(b.size()), b.data(), -1); };
        add(UsblRecord(newer, 3, 1, 7, "OLD1", "OLD2"));   // the transponder
        add(UsblRecord(newer, 3, 1, 8, "OTHER", "OTHER")); // another node
        add(UsblRecord(newer, 4, 1, 7, "ELSEWHERE", "X")); // another system

        auto obs = [](int id, int type, int number, const char* l1, const char* l2) {
            auto o = CObsDefList::NewRecord();
            o->id = id;
            o->type = type;
            o->systemId = 12;
            o->number = number;
            std::strncpy(o->label1, l1, 10);
            std::strncpy(o->label2, l2, 10);
            return o;
        };
        CObsDefList stored, current;
        // Stored and current entries pair up by id. Here label1 differs, OLD1 against Beacon 7,
        // while label2 is the same in both.
        stored.Adopt(obs(43000000 + 120070, 43, 7, "OLD1", "OLD2"));
        stored.Adopt(obs(1000001, 1, 7, "A", "B")); // not a USBL observation
        current.Adopt(obs(43000000 + 120070, 43, 7, "Beacon 7", "OLD2"));
        current.Adopt(obs(1000001, 1, 7, "C", "D"));
        CObjDefList objects;

        // True reports that a header record was changed.
        EXPECT_TRUE(RefreshUsblRecords(current, stored, header, systems, 0, objects));
        EXPECT_EQ(NameAt(header, recId, 1, namesAt), "Beacon 7");
        EXPECT_EQ(NameAt(header, recId, 1, namesAt + 11), "OLD2");
        EXPECT_EQ(NameAt(header, recId, 2, namesAt), "OTHER");
        EXPECT_EQ(NameAt(header, recId, 3, namesAt), "ELSEWHERE");
        // This includes the observation of type 1: its labels reach the stored list as well,
        // although no header record follows from them.
        for (const sObsDef* o : stored)
            EXPECT_EQ(std::memcmp(o, current.FindById(o->id), sizeof *o), 0) << "stored copy brought up to date";

        // The stored list now equals the current one, so a second run finds no difference and
        // reports false.
        EXPECT_FALSE(RefreshUsblRecords(current, stored, header, systems, 0, objects)) << "nothing left to do";
        EXPECT_EQ(NameAt(header, recId, 1, namesAt), "Beacon 7");
    }
}
