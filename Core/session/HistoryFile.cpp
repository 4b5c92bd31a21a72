/*
 * Builds, writes and reads a history file as one byte image in memory. Writing appends to m_bytes,
 * and Save refreshes the header and puts the whole image on disk. The image holds three words and
 * the header record, then the definition sections with their closing block, then the events, so in
 * a new file WriteDefinitions has to come before the first event. Records of one type are chained
 * by file offsets, and m_defs remembers where each chain stands. Reading frames everything once in
 * ReadHistoryFile; Open merges the result into m_records, which ReadNextEvent walks.
 */
#include "Core/session/HistoryFile.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

static_assert(std::endian::native == std::endian::little, "history records are stored in host order");

namespace SessionHistory
{
namespace
{
void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}

// The struct's memory is the file format, padding included, so a change to sHistoryEvt changes the
// file; ReadHistoryFile compares the stored record length with sizeof and refuses a different one.
void AppendRecord(std::vector<uint8_t>& bytes, const sHistoryEvt& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    bytes.insert(bytes.end(), p, p + sizeof record);
}

// Testing pos before the subtraction keeps size - pos from wrapping. With 10 bytes, a word at 6 is
// read and one at 7 is refused, leaving value as it was.
bool GetU32(const uint8_t* data, size_t size, uint64_t pos, uint32_t& value)
{
    if (pos > size || size - pos < 4)
        return false;
    std::memcpy(&value, data + pos, 4);
    return true;
}

// Passes over one survey-database block at pos; false when it is cut off.
bool SkipBlock(const uint8_t* data, size_t size, uint64_t& pos)
{
    uint32_t type = 0;
    uint32_t length = 0;
    if (!GetU32(data, size, pos, type) || !GetU32(data, size, pos + 4, length))
        return false;
    if (size - pos - 8 < length)
        return false;
    pos += 8 + uint64_t(length);
    return true;
}

// Passes over a computation list in its stream form: a version byte, a
// count, and per computation a 176-byte record, an entry count and that many
// 80-byte entries.
bool SkipComputationStream(const uint8_t* data, size_t size, uint64_t& pos)
{
    // The leading 6 also sets this stream apart from a block: none of the four definition block
    // types has 6 as its first byte.
    if (pos >= size || data[pos] != 6)
        return false;
    // Works on a copy, so pos moves only when the whole list fits. Two computations with 1 and 3
    // entries take 1 + 4 + (176 + 4 + 80) + (176 + 4 + 240) = 685 bytes.
    uint64_t at = pos + 1;
    uint32_t count = 0;
    if (!GetU32(data, size, at, count))
        return false;
    at += 4;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (size - at < 176)
            return false;
        at += 176;
        uint32_t entries = 0;
        if (!GetU32(data, size, at, entries))
            return false;
        at += 4;
        // Checked before at moves, so at never passes size and the differences here cannot wrap.
        // 250 bytes left allow 3 entries, not 4.
        if ((size - at) / 80 < entries)
            return false;
        at += uint64_t(entries) * 80;
    }
    pos = at;
    return true;
}

bool IsDefinitionBlockType(uint32_t type)
{
    return type == 5 || type == 43 || type == 40 || type == 38;
}

// These are the groups HistoryGroupOf can give for a known code. A group missing here would stop
// ReadHistoryFile at its first record.
bool IsSessionGroup(int32_t group)
{
    return group == 100 || group == 101 || group == 107 || group == 111 || group == 112 || group == 200;
}

void SetText(sHistoryEvt& record, std::string_view text)
{
    // Longer texts are cut so that the field keeps its terminating zero.
    std::memset(record.text, 0, sizeof record.text);
    // An empty view may have a null data pointer, which memcpy does not accept even for no bytes.
    if (!text.empty())
        std::memcpy(record.text, text.data(), std::min(text.size(), kHistoryTextMax));
}
} // namespace

