#pragma once
// The survey database as one object: opens a database file with its share
// mode, reads it into the lists the caller owns (header list, history, system
// definitions and the settings blocks) and writes them back.
//
// A database is either a template (no observation events) or a recorded
// database (holds a block of type 7). A template is saved by writing a whole
// new file beside the old one and renaming it over; a recorded database keeps
// every event block where it is, byte for byte, and gets its settings blocks
// appended and switched in with one small write, so that a save interrupted at
// any point leaves the old or the new database.
//
// Share modes are advisory locks on the file: an exclusive opener for writing
// holds flock(LOCK_EX), every other opener flock(LOCK_SH). A process that
// wants to write a database another one holds gets it read only.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/mfc/File.h"
#include "platform/win32/SystemTime.h"
#include "platform/win32/Types.h"

class CHdrList;
class CHisList;
class CRUXTime;
struct sHeartbeatGap;
class CNodeDefList;
class CObjDefList;
class CObsDefList;
class CSysDefList;

// The opaque 464-byte storage settings record at the end of the computation
// settings block.
constexpr uint32_t kDbStorageRecordSize = 464;
struct sDbStorageRecord
{
    BYTE bytes[kDbStorageRecordSize];
};
static_assert(sizeof(sDbStorageRecord) == 464);

// The settings blocks of a database that this object keeps whole: the
// computation settings (type 34 or 3) and every other block that is neither a
// main list, an event block nor retired, in file order, first block of each
// type only (readers only ever use the first).
struct sDbRawBlock
{
    uint32_t type = 0;
    std::vector<BYTE> data;
};
class CDbSettingsBlocks
{
public:
    void RemoveAll() { m_blocks.clear(); }
    bool IsEmpty() const { return m_blocks.empty(); }
    const std::vector<sDbRawBlock>& Blocks() const { return m_blocks; }
    const sDbRawBlock* Find(uint32_t type) const;
    // Replaces the block of the type, or appends it.
    void Set(uint32_t type, std::vector<BYTE> data);
    void Remove(uint32_t type);
    // The storage record: the last 464 bytes of the computation block when it
    // holds them, else zero (false).
    bool GetStorageRecord(sDbStorageRecord& record) const;

private:
    std::vector<sDbRawBlock> m_blocks;
};

// The held settings blocks in the order a save writes them.
std::vector<std::reference_wrapper<const sDbRawBlock>> DbBlocksInSaveOrder(const CDbSettingsBlocks& blocks);

// True for the blocks of a recorded database that a save never moves or
// changes: observation events and the heads of their chains.
bool DbIsEventBlockType(uint32_t type);
// True for the block types read by the main lists (header list, system
// definitions, history, old layouts included).
bool DbIsMainBlockType(uint32_t type);

// Steps of a save, in order, for the crash-injection hook of the tests.
enum class eDbSaveStep : int
{
    TemplateWritten = 1,  // the new file beside the old one, not yet synced
    TemplateSynced,       // ... synced
    TemplateRenamed,      // renamed over the old file
    RecordedTruncated,    // uncounted bytes behind the blocks cut off
    RecordedAppended,     // new settings blocks behind the blocks, hidden
    RecordedAppendSynced, // ... synced
    RecordedCountRaised,  // count covers the hidden settings blocks
    RecordedRevealed,     // the new blocks visible behind the old ones
    RecordedSwitched,     // the old settings blocks retired
    RecordedCounted,      // exact count written and synced
};
// Called after each step of a save when set (tests abort a child there).
using DbSaveStepHook = void (*)(eDbSaveStep step);
void SetDbSaveStepHook(DbSaveStepHook hook);

// The main lists a convenience wrapper attaches before its operation: a null
// header list leaves the lists attached before as they are; otherwise all six
// are attached as given (null ones are not read or written).
struct sDbMainLists
{
    CHdrList* header = nullptr;
    CHisList* history = nullptr;
    CSysDefList* systems = nullptr;
    CObjDefList* objects = nullptr;
    CObsDefList* observations = nullptr;
    CNodeDefList* nodes = nullptr;
};

// Writes a whole file through a temporary file in the same folder: write,
// fsync, rename over the path, fsync the folder. The writer composes the
// content on the open temporary file; false from it (or any I/O error) leaves
// the old file untouched. The new file keeps the old one's permission bits.
bool DbWriteFileAtomically(const char* path, const std::function<bool(CFile&)>& writer);

