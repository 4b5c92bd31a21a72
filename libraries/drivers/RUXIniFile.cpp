/*
 * Reads and writes driver definitions kept as INI files in code page 1252, while callers work in
 * UTF-8. A read parses the file into a Snapshot, or uses the one kept by Hold, and fetches its
 * values there. A write passes through WriteSection, which changes the file at once or, between
 * BeginRewrite and Commit, collects values in a document in memory. EnsureWritableCopy runs ahead
 * of direct writes and moves path_ to a copy in the writable folder. Items, classes and events lie
 * in numbered sections such as "Item 3", and reading them goes by the sections present, not by the
 * stored count alone.
 */
#include "libraries/drivers/RUXIniFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_set>
#include <utility>

#include "libraries/core/QLog.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/DriversIOEntry.h"
#include "libraries/drivers/GenericEvent.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/util/DataFolders.h"
#include "platform/mfc/Encoding.h"
#include "libraries/util/TextSplit.h"
#include "platform/win32/PrivateProfile.h"

namespace
{

// The callers' value buffer held 260 characters with the terminating zero.
constexpr std::size_t kValueBuffer = 260;

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// Text that the conversion rejects goes into the file byte for byte instead of making the write
// fail.
std::string ToFile(const std::string& text)
{
    try
    {
        return Rux::utf8_to_cp1252(text);
    }
    catch (const std::exception&)
    {
        return text; // not UTF-8: the bytes are already the file's
    }
}

// A value as a line of the file holds it. A read trims the blanks around a
// value and one pair of equal quotes enclosing it: a value that starts or
// ends with a blank, or is itself so enclosed, is written in quotes, so that
// it reads back as it is.
std::string AsLineHolds(const std::string& bytes)
{
    if (bytes.empty())
        return bytes;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const bool enclosed =
        bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') && bytes.back() == bytes.front();
    // A value that already stands in quotes gets a second pair, of which a read takes off the
    // outer one. A value with quotes only at one end is left as it is.
    return blank(bytes.front()) || blank(bytes.back()) || enclosed ? "\"" + bytes + "\"" : bytes;
}

// Bytes that cannot be converted give an empty text, which a caller cannot tell from an empty
// value.
std::string FromFile(const std::string& bytes)
{
    try
    {
        return Rux::cp1252_to_utf8(bytes);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::string Int(int v)
{
    return std::to_string(v);
}

std::string IniFileName(const std::string& path)
{
    // Either separator ends the folder part, whichever comes last; without one the whole path is
    // the name.
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The largest n of the sections "<prefix> n" of a file: counts read from the
// file never reach beyond the sections it really holds.
int LastNumberedSection(const std::vector<std::string>& sections, const std::string& prefix)
{
    // Stays 0 if no section fits, so a loop from 1 to the result does not run at all.
    int last = 0;
    for (const std::string& s : sections)
    {
        // The size test comes first to keep the index in range, and it asks for at least one
        // character after the blank.
        if (s.size() <= prefix.size() + 1 || s[prefix.size()] != ' ')
            continue;
        bool same = true;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower((unsigned char)s[i]) != std::tolower((unsigned char)prefix[i]))
                same = false;
        if (!same)
            continue;
        const std::string digits = s.substr(prefix.size() + 1);
        int n = 0;
        // The whole rest must be a number that fits in an int. Of "Class 1", "class 7" and "Class
        // 3x" the result is 7: letter case does not matter, and the third has a leftover
        // character.
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec == std::errc() && p == digits.data() + digits.size() && n > last)
            last = n;
    }
    return last;
}

std::string Numbered(const char* prefix, int n)
{
    return std::string(prefix) + " " + std::to_string(n);
}

// The bytes of a file up to the section header that follows its first
// section of this name: all that a read of that section looks at (the first
// section of a name is the one read), so that listing the files does not
// parse every item of each.
std::string_view UpToSectionAfter(std::string_view bytes, std::string_view name)
{
    // Set at the wanted section's header; the next header, of whatever name, then ends the range.
    // If the section is last or missing, all bytes are returned.
    bool found = false;
    std::size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; // a byte-order mark is no part of a line
    while (at < bytes.size())
    {
        std::size_t end = bytes.find('\n', at);
        // The newline belongs to the line here, so that the next round starts behind it; it is
        // taken off again before the header test.
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        std::string_view line = bytes.substr(at, end - at);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        // The document's own rule of headers, so that this read and a whole
        // read of the file find the same section.
        if (const std::optional<std::string> section = Rux::platform::ProfileDocument::SectionOf(line))
        {
            if (found)
                return bytes.substr(0, at);
            found = section->size() == name.size() && Rux::compare_no_case(*section, std::string(name)) == 0;
        }
        at = end;
    }
    return bytes;
}

} // namespace

// One read of the file for a whole read operation.
class CRUXIniFile::Snapshot
{
public:
    // With onlySection, only what a read of that section needs is parsed.
    explicit Snapshot(const std::string& path, const char* onlySection = nullptr)
    {
        // If nothing can be read the document stays empty, and each value then comes out as its
        // default; the constructor reports no failure.
        if (auto bytes = Rux::platform::ReadProfileBytes(path))
            doc_.Parse(onlySection ? UpToSectionAfter(*bytes, onlySection) : std::string_view(*bytes));
    }
    // The default applies to a missing key, while a key with an empty value gives an empty text.
    // Trailing blanks are cut from the default too, as the Windows profile functions do.
    std::string Text(const std::string& section, const std::string& key, const std::string& def = {}) const
    {
        std::optional<std::string> v = doc_.Get(section, key);
        std::string bytes;
        if (v)
            bytes = *v;
        else
        {
            bytes = ToFile(def);
            while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\t'))
                bytes.pop_back();
        }
        // The cut is made in the file's encoding, where a character is one byte, so it cannot
        // split a UTF-8 sequence. Of a value of 300 bytes the first 259 remain.
        if (bytes.size() > kValueBuffer - 1)
            bytes.resize(kValueBuffer - 1);
        return FromFile(bytes);
    }
    int Integer(const std::string& section, const std::string& key, int def) const
    {
        // Only a missing key gives def. A key that is present goes to the parser even when its
        // value is empty.
        return doc_.Get(section, key) ? DriversIO::ParseLeadingInt(Text(section, key)) : def;
    }
    // A missing key gives an empty text, which ParseDouble turns into 0.0.
    double Double(const std::string& section, const std::string& key) const { return ParseDouble(Text(section, key)); }
    const Rux::platform::ProfileDocument& Doc() const { return doc_; }

private:
    Rux::platform::ProfileDocument doc_;
};

// Without a held snapshot each call reads and parses the whole file again. A method that needs
// several values therefore takes one snapshot and keeps it, which also makes its values come from
// one state of the file.
std::shared_ptr<const CRUXIniFile::Snapshot> CRUXIniFile::Take() const
{
    return held_ ? held_ : std::make_shared<const Snapshot>(path_);
}

// Later reads answer from this snapshot, which a write to the file does not change; calling Hold
// again takes a new one.
void CRUXIniFile::Hold()
{
    held_ = std::make_shared<const Snapshot>(path_);
}

// With resolve false the name is taken as a complete path without a check. Otherwise it must be a
// bare file name: an existing file is searched for first, and if there is none path_ names the
// place in the writable folder where a write will create it. An empty path_ marks an object
// without a file, which WriteKeys, Commit and ReadEventDefinitions refuse.
CRUXIniFile::CRUXIniFile(const std::string& name, bool resolve)
{
    if (!resolve)
    {
        path_ = name;
        return;
    }
    if (!DriversIO::IsBareFileName(name))
    {
        // The name comes from the survey database: it may only name a file of
        // the definition folders, never one elsewhere.
        QLog::Log(QLog::Warning, "CRUXIniFile: definition file name '%s' refused", name.c_str());
        return;
    }
    if (FindDriverIniFile(name, path_))
        return;
    std::string folder;
    GetFolderPath(kDataFolderMachineInputDefinitions, folder, true, true);
    path_ = folder.empty() ? std::string() : folder + name;
}

// Looks through the folders in the order listed, the writable one first, so a local copy hides an
// installed file of the same name. Within one folder an exact match wins over a name that differs
// in case. When nothing is found path keeps its old value.
bool CRUXIniFile::FindDriverIniFile(const std::string& name, std::string& path)
{
    if (!DriversIO::IsBareFileName(name))
        return false;
    for (int kind :
         {kDataFolderMachineInputDefinitions, kDataFolderInstalledInputDefinitions, kDataFolderInstalledIniFiles})
    {
        std::string folder;
        GetFolderPath(kind, folder, false, true);
        if (folder.empty())
            continue;
        std::error_code ec;
        // Joined without a separator, so the folder text has to end with one.
        const std::string candidate = folder + name;
        if (std::filesystem::is_regular_file(candidate, ec))
        {
            path = candidate;
            return true;
        }
        // Definition names come from databases made where letter case does
        // not matter: a file that differs only in case is the same file.
        // Of several such files the first in byte order is taken, every time.
        std::string best;
        // A folder that cannot be opened gives no entries, and the search moves on to the next. Of
        // "Gps.ini" and "gps.ini" the first is taken, since 'G' sorts before 'g'.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        {
            const std::string found = entry.path().filename().string();
            if (found.size() == name.size() && Rux::compare_no_case(found, name) == 0 && entry.is_regular_file(ec) &&
                (best.empty() || found < best))
                best = found;
        }
        if (!best.empty())
        {
            path = folder + best;
            return true;
        }
    }
    return false;
}

