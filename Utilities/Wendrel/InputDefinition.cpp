/*
 * Reads an input driver definition from its INI file, keeps it in memory with its items, and
 * writes it back as a complete rewrite. Loading fills a definition and notes which items came from
 * which sections. The bytes of a rewrite are made by one helper, on a clone when they are only
 * wanted for comparison and on the definition itself when saving. From those bytes the code tells
 * whether a file already holds the user's choices and describes, line by line, what a rewrite
 * would change. The file name comes from the description, so naming, the preview of what finishing
 * does, and saving share the same functions.
 */
#include "Utilities/Wendrel/InputDefinition.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "libraries/core/QLog.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/util/DataFolders.h"
#include "platform/win32/KnownFolders.h"
#include "platform/mfc/Encoding.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/PrivateProfile.h"

namespace fs = std::filesystem;

// The form is "identifier;namespace", for example "Depth;2". Format adds a third part when there
// is a name: "Depth;2;Water".
std::string OpcNodeRef::GetKey() const
{
    return identifier + ";" + std::to_string(namespaceIndex);
}

std::string OpcNodeRef::Format() const
{
    return name.empty() ? GetKey() : GetKey() + ";" + name;
}

// Splits at each separator and takes the first three parts as identifier, namespace and name;
// further parts are dropped. With fewer than two parts the identifier and name are cleared, while
// the namespace members keep their values.
void OpcNodeRef::Parse(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    if (parts.size() < 2)
    {
        identifier.clear();
        name.clear();
        return;
    }
    identifier = parts[0];
    SetNamespace(parts[1]);
    name = parts.size() > 2 ? parts[2] : std::string();
}

// Empty text leaves both members unchanged. Text without a leading number, or with one outside the
// range of int, sets both to 0. Parsing stops at the first character that is no digit, so "3x"
// gives namespace 3 and type 1.
void OpcNodeRef::SetNamespace(const std::string& text)
{
    if (text.empty())
        return;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE || v > INT_MAX || v < INT_MIN)
    {
        namespaceIndex = 0;
        identifierType = 0;
        return;
    }
    namespaceIndex = int(v);
    identifierType = 1;
}

CInputDefinition::CInputDefinition() : items(std::make_unique<CGenericItemList>())
{}
// The destructor and the moves are defined here, where CGenericItemList is a complete type that
// can be deleted. Moving hands over the list itself, so the item pointers kept in pageDefaults,
// fromFile and chosen stay valid in the target.
CInputDefinition::~CInputDefinition() = default;
CInputDefinition::CInputDefinition(CInputDefinition&&) noexcept = default;
CInputDefinition& CInputDefinition::operator=(CInputDefinition&&) noexcept = default;

// Appends to systemIds without clearing it and returns the total count. For "4,,7" the ids are 4,
// 0 and 7, since a token without a number reads as 0; a trailing comma adds nothing. Values beyond
// the range of int are held at its limits.
int CInputDefinition::ParseSystemList(const std::string& text)
{
    std::string rest = text;
    while (!rest.empty())
    {
        const std::size_t comma = rest.find(',');
        std::string token = comma == std::string::npos ? rest : rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        const long long v = std::strtoll(token.c_str(), nullptr, 10);
        systemIds.push_back(v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v));
    }
    return int(systemIds.size());
}

// Returns 1 when the revision is current, 2 when the file is newer than the editor and 0 when the
// definition was upgraded. The upgrade happens in memory alone, and a second call then returns 1.
int CInputDefinition::CheckRevision()
{
    if (revision == kCurrentRevision)
        return 1;
    if (revision > kCurrentRevision)
    {
        AfxMessageBox("The I/O Driver Editor is older than the driver configuration file revision.\n"
                      "Unable to continue.",
                      MB_OK);
        return 2;
    }
    AfxMessageBox("Driver configuration file will be updated when the Wizard is finished. The original file will "
                  "be backed up.",
                  MB_OK);
    // In revisions 0 and 1 the items take the system of the definition. That is unambiguous only
    // with a single system, so with several the items are left as read.
    if (systemIds.size() == 1 && (revision == 0 || revision == 1))
        for (std::size_t i = 0; i < items->GetCount(); ++i)
            items->GetAt(i)->systemType = systemIds.front();
    revision = kCurrentRevision;
    return 0;
}

std::string CInputDefinition::GetSystemIdList() const
{
    std::string text;
    for (std::size_t i = 0; i < systemIds.size(); ++i)
        text += (i ? "," : "") + std::to_string(systemIds[i]);
    return text;
}