class CRUXDatabase : public CFile
{
public:
    enum : UINT
    {
        StatusOpenFailed = 0x10,
        StatusMainLists = 0x400,
        StatusSettings = 0x800,
        StatusNewerBuild = 0x1000,
        StatusUpgradeRefused = 0x2000,
    };
    enum : UINT
    {
        LoadCycleFirst = 1,
        LoadCycleLast = 2,
        LoadHeartbeats = 4,
        LoadWarmCache = 8,
        LoadUpgrade1 = 0x1000,
        LoadUpgrade2 = 0x2000,
    };
    enum : int
    {
        KindUnknown = 0,
        KindTemplate = 1,
        KindRecorded = 2
    };
    static constexpr unsigned kCurrentBuild = 18;

    // Asks the operator a yes/no question; the headless default answers no.
    using Question = std::function<bool(const CString& text)>;

    CRUXDatabase();
    // Also sets the process-wide permission to show message boxes to the
    // value given (a batch tool runs without them).
    explicit CRUXDatabase(bool interactive);
    ~CRUXDatabase() override;
    CRUXDatabase(const CRUXDatabase&) = delete;
    CRUXDatabase& operator=(const CRUXDatabase&) = delete;

    void Reset();
    bool Attach(CHdrList* header, CHisList* history, CSysDefList* systems);
    // The definition lists built from the header list on load: the objects
    // alone, or with observations and nodes all three.
    void AttachDefinitions(CObjDefList* objects, CObsDefList* observations, CNodeDefList* nodes);
    bool AttachSettings(CDbSettingsBlocks* settings);
    // The driver catalogue's answers for the PPS upgrade run on load (none:
    // no upgrade).
    void SetDriverQueries(const struct sPpsDriverQueries* drivers) { m_drivers = drivers; }
    void EmptyMainLists();
    void EmptySettingsLists();
    bool HasMainLists(bool all) const;
    bool HasSettingsLists() const { return m_settings != nullptr; }
    void SetQuestion(Question question) { m_question = std::move(question); }
    // Decimal year given to the datum-epoch records of kind 2 on the next load.
    void SetReferenceEpoch(double year) { m_referenceEpoch = year; }
    void SetReferenceEpochToNow();
    void ClearReferenceEpoch() { m_referenceEpoch = 0; }

    bool Open(const char* path, bool readOnly, bool exclusive, int report);
    void Close() override;
    void Abort() override;
    bool IsClosed() const { return m_closed; }
    // True when an open for writing fell back to read only because another
    // process holds the database.
    bool IsReadOnlyFallback() const { return m_readOnlyFallback; }

    bool ReadHeader(int report, CHdrList* header, CHisList* history, CSysDefList* systems, sDbStorageRecord* storage,
                    int* blockCount, unsigned* build, int* kind, UINT loadFlags);
    bool Load(int report, UINT loadFlags);
    bool Save(int report);

    bool LoadFile(const char* path, bool exclusive, int report, UINT loadFlags);
    bool SaveFile(const char* path, bool exclusive, int report);

    // Convenience wrappers: each opens the path (read only; SaveFile for
    // writing) with the exclusive flag and report level given when no file is
    // open, attaches the lists given, runs its operation at that report level
    // and, when a file was open on entry, opens that file again read only
    // afterwards (every operation closes the file it ran on).
    // The header list alone, shared and without report.
    bool LoadHeaderList(const char* path, CHdrList* header, UINT loadFlags);
    bool LoadFile(const char* path, bool exclusive, int report, const sDbMainLists& lists, UINT loadFlags);
    // The settings are held as one set of blocks, so loading with the settings
    // and loading everything attach the same lists.
    bool LoadFileWithSettings(const char* path, bool exclusive, int report, const sDbMainLists& lists,
                              CDbSettingsBlocks* settings, UINT loadFlags);
    bool LoadFileAll(const char* path, bool exclusive, int report, const sDbMainLists& lists,
                     CDbSettingsBlocks* settings, UINT loadFlags);
    // Always opens the path anew for writing.
    bool SaveFile(const char* path, bool exclusive, int report, const sDbMainLists& lists, CDbSettingsBlocks* settings);
    // ReadHeader of the path, with fewer or more of its outputs.
    bool ReadHeaderFile(const char* path, bool exclusive, int report, CHdrList* header, CHisList* history,
                        CSysDefList* systems, UINT loadFlags);
    bool ReadHeaderFile(const char* path, bool exclusive, int report, CHdrList* header, CHisList* history,
                        CSysDefList* systems, int* blockCount, unsigned* build, int* kind, UINT loadFlags);
    bool ReadHeaderFile(const char* path, bool exclusive, int report, CHdrList* header, CHisList* history,
                        CSysDefList* systems, sDbStorageRecord* storage, int* blockCount, unsigned* build, int* kind,
                        UINT loadFlags);