void CRUXIniFile::ListDriverIniFiles(std::vector<std::string>& paths)
{
    FindDriverFiles(1, paths, true);
}

void CRUXIniFile::ReadGeneral(General& g) const
{
    // The partial snapshot is used for this call and then dropped; kept in held_, it would make
    // the sections behind General look missing.
    const std::shared_ptr<const Snapshot> held = held_ ? held_ : std::make_shared<const Snapshot>(path_, "General");
    const Snapshot& s = *held;
    // INT_MIN has no positive counterpart in an int, so the value is raised to -INT_MAX before
    // abs. A stored -5 gives 5.
    g.revision = std::abs(std::max(s.Integer("General", "Revision", 0), -INT_MAX));
    g.version = s.Text("General", "Version");
    g.description = s.Text("General", "Description");
    g.name = s.Text("General", "Name");
    g.type = s.Text("General", "Type");
    g.executable = s.Text("General", "Executable");
    g.slotCounts = s.Text("General", "Slots", "0");
    g.endpoint = s.Text("General", "Endpoint");
}

void CRUXIniFile::ReadGeneral(int& revision, std::string& version, std::string& description, std::string& name,
                              std::string& type, std::string& executable, std::string& slots,
                              std::string& endpoint) const
{
    General g;
    ReadGeneral(g);
    revision = g.revision;
    version = g.version;
    description = g.description;
    name = g.name;
    type = g.type;
    executable = g.executable;
    slots = g.slotCounts;
    endpoint = g.endpoint;
}