// Folds related commands into one chain: play, record, pause, stop and split (102 to 106) go to
// group 101. Codes 111 and 112 keep their own group and raise the fix by 1. Codes outside these
// ranges, among them 101, 107 and 200 themselves, get the default, and WriteEvent writes nothing
// for group 0.
HistoryGroup HistoryGroupOf(unsigned code)
{
    if (code == 100)
        return {100, 0};
    if (code >= 102 && code <= 106)
        return {101, 0};
    if (code >= 108 && code <= 110)
        return {107, 0};
    if (code == 111 || code == 112)
        return {int32_t(code), 1};
    if (code >= 201 && code <= 203)
        return {200, 0};
    return {};
}

const char* HistoryEventTypeName(unsigned code)
{
    switch (code)
    {
    case 0: return "History File Info";
    case 1: return "Settings Event";
    case 2: return "Adjustment Setting";
    case 3: return "PositionFilter Setting";
    case 4: return "ObservationFilter Setting";
    case 5: return "Object Setting";
    case 6: return "Height Setting";
    case 7: return "Echosounder Setting";
    case 8: return "Steered Node Setting";
    case 9: return "Output Node Setting";
    case 10: return "Barge Track Setting";
    case 100: return "Session Setup";
    case 101: return "Session Command";
    case 102: return "Play Command";
    case 103: return "Record Command";
    case 104: return "Pause Command";
    case 105: return "Stop Command";
    case 106: return "Split Command";
    case 107: return "Mainline Change";
    case 108: return "Previous Line";
    case 109: return "Next Line";
    case 110: return "Reverse Line";
    case 111: return "Man Over Board";
    case 112: return "Manual Fix Event";
    case 200: return "Reset Command";
    case 201: return "Reset Adjustment";
    case 202: return "Reset System I/O";
    case 203: return "Reset Position Filters";
    default: return "Undefined";
    }
}

// Puts the history beside the data file under its stem. With hasSplitSuffix the last 7 characters
// go, so Line12_000003.dat gives Line12.his, and files that differ only there share one history. A
// stem of 7 characters or fewer stays whole, so the name is never emptied.
std::string HistoryPathForDataFile(const std::string& dataPath, bool hasSplitSuffix)
{
    constexpr size_t kSplitSuffix = 7;
    const std::filesystem::path path(dataPath);
    std::string base = (path.parent_path() / path.stem()).string();
    if (hasSplitSuffix && path.stem().string().size() > kSplitSuffix)
        base.resize(base.size() - kSplitSuffix);
    return base + ".his";
}

