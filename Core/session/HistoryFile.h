#pragma once
// The history file kept beside recorded data: a binary ".his" file that opens
// with a snapshot of the survey database's definitions and then receives one
// record for every session command the operator gives while recording (play,
// record, pause, stop, split, line changes, man over board, manual fix,
// resets). The start of the file has the survey-database container form, so
// the database's block readers find the definitions in it.
//
// The writer keeps the file's bytes in memory and saves the whole file after
// every change through a temporary file and a rename: a crash or a full disk
// leaves the last complete state, never a record half written. The reader
// accepts any bytes: it lists every whole record and stops at the first one
// that is cut off or malformed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/win32/SystemTime.h"

class CObjDefList;
class CSysDefList;
class CObsDefList;
class CNodeDefList;
class CAdjDefList;

namespace SessionHistory
{
static_assert(sizeof(SYSTEMTIME) == 16, "the stored time is eight 16-bit fields");

// The header record and every event record, as stored (little-endian).
#pragma pack(push, 1)
struct sHistoryEvt
{
    uint64_t link;   // next record of the same group; all bits set = none
    SYSTEMTIME time; // UTC
    int32_t fix;
    int32_t type;     // the group code; 0 in the header
    int32_t code;     // as written the group; after reading the specific command code
    int32_t number;   // header: total events; event: its running number
    int32_t settings; // header: settings events; event: entries of its list
    int32_t session;  // header: session events
    char text[260];   // zero-terminated
    int32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(sHistoryEvt) == 312, "history records are 312 bytes");
static_assert(offsetof(sHistoryEvt, time) == 8 && offsetof(sHistoryEvt, fix) == 24 &&
                  offsetof(sHistoryEvt, type) == 28 && offsetof(sHistoryEvt, code) == 32 &&
                  offsetof(sHistoryEvt, number) == 36 && offsetof(sHistoryEvt, settings) == 40 &&
                  offsetof(sHistoryEvt, session) == 44 && offsetof(sHistoryEvt, text) == 48 &&
                  offsetof(sHistoryEvt, reserved) == 308,
              "history record layout");

inline constexpr uint64_t kHistoryNoOffset = ~uint64_t(0);
inline constexpr uint32_t kHistoryHeaderTag = 35;
inline constexpr uint32_t kHistoryHeaderSize = 12 + sizeof(sHistoryEvt); // 324
inline constexpr size_t kHistoryTextMax = sizeof(sHistoryEvt::text) - 1;

// The group a session command is stored under, and the fix it is stored
// with; group 0 = a code that is never written.
struct HistoryGroup
{
    int32_t group = 0;
    int32_t fixOffset = 0;
};
HistoryGroup HistoryGroupOf(unsigned code);
// The name reports print for a type or command code; "Undefined" for others.
const char* HistoryEventTypeName(unsigned code);

// One part of the definitions section, already in its stored form: a
// survey-database block {type, length, data}, or the computation list's
// stream form, which is counted but is not a block.
struct HistoryDefinitionSection
{
    bool isBlock = true;
    uint32_t blockType = 0;
    std::vector<uint8_t> data;
};

// One settings list in its stored form (a block, or the computation list's
// stream form) and the number of its entries.
struct HistorySettingsList
{
    HistoryDefinitionSection stored;
    int32_t entries = 0;
};

// Per group code, where its records lie, as the writer and the reader track it.
struct HistoryTypeDef
{
    uint32_t code = 0;
    int32_t occurrences = 0;
    int32_t lookups = 0;
    int32_t listed = 0;
    uint64_t last = kHistoryNoOffset;
    uint64_t linkPending = kHistoryNoOffset;
    uint64_t first = kHistoryNoOffset;
};

// What a read of a history file's bytes found.
struct HistoryFileContents
{
    bool headerValid = false;
    uint32_t blockCount = 0;
    sHistoryEvt header{};
    uint64_t firstEvent = 0;         // where the events start
    bool complete = false;           // false when the bytes end in a cut-off or malformed record
    std::vector<sHistoryEvt> events; // running number above 0, code = the specific command
    // Every settings record in file order, initial snapshots included, with
    // where its stored list lies in the bytes.
    struct SettingsRecord
    {
        sHistoryEvt record{}; // link = its own offset
        uint64_t payload = 0;
        uint64_t payloadSize = 0;
    };
    std::vector<SettingsRecord> settings;
};

class CHistoryFile
{
public:
    enum Mode : int32_t
    {
        Read = 0,
        Write = 1,  // a new file; an existing one is replaced
        Append = 2, // keeps an existing file's records and adds to them
    };