// Numbers the slot fields of each multi-observation system from 0, in item order, and returns the
// counts in the order of systemIds. With systems 4 and 7, where 4 has three such items and 7 none,
// the items get 0, 1 and 2 and the result is "3,-1".
std::string CInputDefinition::AssignSlotNumbers()
{
    std::map<int, int> counters;
    for (std::size_t i = 0; i < items->GetCount(); ++i)
    {
        CGenericItem* item = items->GetAt(i);
        if (CGenericItem::IsMultiObservationSystem(item->systemType) && CGenericItem::IsSlotField(item->field))
            item->slotNumber = counters[item->systemType]++;
        else
            item->slotNumber = -1;
    }
    // This follows the loop, which sets the slot number of every item and would overwrite the
    // copied ones.
    items->CopyPairSlots();
    std::string text;
    for (std::size_t i = 0; i < systemIds.size(); ++i)
    {
        auto it = counters.find(systemIds[i]);
        const int count = it == counters.end() || it->second == 0 ? -1 : it->second;
        text += (i ? "," : "") + std::to_string(count);
    }
    return text;
}

// Makes a deep copy. Plain members are copied one by one, so a new member has to be added here
// too, or the bytes made from a clone would show its default instead of its value.
CInputDefinition CInputDefinition::Clone() const
{
    CInputDefinition c;
    c.revision = revision;
    c.name = name;
    c.separated = separated;
    c.systemIds = systemIds;
    c.nodes = nodes;
    c.version = version;
    c.description = description;
    c.executable = executable;
    c.endpoint = endpoint;
    c.startChars = startChars;
    c.terminationChar = terminationChar;
    c.separationChar = separationChar;
    c.minimumLengthFlag = minimumLengthFlag;
    c.maximumLengthFlag = maximumLengthFlag;
    c.minimumLength = minimumLength;
    c.maximumLength = maximumLength;
    c.checksumEnable = checksumEnable;
    c.checksumMethod = checksumMethod;
    c.checksumStartAt = checksumStartAt;
    c.checksumStopAt = checksumStopAt;
    c.checksumPosition = checksumPosition;
    c.checksumLength = checksumLength;
    c.checksumEncoding = checksumEncoding;
    c.applyGps2Utc = applyGps2Utc;
    c.useSystemDate = useSystemDate;
    // Pairs, page defaults, file origin and choices refer to items by address. This map leads from
    // an original item to its copy, so that the clone refers to its own items.
    std::map<const CGenericItem*, CGenericItem*> copies;
    for (std::size_t i = 0; i < items->GetCount(); ++i)
    {
        auto copy = items->GetAt(i)->Clone();
        copies[items->GetAt(i)] = copy.get();
        c.items->AddItem(std::move(copy));
    }
    for (const auto& [first, second] : items->GetPairs())
        c.items->AddPair(copies.at(first), copies.at(second));
    // Entries for items no longer in the list are left out here and in the two loops below. A
    // choice without an item belongs to a section of the definition as a whole and is kept with a
    // null pointer.
    for (const auto& [item, made] : pageDefaults)
        if (copies.count(item))
            c.pageDefaults.emplace_back(copies.at(item), made);
    for (const CGenericItem* item : fromFile)
        if (copies.count(item))
            c.fromFile.insert(copies.at(item));
    for (const sChosenKey& choice : chosen)
        if (!choice.item || copies.count(choice.item))
            c.chosen.push_back({choice.item ? copies.at(choice.item) : nullptr, choice.section, choice.key});
    return c;
}

