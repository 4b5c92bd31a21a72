/*
 * Opens a database file under an advisory lock and moves its blocks between disk and lists that
 * the caller attaches as plain pointers. The usual path is attach, Open, then Load, which fills
 * the header first, since the build check, datum epochs and definitions all work from it, and then
 * takes the settings as raw blocks. Load and ReadHeader close the file when they finish, so
 * another read needs another Open. The path-taking calls wrap these steps through OnFile, and
 * failures collect as bits in m_status.
 */
#include "libraries/database/RUXDatabase.h"

#include <algorithm>
#include <cstring>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "libraries/core/QLog.h"
#include "libraries/core/RUXTime.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/DbEventSummary.h"
#include "libraries/database/HdrGeodetic.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrToDefs.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/PpsPulseSystems.h"
#include "libraries/database/HdrUpgrade.h"
#include "libraries/database/HisList.h"
#include "libraries/database/SysDefList.h"

namespace
{

constexpr uint32_t kTypeComputation = 34;

// Reads exactly n bytes; false on a short read.
bool ReadAll(CFile& file, void* target, uint64_t n)
{
    auto* p = static_cast<BYTE*>(target);
    while (n > 0)
    {
        // The length is 64-bit but Read takes a UINT, so large reads go in pieces of at most 1
        // GiB: 2.5 GiB becomes 1, 1 and 0.5.
        const UINT chunk = UINT(std::min<uint64_t>(n, 1u << 30));
        const UINT got = file.Read(p, chunk);
        if (got != chunk)
            return false;
        p += chunk;
        n -= chunk;
    }
    return true;
}

} // namespace

// ReadSettingsBlocks skips these types and those of DbIsMainBlockType. A type in neither list is
// kept as a raw settings block, so adding or dropping a case here changes what is held in memory
// after a load.
bool DbIsEventBlockType(uint32_t type)
{
    switch (type)
    {
    case 7:
    case 9:
    case 12:
    case 13:
    case 15:
    case 16:
    case 26: return true;
    default: return false;
    }
}

bool DbIsMainBlockType(uint32_t type)
{
    switch (type)
    {
    case 1:
    case 33: // header list
    case 2:
    case 27:
    case 43: // system definitions
    case 8:
    case 35: // history
        return true;
    default: return false;
    }
}

// The pointer leads into m_blocks, so use it before the next Set or Remove; null means the type is
// not held.
const sDbRawBlock* CDbSettingsBlocks::Find(uint32_t type) const
{
    for (const sDbRawBlock& b : m_blocks)
        if (b.type == type)
            return &b;
    return nullptr;
}

void CDbSettingsBlocks::Set(uint32_t type, std::vector<BYTE> data)
{
    // Replacing in place keeps one block per type and leaves its position alone, which matters
    // because DbBlocksInSaveOrder falls back on the held order for types of equal rank.
    for (sDbRawBlock& b : m_blocks)
        if (b.type == type)
        {
            b.data = std::move(data);
            return;
        }
    m_blocks.push_back({type, std::move(data)});
}

void CDbSettingsBlocks::Remove(uint32_t type)
{
    std::erase_if(m_blocks, [type](const sDbRawBlock& b) { return b.type == type; });
}

bool CDbSettingsBlocks::GetStorageRecord(sDbStorageRecord& record) const
{
    // Cleared first, so a caller that ignores a false result sees zeros and not old contents.
    std::memset(&record, 0, sizeof record);
    const sDbRawBlock* b = Find(kTypeComputation);
    if (b == nullptr || b->data.size() < kDbStorageRecordSize)
        return false;
    // The record is the tail of the computation block, so it is found by counting back from the
    // end, whatever the length of the data before it. The size test above keeps that subtraction
    // from going below zero.
    std::memcpy(record.bytes, b->data.data() + b->data.size() - kDbStorageRecordSize, kDbStorageRecordSize);
    return true;
}

CRUXDatabase::CRUXDatabase() = default;

CRUXDatabase::CRUXDatabase(bool interactive)
{
    // The switch belongs to QLog and not to this object, so it stays as set here after the
    // database is destroyed.
    if (QLog::MessageBoxesEnabled() != interactive)
        QLog::EnableMessageBoxes(interactive);
}

CRUXDatabase::~CRUXDatabase()
{
    Abort();
}