// Type is read as a number here, while ReadGeneral delivers the same key as text.
void CRUXIniFile::ReadGeneralLegacy(std::string& version, std::string& description, std::string& name, int& type,
                                    std::string& executable) const
{
    const std::shared_ptr<const Snapshot> held = Take();
    const Snapshot& s = *held;
    version = s.Text("General", "Version");
    description = s.Text("General", "Description");
    name = s.Text("General", "Name");
    type = s.Integer("General", "Type", 0);
    executable = s.Text("General", "Executable");
}

int CRUXIniFile::ReadRevision() const
{
    return std::abs(std::max(Take()->Integer("General", "Revision", 0), -INT_MAX));
}

// The count as stored, which need not agree with the sections in the file; ReadItems treats it as
// the highest number allowed.
int CRUXIniFile::ReadNumberOfItems() const
{
    return Take()->Integer("String", "NumberOfItems", 0);
}

void CRUXIniFile::ReadStringSection(std::string& startChars, int& terminationChar, int& separationChar,
                                    int& minLengthFlag, int& maxLengthFlag, int& minLength, int& maxLength,
                                    int& numberOfItems) const
{
    const std::shared_ptr<const Snapshot> held = Take();
    const Snapshot& s = *held;
    startChars = s.Text("String", "StartChars");
    // The terminator is held as a character code; a file without the key gets 10, the line feed.
    terminationChar = s.Integer("String", "TerminationChar", 10);
    separationChar = s.Integer("String", "SeparationChar", 0);
    minLengthFlag = s.Integer("String", "MinimumLengthFlag", 0);
    maxLengthFlag = s.Integer("String", "MaximumLengthFlag", 0);
    minLength = s.Integer("String", "MinimumLength", 0);
    maxLength = s.Integer("String", "MaximumLength", 0);
    numberOfItems = s.Integer("String", "NumberOfItems", 0);
}

void CRUXIniFile::ReadChecksum(int& enable, int& method, int& startAt, int& stopAt, int& position, int& length,
                               int& encoding) const
{
    const std::shared_ptr<const Snapshot> held = Take();
    const Snapshot& s = *held;
    enable = s.Integer("Checksum", "Enable", 0);
    // Missing names become "NONE", which the name functions turn into 1 like any name they do not
    // know. A method or encoding of 1 therefore does not show that the file names one.
    method = ChecksumMethodFromName(s.Text("Checksum", "Method", "NONE"));
    startAt = s.Integer("Checksum", "StartAt", 0);
    stopAt = s.Integer("Checksum", "StopAt", 0);
    position = s.Integer("Checksum", "Position", 0);
    length = s.Integer("Checksum", "Length", 0);
    encoding = ChecksumEncodingFromName(s.Text("Checksum", "Encoding", "NONE"));
}

void CRUXIniFile::ReadTimeTag(int& applyGps2Utc, int& useSystemDate) const
{
    const std::shared_ptr<const Snapshot> held = Take();
    const Snapshot& s = *held;
    applyGps2Utc = s.Integer("Time tag", "ApplyGPS2UTC", 0);
    useSystemDate = s.Integer("Time tag", "UseSystemDate", 1);
}

std::unique_ptr<CGenericItem> CRUXIniFile::ReadItem(int n) const
{
    return ReadItem(*Take(), n);
}