    CHistoryFile() = default;
    CHistoryFile(const CHistoryFile&) = delete;
    CHistoryFile& operator=(const CHistoryFile&) = delete;
    // Saves the header of a file open for writing.
    ~CHistoryFile();

    // Opens for writing (the header is written at once) or reading (only a
    // file that exists). Append refuses a file there that it cannot read or
    // whose start is not a history file's header (LastError says which), and
    // leaves it as it is. Returns whether the file is open.
    bool Open(const std::string& path, int mode, const SYSTEMTIME& start, int32_t startFix,
              const std::string& templateName);
    bool OpenNow(const std::string& path, int mode);
    // Saves the header when writing and closes. True unless the save failed.
    bool Close();
    // Closes, and removes the file when it holds no event. Returns whether it
    // was removed.
    bool CloseAndDeleteIfEmpty();
    bool IsOpen() const { return m_open; }
    int Mode() const { return m_mode; }
    const std::string& Path() const { return m_path; }

    // The file open flags a mode stands for: read, share deny none; write,
    // create and share exclusive; append, the same without truncating.
    static constexpr uint32_t kOpenFlagsRead = 0x0040;
    static constexpr uint32_t kOpenFlagsWrite = 0x1011;
    static constexpr uint32_t kOpenFlagsAppend = 0x3011;
    static constexpr int kQueryMode = -1;
    static constexpr uint32_t kQueryFlags = ~uint32_t(0);
    // Sets the mode and, for the modes 0 to 2, its open flags; kQueryMode
    // only asks. The mode of the next Open decides again.
    int SetMode(int mode);
    // Sets the open flags; kQueryFlags only asks. Open sets them by its mode.
    uint32_t SetOpenFlags(uint32_t flags);
    // The project's history folder (the folder of kind 0x1000) joined with
    // the name's title (no folder, no extension) and ".his"; an empty name
    // keeps the path. Returns the path.
    const std::string& SetDefaultPath(const std::string& name);
    // Takes a path the operator gave. In write mode a file that exists is
    // replaced only when the operator says Yes to "File %s already
    // exists.\nDo you want to replace it?" (asked only with `confirm` and
    // message boxes on); refused, the question is logged as a warning, the
    // path stays and the result is empty. Otherwise a given path becomes the
    // path, which is returned.
    std::string SetPathConfirmed(const std::string& path, bool confirm);
    // Starts the header anew (block count 1, no first event, no counts, the
    // time, fix and template name given) and saves it into the file open for
    // writing; false when it is not open for writing or the save failed.
    bool SetHeaderAndWrite(const SYSTEMTIME& start, int32_t startFix, const std::string& templateName);
    // Where the events start, kept in the header's link field (saved with the
    // header); readers start there. Returns the total number of events.
    int32_t SetFirstEventOffset(uint64_t offset);

    // Writes the definitions section (the sections in the order object,
    // system, observation, node, computation lists) and its closing tag.
    // True when the block count exceeds 1 afterwards.
    bool WriteDefinitions(const std::vector<HistoryDefinitionSection>& sections);
    // Writes one session command event. Codes that are never stored write
    // nothing and give true; settings codes (2 to 9) come without lists, so
    // nothing changed: nothing is written and the result is false. False as
    // well when saving the file failed.
    bool WriteEvent(unsigned code, const SYSTEMTIME& time, int32_t fix, std::string_view text);
    // Writes a settings event (codes 2 to 9) with the list after the change;
    // the first event of a type is preceded by a snapshot of the list before
    // it. `changed` is the comparison of the two lists by their type; equal
    // lists write nothing and give false, as do other codes and a failed save.
    bool WriteSettingsEvent(unsigned code, const HistorySettingsList& newList, const HistorySettingsList& oldList,
                            bool changed, const SYSTEMTIME& time, int32_t fix, std::string_view text);

    const sHistoryEvt& Header() const { return m_header; }
    uint32_t BlockCount() const { return m_blockCount; }
    const std::vector<HistoryTypeDef>& TypeDefs() const { return m_defs; }
    // The error of the last failed save.
    std::error_code LastError() const { return m_error; }