// Goes further than the clearing in Open: the status bits and the attached list pointers are
// dropped too. The lists themselves are not emptied, and the reference epoch, driver queries and
// question callback stay.
void CRUXDatabase::Reset()
{
    Abort();
    m_path.Empty();
    m_firstNumber = m_lastNumber = -1;
    m_firstTime = m_lastTime = SYSTEMTIME{};
    m_name.Empty();
    m_build = 0;
    m_kind = KindUnknown;
    m_blockCount = 0;
    m_status = 0;
    m_header = nullptr;
    m_history = nullptr;
    m_systems = nullptr;
    m_objects = nullptr;
    m_observations = nullptr;
    m_nodes = nullptr;
    m_settings = nullptr;
}

// Only the pointers are stored, so the lists must outlive their use here. A null header is stored
// as well, and Load then fails with StatusMainLists.
bool CRUXDatabase::Attach(CHdrList* header, CHisList* history, CSysDefList* systems)
{
    m_header = header;
    m_history = history;
    m_systems = systems;
    return header != nullptr;
}

void CRUXDatabase::AttachDefinitions(CObjDefList* objects, CObsDefList* observations, CNodeDefList* nodes)
{
    m_objects = objects;
    m_observations = observations;
    m_nodes = nodes;
}

void CRUXDatabase::SetReferenceEpochToNow()
{
    // The next Load that reaches the datum step uses this epoch and then sets it back to 0, so it
    // serves one load.
    m_referenceEpoch = GetCurrentDecimalYear();
}

bool CRUXDatabase::BuildDefinitions()
{
    // Runs before any definitions are built, so that they are made from a system list and header
    // that already contain the pulse systems.
    if (m_systems && m_drivers && !m_header->IsEmpty())
        AddPpsPulseSystems(*m_header, *m_systems, *m_drivers);
    if (m_objects == nullptr)
        return true; // nothing asked for
    if (m_header->IsEmpty())
        return false;
    if (m_systems == nullptr)
    {
        // Objects can be built without the systems, the rest cannot.
        BuildObjectDefinitions(*m_header, *m_objects);
        m_objects->CompleteFromHeader(m_header);
        return false;
    }
    // Observations and nodes are converted only as a pair; with just one of them attached, the
    // objects alone are built and the result is still true.
    if (m_observations && m_nodes)
    {
        if (!ConvertHeaderToDefinitions(m_nodes, m_observations, m_objects, m_header, m_systems))
            return false;
    }
    else
        BuildObjectDefinitions(*m_header, *m_objects);
    // The settings are kept as whole blocks, so the objects' completion that
    // follows reading their settings runs here.
    m_objects->CompleteFromHeader(m_header);
    return true;
}

bool CRUXDatabase::AttachSettings(CDbSettingsBlocks* settings)
{
    m_settings = settings;
    return settings != nullptr;
}

void CRUXDatabase::EmptyMainLists()
{
    if (m_header)
        m_header->RemoveAll();
    if (m_history)
        m_history->Reset();
    if (m_systems)
        m_systems->RemoveAll();
    if (m_objects)
        m_objects->RemoveAll();
    if (m_observations)
        m_observations->RemoveAll();
    if (m_nodes)
        m_nodes->RemoveAll();
}

void CRUXDatabase::EmptySettingsLists()
{
    if (m_settings)
        m_settings->RemoveAll();
}

bool CRUXDatabase::HasMainLists(bool all) const
{
    // With all set, history and systems must be attached as well; objects, observations and nodes
    // never count.
    return m_header != nullptr && (!all || (m_history != nullptr && m_systems != nullptr));
}

void CRUXDatabase::Report(int report, const char* text)
{
    // The path comes from outside: it is appended, never used as a format.
    if (report != 0)
        QLog::LogTextEx(QLog::MaskMessageBox, QLog::Error, std::string(text) + "\n\n[" + m_path.GetString() + "]");
}

