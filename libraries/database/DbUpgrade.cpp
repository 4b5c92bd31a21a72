/*
 * Works on whole database files by path: tells their kind and build, backs them up, upgrades,
 * copies and rewrites them. A rewrite loads the lists into memory, lets go of the first
 * CRUXDatabase, changes the lists and saves them through a second one on the same path. Backups
 * and template copies go through DbWriteFileAtomically instead, with a writer that returns false
 * to give up the save. RefreshUsblRecords touches no file: it works on lists its caller has
 * loaded.
 */
#include "libraries/database/DbUpgrade.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "libraries/database/CrsWktHook.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrBlob.h"
#include "libraries/database/DbMetaInfo.h"
#include "libraries/database/HdrGeodetic.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrUpgrade.h"
#include "libraries/database/HisList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HdrWords.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"
#include "platform/mfc/File.h"
#include "platform/win32/FileStream.h"

namespace fs = std::filesystem;

namespace
{

// Every list a whole-file operation reads and writes back.
struct AllLists
{
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CDbSettingsBlocks settings;
    // The pointers lead into this object, so it has to outlive the load or save they are passed
    // to.
    sDbMainLists Main() { return {&header, &history, &systems}; }
    bool LoadFrom(CRUXDatabase& db, const char* path, UINT loadFlags)
    {
        return db.LoadFileWithSettings(path, false, 0, Main(), &settings, loadFlags);
    }
    bool SaveTo(CRUXDatabase& db, const char* path) { return db.SaveFile(path, true, 0, Main(), &settings); }
};

// The build of the file's header list; false when it cannot be read.
bool ReadBuild(const char* path, unsigned& build)
{
    CRUXDatabase db;
    CHdrList header;
    return db.ReadHeaderFile(path, false, 0, &header, nullptr, nullptr, nullptr, &build, nullptr, 0);
}

} // namespace

// Returns 0 for a file that cannot be opened or is not complete, 2 when a block of observation
// events is found and 1 otherwise. The numbers are those DbKindText puts into words; its 3 is not
// returned here.
int CRUXDatabase::ProbeKind(const char* path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return 0;
    if (!DbIsComplete(file))
        return 0;
    return DbFindBlock(file, DB_BLOCK_OBS_EVENTS) ? 2 : 1;
}

// False also means that the build could not be read. An unreadable file is neither older, current
// nor newer, so a false from one of these three tests does not prove either of the other two.
bool CRUXDatabase::IsOlderVersion(const char* path)
{
    unsigned build = 0;
    return ReadBuild(path, build) && build < CRUXDatabase::kCurrentBuild;
}

bool CRUXDatabase::IsCurrentVersion(const char* path)
{
    unsigned build = 0;
    return ReadBuild(path, build) && build == CRUXDatabase::kCurrentBuild;
}

bool CRUXDatabase::IsNewerVersion(const char* path)
{
    unsigned build = 0;
    return ReadBuild(path, build) && build > CRUXDatabase::kCurrentBuild;
}

bool BackupDatabaseFile(const char* path, std::string& backupPath, CString& error)
{
    error.Empty();
    backupPath.clear();
    const fs::path source(path);
    // A folder that cannot be made is not reported here; the write into it fails below and gives
    // the error.
    const fs::path folder = source.parent_path() / "Backup";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The first free name: an earlier backup is never replaced.
    const std::string stem = source.stem().string();
    fs::path target;
    for (int n = 1; n < 100000; ++n)
    {
        // For survey.db the names tried are Backup/survey.db_backup, then survey_2.db_backup,
        // survey_3.db_backup and so on. The extension is dropped, so files that differ only in it
        // share one series.
        target = folder / (n == 1 ? stem + ".db_backup" : stem + "_" + std::to_string(n) + ".db_backup");
        if (!fs::exists(target, ec))
            break;
    }
    // Set before the copy, since the error text needs it too: a filled backupPath alone does not
    // mean that a backup exists.
    backupPath = target.string();
    Rux::InFile in(source, std::ios::binary);
    bool ok = bool(in);
    if (ok)
    {
        ok = DbWriteFileAtomically(backupPath.c_str(), [&in](CFile& out) {
            std::vector<char> buffer(size_t(4) << 20);
            while (in)
            {
                // The last read usually comes up short and sets the fail state together with the
                // end state, so the bytes it did get are written before the loop tests the stream
                // again.
                in.read(buffer.data(), std::streamsize(buffer.size()));
                const std::streamsize n = in.gcount();
                if (n > 0)
                    out.Write(buffer.data(), UINT(n));
            }
            // The loop also ends on a read error; only the end of the file counts as a full copy.
            // An empty source gets there on its first read and gives an empty backup.
            return in.eof();
        });
    }
    if (!ok)
    {
        const int err = errno;
        error.Format("Backup database \"%s\" to \"%s\" failed (%s)", path, backupPath.c_str(), std::strerror(err));
        return false;
    }
    return true;
}