namespace
{
// The rewrite of a definition that SaveInputDefinition makes: items
// renumbered, slots assigned, the name its description gives.
sInputDefinitionBytes Rewrite(CInputDefinition& d)
{
    // The order matters: items are renumbered and slots assigned before anything is written,
    // because WriteGeneral needs the slot counts and WriteItem the final numbers. The definition
    // passed in is changed by this, so callers that only want the bytes pass a clone.
    d.name = DefinitionFileName(d.description);
    d.items->Renumber();
    const std::string type = d.GetSystemIdList();
    const std::string slotCounts = d.AssignSlotNumbers();
    CRUXIniFile ini;
    ini.BeginRewrite();
    ini.WriteGeneral(d.version, d.description, d.name, type, d.executable, slotCounts, d.endpoint);
    ini.WriteStringSection(d.startChars, d.terminationChar, d.separationChar, d.minimumLengthFlag, d.maximumLengthFlag,
                           d.minimumLength, d.maximumLength, int(d.items->GetCount()));
    ini.WriteChecksum(d.checksumEnable, d.checksumMethod, d.checksumStartAt, d.checksumStopAt, d.checksumPosition,
                      d.checksumLength, d.checksumEncoding);
    ini.WriteTimeTag(d.applyGps2Utc, d.useSystemDate);
    for (std::size_t i = 0; i < d.items->GetCount(); ++i)
        ini.WriteItem(*d.items->GetAt(i));
    return {ini.RewriteBytes(), ini.Refused()};
}

// Compares the values of two items and leaves out the number and slot number, which Renumber and
// AssignSlotNumbers change without an edit. A new editable value has to be compared here as well;
// otherwise a default changed in that value alone would count as untouched and be left out by
// UserDefinitionBytes.
bool SameAsMade(const CGenericItem& a, const CGenericItem& b)
{
    return a.systemType == b.systemType && a.field == b.field && a.encoding == b.encoding && a.mask == b.mask &&
           a.position == b.position && a.length == b.length && a.factor == b.factor &&
           a.minimumValueFlag == b.minimumValueFlag && a.maximumValueFlag == b.maximumValueFlag &&
           a.minimumValue == b.minimumValue && a.maximumValue == b.maximumValue && a.obsName == b.obsName &&
           a.node == b.node;
}
} // namespace

// Gives the bytes of a rewrite without changing the definition, since the renumbering is done on a
// clone.
sInputDefinitionBytes InputDefinitionBytes(const CInputDefinition& definition)
{
    CInputDefinition copy = definition.Clone();
    return Rewrite(copy);
}

namespace
{
// An item the items page added that is still as it made it: no item of the user's.
bool UntouchedDefault(const CInputDefinition& d, const CGenericItem* item)
{
    return std::any_of(d.pageDefaults.begin(), d.pageDefaults.end(), [&](const auto& made) {
        // An item that has been paired counts as the user's even if its values are unchanged.
        return made.first == item && SameAsMade(*item, made.second) && !d.items->IsPaired(item);
    });
}
} // namespace

// Gives the rewrite without the defaults the user has not touched. This works on a clone because
// Clone carries pageDefaults over to the copied items, so the test below finds them there.
sInputDefinitionBytes UserDefinitionBytes(const CInputDefinition& definition)
{
    CInputDefinition copy = definition.Clone();
    // The numbers are collected first and the items removed afterwards, so that removal does not
    // shift the list under the index loop.
    std::vector<int> untouched;
    for (std::size_t i = 0; i < copy.items->GetCount(); ++i)
        if (UntouchedDefault(copy, copy.items->GetAt(i)))
            untouched.push_back(copy.items->GetAt(i)->number);
    for (int number : untouched)
        copy.items->RemoveItem(number);
    return Rewrite(copy);
}

// Checks whether the file already has the value a rewrite would give for every key the user chose.
// Keys the user did not choose may differ. A key absent from both counts as equal, and with no
// choices the answer is true without a comparison.
bool FileHoldsTheChoices(const CInputDefinition& d, const std::string& fileBytes, const std::vector<int>& readSections)
{
    if (d.chosen.empty())
        return true;
    const Rux::platform::ProfileDocument file(fileBytes), rewrite(UserDefinitionBytes(d).bytes);
    // The items as the save writes them, in order: the k-th was read from
    // the section readSections[k] when the definition is the one read.
    std::vector<const CGenericItem*> written;
    // The same items are left out as in UserDefinitionBytes; otherwise k would not match the
    // section numbers of the rewrite.
    for (std::size_t i = 0; i < d.items->GetCount(); ++i)
        if (!UntouchedDefault(d, d.items->GetAt(i)))
            written.push_back(d.items->GetAt(i));
    for (const CInputDefinition::sChosenKey& choice : d.chosen)
    {
        std::string fileSection = choice.section, rewriteSection = choice.section;
        if (choice.item)
        {
            // With sections 1 and 3 read, a choice on the second item is looked up in [Item 3] of
            // the file and in [Item 2] of the rewrite. An item that was removed, added since or
            // has no section in the file cannot be held by it, so the answer is false.
            const auto at = std::find(written.begin(), written.end(), choice.item);
            const auto k = std::size_t(at - written.begin());
            if (at == written.end() || k >= readSections.size() || !d.IsFromFile(choice.item))
                return false;
            fileSection = "Item " + std::to_string(readSections[k]);
            rewriteSection = "Item " + std::to_string(k + 1);
        }
        if (file.Get(fileSection, choice.key) != rewrite.Get(rewriteSection, choice.key))
            return false;
    }
    return true;
}