bool CRUXDatabase::Open(const char* path, bool readOnly, bool exclusive, int report)
{
    // Lets go of a file still open from before, and of its lock, before the state that describes
    // it is cleared.
    Abort();
    m_path.Empty();
    m_firstNumber = m_lastNumber = -1;
    m_firstTime = m_lastTime = SYSTEMTIME{};
    m_name.Empty();
    m_build = 0;
    m_kind = KindUnknown;
    m_blockCount = 0;
    m_writable = false;
    m_readOnlyFallback = false;

    if (path == nullptr || *path == 0)
        return false;
    m_path = path;
    // "/data/a.db" gives the name "a.db", and a path without a slash is its own name. A path
    // ending in a slash leaves the name empty and is refused.
    const char* slash = std::strrchr(path, '/');
    m_name = slash ? slash + 1 : path;
    if (m_name.IsEmpty())
        return false;

    struct stat st
    {};
    // Taken before the open, because afterwards a newly created file could not be told from an old
    // one; it decides both modeCreate and m_created.
    const bool exists = ::stat(path, &st) == 0;
    if (readOnly && !exists)
    {
        m_status |= StatusOpenFailed;
        return false;
    }
    if (!readOnly && exists && ::access(path, W_OK) != 0)
        return false;

    // modeNoTruncate keeps the contents if the file comes into being between the stat and this
    // open.
    UINT flags = readOnly ? UINT(modeRead) : UINT(modeReadWrite | modeNoTruncate) | (exists ? 0u : UINT(modeCreate));
    CFileException error;
    if (!CFile::Open(path, flags, &error))
    {
        Report(report, "Unable to open database");
        m_status |= StatusOpenFailed;
        return false;
    }
    // Every opener holds a lock while the file is open: an exclusive writer
    // the file to itself, everyone else a shared one, so that an exclusive
    // writer and the others keep out of each other's way.
    const int op = (!readOnly && exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    // LOCK_NB makes the call return at once instead of waiting for the holder. The exclusive flag
    // matters only for a writer: a read-only open asks for the shared lock either way.
    if (::flock(GetHandle(), op) != 0)
    {
        if (!readOnly)
        {
            // Another process holds the database: let the operator read it.
            CFile::Abort();
            if (!CFile::Open(path, modeRead, &error))
            {
                Report(report, "Unable to open database");
                m_status |= StatusOpenFailed;
                return false;
            }
            // Open still returns true on this path, so a caller that asked for write access learns
            // of the change from m_writable or m_readOnlyFallback, not from the result.
            m_readOnlyFallback = true;
            if (report != 0)
                QLog::LogEx(QLog::MaskMessageBox, QLog::Warning,
                            "Database is in use by another program and was opened read only\n\n[%s]", path);
        }
        // A reader goes on without the lock: it only reads.
    }
    m_writable = !readOnly && !m_readOnlyFallback;
    m_created = m_writable && !exists;
    m_closed = false;
    return true;
}

void CRUXDatabase::Close()
{
    // A second Close does nothing. If CFile::Close throws, m_closed is still false, so the Abort
    // in the catch blocks of Load and ReadHeader gets to drop the file.
    if (!m_closed)
    {
        // The lock goes with the descriptor.
        CFile::Close();
    }
    m_closed = true;
}

void CRUXDatabase::Abort()
{
    // The guard allows repeated calls, which happen because Reset, Open and the destructor all
    // come through here whatever the state.
    if (!m_closed)
        CFile::Abort();
    m_closed = true;
}

bool CRUXDatabase::EventsCutShort()
{
    // With the file closed there is nothing to measure, so the answer is the one the last Load
    // noted.
    if (m_closed)
        return m_eventsCutShort;
    const ULONGLONG pos = GetPosition();
    sDbBlockHeader h;
    bool cut = false;
    // The block is cut when its stated length exceeds the bytes after its header: 500 stated with
    // 200 left is cut. The inner min keeps the unsigned subtraction from wrapping.
    if (DbFindBlock(*this, DB_BLOCK_OBS_EVENTS) && Read(&h, sizeof h) == sizeof h)
        cut = h.length > GetLength() - std::min<ULONGLONG>(GetLength(), GetPosition());
    // Finding the block moved the file position; callers in the middle of a read get theirs back.
    Seek(int64_t(pos), begin);
    return cut;
}

int CRUXDatabase::GetKind()
{
    // A known kind is returned without touching the file, and a closed file can only give what is
    // stored, possibly KindUnknown.
    if (m_kind != KindUnknown || m_closed)
        return m_kind;
    const ULONGLONG pos = GetPosition();
    const int kind = DbFindBlock(*this, DB_BLOCK_OBS_EVENTS) ? KindRecorded : KindTemplate;
    Seek(int64_t(pos), begin);
    return kind;
}

// The report level decides how much is said: a newer build fails at every level but shows a
// message only from 1 up, while an older build passes silently below 2 and needs the operator's
// consent from 2 up.
bool CRUXDatabase::CheckBuild(int report, unsigned build)
{
    if (build == kCurrentBuild)
        return true;
    if (build > kCurrentBuild)
    {
        if (report >= 1)
            QLog::LogEx(QLog::MaskMessageBox, QLog::Fatal,
                        "Could not open database.\nDatabase was upgraded or recorded using a newer version of DORVu."
                        "\n\n[%s]",
                        m_path.GetString());
        m_status |= StatusNewerBuild;
        return false;
    }
    if (report < 2)
        return true;
    CString text;
    if (build >= 3)
        text.Format("Database format needs to be upgraded to a new version in order to support new features.\n\n"
                    "Info: Database will be backed up in \\Database\\Backup.\n\n"
                    "Warning: Upgraded databases cannot be used with older DORVu versions.\n\n"
                    "Select Yes to upgrade and continue.\n"
                    "Select No to stop and return back to the Console.\n\n[%s]",
                    m_path.GetString());
    else
        text.Format("Old settings have been encountered and will be removed.\nDo you wish to continue?\n\n[%s]",
                    m_path.GetString());
    // Without a question callback nobody can agree, so this counts as a refusal.
    if (m_question && m_question(text))
        return true;
    if (build >= 3)
    {
        QLog::LogText(QLog::Warning, std::string(text.GetString()));
        m_status |= StatusUpgradeRefused;
    }
    else
    {
        m_status |= StatusNewerBuild;
    }
    return false;
}

void CRUXDatabase::ReadSummary(UINT loadFlags)
{
    if (m_header == nullptr)
        return;
    // The heartbeat range below is handed the same two time fields, so with both kinds of flag
    // set, times it stores replace those of the cycles; the event numbers come from the cycles
    // alone.
    if (loadFlags & (LoadCycleFirst | LoadCycleLast))
        ReadCycleEventRange(*this, *m_header, &m_firstNumber, &m_firstTime, &m_lastNumber, &m_lastTime);
    if (loadFlags & LoadHeartbeats)
        ReadHeartbeatRange(*this, *m_header, &m_firstTime, &m_lastTime);
}

// Fills only what the caller passes and leaves the attached lists alone; each output may be null.
// The build, kind and block count are also kept in the members. The file is closed on return, by
// Close on success and by Abort after a CFileException.
bool CRUXDatabase::ReadHeader(int report, CHdrList* header, CHisList* history, CSysDefList* systems,
                              sDbStorageRecord* storage, int* blockCount, unsigned* build, int* kind, UINT loadFlags)
{
    if (m_closed)
        return false;
    try
    {
        // The build is taken from the header list, so one is read even when the caller wants none.
        CHdrList temporary;
        CHdrList& list = header ? *header : temporary;
        // LoadUpgrade2 wins when both flags are given.
        const int mode = (loadFlags & LoadUpgrade2) ? 2 : (loadFlags & LoadUpgrade1) ? 1 : 0;
        list.RemoveAll();
        HdrUpgrade::LoadUpgraded(list, *this, FALSE, mode);
        if (systems)
        {
            systems->RemoveAll();
            systems->ReadBlock(*this);
        }
        if (history)
            history->Load(*this);
        m_blockCount = DbGetBlockCount(*this);
        m_kind = DbFindBlock(*this, DB_BLOCK_OBS_EVENTS) ? KindRecorded : KindTemplate;
        m_build = HdrUpgrade::GetBuild(list);
        if (blockCount)
            *blockCount = m_blockCount;
        if (build)
            *build = m_build;
        if (kind)
            *kind = m_kind;
        // The output stays zeroed unless the computation block is long enough for the record and
        // lies wholly inside the file.
        if (storage)
        {
            std::memset(storage, 0, sizeof *storage);
            sDbBlockHeader h;
            if (DbFindBlock(*this, kTypeComputation) && ReadAll(*this, &h, sizeof h) &&
                h.length >= kDbStorageRecordSize && GetPosition() + h.length <= GetLength())
            {
                // The position is at the start of the block's data, so skipping length minus
                // record size lands on the tail: for a 5000-byte block and a 100-byte record, 4900
                // bytes are skipped. GetStorageRecord takes the same bytes from memory.
                Seek(int64_t(h.length - kDbStorageRecordSize), current);
                ReadAll(*this, storage->bytes, kDbStorageRecordSize);
            }
        }
        Close();
        return true;
    }
    catch (const CFileException&)
    {
        Abort();
        Report(report, "Unable to read database\nTerminating application");
        return false;
    }
}

// Needs m_settings attached and expects it empty, as Load leaves it; a false result can leave the
// blocks read so far in it.
bool CRUXDatabase::ReadSettingsBlocks()
{
    // Every block that is neither a main list, an event block nor retired is
    // kept whole, the first of each type; its length is checked against the
    // bytes left in the file before anything is allocated.
    const uint64_t fileLength = GetLength();
    Seek(0, begin);
    int32_t count = 0;
    if (Read(&count, 4) != 4 || count <= 0)
        return false;
    // Holds the types kept so far. It serves twice: to drop later blocks of a type already taken,
    // and to tell whether settings came before a cut event block.
    std::vector<uint32_t> seen;
    for (int32_t i = 0; i < count; ++i)
    {
        sDbBlockHeader h;
        const UINT got = Read(&h, sizeof h);
        if (got == 0 && GetPosition() == fileLength)
            break; // the blocks end with the file: a count beyond them finds nothing more
        if (got != sizeof h)
            return false; // a header cut short: the file is
        const uint64_t dataStart = GetPosition();
        // The min avoids unsigned wrap-around if the position lies beyond the end. With 1000 bytes
        // in the file and data starting at 900, a length of 100 passes and 101 does not.
        if (h.length > fileLength - std::min(fileLength, dataStart))
        {
            // A recorder appends its events to the last block and then
            // writes the block's length: a write cut off (a power loss)
            // leaves the file ending inside the event block. The settings
            // came before it and are whole, and the events are read as far
            // as the file holds them; a file cut anywhere else is damaged.
            const bool settingsBefore = std::find(seen.begin(), seen.end(), kTypeComputation) != seen.end() ||
                                        std::find(seen.begin(), seen.end(), 3u) != seen.end();
            if (h.type == DB_BLOCK_OBS_EVENTS && settingsBefore)
            {
                // Load still succeeds in this case; EventsCutShort reports it once the file is
                // closed.
                m_eventsCutShort = true;
                break;
            }
            return false;
        }
        const bool keep = h.type != DB_BLOCK_UNUSED && !DbIsEventBlockType(h.type) && !DbIsMainBlockType(h.type) &&
                          std::find(seen.begin(), seen.end(), h.type) == seen.end();
        if (keep)
        {
            seen.push_back(h.type);
            std::vector<BYTE> data(h.length);
            if (!ReadAll(*this, data.data(), h.length))
                return false;
            m_settings->Set(h.type, std::move(data));
        }
        else
        {
            // An absolute seek from the data start puts the next header read right after this
            // block, without reading the skipped data.
            Seek(int64_t(dataStart + h.length), begin);
        }
    }
    return true;
}

bool CRUXDatabase::Load(int report, UINT loadFlags)
{
    if (m_closed)
        return false;
    m_eventsCutShort = false;
    try
    {
        // Emptied before anything can fail, so a failed load never leaves the previous database's
        // contents in the lists.
        EmptyMainLists();
        EmptySettingsLists();
        if (m_header == nullptr)
        {
            m_status |= StatusMainLists;
            Close();
            return false;
        }
        if (loadFlags & LoadWarmCache)
        {
            // Bring the file into the system's cache in large sequential pieces.
            std::vector<BYTE> piece(std::min<ULONGLONG>(GetLength(), 0xC800000));
            Seek(0, begin);
            // Ends at the first short read: a 450 MiB file is read as 200, 200 and 50. An empty
            // file gives an empty piece, and without that test the loop would spin on 0 bytes read
            // equalling 0 asked for.
            while (!piece.empty() && Read(piece.data(), UINT(piece.size())) == piece.size())
            {}
        }
        m_blockCount = DbGetBlockCount(*this);
        m_kind = DbFindBlock(*this, DB_BLOCK_OBS_EVENTS) ? KindRecorded : KindTemplate;
        const int mode = (loadFlags & LoadUpgrade2) ? 2 : (loadFlags & LoadUpgrade1) ? 1 : 0;
        bool ok = HdrUpgrade::LoadUpgraded(*m_header, *this, report != 0, mode) != FALSE;
        // The summary is read before the build check, so the event range is already set when a
        // database is turned down for its build.
        if (ok)
        {
            ReadSummary(loadFlags);
            m_build = HdrUpgrade::GetBuild(*m_header);
            ok = CheckBuild(report, m_build);
        }
        // An attached system list must yield at least one system or the load fails; what the
        // history returns is not looked at.
        if (ok && m_systems && m_systems->ReadBlock(*this) == 0)
            ok = false;
        if (ok && m_history)
            m_history->Load(*this);
        if (!ok)
        {
            m_status |= StatusMainLists;
            Close();
            return false;
        }
        if (!HdrUpgrade::ApplySurveyUnit(*m_header) && report != 0)
            QLog::LogEx(QLog::MaskMessageBox, QLog::Info,
                        "No Survey Unit Definition record was found. Survey Unit is set to meters.");
        // Datum epochs: a reference epoch set by the caller goes to every
        // record of kind 2 once; otherwise records without an epoch get today.
        if (m_referenceEpoch >= 1900.0)
        {
            SetDatumEpoch(*m_header, m_referenceEpoch, TRUE);
            m_referenceEpoch = 0;
        }
        else
        {
            SetCurrentDatumEpoch(*m_header, FALSE);
        }
        // Comes after the survey unit and datum epochs, so that the definitions are built from a
        // finished header.
        const bool definitionsOk = BuildDefinitions();
        // The settings are still read after this, so one load can report both StatusMainLists and
        // StatusSettings.
        if (!definitionsOk)
            m_status |= StatusMainLists;
        bool settingsOk = true;
        if (m_settings)
        {
            settingsOk = ReadSettingsBlocks();
            if (!settingsOk)
                m_status |= StatusSettings;
        }
        Close();
        // Lists that were built or read only in part must not be saved back
        // over the file: the load fails.
        return definitionsOk && settingsOk;
    }
    catch (const CFileException&)
    {
        Abort();
        Report(report, "Unable to read database\nTerminating application");
        return false;
    }
}

// Works on the lists attached beforehand, whereas the overloads taking sDbMainLists attach theirs
// first.
bool CRUXDatabase::LoadFile(const char* path, bool exclusive, int report, UINT loadFlags)
{
    if (!Open(path, true, exclusive, report))
        return false;
    return Load(report, loadFlags);
}

bool CRUXDatabase::SaveFile(const char* path, bool exclusive, int report)
{
    if (!Open(path, false, exclusive, report))
        return false;
    return Save(report);
}

void CRUXDatabase::AttachMain(const sDbMainLists& lists)
{
    // Without a header the call changes nothing, and lists attached earlier stay in use.
    if (lists.header == nullptr)
        return;
    Attach(lists.header, lists.history, lists.systems);
    AttachDefinitions(lists.objects, lists.observations, lists.nodes);
}

// Runs an operation that needs an open file and closes it. If a file is already open, a read works
// on that file and the path is not opened; a write always opens its own path, which closes the
// other file first.
bool CRUXDatabase::OnFile(const char* path, bool exclusive, int report, bool forWriting,
                          const std::function<bool()>& operation)
{
    const bool wasOpen = !m_closed;
    // Copied now because Open clears m_path, and the reopening below needs it.
    const CString openPath = m_path;
    if ((!wasOpen || forWriting) && !Open(path, !forWriting, exclusive, report))
        return false;
    const bool ok = operation();
    // The operation closed the file; the caller had one open and gets it
    // back, read only.
    if (wasOpen)
        Open(openPath.GetString(), true, exclusive, report);
    return ok;
}

bool CRUXDatabase::LoadHeaderList(const char* path, CHdrList* header, UINT loadFlags)
{
    // Goes through ReadHeader and not Load, so the attached lists, definitions and settings are
    // left untouched.
    return OnFile(path, false, 0, false, [&] {
        return ReadHeader(0, header, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, loadFlags);
    });
}

bool CRUXDatabase::LoadFile(const char* path, bool exclusive, int report, const sDbMainLists& lists, UINT loadFlags)
{
    AttachMain(lists);
    return OnFile(path, exclusive, report, false, [&] { return Load(report, loadFlags); });
}

bool CRUXDatabase::LoadFileWithSettings(const char* path, bool exclusive, int report, const sDbMainLists& lists,
                                        CDbSettingsBlocks* settings, UINT loadFlags)
{
    // The attachments outlast the call: later loads and saves use the same lists until others are
    // attached. With null settings, Load skips the settings blocks.
    AttachMain(lists);
    AttachSettings(settings);
    return OnFile(path, exclusive, report, false, [&] { return Load(report, loadFlags); });
}

bool CRUXDatabase::LoadFileAll(const char* path, bool exclusive, int report, const sDbMainLists& lists,
                               CDbSettingsBlocks* settings, UINT loadFlags)
{
    return LoadFileWithSettings(path, exclusive, report, lists, settings, loadFlags);
}

bool CRUXDatabase::SaveFile(const char* path, bool exclusive, int report, const sDbMainLists& lists,
                            CDbSettingsBlocks* settings)
{
    AttachMain(lists);
    AttachSettings(settings);
    return OnFile(path, exclusive, report, true, [&] { return Save(report); });
}

bool CRUXDatabase::ReadHeaderFile(const char* path, bool exclusive, int report, CHdrList* header, CHisList* history,
                                  CSysDefList* systems, UINT loadFlags)
{
    return ReadHeaderFile(path, exclusive, report, header, history, systems, nullptr, nullptr, nullptr, nullptr,
                          loadFlags);
}

bool CRUXDatabase::ReadHeaderFile(const char* path, bool exclusive, int report, CHdrList* header, CHisList* history,
                                  CSysDefList* systems, int* blockCount, unsigned* build, int* kind, UINT loadFlags)
{
    return ReadHeaderFile(path, exclusive, report, header, history, systems, nullptr, blockCount, build, kind,
                          loadFlags);
}

bool CRUXDatabase::ReadHeaderFile(const char* path, bool exclusive, int report, CHdrList* header, CHisList* history,
                                  CSysDefList* systems, sDbStorageRecord* storage, int* blockCount, unsigned* build,
                                  int* kind, UINT loadFlags)
{
    return OnFile(path, exclusive, report, false, [&] {
        return ReadHeader(report, header, history, systems, storage, blockCount, build, kind, loadFlags);
    });
}

namespace
{
// Place of a settings block in a saved database: the computation settings
// first, then position filters, observation filters, echosounders, snippets,
// heights, anchors and the ADCP, monitor and tide settings; an older layout
// of a list takes its list's place. Blocks of other types follow in the
// order they are held.
int DbSaveRank(uint32_t type)
{
    switch (type)
    {
    case 34:
    case 3: return 0;
    case 32:
    case 20: return 1;
    case 19: return 2;
    case 23: return 3;
    case 36: return 4;
    case 31:
    case 30:
    case 28:
    case 25:
    case 24: return 5;
    case 39:
    case 29: return 6;
    case 41: return 7;
    case 42: return 8;
    case 44: return 9;
    default: return 10;
    }
}
} // namespace

// The result refers to the blocks inside the argument and copies none of their data, so it is
// valid only while that object lives unchanged.
std::vector<std::reference_wrapper<const sDbRawBlock>> DbBlocksInSaveOrder(const CDbSettingsBlocks& blocks)
{
    std::vector<std::reference_wrapper<const sDbRawBlock>> ordered(blocks.Blocks().begin(), blocks.Blocks().end());
    // The sort must be stable for equal ranks to keep their held order: 41, 99, 34, 50 becomes 34,
    // 41, 99, 50, as 99 and 50 both rank last.
    std::stable_sort(ordered.begin(), ordered.end(), [](const sDbRawBlock& a, const sDbRawBlock& b) {
        return DbSaveRank(a.type) < DbSaveRank(b.type);
    });
    return ordered;
}

// Writes header, systems, history and then settings, adding one to count for each block, so the
// caller sets the starting value. The header must be attached. On false, blocks written earlier
// are already in the file and counted.
bool CRUXDatabase::WriteBlocks(CFile& file, int& count)
{
    if (!m_header->Write(file, FALSE))
        return false;
    ++count;
    if (m_systems)
    {
        m_systems->WriteBlock(file);
        ++count;
    }
    if (m_history)
    {
        m_history->Save(file);
        ++count;
    }
    if (m_settings)
        for (const sDbRawBlock& b : DbBlocksInSaveOrder(*m_settings))
        {
            // The test comes before the block is begun, and it also makes the narrowing of the
            // size to UINT in the write below lossless.
            if (b.data.size() > UINT32_MAX)
                return false;
            const int64_t start = DbBeginBlock(file);
            if (!b.data.empty())
                file.Write(b.data.data(), UINT(b.data.size()));
            // The length and type are passed only after the data is written, together with the
            // start that DbBeginBlock returned; an empty block still goes through both calls and
            // is counted.
            DbEndBlock(file, start, int64_t(b.data.size()), b.type);
            ++count;
        }
    return true;
}