// The order protects the file: it is loaded, then backed up, and only then changed, in memory
// first. A failed load or backup returns before anything is written to path, and code tells which
// step failed.
bool CRUXDatabase::LoadAndUpgrade(const char* path, unsigned loadFlags, int& code)
{
    code = DbUpgradeOk;
    AllLists lists;
    {
        CRUXDatabase db;
        if (!lists.LoadFrom(db, path, loadFlags))
        {
            code = DbUpgradeLoadFailed;
            return false;
        }
        // A current or newer file counts as a success and is left as it is, without a backup.
        if (db.GetBuild() >= CRUXDatabase::kCurrentBuild)
            return true;
    }
    std::string backup;
    CString error;
    if (!BackupDatabaseFile(path, backup, error))
    {
        code = DbUpgradeBackupFailed;
        return false;
    }
    HdrUpgrade::SetCurrentVersion(lists.header, TRUE);
    // An older database gets its coordinate system as WKT too, when the program can make it.
    if (lists.header.CountRecords(kWktRecordId) == 0)
        EnsureCrsWktThroughHook(lists.header);
    CRUXDatabase db;
    if (!lists.SaveTo(db, path))
    {
        code = DbUpgradeSaveFailed;
        return false;
    }
    return true;
}

bool CRUXDatabase::LoadAndUpgradeText(const char* path, unsigned loadFlags, CString& error)
{
    int code = 0;
    const bool ok = LoadAndUpgrade(path, loadFlags, code);
    error = DbErrorText(code);
    return ok;
}

namespace
{

// The meta-data record (233) of a template copy describes the program and
// computer that made it: times cleared, versions and texts refilled.
void RefillMetaData(CHdrList& header)
{
    sHdrEntry* e = header.FindEntry(233, 1);
    // The fixed offsets below hold only for a record of this size; any other record is left
    // unchanged.
    if (e == nullptr || e->Size != 1280)
        return;
    CDbMetaInformation meta;
    meta.ReadReleaseVersion(true);
    meta.ReadOsVersion(true);
    BYTE* r = e->data();
    // The last of these fields ends at 72 + 16 = 88, where the first text begins.
    for (size_t at : {16u, 32u, 56u, 72u})
        std::memset(r + at, 0, 16);
    std::memcpy(r + 4, &meta.m_nNumber1, 4);
    std::memcpy(r + 8, &meta.m_nNumber2, 4);
    // Clearing all 260 bytes removes the rest of a longer old text, and copying at most 259 keeps
    // a final zero. The texts lie back to back: 88 + 260 = 348, 348 + 260 = 608, and 608 + 260 =
    // 868, where the system version follows.
    auto text = [&](size_t at, const CString& t) {
        std::memset(r + at, 0, 260);
        std::strncpy(reinterpret_cast<char*>(r + at), t.GetString(), 259);
    };
    text(608, meta.GetReleaseVersion());
    text(88, meta.GetText1());
    text(348, meta.GetText2());
    OSVERSIONINFOEXA os{};
    meta.GetOsVersion(os);
    std::memcpy(r + 868, &os, sizeof os);
}

} // namespace

// Writes at the destination's current position and puts no block count in front. The result stands
// for the header, systems and history blocks, for a caller that keeps the count.
int CopyHeaderBlocks(CFile& source, CFile& destination, bool report, int upgradeMode, bool clearLinks)
{
    CHdrList header;
    HdrUpgrade::LoadUpgraded(header, source, report ? TRUE : FALSE, upgradeMode);
    CSysDefList systems;
    systems.ReadBlock(source);
    CHisList history;
    history.Load(source);
    history.Reset();
    history.SetEntryTime(2, nullptr, FALSE);
    header.Write(destination, clearLinks ? TRUE : FALSE);
    systems.WriteBlock(destination);
    history.Save(destination);
    return 3;
}