// Goes through the sections the file holds instead of counting up to numberOfItems, so gaps and a
// huge count cost nothing. The items come in ascending number. A limit of 0 or more keeps that
// many of the lowest sections, and a negative one keeps all: with Item 1, Item 3 and Item 9, a
// count of 5 and a limit of 1, only item 1 is read. A section without a usable SystemId still
// takes up a place in the limit.
std::vector<std::unique_ptr<CGenericItem>> CRUXIniFile::ReadItems(int numberOfItems, int limit,
                                                                  ItemsReport* report) const
{
    std::vector<std::unique_ptr<CGenericItem>> items;
    const std::shared_ptr<const Snapshot> held = Take();
    const Snapshot& s = *held;
    std::vector<int> present;
    std::unordered_set<std::string> seen; // section names in lower case, for the repeats
    for (const std::string& section : s.Doc().Sections())
    {
        // The report covers every section of the file, not just the items, because a rewrite
        // concerns them all.
        if (report)
        {
            std::string lower = section;
            for (char& c : lower)
                c = char(std::tolower((unsigned char)c));
            // A section that occurs three times comes here twice with the same text; the search
            // below keeps it to one message.
            if (!seen.insert(lower).second)
            {
                const std::string text = "[" + FromFile(section) + "] a second time: only the first is read";
                if (std::find(report->notHeld.begin(), report->notHeld.end(), text) == report->notHeld.end())
                    report->notHeld.push_back(text);
            }
            else
                // A read takes no more of a value than the callers' buffer
                // holds; the rest would be gone from a rewrite.
                for (const auto& [key, value] : s.Doc().Entries(section))
                    if (value.size() > kValueBuffer - 1)
                        report->notHeld.push_back("[" + FromFile(section) + "] " + FromFile(key) + ": a value of " +
                                                  std::to_string(value.size()) + " characters; only its first " +
                                                  std::to_string(kValueBuffer - 1) + " are read");
        }
        // "Item 1", with six characters, is the shortest name possible. The test also makes sure
        // that digits is not empty, which the look at digits[0] needs.
        if (section.size() < 6 || Rux::compare_no_case(section.substr(0, 5), "Item ") != 0)
            continue;
        const std::string digits = section.substr(5);
        int n = 0;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // "Item 01" is not the section "Item 1" that a read of item 1 finds.
        if (ec == std::errc() && p == digits.data() + digits.size() && digits[0] != '0' && n >= 1 && n <= numberOfItems)
            present.push_back(n);
    }
    // A repeated section enters its number twice, and unique removes only neighbours, so sorting
    // has to come first.
    std::sort(present.begin(), present.end());
    present.erase(std::unique(present.begin(), present.end()), present.end());
    // Set before the limit is applied, so that comparing it with the length of report->read shows
    // how many sections were left out. The lists of the report are only appended to; a caller that
    // uses one again must empty them.
    if (report)
        report->sections = int(present.size());
    if (limit >= 0 && present.size() > std::size_t(limit))
        present.resize(std::size_t(limit));
    for (int n : present)
        if (auto item = ReadItem(s, n))
        {
            if (report)
            {
                const std::string sec = Numbered("Item", n);
                auto unknown = [&](const char* key, const char* noun, const std::string& value, bool known) {
                    if (!known)
                        report->notHeld.push_back("[" + sec + "] " + key + "=" + value + ": no " + noun +
                                                  " of that name is known");
                };
                // The item holds only codes, so the names are fetched again for the message. An
                // unknown field or encoding shows as -1. An unknown mask shows as 0, the same as
                // "NONE", which is why that name is let through on its own. An empty name counts
                // as not given and is not reported.
                const std::string field = s.Text(sec, "Field"), encoding = s.Text(sec, "Encoding"),
                                  mask = s.Text(sec, "Mask");
                unknown("Field", "item type", field, field.empty() || item->field != -1);
                unknown("Encoding", "encoding", encoding, encoding.empty() || item->encoding != -1);
                unknown("Mask", "mask", mask, mask.empty() || mask == "NONE" || item->mask != 0);
                report->read.push_back(n);
            }
            items.push_back(std::move(item));
        }
    return items;
}

// Returns null if SystemId is missing or below 1. Since a missing section reads as nothing but
// defaults, this one test also answers for an item that does not exist.
std::unique_ptr<CGenericItem> CRUXIniFile::ReadItem(const Snapshot& s, int n)
{
    const std::string sec = Numbered("Item", n);
    auto item = std::make_unique<CGenericItem>();
    item->number = n;
    item->systemType = s.Integer(sec, "SystemId", 0);
    if (item->systemType < 1)
        return nullptr;
    item->SetFieldFromName(s.Text(sec, "Field"));
    item->SetEncodingFromName(s.Text(sec, "Encoding"));
    item->SetMaskFromName(s.Text(sec, "Mask"));
    item->position = s.Integer(sec, "Position", 0);
    item->length = s.Integer(sec, "Length", 0);
    item->factor = s.Double(sec, "Factor");
    item->minimumValueFlag = s.Integer(sec, "MinimumValueFlag", 0);
    item->maximumValueFlag = s.Integer(sec, "MaximumValueFlag", 0);
    item->minimumValue = s.Double(sec, "MinimumValue");
    item->maximumValue = s.Double(sec, "MaximumValue");
    // A missing key gives -1, which keeps it apart from a stored slot 0.
    item->slotNumber = s.Integer(sec, "SlotNumber", -1);
    item->obsName = s.Text(sec, "ObsName");
    item->node = s.Text(sec, "Node");
    // Has to follow SetFieldFromName, since the substitute name is taken from the field.
    if (item->obsName.empty())
        item->obsName = CGenericItem::GetFieldName(item->field);
    return item;
}

void CRUXIniFile::ReadEventInfo(int& numberOfClasses, int& numberOfEvents) const
{
    const std::shared_ptr<const Snapshot> held = Take();
    const Snapshot& s = *held;
    numberOfClasses = s.Integer("EventInfo", "NumberOfClasses", 0);
    numberOfEvents = s.Integer("EventInfo", "NumberOfEvents", 0);
}

std::unique_ptr<CGenericEventClass> CRUXIniFile::ReadClass(int n) const
{
    return ReadClass(*Take(), n);
}