// Frames the bytes, checking each length against size before moving on. What was read before a
// break is kept: headerValid tells that the header matched, complete that the records filled the
// file to its last byte.
HistoryFileContents ReadHistoryFile(const uint8_t* data, size_t size)
{
    HistoryFileContents out;
    if (size < kHistoryHeaderSize)
        return out;
    uint32_t tag = 0;
    uint32_t length = 0;
    GetU32(data, size, 0, out.blockCount);
    GetU32(data, size, 4, tag);
    GetU32(data, size, 8, length);
    if (tag != kHistoryHeaderTag || length != sizeof(sHistoryEvt))
        return out;
    std::memcpy(&out.header, data + 12, sizeof out.header);
    out.headerValid = true;

    // The definitions section: the four blocks, the computation stream, then
    // the empty closing block.
    uint64_t pos = kHistoryHeaderSize;
    for (;;)
    {
        uint32_t type = 0;
        if (!GetU32(data, size, pos, type))
            return out;
        uint32_t blockLength = 0;
        // The header's tag with length 0 closes the section; if it is never found, no event is
        // read.
        if (type == kHistoryHeaderTag && GetU32(data, size, pos + 4, blockLength) && blockLength == 0)
        {
            pos += 8;
            break;
        }
        if (IsDefinitionBlockType(type))
        {
            if (!SkipBlock(data, size, pos))
                return out;
        }
        else if (!SkipComputationStream(data, size, pos))
            return out;
    }
    const uint64_t link = out.header.link;
    // The header's link is used only if it points behind the definitions and inside the file;
    // otherwise the events begin right after the closing block.
    out.firstEvent = (link != kHistoryNoOffset && link >= pos && link < size) ? link : pos;

    pos = out.firstEvent;
    while (pos < size)
    {
        if (size - pos < sizeof(sHistoryEvt))
            return out;
        sHistoryEvt record;
        std::memcpy(&record, data + pos, sizeof record);
        const uint64_t own = pos;
        pos += sizeof record;
        if (record.type >= 2 && record.type <= 9)
        {
            const uint64_t payload = pos;
            // The settings list follows its record directly: a computation stream for type 2, a
            // block for types 3 to 9.
            const bool skipped = record.type == 2 ? SkipComputationStream(data, size, pos) : SkipBlock(data, size, pos);
            if (!skipped)
                return out;
            HistoryFileContents::SettingsRecord settings;
            settings.record = record;
            // In memory link no longer holds the chain but the record's own offset; Open orders
            // the records by it and, when appending, continues the chains from it.
            settings.record.link = own;
            settings.record.text[kHistoryTextMax] = 0;
            settings.payload = payload;
            settings.payloadSize = pos - payload;
            out.settings.push_back(settings);
        }
        else if (IsSessionGroup(record.type))
        {
            uint32_t code = 0;
            uint32_t zero = 0;
            if (!GetU32(data, size, pos, code) || !GetU32(data, size, pos + 4, zero))
                return out;
            pos += 8;
            // On disk the record names only its group and the following word the command: Play is
            // type 101 with 102 behind it, and comes back with code 102.
            record.code = int32_t(code);
        }
        else
            return out; // an unknown record: what follows cannot be framed
        record.link = own;
        record.text[kHistoryTextMax] = 0;
        // Number 0 marks the snapshot that precedes a type's first change; it stays in settings
        // but is no event.
        if (record.number > 0)
            out.events.push_back(record);
    }
    out.complete = true;
    return out;
}

CHistoryFile::~CHistoryFile()
{
    Close();
}

// Finds the chain state of a type, or starts one, and counts the visit. Types from 100 are listed
// at once, settings types only at the second visit. Callers finish with the reference before the
// next lookup, which may add to m_defs.
HistoryTypeDef& CHistoryFile::LookupDef(uint32_t code)
{
    for (auto& def : m_defs)
    {
        if (def.code == code)
        {
            ++def.occurrences;
            ++def.lookups;
            def.listed = 1;
            return def;
        }
    }
    HistoryTypeDef def;
    def.code = code;
    def.occurrences = code >= 100 ? 1 : 0;
    def.listed = code >= 100 ? 1 : 0;
    def.lookups = 1;
    m_defs.push_back(def);
    return m_defs.back();
}

void CHistoryFile::PutHeader()
{
    if (m_bytes.size() < kHistoryHeaderSize)
        m_bytes.resize(kHistoryHeaderSize);
    uint8_t* p = m_bytes.data();
    const uint32_t words[3] = {m_blockCount, kHistoryHeaderTag, uint32_t(sizeof(sHistoryEvt))};
    std::memcpy(p, words, sizeof words);
    std::memcpy(p + 12, &m_header, sizeof m_header);
}