    // A file opened for reading is read whole when it opens: its events
    // (running number above 0) and a definition per type code. True when it
    // holds events; with `report` the outcome is reported (ReportReadResult).
    bool ScanEvents(bool report);
    // Reports the outcome of the read: the file could not be opened, the
    // number of its types, or that it could not be read. With message boxes
    // on the text is shown with OK and Cancel; OK ends the report (true).
    // Otherwise, or after Cancel, it is logged (false).
    bool ReportReadResult() const;
    int GetEventCount() const { return int(m_events.size()); }
    int GetTypeCount() const { return int(m_defs.size()); }

    // The events of a file read in read mode, in file order.
    const std::vector<sHistoryEvt>& Events() const { return m_events; }

    // The lists ReadDefinitions adds the file's definitions to (not owned;
    // any may be null). Opening another file keeps them.
    void SetDefinitions(CObjDefList* objects, CSysDefList* systems, CObsDefList* observations, CNodeDefList* nodes,
                        CAdjDefList* computations);
    // Reads the definitions section of a file open for reading into the lists
    // set, each list whose section the file holds; the computations refer to
    // the node and observation lists set. All or nothing: when a section does
    // not read whole, no list changes. True when the file has definitions
    // (block count above 1) and they were read.
    bool ReadDefinitions();

    // Walks the records of a file open for reading in file order, a settings
    // type's initial snapshot (running number 0) included, one record a call:
    // the record (link = its own offset), the command code (the specific
    // code of a session command, the type of a settings record) and, for a
    // settings record when a list is given, its stored list. False after the
    // last whole record. The definitions per type were counted at opening.
    bool ReadNextEvent(int32_t& code, HistorySettingsList* list, sHistoryEvt& record);
    // The next ReadNextEvent starts again at the first record.
    void RewindEvents() { m_nextRecord = 0; }

private:
    HistoryTypeDef& LookupDef(uint32_t code);
    void PutHeader();
    bool Save();

    std::string m_path;
    int m_mode = Read;
    uint32_t m_openFlags = kOpenFlagsRead;
    bool m_open = false;
    uint32_t m_blockCount = 0;
    sHistoryEvt m_header{};
    std::vector<uint8_t> m_bytes;
    std::vector<HistoryTypeDef> m_defs;
    std::vector<sHistoryEvt> m_events;
    std::error_code m_error;

    // Read mode: what the reader found, every record in file order, the walk.
    struct RecordRef
    {
        uint64_t offset = 0;
        int settings = -1; // index in m_contents.settings, or -1: m_events
        int event = -1;
    };
    std::vector<RecordRef> m_records;
    std::vector<HistoryFileContents::SettingsRecord> m_settings;
    size_t m_nextRecord = 0;
    CObjDefList* m_objects = nullptr;
    CSysDefList* m_systems = nullptr;
    CObsDefList* m_observations = nullptr;
    CNodeDefList* m_nodes = nullptr;
    CAdjDefList* m_computations = nullptr;
};

// The history file of a recording lies beside its data file and outlives its
// splits: the data path without its extension and, while the name carries a
// split suffix (" - 0002"), without that suffix, followed by ".his".
std::string HistoryPathForDataFile(const std::string& dataPath, bool hasSplitSuffix);

// The lists a definitions section is read into (not owned; any may be null).
struct HistoryDefinitionLists
{
    CObjDefList* objects = nullptr;
    CSysDefList* systems = nullptr;
    CObsDefList* observations = nullptr;
    CNodeDefList* nodes = nullptr;
    CAdjDefList* computations = nullptr;
};
// Reads the definitions section of a history file's bytes with the survey
// database's readers: each list given gets the records of its section, the
// computations refer to the node and observation lists given. All or
// nothing: when a section does not read whole (each reader must end exactly
// at its section's end), no list changes and the result is false.
bool ReadHistoryDefinitions(const uint8_t* data, size_t size, const HistoryDefinitionLists& lists);

// Reads a history file's bytes. Events are taken from the header's
// first-event offset when it lies in the file, else from just after the
// definitions section. Initial settings snapshots are listed with the
// settings records only.
HistoryFileContents ReadHistoryFile(const uint8_t* data, size_t size);
} // namespace SessionHistory