    int GetKind();

    // Whole files (DbUpgrade.cpp): 0 not a complete database, 1 template,
    // 2 recorded; the build against the current one (false when unreadable).
    static int ProbeKind(const char* path);
    static bool IsOlderVersion(const char* path);
    static bool IsCurrentVersion(const char* path);
    static bool IsNewerVersion(const char* path);
    // Loads everything; a database of an older build is backed up and saved
    // in the current build. code gets an eDbUpgradeError.
    static bool LoadAndUpgrade(const char* path, unsigned loadFlags, int& code);
    static bool LoadAndUpgradeText(const char* path, unsigned loadFlags, CString& error);
    // Loads every list and saves them back, with a replacement header list
    // when one is given.
    static bool Resave(const char* path, const CHdrList* replacement);

    // From the event chains of this open database (DbIterator.cpp): the
    // heartbeats (record 149) with every gap longer than largestGap seconds,
    // and the 112-byte run events (record 151) with a valid time.
    // endStatus (when given) gets how the chain ended: the iterator's status
    // (CDbIterator::StatusOk at its end, StatusDamaged at a link that leads
    // nowhere or a record the file does not hold).
    bool GetHeartbeatGaps(const CHdrList& header, CRUXTime& first, CRUXTime& last, std::vector<sHeartbeatGap>& gaps,
                          double largestGap, int* endStatus = nullptr);
    // The first and last recorded heartbeat of the database file at `path`
    // (DbIterator.cpp), read as a replay reads them: where its recorded data
    // begins and ends. False when the file cannot be read or holds none; the
    // file is only read, so a recorder may be writing it meanwhile.
    static bool ReadHeartbeatSpan(const char* path, CRUXTime& first, CRUXTime& last);
    // Whether the file ends inside its first event block: a recording
    // whose last write was cut off (by a power loss), which the last load
    // took up to what the file holds; the open file is asked, or else what
    // the last load found.
    bool EventsCutShort();
    bool GetRunEvents(const CHdrList& header, std::vector<std::vector<BYTE>>& events);
    unsigned GetBuild() const { return m_build; }
    int GetBlockCount() const { return m_blockCount; }
    UINT GetStatus() const { return m_status; }
    const CString& GetPath() const { return m_path; }
    // First and last cycle event (or heartbeat times) read by the last load
    // with flags 1, 2 or 4; numbers -1 when not read.
    int32_t GetFirstEventNumber() const { return m_firstNumber; }
    int32_t GetLastEventNumber() const { return m_lastNumber; }
    const SYSTEMTIME& GetFirstEventTime() const { return m_firstTime; }
    const SYSTEMTIME& GetLastEventTime() const { return m_lastTime; }
    const CString& GetName() const { return m_name; }

private:
    // A database opens with its own flags only; the plain file's open stays
    // out of reach of its users.
    using CFile::Open;
    bool CheckBuild(int report, unsigned build);
    void AttachMain(const sDbMainLists& lists);
    bool OnFile(const char* path, bool exclusive, int report, bool forWriting, const std::function<bool()>& operation);
    bool BuildDefinitions();
    void ReadSummary(UINT loadFlags);
    bool ReadSettingsBlocks();
    bool SaveTemplate();
    bool SaveRecorded();
    bool WriteBlocks(CFile& file, int& count);
    void Report(int report, const char* text);

    CString m_path;
    CString m_name;
    unsigned m_build = 0;
    int m_kind = KindUnknown;
    int m_blockCount = 0;
    UINT m_status = 0;
    bool m_closed = true;
    bool m_writable = false;
    bool m_created = false; // the open for writing made the file
    bool m_readOnlyFallback = false;
    bool m_eventsCutShort = false; // the last load ended inside the event block
    double m_referenceEpoch = 0;
    int32_t m_firstNumber = -1;
    int32_t m_lastNumber = -1;
    SYSTEMTIME m_firstTime{};
    SYSTEMTIME m_lastTime{};
    CHdrList* m_header = nullptr;
    CHisList* m_history = nullptr;
    CSysDefList* m_systems = nullptr;
    CObjDefList* m_objects = nullptr;
    CObsDefList* m_observations = nullptr;
    CNodeDefList* m_nodes = nullptr;
    const struct sPpsDriverQueries* m_drivers = nullptr;
    CDbSettingsBlocks* m_settings = nullptr;
    Question m_question;
};