bool CreateTemplateCopy(const char* source, const char* destination, const std::set<uint32_t>& blockTypes)
{
    struct stat a
    {
    }, b{};
    if (::stat(source, &a) != 0)
        return false;
    // Device and inode are compared instead of the paths, which finds the same file under another
    // name or through a link. A destination that does not exist yet passes.
    if (::stat(destination, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return false; // writing the copy would destroy its source
    CFile in;
    if (!in.Open(source, CFile::modeRead))
        return false;
    try
    {
        CHdrList header;
        if (!HdrUpgrade::LoadUpgraded(header, in, TRUE, 2))
            return false;
        CSysDefList systems;
        systems.ReadBlock(in);
        CHisList history;
        history.Load(in);
        history.Reset();
        history.SetEntryTime(2, nullptr, FALSE);
        RefillMetaData(header);
        return DbWriteFileAtomically(destination, [&](CFile& out) {
            // Holds the place of the count at offset 0; the true number is known only after the
            // optional blocks and is written over it at the end.
            int32_t count = 0;
            out.Write(&count, 4);
            if (!header.Write(out, TRUE))
                return false;
            systems.WriteBlock(out);
            history.Save(out);
            count = 3;
            // The blocks are written in the order of this list, not of the set, and a requested
            // type that is not listed here is ignored. Only a block that was copied raises the
            // count: with two copied it becomes 5.
            for (uint32_t type : {34u, 32u, 19u, 23u, 36u, 31u, 39u, 41u, 42u, 44u})
                if (blockTypes.count(type) && DbCopyBlock(in, &out, type))
                    ++count;
            out.Seek(0, CFile::begin);
            out.Write(&count, 4);
            return true;
        });
    }
    catch (const CFileException&)
    {
        return false;
    }
}

bool StampHistory(const char* path, int index)
{
    // Entry 0 is refused as well as anything past the last entry.
    if (index < 1 || index >= CHisList::kEntryCount)
        return false;
    bool exactBlock = false;
    {
        CRUXDatabase db;
        if (!db.Open(path, false, true, 0) || db.IsReadOnlyFallback())
            return false;
        try
        {
            sDbBlockHeader h;
            // Writing in place needs a block of exactly the list's size that lies whole within the
            // file; otherwise the write could run into the next block or past the end.
            exactBlock = DbFindBlock(db, DB_BLOCK_HISTORY) && db.Read(&h, sizeof h) == sizeof h &&
                         h.length == sizeof(sHisEntry) * CHisList::kEntryCount &&
                         db.GetPosition() + h.length <= db.GetLength();
            if (exactBlock)
            {
                // The list has the block's size: one write over it.
                CHisList history;
                history.Load(db);
                history.SetEntryTime(index, nullptr, FALSE);
                history.SaveInPlace(db);
                db.Flush();
                // Success is reported only once the system has taken the change to disk. A failure
                // on this path returns false and does not fall back to the whole save.
                return ::fsync(db.GetHandle()) == 0;
            }
        }
        catch (const CFileException&)
        {
            return false;
        }
    }
    // Any other history (old layout, other size, none) goes through a whole
    // save, which never leaves a half-written file.
    AllLists lists;
    {
        CRUXDatabase db;
        if (!lists.LoadFrom(db, path, 0))
            return false;
    }
    lists.history.SetEntryTime(index, nullptr, FALSE);
    CRUXDatabase db;
    return lists.SaveTo(db, path);
}

namespace
{

// The header list of a file, opened read only and upgraded as an older
// template is; false when the file cannot be read.
bool ReadHeaderList(const char* path, CHdrList& header)
{
    CRUXDatabase db;
    return db.LoadHeaderList(path, &header, CRUXDatabase::LoadUpgrade1);
}

} // namespace

CString GetDatabaseSurveyUnitName(const char* path)
{
    CHdrList header;
    // The result is not looked at: after a failed read the name comes from the list as it then
    // stands.
    ReadHeaderList(path, header);
    return GetSurveyUnitName(header);
}

CString GetDatabaseVersionText(const char* path)
{
    CHdrList header;
    if (!ReadHeaderList(path, header))
        return CString();
    return HdrUpgrade::GetVersionText(header);
}

// Returns 0 when the file cannot be read.
unsigned GetDatabaseBuild(const char* path)
{
    CHdrList header;
    if (!ReadHeaderList(path, header))
        return 0;
    return HdrUpgrade::GetBuild(header);
}

bool CRUXDatabase::Resave(const char* path, const CHdrList* replacement)
{
    AllLists lists;
    {
        CRUXDatabase db;
        if (!lists.LoadFrom(db, path, 0))
            return false;
    }
    // The save takes a pointer to a list it may change, so it gets a copy and the caller's const
    // list stays untouched. The copy has to live until SaveFile returns.
    CHdrList copy;
    if (replacement)
        copy.Assign(*replacement);
    CRUXDatabase db;
    sDbMainLists main = lists.Main();
    if (replacement)
        main.header = &copy;
    return db.SaveFile(path, true, 0, main, &lists.settings);
}

CString DbKindText(int kind)
{
    switch (kind)
    {
    case 0: return CString("Undefined");
    case 1: return CString("Template Database");
    case 2: return CString("Recorded Database");
    case 3: return CString("Results Database");
    default: return CString("Unknown");
    }
}

CString DbModeText(int mode)
{
    switch (mode)
    {
    case 0: return CString("Undefined");
    case 1: return CString("Online");
    case 2: return CString("Replay");
    case 3: return CString("Process");
    default: return CString("Unknown");
    }
}

CString DbErrorText(int code)
{
    switch (code)
    {
    // Code 0 gives an empty text, so a caller can show the result without testing for success
    // first.
    case 0: return CString();
    case 1: return CString("Unable to load database");
    case 2: return CString("Unable to save database");
    case 3: return CString("Unable to backup database");
    case 4: return CString("Unable to unlock database");
    default: return CString("Unknown error");
    }
}

// Brings the stored definitions up to the current ones and carries changed labels into the
// matching header records. The result speaks of the header alone: it stays false when only stored
// was updated.
bool RefreshUsblRecords(const CObsDefList& observations, CObsDefList& stored, CHdrList& header,
                        const CSysDefList& systems, int /*ignored*/, const CObjDefList& /*objects*/)
{
    // The newer records hold a format word in front of the same fields.
    int recId = HdrId::Usbl_iQ1682;
    // Two keys and a number, 4 bytes each, stand before the names: 4 + 12 = 16 with the format
    // word, 0 + 12 = 12 without it. The older records are looked at only when there are none of
    // the newer.
    size_t keysAt = 4, namesAt = 16;
    if (header.CountRecords(recId) == 0)
    {
        recId = HdrId::Usbl_iQ16n0;
        keysAt = 0;
        namesAt = 12;
    }
    constexpr size_t kNameSize = 11;
    bool changed = false;
    for (sObsDef* old : stored)
    {
        const sObsDef* current = observations.FindById(old->id);
        // Definitions are compared byte for byte. Once copied they are equal, so a later call
        // skips them and leaves their header records alone until the definition changes again.
        if (current == nullptr || std::memcmp(old, current, sizeof *old) == 0)
            continue;
        std::memcpy(static_cast<void*>(old), current, sizeof *old);
        if (current->type < 43 || current->type > 45 || current->number <= 0)
            continue;
        HdrWords::Each(header, recId, [&](sHdrEntry& r) {
            // The names come last, so a record long enough for both also holds the keys read
            // below.
            if (!HdrWords::Has(r, namesAt, 2 * kNameSize))
                return;
            const int k1 = HdrWords::Int(r, keysAt), k2 = HdrWords::Int(r, keysAt + 4);
            // A record belongs to this observation only if its two keys lead to the same system
            // and its number is equal too; several records may match, and each is updated.
            if (systems.MatchTwoKeys(2, 2, k1, k2) != current->systemId ||
                HdrWords::Int(r, keysAt + 8) != current->number)
                return;
            for (const auto& [label, at] :
                 {std::pair{current->label1, namesAt}, std::pair{current->label2, namesAt + kNameSize}})
            {
                // Compared as texts: bytes behind an old name's end do not count.
                char name[kNameSize] = {};
                // At most 10 characters are taken, so the zeroed array of 11 keeps its final zero
                // even for a label that fills its field.
                std::memcpy(name, label, strnlen(label, kNameSize - 1));
                const char* held = reinterpret_cast<const char*>(r.data() + at);
                if (std::strncmp(held, name, kNameSize) != 0)
                {
                    // The whole field is written, which also clears what an older, longer name
                    // left behind the new end.
                    std::memcpy(r.data() + at, name, kNameSize);
                    changed = true;
                }
            }
        });
    }
    return changed;
}