// Writes the complete image each time, so each event costs a write of the whole file. PutHeader
// runs first because changes to m_blockCount and m_header exist only in memory until then. On
// failure the reason goes to m_error and the image stays in m_bytes.
bool CHistoryFile::Save()
{
    PutHeader();
    std::error_code error;
    const std::string_view content(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    if (!Rux::WriteFileAtomically(m_path, content, &error))
    {
        m_error = error;
        return false;
    }
    return true;
}

// kQueryMode only asks. Each known mode also resets the open flags, so other flags must be set
// after the mode, and Open resets them again.
int CHistoryFile::SetMode(int mode)
{
    if (mode == kQueryMode)
        return m_mode;
    m_mode = mode;
    if (mode == Read)
        m_openFlags = kOpenFlagsRead;
    else if (mode == Write)
        m_openFlags = kOpenFlagsWrite;
    else if (mode == Append)
        m_openFlags = kOpenFlagsAppend;
    return m_mode;
}

uint32_t CHistoryFile::SetOpenFlags(uint32_t flags)
{
    if (flags != kQueryFlags)
        m_openFlags = flags;
    return m_openFlags;
}

// Puts the bare title into the results folder: data\Line7.db becomes Line7.his there. Without a
// separator find_last_of gives npos, and npos + 1 is 0, so the whole name is used; without a dot
// nothing is cut.
const std::string& CHistoryFile::SetDefaultPath(const std::string& name)
{
    if (name.empty())
        return m_path;
    // Files named on a vessel may carry Windows separators.
    std::string title = name.substr(name.find_last_of("/\\") + 1);
    title = title.substr(0, title.find_last_of('.'));
    std::string folder;
    if (const auto folders = Rux::GetProjectFolders())
        folder = folders->GetFolder(kProjectFolderResults, false).GetString();
    m_path = folder + "/" + title + ".his";
    return m_path;
}

// Asks before an existing file is replaced, but only in Write mode, so SetMode must come first. A
// refusal returns an empty path, on which Open fails, and leaves m_path alone. An empty argument
// just returns the current path.
std::string CHistoryFile::SetPathConfirmed(const std::string& path, bool confirm)
{
    std::error_code ec;
    if (!path.empty() && confirm && m_mode == Write && std::filesystem::exists(path, ec))
    {
        char text[600];
        // The path is outside input: it goes into the text as an argument only.
        std::snprintf(text, sizeof text, "File %s already exists.\nDo you want to replace it?", path.c_str());
        bool replace = false;
        // With message boxes off replace stays false: the file is kept and the question goes to
        // the log.
        if (QLog::MessageBoxesEnabled())
        {
            Rux::MessageBoxRequest box;
            box.text = text;
            box.caption = QLog::GetMessageBoxCaption(QLog::Warning);
            box.style = MB_YESNO | MB_ICONQUESTION;
            replace = Rux::GetMessageBoxService()->Show(box) == IDYES;
        }
        if (!replace)
        {
            QLog::LogText(QLog::Warning, text);
            return {};
        }
    }
    if (!path.empty())
        m_path = path;
    return m_path;
}

// Starts the header afresh and sets the block count back to 1, so it belongs before
// WriteDefinitions and the events. Bytes behind the header are not removed.
bool CHistoryFile::SetHeaderAndWrite(const SYSTEMTIME& start, int32_t startFix, const std::string& templateName)
{
    if (!m_open || m_mode == Read)
        return false;
    m_blockCount = 1;
    m_header = {};
    m_header.link = kHistoryNoOffset;
    m_header.time = start;
    m_header.fix = startFix;
    SetText(m_header, templateName);
    return Save();
}

// Changes the header in memory only; the next Save carries it to the file. Returns the number of
// events counted so far.
int32_t CHistoryFile::SetFirstEventOffset(uint64_t offset)
{
    m_header.link = offset;
    return m_header.number;
}

bool CHistoryFile::Open(const std::string& path, int mode, const SYSTEMTIME& start, int32_t startFix,
                        const std::string& templateName)
{
    // Saves a file still open under its old path and mode, so it must run before m_path and m_mode
    // change.
    Close();
    m_path = path;
    SetMode(mode);
    m_blockCount = 0;
    m_header = {};
    m_bytes.clear();
    m_defs.clear();
    m_events.clear();
    m_error.clear();
    if (path.empty() || mode < Read || mode > Append)
        return false;

    m_records.clear();
    m_settings.clear();
    m_nextRecord = 0;
    std::vector<uint8_t> existing;
    if (mode != Write)
    {
        Rux::InFile in(path, std::ios::binary);
        if (!in)
        {
            if (mode == Read)
                return false;
            // There but not readable: not replaced by a new file.
            std::error_code ec;
            if (std::filesystem::exists(path, ec))
            {
                m_error = std::make_error_code(std::errc::permission_denied);
                return false;
            }
        }
        else
            existing.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    if (mode == Read)
    {
        // Opening for reading succeeds even when no header was recognised; the lists are then
        // empty, and ScanEvents answers false.
        const HistoryFileContents contents = ReadHistoryFile(existing.data(), existing.size());
        m_blockCount = contents.blockCount;
        m_header = contents.header;
        // Every record in file order, a settings type's initial snapshot too,
        // so that a type is listed from its second record on.
        auto lookup = [this](const sHistoryEvt& record) {
            HistoryTypeDef& def = LookupDef(uint32_t(record.type));
            def.last = def.linkPending = record.link;
            if (def.first == kHistoryNoOffset)
                def.first = record.link;
        };
        size_t settings = 0;
        for (const auto& event : contents.events)
        {
            // Settings changes stand in both lists, so they are counted from settings alone, and
            // only types from 100 are counted from events. Going by offset keeps the visits in
            // file order, which decides the order of m_defs.
            while (settings < contents.settings.size() && contents.settings[settings].record.link <= event.link)
                lookup(contents.settings[settings++].record);
            if (event.type >= 100)
                lookup(event);
        }
        while (settings < contents.settings.size())
            lookup(contents.settings[settings++].record);
        m_events = contents.events;
        m_settings = contents.settings;
        // The walk of ReadNextEvent: settings records (snapshots too) and
        // session events merged by offset.
        for (size_t i = 0; i < m_settings.size(); ++i)
            m_records.push_back({m_settings[i].record.link, int(i), -1});
        for (size_t i = 0; i < m_events.size(); ++i)
            if (m_events[i].type >= 100)
                m_records.push_back({m_events[i].link, -1, int(i)});
        std::sort(m_records.begin(), m_records.end(),
                  [](const RecordRef& a, const RecordRef& b) { return a.offset < b.offset; });
        m_bytes = std::move(existing);
        m_open = true;
        return true;
    }

    const HistoryFileContents contents = ReadHistoryFile(existing.data(), existing.size());
    if (mode == Append && !existing.empty() && !contents.headerValid)
    {
        // Bytes that are no history file's (damaged, or another program's
        // file): kept as they are, never replaced by a new file.
        m_error = std::make_error_code(std::errc::illegal_byte_sequence);
        return false;
    }
    if (mode == Append && contents.headerValid)
    {
        // Continue the existing file: its records stay, new ones follow the
        // last whole record, and each group's chain goes on from its last.
        m_bytes = existing;
        m_blockCount = contents.blockCount;
        m_header = contents.header;
        // Restores the end of each chain, so the next event of a type is linked from its last one
        // and no second snapshot is written.
        for (const auto& event : contents.events)
        {
            HistoryTypeDef& def = LookupDef(uint32_t(event.type));
            def.last = def.linkPending = event.link;
            if (def.first == kHistoryNoOffset)
                def.first = event.link;
        }
        if (!contents.events.empty())
        {
            const auto& lastEvent = contents.events.back();
            m_bytes.resize(size_t(lastEvent.link) + sizeof(sHistoryEvt) + (IsSessionGroup(lastEvent.type) ? 8 : 0));
        }
        m_open = Save();
        return m_open;
    }

    // Reached by Write, and by Append when the file is missing or empty: the image is the header
    // alone.
    m_blockCount = 1;
    m_header.link = kHistoryNoOffset;
    m_header.time = start;
    m_header.fix = startFix;
    SetText(m_header, templateName);
    m_open = Save();
    return m_open;
}

bool CHistoryFile::ScanEvents(bool report)
{
    if (report)
        ReportReadResult();
    return m_open && m_mode == Read && !m_events.empty();
}

// Tells three cases apart: not open, open with record types found, and open with none. Returns
// true only if a box was shown and answered with OK; Cancel or disabled boxes send the text to the
// log instead.
bool CHistoryFile::ReportReadResult() const
{
    char text[600];
    QLog::eSeverity severity = QLog::Warning;
    // The path is outside input: it goes into the text as an argument only.
    if (!m_open)
        std::snprintf(text, sizeof text, "Unable to open file %s \n", m_path.c_str());
    else if (!m_defs.empty())
    {
        std::snprintf(text, sizeof text, "Number of history types %d \n", int(m_defs.size()));
        severity = QLog::Info;
    }
    else
        std::snprintf(text, sizeof text, "Unable to read file %s \n", m_path.c_str());
    if (QLog::MessageBoxesEnabled())
    {
        const UINT icon = severity == QLog::Info ? MB_ICONINFORMATION : MB_ICONWARNING;
        Rux::MessageBoxRequest box;
        box.text = text;
        box.caption = QLog::GetMessageBoxCaption(severity);
        box.style = MB_OKCANCEL | icon;
        if (Rux::GetMessageBoxService()->Show(box) == IDOK)
            return true;
    }
    QLog::LogText(severity, text);
    return false;
}

// The lists stay with the caller and must live until ReadDefinitions has run; a null list has its
// section passed over.
void CHistoryFile::SetDefinitions(CObjDefList* objects, CSysDefList* systems, CObsDefList* observations,
                                  CNodeDefList* nodes, CAdjDefList* computations)
{
    m_objects = objects;
    m_systems = systems;
    m_observations = observations;
    m_nodes = nodes;
    m_computations = computations;
}

namespace
{
// The block types of the definitions section (the survey database's).
constexpr uint32_t kObjectBlock = 5;
constexpr uint32_t kSystemBlock = 43;
constexpr uint32_t kObservationBlock = 40;
constexpr uint32_t kNodeBlock = 38;

// The sections in their order: the four blocks by their types, the
// computation stream by its version byte.
bool ReadDefinitionSection(const uint8_t* data, size_t size, const HistoryDefinitionLists& to)
{
    // CMemFile takes a UINT length, so larger data is refused rather than cut.
    if (size < kHistoryHeaderSize || size > UINT(-1))
        return false;
    try
    {
        CMemFile file(const_cast<uint8_t*>(data), UINT(size));
        uint64_t pos = kHistoryHeaderSize;
        for (;;)
        {
            uint32_t type = 0, length = 0;
            if (!GetU32(data, size, pos, type))
                return false;
            if (type == kHistoryHeaderTag && GetU32(data, size, pos + 4, length) && length == 0)
                return true;
            file.Seek(LONGLONG(pos), CFile::begin);
            // Worked out by the Skip functions and not by the readers, so the position check below
            // has an independent measure.
            uint64_t end = pos;
            if (IsDefinitionBlockType(type))
            {
                if (!SkipBlock(data, size, end))
                    return false;
                int read = 1;
                if (type == kObjectBlock && to.objects)
                    read = to.objects->ReadBlock(file, TRUE);
                else if (type == kSystemBlock && to.systems)
                    read = to.systems->ReadBlock(file);
                else if (type == kObservationBlock && to.observations)
                    read = to.observations->ReadBlock(file);
                else if (type == kNodeBlock && to.nodes)
                    read = to.nodes->ReadBlock(file);
                else
                    file.Seek(LONGLONG(end), CFile::begin);
                if (read <= 0)
                    return false;
            }
            else
            {
                if (!SkipComputationStream(data, size, end))
                    return false;
                // The computation reader stops at a cut-off record; the
                // position check below tells.
                if (to.computations)
                    to.computations->ReadBlock(file, to.nodes, to.observations, TRUE);
                else
                    file.Seek(LONGLONG(end), CFile::begin);
            }
            // Each reader must take exactly its section.
            if (file.GetPosition() != end)
                return false;
            pos = end;
        }
    }
    catch (const CException&)
    {
        return false;
    }
}
} // namespace

bool ReadHistoryDefinitions(const uint8_t* data, size_t size, const HistoryDefinitionLists& lists)
{
    // Read once into scratch lists; the lists given change only when the
    // whole section reads.
    {
        CObjDefList objects;
        CSysDefList systems;
        CObsDefList observations;
        CNodeDefList nodes;
        CAdjDefList computations;
        const HistoryDefinitionLists scratch{lists.objects ? &objects : nullptr, lists.systems ? &systems : nullptr,
                                             &observations, &nodes, lists.computations ? &computations : nullptr};
        const bool whole = ReadDefinitionSection(data, size, scratch);
        computations.RemoveAll();
        if (!whole)
            return false;
    }
    return ReadDefinitionSection(data, size, lists);
}

bool CHistoryFile::ReadDefinitions()
{
    // The header counts as the first block, so a count of 1 means there are no definitions.
    return m_open && m_mode == Read && m_blockCount > 1 &&
           ReadHistoryDefinitions(m_bytes.data(), m_bytes.size(),
                                  {m_objects, m_systems, m_observations, m_nodes, m_computations});
}

// Hands out the next record, settings and session events in file order, and returns false at the
// end. code is the type for settings and the exact command for session events; list is filled only
// for settings records and may be null.
bool CHistoryFile::ReadNextEvent(int32_t& code, HistorySettingsList* list, sHistoryEvt& record)
{
    if (!m_open || m_mode != Read || m_nextRecord >= m_records.size())
        return false;
    const RecordRef& ref = m_records[m_nextRecord++];
    if (ref.settings >= 0)
    {
        const HistoryFileContents::SettingsRecord& settings = m_settings[size_t(ref.settings)];
        record = settings.record;
        code = record.type;
        if (list && settings.payload <= m_bytes.size() && m_bytes.size() - settings.payload >= settings.payloadSize)
        {
            const auto begin = m_bytes.begin() + std::ptrdiff_t(settings.payload);
            const auto end = begin + std::ptrdiff_t(settings.payloadSize);
            list->entries = record.settings;
            list->stored.isBlock = record.type != 2;
            list->stored.blockType = 0;
            // The block's type and length words are taken off the data, so the list has the form
            // WriteSettingsEvent expects, which writes them again.
            if (list->stored.isBlock && settings.payloadSize >= 8)
            {
                std::memcpy(&list->stored.blockType, m_bytes.data() + settings.payload, 4);
                list->stored.data.assign(begin + 8, end);
            }
            else
                list->stored.data.assign(begin, end);
        }
        return true;
    }
    record = m_events[size_t(ref.event)];
    code = record.code;
    return true;
}

// The UTC time and fix 0 go into the header only when a new file is started.
bool CHistoryFile::OpenNow(const std::string& path, int mode)
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return Open(path, mode, now, 0, {});
}

bool CHistoryFile::Close()
{
    if (!m_open)
        return true;
    // Cleared before Save, so a second Close, as from the destructor, returns at once even if
    // saving failed.
    m_open = false;
    return m_mode == Read || Save();
}

bool CHistoryFile::CloseAndDeleteIfEmpty()
{
    // Taken before Close, which clears m_open. Only numbered events keep the file: one with
    // nothing but definitions is removed too.
    const bool writing = m_open && m_mode != Read;
    Close();
    if (!writing || m_header.number != 0)
        return false;
    std::error_code ec;
    return std::filesystem::remove(m_path, ec);
}

bool CHistoryFile::WriteDefinitions(const std::vector<HistoryDefinitionSection>& sections)
{
    if (!m_open || m_mode == Read)
        return false;
    for (const auto& section : sections)
    {
        if (section.isBlock)
        {
            AppendU32(m_bytes, section.blockType);
            AppendU32(m_bytes, uint32_t(section.data.size()));
        }
        m_bytes.insert(m_bytes.end(), section.data.begin(), section.data.end());
        // Each section counts as a block in the header; the closing block does not.
        ++m_blockCount;
    }
    AppendU32(m_bytes, kHistoryHeaderTag);
    AppendU32(m_bytes, 0);
    Save();
    return m_blockCount > 1;
}

bool CHistoryFile::WriteSettingsEvent(unsigned code, const HistorySettingsList& newList,
                                      const HistorySettingsList& oldList, bool changed, const SYSTEMTIME& time,
                                      int32_t fix, std::string_view text)
{
    if (!m_open || m_mode == Read || code < 2 || code > 9 || !changed)
        return false;
    auto append = [this](const HistorySettingsList& list) {
        if (list.stored.isBlock)
        {
            AppendU32(m_bytes, list.stored.blockType);
            AppendU32(m_bytes, uint32_t(list.stored.data.size()));
        }
        m_bytes.insert(m_bytes.end(), list.stored.data.begin(), list.stored.data.end());
    };
    HistoryTypeDef& def = LookupDef(code);
    if (def.first == kHistoryNoOffset)
    {
        // The list as it was before the first change of its type.
        def.first = def.last = def.linkPending = m_bytes.size();
        // Copies the header, so the snapshot carries the header's time, fix and text. Number 0
        // keeps it out of the events, and the header's counts are not raised for it.
        sHistoryEvt snapshot = m_header;
        snapshot.type = int32_t(code);
        snapshot.number = 0;
        snapshot.session = 0;
        snapshot.settings = oldList.entries;
        AppendRecord(m_bytes, snapshot);
        append(oldList);
    }
    def.last = m_bytes.size();
    ++m_header.number;
    ++m_header.settings;
    sHistoryEvt record{};
    record.link = kHistoryNoOffset;
    record.time = time;
    record.fix = fix;
    record.type = int32_t(code);
    record.code = int32_t(code);
    record.number = m_header.number;
    record.settings = newList.entries;
    SetText(record, text);
    AppendRecord(m_bytes, record);
    append(newList);
    // The earlier record's first 4 bytes, the low half of its link, now get this record's offset:
    // with records at 1000 and 1500, the one at 1000 points to 1500. linkPending then moves on to
    // the new record. After a snapshot the first change is linked from it in the same way.
    if (def.linkPending != def.last)
    {
        const uint32_t low = uint32_t(def.last);
        std::memcpy(m_bytes.data() + def.linkPending, &low, 4);
        def.linkPending = def.last;
    }
    return Save();
}

// Appends the record, then the exact code and a zero word. True also means there was nothing to
// do: not open for writing, or a code without a group.
bool CHistoryFile::WriteEvent(unsigned code, const SYSTEMTIME& time, int32_t fix, std::string_view text)
{
    if (!m_open || m_mode == Read)
        return true;
    // A settings event without its lists has nothing that changed: as with
    // two equal lists, nothing is written and the caller learns so.
    if (code >= 2 && code <= 9)
        return false;
    const HistoryGroup group = HistoryGroupOf(code);
    if (group.group == 0)
        return true;

    HistoryTypeDef& def = LookupDef(uint32_t(group.group));
    const uint64_t position = m_bytes.size();
    if (def.first == kHistoryNoOffset)
        def.first = def.last = def.linkPending = position;
    else
        def.last = position;

    ++m_header.number;
    ++m_header.session;
    sHistoryEvt record{};
    record.link = kHistoryNoOffset;
    record.time = time;
    // Only groups 111 and 112 have an offset: a manual fix given with fix 120 is stored as 121.
    record.fix = fix + group.fixOffset;
    record.type = group.group;
    record.code = group.group;
    record.number = m_header.number;
    SetText(record, text);
    AppendRecord(m_bytes, record);
    AppendU32(m_bytes, code);
    AppendU32(m_bytes, 0);

    // The first record of a group has nothing before it to link; linkPending then equals last.
    if (def.linkPending != def.last)
    {
        // Only the low half of the earlier record's link is patched; the high
        // half stays all bits set, as readers of the form expect.
        const uint32_t low = uint32_t(def.last);
        std::memcpy(m_bytes.data() + def.linkPending, &low, 4);
        def.linkPending = def.last;
    }
    return Save();
}
} // namespace SessionHistory