// Unlike ReadItem this does not return null: a missing section gives a class with id 0 and empty
// texts. The number n only selects the section; the id comes from the key.
std::unique_ptr<CGenericEventClass> CRUXIniFile::ReadClass(const Snapshot& s, int n)
{
    const std::string sec = Numbered("Class", n);
    auto c = std::make_unique<CGenericEventClass>();
    c->id = s.Integer(sec, "Id", 0);
    c->sequential = s.Integer(sec, "Sequential", 0) != 0;
    c->code = s.Text(sec, "Code");
    c->name = s.Text(sec, "Name");
    c->icon = s.Text(sec, "Icon");
    return c;
}

std::unique_ptr<CGenericEvent> CRUXIniFile::ReadEvent(int n) const
{
    return ReadEvent(*Take(), n);
}

// As with classes, the id comes from the Id key and not from n, and a missing section gives an
// event with id 0.
std::unique_ptr<CGenericEvent> CRUXIniFile::ReadEvent(const Snapshot& s, int n)
{
    const std::string sec = Numbered("Event", n);
    auto e = std::make_unique<CGenericEvent>();
    e->id = s.Integer(sec, "Id", 0);
    e->classId = s.Integer(sec, "Class", 0);
    e->eventCode = s.Text(sec, "EventCode");
    e->abbreviation = s.Text(sec, "Abbreviation");
    e->description = s.Text(sec, "Description");
    e->icon = s.Text(sec, "Icon");
    e->type = s.Integer(sec, "Type", 0);
    e->action = s.Integer(sec, "Action", 0);
    e->sequenceNr = s.Integer(sec, "SequenceNr", 0);
    // No more links than the section has keys, whatever the count says.
    const int count =
        std::min<long long>(s.Integer(sec, "NumberOfLinkedEvents", 0), (long long)s.Doc().Keys(sec).size());
    // Keys count from 1, and a missing or non-positive id is passed over without ending the loop:
    // with a count of 3 and no "LinkedId 2", links 1 and 3 are added. A negative count adds none.
    for (int k = 1; k <= count; ++k)
    {
        const int linked = s.Integer(sec, "LinkedId " + std::to_string(k), 0);
        if (linked > 0)
            e->AddLink(linked);
    }
    return e;
}

// Both lists are emptied before anything can fail, so no definitions of an earlier file stay
// behind. The result is false only for an empty path; a file without class or event sections gives
// true and empty lists.
bool CRUXIniFile::ReadEventDefinitions(CGenericEventClassList& classes, CGenericEventList& events) const
{
    classes.RemoveAllClasses();
    events.RemoveAllEvents();
    if (path_.empty())
        return false;
    int numberOfClasses = 0, numberOfEvents = 0;
    ReadEventInfo(numberOfClasses, numberOfEvents);
    const std::shared_ptr<const Snapshot> held = Take();
    const Snapshot& s = *held;
    const std::vector<std::string> sections = s.Doc().Sections();
    // The lower of the stored count and the highest section number counts: a count of 500 with
    // "Class 12" as the last section gives 12.
    numberOfClasses = std::min(numberOfClasses, LastNumberedSection(sections, "Class"));
    numberOfEvents = std::min(numberOfEvents, LastNumberedSection(sections, "Event"));
    // A missing section in the numbering reads as a default entry, as before;
    // but no more of them than the file has sections, so that one section
    // numbered in the millions cannot make millions of entries.
    const auto maxGaps = static_cast<int>(sections.size());
    // The loop ends after the entry that lifts gaps above maxGaps. Take a file of three sections,
    // EventInfo, "Class 1" and "Class 1000000", with a count of 1000000: numbers 2 to 5 are gaps,
    // the fourth exceeds 3, and the loop ends with five classes.
    int gaps = 0;
    for (int n = 1; n <= numberOfClasses && gaps <= maxGaps; ++n)
    {
        gaps += s.Doc().HasSection(Numbered("Class", n)) ? 0 : 1;
        classes.AddClass(ReadClass(s, n));
    }
    // Events get an allowance of their own, so gaps among the classes do not cut them short.
    gaps = 0;
    for (int n = 1; n <= numberOfEvents && gaps <= maxGaps; ++n)
    {
        gaps += s.Doc().HasSection(Numbered("Event", n)) ? 0 : 1;
        events.AddEvent(ReadEvent(s, n));
    }
    return true;
}

namespace
{

// Writes the keys of one section in one rewrite of the file.
bool WriteKeys(const std::string& path, const std::string& section, const KeyValues& values)
{
    if (path.empty())
        return false;
    // The present content is parsed first so that the other sections and keys survive the rewrite.
    // If one value is refused, the return below comes before the file is written, and none of the
    // values reach it.
    Rux::platform::ProfileDocument doc;
    if (auto bytes = Rux::platform::ReadProfileBytes(path))
        doc.Parse(*bytes);
    for (const auto& [key, value] : values)
        if (!doc.Set(ToFile(section), ToFile(key), AsLineHolds(ToFile(value))))
            return false;
    return Rux::platform::WriteProfileBytes(path, doc.Serialize());
}

} // namespace