namespace
{
using Rux::platform::ProfileDocument;

std::string Lower(std::string text)
{
    // The cast is needed because tolower is undefined for negative values, which a plain char
    // above 127 can have.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A value of the file as a message shows it: UTF-8, with the characters a
// message cannot show as they are spelt out.
std::string Shown(const std::string& bytes)
{
    std::string text;
    for (char c : bytes)
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\0')
            text += "\\0";
        else
            text += c;
    try
    {
        // If the conversion throws, the bytes are shown as they are, so a message can still be
        // made.
        return Rux::cp1252_to_utf8(text);
    }
    catch (const std::exception&)
    {
        return text;
    }
}

// Why a value read is written otherwise.
std::string WhyNotKept(const std::string& key, const std::string& read, const std::string& written)
{
    // The cases are tested from the most specific to the general one. An overlong value with a NUL
    // character in it is explained by the NUL. The key is expected in lower case, as the caller
    // passes it.
    if (read.find('\0') != std::string::npos)
        return "it holds a NUL character, which other readers take as the end of the value; a rewrite would write "
               "\"" +
               Shown(written) + "\"";
    if (read.size() > kLongestValue)
        return "a value of " + std::to_string(read.size()) + " characters; only its first " +
               std::to_string(kLongestValue) + " are read";
    if (written.empty() && (key == "field" || key == "encoding" || key == "mask"))
        return "no " + std::string(key == "field" ? "item type" : key) + " of that name is known; written empty";
    return "written as \"" + Shown(written) + "\"";
}
} // namespace

// Lists in plain text what a rewrite would change in the file. Both texts are parsed, and the file
// is walked line by line while looking up the matching section and key in the rewrite.
// readSections tells which item sections gave items, in the order the rewrite numbers them. The
// result is empty when the texts are equal or when the rewrite only adds keys.
std::vector<std::string> DescribeRewrite(const std::string& original, const std::string& rewritten,
                                         const std::vector<int>& readSections)
{
    std::vector<std::string> said;
    if (original == rewritten)
        return said;
    const ProfileDocument from(original), to(rewritten);
    if (original.compare(0, 3, "\xEF\xBB\xBF") == 0)
        said.push_back("the file begins with a UTF-8 byte-order mark: its texts are read as Windows-1252 text, "
                       "and a rewrite writes no mark");
    // The section of the rewrite that each section of the file becomes.
    std::map<std::string, std::string> becomes;
    // With sections 1 and 3 read, "item 1" leads to "Item 1" and "item 3" to "Item 2". The keys
    // are in lower case because section names are matched without regard to case.
    for (std::size_t k = 0; k < readSections.size(); ++k)
        becomes[Lower("Item " + std::to_string(readSections[k]))] = "Item " + std::to_string(k + 1);
    // A last line without its line end: the file may be one that a writer
    // stopped in (every writer ends its lines), and what it misses reads as defaults.
    if (!from.Lines().empty() && from.Lines().back().end.empty())
    {
        const auto& all = from.Lines();
        std::size_t header = all.size();
        // Walks back to the last section header. Afterwards header is the index of the line after
        // it, so the header itself is at header - 1, and 0 means that the file has no section.
        while (header > 0 && all[header - 1].kind != ProfileDocument::Kind::Section)
            --header;
        const std::string last = "\"" + Shown(all.back().text) + "\" without a line end";
        if (header == 0)
            said.push_back("line " + std::to_string(all.size()) + " " + last + ": the file ends there");
        else
        {
            const std::string name = all[header - 1].name;
            const auto it = becomes.find(Lower(name));
            const std::string into = it != becomes.end() ? it->second : name;
            std::set<std::string> held;
            for (std::size_t i = header; i < all.size(); ++i)
                if (all[i].kind == ProfileDocument::Kind::Key)
                    held.insert(Lower(all[i].name));
            std::string missing;
            // The rewrite has a full set of keys for the section, so those the file does not hold
            // are the ones that were read as defaults.
            for (const std::string& key : to.Keys(into))
                if (!held.count(Lower(key)))
                    missing += (missing.empty() ? "" : ", ") + key;
            said.push_back(
                "[" + Shown(name) + "]: the file ends inside it, in the line " + last +
                " (did a writer stop while writing it?)" +
                (missing.empty() ? std::string() : "; the keys it does not hold read as their defaults: " + missing));
        }
    }
    std::set<std::string> sectionsSeen, keysSeen;
    std::string section, target; // the file's section and the rewrite's
    bool skip = false;           // a section the rewrite does not hold, or a repeat
    bool layoutNamed = false;
    std::size_t cursor = 0; // the rewrite's line the file's next kept line is looked for from
    const auto& lines = to.Lines();
    // Reports the first line with a different layout and ignores later ones. A file with plain
    // line feeds would otherwise give a message for nearly every line.
    auto layout = [&](std::size_t number, const ProfileDocument::Line& line) {
        if (layoutNamed)
            return;
        layoutNamed = true;
        const char* alone = line.end == "\n" ? "a line feed" : line.end == "\r" ? "a carriage return" : nullptr;
        said.push_back("line " + std::to_string(number) + " \"" + Shown(line.text) + "\": " +
                       (alone ? "its lines end in " + std::string(alone) + " alone; a rewrite ends them in CR LF"
                              : std::string("a rewrite does not write it as it stands (its blanks, quotes, letter "
                                            "case, place or line end)")));
    };
    // A line of the file the rewrite writes as it stands, found from where the
    // last such line was: else the layout is named.
    auto keptAsItStands = [&](std::size_t number, const ProfileDocument::Line& line) {
        // The search goes forward only, so order counts. If the file has B before A and the
        // rewrite A before B, B is found and moves the cursor past it; A is then not found and the
        // layout is reported. A miss leaves the cursor where it was.
        std::size_t at = cursor;
        while (at < lines.size() && !(lines[at].text == line.text && lines[at].end == line.end))
            ++at;
        if (at == lines.size())
            layout(number, line);
        else
            cursor = at + 1;
    };
    for (std::size_t i = 0; i < from.Lines().size(); ++i)
    {
        const ProfileDocument::Line& line = from.Lines()[i];
        const std::size_t number = i + 1;
        switch (line.kind)
        {
        case ProfileDocument::Kind::Section: {
            section = line.name;
            const std::string lower = Lower(section);
            skip = false;
            if (!sectionsSeen.insert(lower).second)
            {
                said.push_back("[" + Shown(section) + "] a second time: only the first is read");
                skip = true;
                break;
            }
            // Repeated keys are counted within one section, so the set starts empty for each.
            keysSeen.clear();
            auto it = becomes.find(lower);
            target = it != becomes.end() ? it->second : section;
            // Such a section must not be matched by its own name. With sections 1 and 3 read, the
            // rewrite has an [Item 2] that came from [Item 3]; comparing the file's unread [Item
            // 2] with it would mix two items.
            if (it == becomes.end() && lower.rfind("item ", 0) == 0)
                target = ""; // an item section that gave no item
            if (target.empty() || !to.HasSection(target))
            {
                said.push_back("[" + Shown(section) + "]: " +
                               (lower.rfind("item ", 0) == 0
                                    ? std::string("not read as an item (beyond NumberOfItems, without a system, or "
                                                  "not named [Item n] for n = 1, 2, ...); a rewrite leaves it out")
                                    : std::string("a section the editor does not know; a rewrite leaves it out")));
                skip = true;
                break;
            }
            // A renumbered section is reported here and its header is not looked for, since the
            // rewrite has it under another number. Its keys are still compared with those of the
            // new section.
            if (Lower(target) != lower)
                said.push_back("[" + Shown(section) + "]: written as [" + target + "]");
            else
            {
                keptAsItStands(number, line);
            }
            break;
        }
        case ProfileDocument::Kind::Key: {
            // The section as a whole has been reported already, so its lines get no messages of
            // their own.
            if (skip)
                break;
            const std::string where = section.empty() ? std::string() : "[" + Shown(section) + "] ";
            if (section.empty())
            {
                said.push_back("line " + std::to_string(number) + " \"" + Shown(line.text) +
                               "\": before the first section; a rewrite leaves it out");
                break;
            }
            if (!keysSeen.insert(Lower(line.name)).second)
            {
                said.push_back(where + Shown(line.name) + "=" + Shown(line.value) +
                               ": the key a second time; only the first is read, and a rewrite leaves this out");
                break;
            }
            // The optional tells a key the rewrite lacks from one that it writes with an empty
            // value; the two get different messages.
            const std::optional<std::string> written = to.Get(target, line.name);
            if (!written)
            {
                said.push_back(where + Shown(line.name) + "=" + Shown(line.value) +
                               ": a key the editor does not know; a rewrite leaves it out");
                break;
            }
            if (*written != line.value)
            {
                said.push_back(where + Shown(line.name) + "=" + Shown(line.value) + ": " +
                               WhyNotKept(Lower(line.name), line.value, *written));
                break;
            }
            // The value is the same, but the line can still differ in blanks, quotes, letter case,
            // place or line end.
            keptAsItStands(number, line);
            break;
        }
        case ProfileDocument::Kind::Other: {
            if (skip)
                break;
            const std::string text = line.text;
            if (text.find_first_not_of(" \t") == std::string::npos)
            {
                layout(number, line); // a blank line: the rewrite has none
                break;
            }
            const bool comment = text[text.find_first_not_of(" \t")] == ';';
            said.push_back((section.empty() ? "line " + std::to_string(number) : "[" + Shown(section) + "]") + " \"" +
                           Shown(text) + "\": " + (comment ? "a comment line" : "a line that is no key") +
                           "; a rewrite leaves it out");
            break;
        }
        }
    }
    // Every line of the file found as it stands: the rewrite only adds the
    // keys the file does not hold, with their defaults.
    return said;
}

// Reads into a local definition and moves it into the caller's at the end, so an exception on the
// way leaves the caller's untouched. The revision is stored but not judged; that is left to
// CheckRevision. An empty path gives a definition without items. If read is given, it receives the
// section numbers that FileHoldsTheChoices and DescribeRewrite need.
void LoadInputDefinition(const std::string& path, CInputDefinition& definition, sInputDefinitionRead* read)
{
    CInputDefinition d;
    CRUXIniFile ini(path, false);
    ini.Hold(); // one read of the file for all its sections
    CRUXIniFile::General g;
    ini.ReadGeneral(g);
    d.revision = g.revision;
    d.version = g.version;
    d.description = g.description;
    d.executable = g.executable;
    d.name = g.name;
    d.endpoint = g.endpoint;
    d.ParseSystemList(g.type);
    int numberOfItems = 0;
    // This has to come before the items, since it also gives the number of items to read.
    ini.ReadStringSection(d.startChars, d.terminationChar, d.separationChar, d.minimumLengthFlag, d.maximumLengthFlag,
                          d.minimumLength, d.maximumLength, numberOfItems);
    // Separated input is not stored as such but follows from the separation character: a negative
    // value means there is none.
    d.separated = d.separationChar >= 0;
    ini.ReadChecksum(d.checksumEnable, d.checksumMethod, d.checksumStartAt, d.checksumStopAt, d.checksumPosition,
                     d.checksumLength, d.checksumEncoding);
    ini.ReadTimeTag(d.applyGps2Utc, d.useSystemDate);
    CRUXIniFile::ItemsReport report;
    if (!path.empty())
        for (auto& item : ini.ReadItems(numberOfItems, CInputDefinition::kMaxItems, &report))
        {
            // The address is noted before the move, after which item is null.
            d.fromFile.insert(item.get());
            d.items->AddItem(std::move(item));
        }
    // Pairing waits until the list is complete, as the items of a pair need not be read next to
    // each other.
    d.items->PairItems();
    definition = std::move(d);
    if (read)
    {
        read->itemSections = report.sections;
        read->notHeld = std::move(report.notHeld);
        read->readSections = std::move(report.read);
    }
}

std::optional<std::string> FileBytes(const std::string& path)
{
    return Rux::platform::ReadProfileBytes(path);
}

namespace
{
// Why the machine's definition folder is not there: the folder (or, when
// even the machine data folder cannot be made, that one) and the reason.
std::string WhyNoMachineFolder(const std::string& folder)
{
    std::error_code ec;
    if (!folder.empty())
    {
        // Tries to make the folder once more, to get the reason from the error code. The attempt
        // can succeed, in which case the folder exists afterwards although the text says it is
        // missing.
        fs::create_directories(fs::path(folder), ec);
        return "the folder " + folder + " cannot be made: " + (ec ? ec.message() : std::string("it is missing"));
    }
    std::string root, variable;
    if (!Rux::platform::GetKnownFolderPlace(CSIDL_COMMON_DOCUMENTS, root, variable))
        return "no machine data folder is known (no home folder)";
    fs::create_directories(fs::path(root), ec);
    return "the machine data folder " + root +
           " cannot be made: " + (ec ? ec.message() : std::string("it is missing")) + " (" + variable + " sets it)";
}
} // namespace

// Gives the full path a save would use, or an empty string with the reason in why. It asks for the
// folder to be made, so it is more than a query. SaveInputDefinition and DescribeFinish both call
// it, which keeps the preview and the save in agreement on the target.
std::string SaveTargetOf(const std::string& description, std::string* why)
{
    const std::string name = DefinitionFileName(description);
    if (name.empty())
    {
        if (why)
            *why = "the description gives no file name";
        return {};
    }
    std::string folder;
    if (!GetFolderPath(kDataFolderMachineInputDefinitions, folder, true, true) || folder.empty())
    {
        if (why)
            *why = WhyNoMachineFolder(folder);
        return {};
    }
    CRUXIniFile ini(name + ".ini", true);
    ini.BeginRewrite();
    if (ini.GetPath().empty() && why)
        *why = "the file name " + name + ".ini is refused";
    return ini.GetPath();
}

// Drops spaces and replaces control characters and those reserved in file names by "_", so "Depth
// / Heave" gives "Depth_Heave". Different descriptions can give the same name, as "My Driver" and
// "MyDriver" do. The result is empty for a description that is empty, made of spaces, or comes
// down to "." or "..".
std::string DefinitionFileName(const std::string& description)
{
    // The name the file's Description gives when read back: it is written
    // as Windows-1252 text, which holds no NUL character.
    std::string written = description;
    try
    {
        // If the description cannot be converted it is used as it stands. SaveInputDefinition
        // refuses such a description later with a message of its own.
        written = Rux::cp1252_to_utf8(Rux::utf8_to_cp1252(description));
    }
    catch (const std::exception&)
    {}
    std::string name;
    for (char c : written)
    {
        // Bytes above 127 pass unchanged, so the parts of a UTF-8 character stay together.
        if (c == ' ')
            continue;
        const auto u = static_cast<unsigned char>(c);
        const bool reserved = u < 32 || u == 127 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
        name += reserved ? '_' : c;
    }
    if (name == "." || name == "..")
        return {};
    return name;
}

// Says in one sentence what finishing will do to which file. An empty result means that the
// description gives no name. An empty openedFile stands for a new definition, which needs just the
// choice between a fresh file and one that is written over.
std::string DescribeFinish(const std::string& description, const std::string& openedFile)
{
    const std::string name = DefinitionFileName(description);
    if (name.empty())
        return {};
    const std::string target = name + ".ini";
    std::string why;
    const std::string path = SaveTargetOf(description, &why);
    if (path.empty())
        return "Finish cannot save the definition as " + target + ": " + why + ".";
    const std::string folder = fs::path(path).parent_path().string();
    std::error_code ec;
    // A definition of that name where the lookup finds it (a machine copy before the installation's).
    std::string existing;
    const bool exists = CRUXIniFile::FindDriverIniFile(target, existing);
    const std::string opened = fs::path(openedFile).filename().string();
    if (openedFile.empty())
        return exists ? "Finish writes the new definition as " + target + ", over the definition of that name."
                      : "Finish saves the new definition as " + target + ".";
    // The target being the opened file is tested first. The next test would hold in that case as
    // well, because the lookup finds the machine's copy, and would wrongly speak of a copy. The
    // existence test comes before equivalent, which reports an error for a missing file; the error
    // code keeps that from throwing.
    if (fs::exists(path, ec) && fs::equivalent(path, openedFile, ec))
        return "Finish rewrites the definition " + opened + ".";
    if (exists && fs::equivalent(existing, openedFile, ec))
        return "Finish saves the definition as a copy of " + opened + " in " + folder +
               " (the machine's definitions); the installation's " + opened + " stays as it is.";
    // By now the file of that name is known to be a different one from the opened file.
    if (exists)
        return "Finish writes the definition as " + target +
               " (its description gives that name), over the definition " + "of that name; " + opened +
               " stays as it is.";
    return "Finish saves the definition as a second file, " + target + " (its description gives that name); " + opened +
           " stays as it is.";
}

// Returns the message to show, or an empty string when the text can be written. The characters are
// checked before the length, because the length is taken from the converted text.
std::string CharacterNotHeldMessage(const std::string& what, const std::string& text, bool lineBreaks)
{
    // The explicit length of 3 is needed: without it the string would end at the NUL and a NUL in
    // the text would go unnoticed.
    if (lineBreaks && text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return what + " holds a line break or a NUL character, which a driver definition file cannot hold in a "
                      "value.\nPlease replace it.";
    const std::string notHeld = CRUXIniFile::FirstCharacterNotHeld(text);
    if (!notHeld.empty())
        return what + " holds the character '" + notHeld +
               "', which a driver definition file (Windows-1252 text) cannot hold.\nPlease replace it.";
    // Every character the code page holds is one byte of the file.
    const std::size_t length = Rux::utf8_to_cp1252(text).size();
    if (length > kLongestValue)
        return what + " is " + std::to_string(length) + " characters long; a read of a driver definition file " +
               "takes no more than " + std::to_string(kLongestValue) + " characters of a value.\nPlease shorten it.";
    return {};
}

void RefuseOnPage(const char* where, const std::string& text)
{
    QLog::LogText(QLog::Warning, std::string(where) + ": " + text);
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
}

// Checks the description and the observation names, then rewrites the definition and replaces the
// file. On failure it returns false with the reason in why, if given; path is set on success
// alone. If asRead is given, those bytes are written in place of the rewrite.
bool SaveInputDefinition(CInputDefinition& d, std::string& path, std::string* why, const std::string* asRead)
{
    const std::string name = DefinitionFileName(d.description);
    if (name.empty())
    {
        if (why)
            *why = "the description gives no file name";
        return false;
    }
    const std::string notHeld = CRUXIniFile::FirstCharacterNotHeld(d.description);
    if (!notHeld.empty())
    {
        if (why)
            *why = "the description holds the character '" + notHeld +
                   "', which a definition file (Windows-1252 text) cannot hold";
        return false;
    }
    // These checks come before Rewrite, so a refusal here leaves the definition's numbers and name
    // unchanged.
    for (std::size_t i = 0; i < d.items->GetCount(); ++i)
    {
        const std::string& obsName = d.items->GetAt(i)->obsName;
        const std::string character = CRUXIniFile::FirstCharacterNotHeld(obsName);
        if (character.empty())
            continue;
        if (why)
            *why = "the observation name \"" + obsName + "\" holds the character '" + character +
                   "', which a definition file (Windows-1252 text) cannot hold";
        return false;
    }
    const std::string target = SaveTargetOf(d.description, why);
    if (target.empty())
        return false;
    // Runs even when asRead is given, so the definition in memory gets its name, numbers and slots
    // either way. The refused values matter only for bytes that are really written, hence the test
    // of asRead below.
    const sInputDefinitionBytes written = Rewrite(d);
    if (!asRead && !written.refused.empty())
    {
        if (why)
        {
            *why = "the value of";
            for (std::size_t i = 0; i < written.refused.size(); ++i)
                *why += (i ? ", " : " ") + written.refused[i];
            *why += " cannot be written as it stands: a value of a definition file holds no line break, and no more "
                    "than the 259 characters a read takes";
        }
        return false;
    }
    CRUXIniFile ini(name + ".ini", true);
    ini.BeginRewrite();
    std::error_code error;
    // An empty path would give the writer no target, so it is turned into an error that the
    // message below can report.
    if (ini.GetPath().empty())
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (Rux::WriteFileAtomically(ini.GetPath(), asRead ? *asRead : written.bytes, &error,
                                      Rux::AtomicWriteOptions{true}))
    {
        path = ini.GetPath();
        return true;
    }
    struct stat st = {};
    // 0222 covers the write bits of owner, group and others. Access denied with none of them set,
    // as in mode 0444, is reported as a read-only file; any other cause falls through to the
    // general message.
    if (why && error.value() == EACCES && ::stat(ini.GetPath().c_str(), &st) == 0 && (st.st_mode & 0222) == 0)
    {
        char mode[8];
        // Four octal digits and the terminating NUL fit in the 8 bytes.
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        *why = "the file " + ini.GetPath() + " is read-only (its mode is " + mode + "); it is left as it is";
        return false;
    }
    if (why)
        *why = "the file " + ini.GetPath() + " cannot be written in the folder " +
               fs::path(ini.GetPath()).parent_path().string() + ": " + error.message();
    return false;
}

// Copies the file as it is on disk, so it has to run before a save writes over it. "Sonar.ini"
// becomes "Sonar.backup" in a folder named after the current revision, and an earlier backup of
// that name is replaced.
bool BackupUpgradedDefinition(const std::string& path)
{
    std::string folder;
    GetFolderPath(kDataFolderMachineInputDefinitions, folder, true, true);
    if (folder.empty() || path.empty())
        return false;
    const fs::path target =
        fs::path(folder) / ("backup upgrade to v" + std::to_string(CInputDefinition::kCurrentRevision));
    std::error_code ec;
    // The error code is set anew by copy_file, so the result reflects the copy alone. If the
    // folder could not be made, the copy fails as well.
    fs::create_directories(target, ec);
    fs::copy_file(path, target / (fs::path(path).stem().string() + ".backup"), fs::copy_options::overwrite_existing,
                  ec);
    return !ec;
}