// Writes to the file at once, or into the pending document while a rewrite is under way. In a
// rewrite a refused value does not stop the ones after it; its name goes to refused_, and Commit
// then writes nothing at all.
bool CRUXIniFile::WriteSection(const std::string& section, const KeyValues& values)
{
    if (!pending_)
        return WriteKeys(path_, section, values);
    // pending_ does not carry the document's type. BeginRewrite stores a ProfileDocument in it,
    // and the casts here, in RewriteBytes and in Commit rely on that.
    auto* doc = static_cast<Rux::platform::ProfileDocument*>(pending_.get());
    bool all = true;
    // The length is taken in the file's encoding and before quotes are added: 259 bytes pass and
    // 260 are refused, because a read would cut them.
    for (const auto& [key, value] : values)
        if (ToFile(value).size() > kValueBuffer - 1 ||
            !doc->Set(ToFile(section), ToFile(key), AsLineHolds(ToFile(value))))
        {
            refused_.push_back("[" + section + "] " + key);
            all = false;
        }
    return all;
}

// Shows what has been collected so far without ending the rewrite; the text is empty if none is
// under way.
std::string CRUXIniFile::RewriteBytes() const
{
    return pending_ ? static_cast<const Rux::platform::ProfileDocument*>(pending_.get())->Serialize() : std::string();
}

// From here to Commit all sections are collected in memory and the file stays as it is. A second
// call drops what the first has collected, refused names included.
void CRUXIniFile::BeginRewrite()
{
    // The rewrite goes to the writable folder, as every write does; the old
    // content is not copied, since none of it is to survive.
    std::string folder;
    if (!path_.empty() && (!GetFolderPath(kDataFolderMachineInputDefinitions, folder, true, true) || folder.empty()))
    {
        QLog::Log(QLog::Warning, "CRUXIniFile: '%s' is not rewritten: the writable definition folder '%s' is missing",
                  path_.c_str(), folder.c_str());
        // The empty path makes Commit fail with no_such_file_or_directory, so nothing is written
        // in some other place.
        path_.clear();
    }
    else if (!path_.empty() && path_.find(folder) == std::string::npos)
        path_ = folder + IniFileName(path_);
    pending_ = std::make_shared<Rux::platform::ProfileDocument>();
    refused_.clear();
}

// Ends the rewrite whatever the outcome: after a failure the collected values are gone, and the
// caller has to begin again with BeginRewrite. The error argument may be null. Refused values are
// tested before the path, so they decide the error if both are wrong.
bool CRUXIniFile::Commit(std::error_code* error)
{
    if (!pending_)
    {
        if (error)
            *error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // This second owner keeps the document alive after pending_ is released.
    auto doc = std::static_pointer_cast<Rux::platform::ProfileDocument>(pending_);
    pending_.reset();
    if (!refused_.empty())
    {
        // A file without the values it could not take is not the definition.
        if (error)
            *error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    if (path_.empty())
    {
        if (error)
            *error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    return Rux::platform::WriteProfileBytes(path_, doc->Serialize(), error);
}

// Lets a direct write change a copy instead of a file outside the writable folder. The whole file
// is copied, not just the section about to be written, because later reads use the new path_ too.
void CRUXIniFile::EnsureWritableCopy()
{
    // In a rewrite BeginRewrite has already chosen the path, and the old content is not wanted.
    if (pending_)
        return;
    std::string folder;
    const bool writable = GetFolderPath(kDataFolderMachineInputDefinitions, folder, true, true) && !folder.empty();
    if (writable && path_.find(folder) != std::string::npos)
        return;
    const std::optional<std::string> bytes = Rux::platform::ReadProfileBytes(path_);
    // With nothing to copy path_ stays, and the write that follows starts from an empty document.
    if (!bytes)
        return;
    if (!writable)
    {
        // No copy can be made, and the file itself may be the installation's.
        QLog::Log(QLog::Warning, "CRUXIniFile: '%s' is not written: the writable definition folder '%s' is missing",
                  path_.c_str(), folder.c_str());
        // WriteKeys refuses an empty path, so the write that follows fails instead of reaching the
        // original file.
        path_.clear();
        return;
    }
    const std::string copy = folder + IniFileName(path_);
    if (Rux::platform::WriteProfileBytes(copy, *bytes))
        path_ = copy;
}

// Revision is written as kCurrentRevision, whatever the file held before. The result of the write
// is not passed on; in a rewrite a refused value shows up when Commit fails.
void CRUXIniFile::WriteGeneral(const std::string& version, const std::string& description, const std::string& name,
                               const std::string& type, const std::string& executable, const std::string& slots,
                               const std::string& endpoint)
{
    EnsureWritableCopy();
    WriteSection("General", {{"Revision", Int(kCurrentRevision)},
                             {"Version", version},
                             {"Description", description},
                             {"Name", name},
                             {"Type", type},
                             {"Executable", executable},
                             {"Slots", slots},
                             {"Endpoint", endpoint}});
}

// numberOfItems has to reach the highest item number, not merely say how many there are, since
// ReadItems leaves out sections above it: items 1, 2 and 7 need a 7.
void CRUXIniFile::WriteStringSection(const std::string& startChars, int terminationChar, int separationChar,
                                     int minLengthFlag, int maxLengthFlag, int minLength, int maxLength,
                                     int numberOfItems)
{
    EnsureWritableCopy();
    WriteSection("String", {{"StartChars", startChars},
                            {"TerminationChar", Int(terminationChar)},
                            {"SeparationChar", Int(separationChar)},
                            {"MinimumLengthFlag", Int(minLengthFlag)},
                            {"MaximumLengthFlag", Int(maxLengthFlag)},
                            {"MinimumLength", Int(minLength)},
                            {"MaximumLength", Int(maxLength)},
                            {"NumberOfItems", Int(numberOfItems)}});
}

// Method and encoding go out as names. A method outside 2..4 is written as "NMEA" and so comes
// back as 1.
void CRUXIniFile::WriteChecksum(int enable, int method, int startAt, int stopAt, int position, int length, int encoding)
{
    EnsureWritableCopy();
    WriteSection("Checksum", {{"Enable", Int(enable)},
                              {"Method", ChecksumMethodName(method)},
                              {"StartAt", Int(startAt)},
                              {"StopAt", Int(stopAt)},
                              {"Position", Int(position)},
                              {"Length", Int(length)},
                              {"Encoding", ChecksumEncodingName(encoding)}});
}

void CRUXIniFile::WriteTimeTag(int applyGps2Utc, int useSystemDate)
{
    EnsureWritableCopy();
    WriteSection("Time tag", {{"ApplyGPS2UTC", Int(applyGps2Utc)}, {"UseSystemDate", Int(useSystemDate)}});
}

// The item's number chooses the section, so two items with the same number would overwrite each
// other; numbers have to be unique before a list is written.
void CRUXIniFile::WriteItem(const CGenericItem& item)
{
    EnsureWritableCopy();
    WriteSection(Numbered("Item", item.number), {{"SystemId", Int(item.systemType)},
                                                 {"Field", CGenericItem::GetFieldName(item.field)},
                                                 {"Encoding", CGenericItem::GetEncodingName(item.encoding)},
                                                 {"Mask", CGenericItem::GetMaskName(item.mask)},
                                                 {"Position", Int(item.position)},
                                                 {"Length", Int(item.length)},
                                                 {"Factor", FormatDouble(item.factor)},
                                                 {"MinimumValueFlag", Int(item.minimumValueFlag)},
                                                 {"MaximumValueFlag", Int(item.maximumValueFlag)},
                                                 {"MinimumValue", FormatDouble(item.minimumValue)},
                                                 {"MaximumValue", FormatDouble(item.maximumValue)},
                                                 {"SlotNumber", Int(item.slotNumber)},
                                                 {"ObsName", item.obsName},
                                                 {"Node", item.node}});
}

// Both counts act as the highest section number read: classes written with the ids 1, 2 and 5 need
// a count of 5, or the last one is not loaded.
void CRUXIniFile::WriteEventInfo(int numberOfClasses, int numberOfEvents)
{
    EnsureWritableCopy();
    WriteSection("EventInfo", {{"NumberOfClasses", Int(numberOfClasses)}, {"NumberOfEvents", Int(numberOfEvents)}});
}

// The section is numbered by the id, and ReadEventDefinitions starts at 1, so a class with the id
// 0 would be written but not read back.
void CRUXIniFile::WriteClass(const CGenericEventClass& c)
{
    EnsureWritableCopy();
    WriteSection(Numbered("Class", c.id), {{"Id", Int(c.id)},
                                           {"Sequential", c.sequential ? "1" : "0"},
                                           {"Code", c.code},
                                           {"Name", c.name},
                                           {"Icon", c.icon}});
}

void CRUXIniFile::WriteEvent(const CGenericEvent& e)
{
    EnsureWritableCopy();
    KeyValues values = {{"Id", Int(e.id)},
                        {"Class", Int(e.classId)},
                        {"EventCode", e.eventCode},
                        {"Abbreviation", e.abbreviation},
                        {"Description", e.description},
                        {"Icon", e.icon},
                        {"Type", Int(e.type)},
                        {"Action", Int(e.action)},
                        {"SequenceNr", Int(e.sequenceNr)},
                        {"NumberOfLinkedEvents", Int(int(e.linkedIds.size()))}};
    // The list counts from 0 and the keys from 1, as ReadEvent expects. When a direct write
    // shortens the list, higher LinkedId keys may stay in the file; the count written above keeps
    // ReadEvent from reaching them.
    for (std::size_t k = 0; k < e.linkedIds.size(); ++k)
        values.emplace_back("LinkedId " + std::to_string(k + 1), Int(e.linkedIds[k]));
    WriteSection(Numbered("Event", e.id), values);
}

// Once the copy is made path_ names it, so the removal takes the copy and not the installed file,
// which a later search can find again.
void CRUXIniFile::Clear()
{
    EnsureWritableCopy();
    if (!path_.empty())
        std::remove(path_.c_str());
}

// The result tells whether the text is non-empty, not whether the key exists: a default that is
// used gives true, and a key with an empty value gives false.
bool CRUXIniFile::GetText(const std::string& section, const std::string& key, std::string& value,
                          const std::string& defaultValue) const
{
    value = Take()->Text(section, key, defaultValue);
    return !value.empty();
}

// The default is a text and is parsed just like a stored value. value is set in any case, also
// when the result is false.
bool CRUXIniFile::GetInt(const std::string& section, const std::string& key, int& value,
                         const std::string& defaultValue) const
{
    std::string text;
    const bool copied = GetText(section, key, text, defaultValue);
    value = DriversIO::ParseLeadingInt(text);
    return copied;
}

bool CRUXIniFile::GetAbsInt(const std::string& section, const std::string& key, int& value,
                            const std::string& defaultValue) const
{
    const bool copied = GetInt(section, key, value, defaultValue);
    // The same guard as for the revision: abs of INT_MIN would overflow.
    value = std::abs(std::max(value, -INT_MAX));
    return copied;
}

bool CRUXIniFile::GetFloat(const std::string& section, const std::string& key, float& value,
                           const std::string& defaultValue) const
{
    double d = 0;
    const bool copied = GetDouble(section, key, d, defaultValue);
    value = float(d);
    return copied;
}

bool CRUXIniFile::GetDouble(const std::string& section, const std::string& key, double& value,
                            const std::string& defaultValue) const
{
    std::string text;
    const bool copied = GetText(section, key, text, defaultValue);
    value = ParseDouble(text);
    return copied;
}

// Outside a rewrite each call reads and writes the whole file again; within one it only adds to
// the pending document.
bool CRUXIniFile::PutText(const std::string& section, const std::string& key, const std::string& value)
{
    EnsureWritableCopy();
    return WriteSection(section, {{key, value}});
}

bool CRUXIniFile::PutInt(const std::string& section, const std::string& key, int value)
{
    return PutText(section, key, Int(value));
}

bool CRUXIniFile::PutFloat(const std::string& section, const std::string& key, float value)
{
    return PutText(section, key, FormatDouble(double(value)));
}

bool CRUXIniFile::PutDouble(const std::string& section, const std::string& key, double value)
{
    return PutText(section, key, FormatDouble(value));
}

// The comparison is exact, so "crc16" is as unknown as "NONE", and both give 1, the code that
// ChecksumMethodName writes as "NMEA".
int CRUXIniFile::ChecksumMethodFromName(const std::string& name)
{
    if (name == "Modulo")
        return 2;
    if (name == "CRC16")
        return 3;
    if (name == "CRC32")
        return 4;
    return 1;
}

// The inverse of ChecksumMethodFromName for 1 to 4. The names here and there must be changed
// together, or a written file would read back as method 1.
std::string CRUXIniFile::ChecksumMethodName(int method)
{
    switch (method)
    {
    case 2: return "Modulo";
    case 3: return "CRC16";
    case 4: return "CRC32";
    default: return "NMEA";
    }
}

// Everything but the exact word "Decimal" counts as hexadecimal, an empty name included.
int CRUXIniFile::ChecksumEncodingFromName(const std::string& name)
{
    return name == "Decimal" ? 2 : 1;
}

std::string CRUXIniFile::ChecksumEncodingName(int encoding)
{
    return encoding == 2 ? "Decimal" : "Hexadecimal";
}

// Finds the first character that would not survive the way into the file and back, by converting
// each one in both directions; an empty result means that the text can be stored. For "5 Ω" it
// gives "Ω", which code page 1252 does not have.
std::string CRUXIniFile::FirstCharacterNotHeld(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how long the UTF-8 sequence is: 0xC3, the first byte of "é", lies in
        // 0xC0..0xDF and gives 2. A stray byte in 0x80..0xBF is taken on its own, so the loop
        // moves on even through broken text.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string character = text.substr(i, length);
        i += length;
        if (length == 1 && lead < 0x80)
            continue;
        std::string bytes;
        try
        {
            bytes = Rux::utf8_to_cp1252(character);
        }
        catch (const std::exception&)
        {
            return character; // not UTF-8
        }
        // Comparing the way back also catches a conversion that puts a substitute in place of the
        // character instead of failing.
        if (bytes.empty() || FromFile(bytes) != character)
            return character;
    }
    return {};
}

// Takes the number at the start and ignores what follows, so "12.5 m" gives 12.5; text without a
// number gives 0.0. The decimal sign is a point whatever the locale, so "1,5" gives 1.
double CRUXIniFile::ParseDouble(const std::string& text)
{
    std::size_t i = text.find_first_not_of(" \t\r\n\v\f");
    if (i == std::string::npos)
        return 0.0;
    bool negative = false;
    // from_chars does not accept a plus sign, so the sign is taken off here and applied at the
    // end.
    if (text[i] == '+' || text[i] == '-')
    {
        negative = text[i] == '-';
        ++i;
    }
    // Without this test "+-5" would pass, since from_chars reads a minus by itself.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return 0.0;
    double v = 0.0;
    auto [p, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range)
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc() || p == text.data() + i)
        return 0.0;
    return negative ? -v : v;
}

// Writes fixed notation with six decimals and a point in every locale, the form ParseDouble reads:
// 1.5 becomes "1.500000". Finer digits are lost, so 0.0000004 is written as zero.
std::string CRUXIniFile::FormatDouble(double value)
{
    // The longest finite value needs a sign, 309 digits, a point and six decimals, 317 characters
    // in all.
    char buf[400];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    if (ec != std::errc())
        return "0.000000";
    return std::string(buf, p);
}
