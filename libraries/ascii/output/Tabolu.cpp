/*
 * Reads output templates from XML files, keeps them in memory as one header plus a list of items
 * that may own sub items, and writes changed headers back. Loading turns file bytes into text,
 * then passes expat element events to readers that fill the header or the item opened last, so the
 * order of elements in the document matters. Saving a header builds the new element, reloads the
 * file, splices the element into its text and writes the result in the encoding found on loading.
 * An XML object holds one template at a time: listing templates or saving a header replaces its
 * content.
 */
#include "libraries/ascii/output/Tabolu.h"

#include "libraries/ascii/output/FieldCatalogue.h"
#include "libraries/ascii/output/TaboluText.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/VersionInfo.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/Paths.h"
#include "platform/mfc/Encoding.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/Clock.h"
#include "platform/win32/FileStream.h"

#include <expat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <sys/stat.h>

using namespace Rux::Tabolu;

namespace
{

using Attributes = std::map<std::string, std::string>;

// An attribute counts as given when it is present with a non-empty value.
const std::string* Given(const Attributes& a, const char* name)
{
    // A missing attribute and an empty one both give null, so an empty value in the file cannot
    // blank out something already set. The pointer refers into the map and is valid only as long
    // as the map is.
    const auto it = a.find(name);
    return it == a.end() || it->second.empty() ? nullptr : &it->second;
}

// When the attribute is not given, f does not run and its target keeps what Reset or an earlier
// element put there. This lets several elements fill the same header in turn.
template <typename F> void IfGiven(const Attributes& a, const char* name, F&& f)
{
    if (const std::string* v = Given(a, name))
        f(*v);
}

void ReadIntInto(const Attributes& a, const char* name, int32_t& field)
{
    IfGiven(a, name, [&](const std::string& v) { field = ReadInt(v); });
}

void SetBit(uint32_t& flags, uint32_t bit, bool set)
{
    // The other bits keep their value: 0x5 with bit 0x4 cleared gives 0x1.
    flags = set ? flags | bit : flags & ~bit;
}

// Takes both kinds of separator, because paths stored in a template may come from another system.
// "C:\pics/logo.png" gives "logo.png", a bare name comes back whole, and a path that ends in a
// separator gives an empty text.
CString AfterLastSeparator(const CString& path)
{
    const int sep = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return sep < 0 ? path : path.Mid(sep + 1);
}

CString ProjectFolder(const Rux::IProjectFolders* project, DWORD kind, bool trailing = false)
{
    // Without project settings the folder is empty, which callers treat as having no folder.
    return project ? project->GetFolder(kind, trailing) : CString();
}

// The default output folder of a target kind, empty for kinds that have none.
CString DefaultOutputFolder(int mode, const Rux::IProjectFolders* project)
{
    if (mode == kTargetLogFile || mode == kTargetDisplay)
        return ProjectFolder(project, kProjectFolderLogFiles);
    if (mode == kTargetExport)
        return ProjectFolder(project, kProjectFolderExport);
    // Drivers and controllers end up here. ReadHeaderAttributes tests the mode again before it
    // uses the result, so this empty text does not replace a folder they have read.
    return CString();
}

struct sUtcDate
{
    int year, month, day;
};

sUtcDate TodayUtc()
{
    const std::time_t t = std::chrono::system_clock::to_time_t(Rux::platform::GetClockService().Now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0, so 131 and 2 become year 2031 and
    // month 3.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// The text stays empty when the version strings cannot be loaded.
CString OwnVersionText(const char* name)
{
    CString text;
    CVersionStrings strings;
    if (strings.Load(""))
        strings.GetString(name, text);
    return text;
}

// The document as the file had it: the bytes of each code point in the
// Windows code page where it has one, else a character reference.
std::string EncodeSingleByte(const std::string& text)
{
    // The upper half of the code page turned round, from code point to byte, built once on the
    // first call. Bytes below 0x80 need no entry because they equal their code points.
    static const std::map<char32_t, unsigned char> high = [] {
        std::map<char32_t, unsigned char> m;
        for (int b = 0x80; b <= 0xFF; ++b)
        {
            const std::u16string wide = Rux::cp1252_to_utf16(std::string(1, static_cast<char>(b)));
            // A byte that does not decode to exactly one UTF-16 unit gets no entry, so no
            // character is written as that byte.
            if (wide.size() == 1)
                m.emplace(wide[0], static_cast<unsigned char>(b));
        }
        return m;
    }();
    std::string out;
    out.reserve(text.size());
    // Goes by code point, not by UTF-8 byte: the euro sign U+20AC becomes the single byte 0x80,
    // while the Greek capital omega U+03A9, which the code page lacks, becomes a character
    // reference with the decimal number 937.
    for (char32_t cp : Rux::utf8_to_utf32(text))
    {
        if (cp < 0x80)
        {
            out += static_cast<char>(cp);
            continue;
        }
        const auto it = high.find(cp);
        if (it != high.end())
            out += static_cast<char>(it->second);
        else
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
    }
    return out;
}

// Element and attribute events of the document in document order, the root
// element left out.
struct sParseState
{
    XML_Parser parser = nullptr;
    // Number of elements open at the moment; 0 means that the next start tag is the root.
    int depth = 0;
    std::function<void(const std::string&, const Attributes&)> element;
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** atts)
{
    auto* s = static_cast<sParseState*>(data);
    // The depth goes up for the root as well, before the early return, because OnEnd lowers it for
    // each end tag and the two must stay in step.
    if (s->depth++ == 0)
        return;
    Attributes a;
    // expat passes names and values in turn, ended by a null pointer, hence the step of two.
    for (int i = 0; atts[i] && atts[i + 1]; i += 2)
        a.emplace(atts[i], atts[i + 1]);
    s->element(name, a);
}

void XMLCALL OnEnd(void* data, const XML_Char*)
{
    --static_cast<sParseState*>(data)->depth;
}

// Returns false for text that is not well formed. The callback has by then already run for the
// elements ahead of the error, so a caller has to discard what it gathered when this fails.
bool WalkElements(const std::string& text, std::function<void(const std::string&, const Attributes&)> element)
{
    sParseState state;
    state.element = std::move(element);
    // The text is UTF-8 in memory whatever its declaration names.
    state.parser = XML_ParserCreate("UTF-8");
    if (!state.parser)
        return false;
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, &OnStart, &OnEnd);
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < text.size())
    {
        // XML_Parse takes its length as an int, so the text goes in pieces of at most 1 << 20
        // bytes. A piece may end inside a tag or a character; expat carries the remainder over to
        // the next call.
        const std::size_t chunk = std::min<std::size_t>(text.size() - done, 1 << 20);
        ok = XML_Parse(state.parser, text.data() + done, static_cast<int>(chunk), 0) != XML_STATUS_ERROR;
        done += chunk;
    }
    // The closing call with the final flag set makes expat report a document that stops too early,
    // such as one with an element still open. Without it a truncated file would pass.
    ok = ok && XML_Parse(state.parser, "", 0, 1) != XML_STATUS_ERROR;
    XML_ParserFree(state.parser);
    return ok;
}

} // namespace

// ---- CTabolu ----

CTabolu::CTabolu() : m_projectSettings(Rux::CreateProjectFolders())
{
    m_header.Reset();
}

CTabolu::~CTabolu()
{
    // The qualified name fixes the call to this class's own Clear; at this point a derived part of
    // the object is already gone.
    CTabolu::Clear();
}

// Copies the template but not the project settings, which belong to each object. m_lastUid stays
// at the 0 set by Clear, so the first NextUid afterwards scans the copied items.
CTabolu& CTabolu::operator=(const CTabolu& other)
{
    // Clear would destroy the very items that are about to be copied.
    if (this == &other)
        return *this;
    Clear();
    m_header = other.m_header;
    m_createdDate = other.m_createdDate;
    m_createdVersion = other.m_createdVersion;
    m_createdProduct = other.m_createdProduct;
    m_createdDatabase = other.m_createdDatabase;
    m_createdProject = other.m_createdProject;
    // Each item is copied into a new object, since a unique_ptr has a single owner and the two
    // templates must be able to change independently.
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<CTaboluItem>(*item));
    m_fileTime = other.m_fileTime;
    return *this;
}

// Destroys the items, so raw pointers handed out earlier, such as the list from GetOrderedItems,
// must not be used afterwards.
void CTabolu::Clear()
{
    m_createdDate.Empty();
    m_createdVersion.Empty();
    m_createdProduct.Empty();
    m_createdDatabase.Empty();
    m_createdProject.Empty();
    m_header.Reset();
    m_items.clear();
    m_fileTime = 0;
    // Zero tells NextUid to look for the largest number in use before it hands out another.
    m_lastUid = 0;
}

// Takes ownership and returns the new number of items, so the index of the added item is the
// result minus one. It also marks the template as modified, which is why Load resets that mark
// once parsing is done.
int CTabolu::AddItem(std::unique_ptr<CTaboluItem> item)
{
    m_items.push_back(std::move(item));
    m_header.m_modified = 1;
    return static_cast<int>(m_items.size());
}

int CTabolu::NextUid()
{
    // The items are scanned only while no number has been handed out since Clear; after that the
    // counter alone goes on. With uids 3 and 7 present the first call returns 8 and the next 9;
    // with no items the first call returns 1.
    if (m_lastUid == 0)
    {
        int largest = 0;
        for (const auto& item : m_items)
        {
            largest = std::max(largest, item->m_uid);
            for (const auto& sub : item->m_subItems)
                largest = std::max(largest, sub->m_uid);
        }
        m_lastUid = largest;
    }
    return ++m_lastUid;
}

void CTabolu::EnsureUniqueUids()
{
    std::set<int> used;
    auto visit = [&](CTaboluItem& item) {
        // insert reports false for a number met before, so of two items with the same uid the
        // earlier one in the list keeps it. Zero counts as having no uid.
        if (item.m_uid != 0 && used.insert(item.m_uid).second)
            return;
        item.m_uid = NextUid();
    };
    for (const auto& item : m_items)
    {
        visit(*item);
        for (const auto& sub : item->m_subItems)
            visit(*sub);
    }
}

// Builds the output list and renumbers m_order in the items themselves. An item with sub items is
// represented by those and does not appear itself. The pointers stay owned by the template.
int CTabolu::GetOrderedItems(std::vector<CTaboluItem*>& list)
{
    list.clear();
    for (const auto& item : m_items)
    {
        if (item->m_subItems.empty())
            list.push_back(item.get());
        else
            for (const auto& sub : item->m_subItems)
                list.push_back(sub.get());
    }
    const int n = static_cast<int>(list.size());
    // Items without an order are numbered from n + 1, behind those with orders in 1 to n. For
    // three items with orders 2, 0 and 1 the unnumbered one gets 4, the sort gives 1, 2, 4, and
    // the last loop turns this into 1, 2, 3.
    int next = n + 1;
    for (CTaboluItem* item : list)
        if (item->m_order == 0)
            item->m_order = next++;
    // The background is drawn first, so it is output after everything else.
    for (CTaboluItem* item : list)
        if (GetFieldFlags(item->m_id) & kFieldBackground)
            item->m_order = next++;
    if (n > 1)
        std::sort(list.begin(), list.end(),
                  [](const CTaboluItem* a, const CTaboluItem* b) { return a->m_order < b->m_order; });
    // Closes the gaps left by the numbers above, so that a later call starts from orders 1 to n.
    for (int k = 0; k < n; ++k)
        list[static_cast<size_t>(k)]->m_order = k + 1;
    return n;
}

void CTabolu::CollectReferenceIds(int column, std::set<int>& ids) const
{
    // The set is emptied before the column is checked, so a column out of range gives an empty set
    // and not the caller's old content.
    ids.clear();
    if (column < 0 || column >= CTaboluItem::kRefIdCount)
        return;
    // The column is the position in m_ids that ReadItemAttributes fills; 2, for example, is
    // NodeId1. An id of 0 means no reference and is left out, and the set drops repeats.
    for (const auto& item : m_items)
        if (const int id = item->m_ids[static_cast<size_t>(column)]; id != 0)
            ids.insert(id);
}

void CTabolu::SetVersion(const CString& text)
{
    // Lower case makes the test for "now" independent of case, and any other version is stored in
    // lower case too.
    CString version(ToLower(text.str()));
    if (version == "now")
    {
        const sUtcDate d = TodayUtc();
        // The last part is always 1, and month and day are padded to two digits, so the fifth of
        // March ends in ".03.05.1".
        version.Format("%4d.%02d.%02d.1", d.year, d.month, d.day);
    }
    m_header.m_version = version;
}

// A kind without a folder of its own gives an empty path, and ListTemplates then searches nothing.
// The project kinds need project settings; driver and controller templates are looked up in
// machine folders instead.
CString GetTemplateFolder(int kind, const Rux::IProjectFolders* projectSettings)
{
    std::string path;
    switch (kind)
    {
    case kTargetExport: return ProjectFolder(projectSettings, kProjectFolderExportLayouts);
    case kTargetDisplay: return ProjectFolder(projectSettings, kProjectFolderDisplaySettings);
    case kTargetLogFile: return ProjectFolder(projectSettings, kProjectFolderLogFileLayouts);
    case kTargetDriver:
        // The machine's own definitions come first; the installed ones serve only when that folder
        // cannot be had.
        if (!GetFolderPath(kDataFolderMachineOutputDefinitions, path, true, false))
            GetFolderPath(kDataFolderInstalledDriverXml, path, false, false);
        return CString(path);
    case kTargetController:
        if (!GetFolderPath(kDataFolderMachineSettings, path, true, false))
        {
            GetFolderPath(kDataFolderInstallationSettings, path, false, false);
            path += "/XML";
        }
        return CString(path);
    default: return CString();
    }
}

// ---- CTaboluXml ----

CTaboluXml::CTaboluXml()
{
    CQMarkup::InitDocument();
}

// The markup document and the template read from it are emptied together, so that neither
// describes a file the other no longer holds.
void CTaboluXml::Clear()
{
    CQMarkup::InitDocument();
    CTabolu::Clear();
}

// Loads the files one after another into this object, so the template held before the call is lost
// and the object ends up with whatever the last file left. The caller gets copies of the headers.
// Files that fail to load or have another mode are passed over without an error.
bool CTaboluXml::ListTemplates(int kind, std::vector<std::unique_ptr<CTaboluHeader>>& headers)
{
    headers.clear();
    const CString folder = GetTemplateFolder(kind, GetProjectSettings());
    std::vector<CString> paths;
    if (!folder.IsEmpty())
        FindFiles(paths, folder, "*.xml", false, true);
    // Sorted without regard to case, so the list does not depend on the order in which the files
    // are found.
    std::sort(paths.begin(), paths.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) < 0; });
    for (const CString& path : paths)
        if (Load(path, kind))
            headers.push_back(std::make_unique<CTaboluHeader>(m_header));
    return !headers.empty();
}

// Replaces the held template with the one in the file. A false result can come before or after the
// old content has been dropped, so the object should not be used as a valid template then. For
// kind, -1 accepts any mode but kTargetNone.
bool CTaboluXml::Load(const CString& path, int kind)
{
    // Set before parsing, because Parse copies this name into the header's file path when it meets
    // the Layout element.
    m_strFileName = path;
    Rux::InFile in(path.GetString(), std::ios::binary);
    if (!in)
        return false;
    std::string bytes;
    try
    {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    catch (const std::exception&)
    {
        return false;
    }
    if (in.bad())
        return false;
    std::string text;
    if (!CQMarkup::DecodeFile(bytes, text) || !SetDoc(text))
        return false;
    // Remembers how the file was encoded so that SaveHeader can write it back alike. The byte
    // marks are tested first; without one, bytes that equal the decoded text needed no conversion
    // and count as UTF-8, and anything else is taken as a single-byte file.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        m_fileEncoding = FileEncoding::Utf16Mark;
    else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        m_fileEncoding = FileEncoding::Utf8Mark;
    else if (bytes.compare(0, text.size(), text) == 0)
        m_fileEncoding = FileEncoding::Utf8; // read as it stands (UTF-8 or plain ASCII)
    else
        m_fileEncoding = FileEncoding::SingleByte;
    // Moves the markup position into the root element. Parse takes nothing from this position, as
    // it walks the document text itself.
    ResetPos();
    FindElem();
    IntoElem();
    if (!Parse(kind))
        return false;
    EnsureUniqueUids();
    // AddItem has set the mark for each item read, although a template fresh from its file has no
    // changes.
    m_header.m_modified = 0;
    struct stat st
    {};
    // If the file time cannot be read, m_fileTime keeps the 0 that Clear gave it during Parse.
    if (::stat(path.GetString(), &st) == 0)
        m_fileTime = static_cast<int64_t>(st.st_mtime);
    return true;
}

// Fills the template from the document text. Only start tags are looked at: an element sets the
// context, and it holds until another element changes it, so nested or unnamed elements are read
// into whatever header or item came last.
bool CTaboluXml::Parse(int kind)
{
    CTabolu::Clear();
    enum class Context
    {
        None,
        Header,
        Item
    } context = Context::None;
    // Nothing but the Created data is taken before the Layout element has been seen.
    bool inLayout = false;
    CTaboluItem* current = nullptr;
    auto readContext = [&](const Attributes& a) {
        if (!inLayout)
            return;
        if (context == Context::Header)
            ReadHeaderAttributes(a);
        else if (context == Context::Item && current)
            ReadItemAttributes(*current, a);
    };
    const bool parsed = WalkElements(GetDocText(), [&](const std::string& tag, const Attributes& a) {
        if (tag == "Created")
        {
            // Created fills its own fields, and inside a header or item its attributes also go to
            // that reader.
            ReadCreated(a);
            readContext(a);
        }
        else if (tag == "Layout")
        {
            inLayout = true;
            // A context opened before this Layout must not catch the elements that follow it.
            context = Context::None;
            IfGiven(a, "Name", [&](const std::string& v) { m_header.m_name = v; });
            IfGiven(a, "Version", [&](const std::string& v) { SetVersion(v); });
            IfGiven(a, "Information", [&](const std::string& v) { m_header.m_information = v; });
            m_header.m_filePath = m_strFileName;
        }
        else if (tag == "Header" || tag == "Modified" || tag == "Output" || tag == "Display")
        {
            context = Context::Header;
            readContext(a);
        }
        else if (tag == "Items")
        {
            context = Context::None;
        }
        else if (tag == "Item")
        {
            context = Context::Item;
            if (!inLayout)
                return;
            auto item = std::make_unique<CTaboluItem>(-1, nullptr);
            // The raw pointer stays good when m_items grows, because the vector moves the owning
            // pointers and not the items.
            current = item.get();
            AddItem(std::move(item));
            ReadItemAttributes(*current, a);
        }
        else if (tag == "SubItem")
        {
            context = Context::Item;
            if (!inLayout)
                return;
            // A sub item before any item has no parent: it and what it holds are skipped.
            current = nullptr;
            if (m_items.empty())
                return;
            auto sub = std::make_unique<CTaboluItem>(-1, nullptr);
            // The parent is stored as an index into m_items, so a sub item of the third item gets
            // 2.
            sub->m_parent = static_cast<int32_t>(m_items.size()) - 1;
            current = sub.get();
            m_items.back()->m_subItems.push_back(std::move(sub));
            ReadItemAttributes(*current, a);
        }
        else
        {
            // Elements without a branch of their own, such as Controller and Export as WriteHeader
            // writes them, arrive here and are read in the context still open, which after Header
            // is the header.
            readContext(a);
        }
    });
    if (!parsed)
        return false;
    // A file that parses well is still refused when its mode is not the one asked for; this is how
    // ListTemplates filters by kind.
    return kind == -1 ? m_header.m_mode != kTargetNone : m_header.m_mode == kind;
}

void CTaboluXml::ReadCreated(const Attributes& a)
{
    IfGiven(a, "Date", [&](const std::string& v) { m_createdDate = v; });
    // Both spellings of the attribute are accepted, and the first wins when a file has both.
    if (const std::string* v = Given(a, "Dorvu"))
        m_createdVersion = *v;
    else if (const std::string* v2 = Given(a, "DORVu"))
        m_createdVersion = *v2;
    IfGiven(a, "Product", [&](const std::string& v) { m_createdProduct = v; });
    IfGiven(a, "Database", [&](const std::string& v) { m_createdDatabase = v; });
    IfGiven(a, "Project", [&](const std::string& v) { m_createdProject = v; });
}

// Runs once for each element of the header, with only that element's attributes. What is not given
// generally stays as it was, so the values of Header, Modified, Output and Display add up.
void CTaboluXml::ReadHeaderAttributes(const Attributes& a)
{
    CTaboluHeader& h = m_header;
    CQOutput& o = h.m_output;
    // The mode has to be read first: the update rate and the default folder below depend on it,
    // and so do the view properties of the items that follow.
    IfGiven(a, "Mode", [&](const std::string& v) { h.SetModeFromText(v); });
    IfGiven(a, "Readonly", [&](const std::string& v) { h.SetReadonly(ReadInt(v)); });
    IfGiven(a, "Prefix", [&](const std::string& v) { o.SetPrefixFromText(v); });
    IfGiven(a, "Checksum", [&](const std::string& v) { o.SetChecksumFromText(v); });
    IfGiven(a, "Delimited", [&](const std::string& v) { o.SetDelimiterFromText(v); });
    IfGiven(a, "Database", [&](const std::string& v) { h.m_database = v; });
    IfGiven(a, "Enabled", [&](const std::string& v) { o.SetEnabledFromNumber(ReadInt(v)); });
    IfGiven(a, "Trigger", [&](const std::string& v) { o.SetTriggerFromWord(v); });
    ReadIntInto(a, "NodeId1", o.m_nodeId);
    ReadIntInto(a, "AdjId1", o.m_adjId);
    IfGiven(a, "SysId1", [&](const std::string& v) { o.SetSystemIdsFromText(v); });
    IfGiven(a, "Update", [&](const std::string& v) { o.SetUpdatesFromText(v); });
    // Done after both the system ids and the updates have been read, since it works on the output
    // as a whole. WriteHeader calls it again before it writes the two texts.
    o.NormaliseSystems();
    IfGiven(a, "UpdateRate", [&](const std::string& v) {
        if (h.m_mode == kTargetExport)
            o.SetUpdateRateFromText(v);
    });
    IfGiven(a, "Event", [&](const std::string& v) { o.m_event = static_cast<uint32_t>(ReadInt(v)); });
    ReadIntInto(a, "Terminated", o.m_terminated);
    IfGiven(a, "Folder", [&](const std::string& v) { o.m_folder = v; });
    IfGiven(a, "Filename", [&](const std::string& v) { o.m_filename = v; });
    // The value is searched for words and not compared, so "UTC, Static" sets both bits and
    // "Local" clears both. WriteHeader produces this same form.
    IfGiven(a, "Filetime", [&](const std::string& v) {
        const std::string upper = ToUpper(v);
        SetBit(o.m_flags, CQOutput::kUtc, upper.find("UTC") != std::string::npos);
        SetBit(o.m_flags, CQOutput::kStatic, upper.find("STATIC") != std::string::npos);
    });
    IfGiven(a, "Overwrite", [&](const std::string& v) { SetBit(o.m_flags, CQOutput::kOverwrite, ReadInt(v) != 0); });
    ReadIntInto(a, "Header", o.m_header);
    // A folder of another computer: the project's own output folder.
    if (o.m_folder.IsEmpty() || !IsDirectory(o.m_folder))
    {
        // Only log files, displays and exports fall back to the project folder; other modes keep
        // the folder as read, even if it does not exist here.
        const CString folder = DefaultOutputFolder(h.m_mode, GetProjectSettings());
        if (h.m_mode == kTargetLogFile || h.m_mode == kTargetDisplay || h.m_mode == kTargetExport)
            o.m_folder = folder;
    }
    IfGiven(a, "TransferMode", [&](const std::string& v) { o.SetTransferModeFromText(v); });
    IfGiven(a, "TransferFolder", [&](const std::string& v) { o.m_transferFolder = v; });
    IfGiven(a, "Type", [&](const std::string& v) { o.SetTypeFromText(v); });
    IfGiven(a, "UseCRSFile", [&](const std::string& v) { SetBit(o.m_flags, CQOutput::kCrsFile, ReadInt(v) != 0); });
    IfGiven(a, "UseCommentsFile",
            [&](const std::string& v) { SetBit(o.m_flags, CQOutput::kCommentsFile, ReadInt(v) != 0); });
    IfGiven(a, "CRSFilename", [&](const std::string& v) { o.m_crsFilename = v; });
    IfGiven(a, "CommentsFilename", [&](const std::string& v) { o.m_commentsFilename = v; });
    const auto colour = a.find("ColorMode");
    // Unlike the values around it, this bit is cleared when the attribute is missing.
    SetBit(h.m_display.m_flags, CQDisplay::kRgb, colour != a.end() && colour->second == "RGB");
    IfGiven(a, "FontName", [&](const std::string& v) { h.m_display.m_fontName = v; });
    ReadIntInto(a, "FontSize", h.m_display.m_fontSize);
    ReadIntInto(a, "FontProperty", h.m_display.m_fontProperty);
    ReadIntInto(a, "FontS52", h.m_display.m_fontS52);
    ReadIntInto(a, "BackS52", h.m_display.m_backS52);
    ReadIntInto(a, "FontRGB", h.m_display.m_fontRgb);
    ReadIntInto(a, "BackRGB", h.m_display.m_backRgb);
    IfGiven(a, "AlignValues", [&](const std::string& v) { h.m_display.SetAlignFromNumber(ReadInt(v)); });
    ReadIntInto(a, "Flags", h.m_export.m_flags);
    ReadIntInto(a, "PenWidth", h.m_export.m_penWidth);
    ReadIntInto(a, "PenS52", h.m_export.m_penS52);
    ReadIntInto(a, "PenRGB", h.m_export.m_penRgb);
    IfGiven(a, "Layout", [&](const std::string& v) { h.m_controller.SetLayoutFromText(v); });
}

// Applies the attributes of an item, or of an element inside it, to the item. The template's mode
// must already be known, because it decides whether view properties are read and which ones.
void CTaboluXml::ReadItemAttributes(CTaboluItem& item, const Attributes& a)
{
    CTaboluProperty& p = item.m_property;
    // The field comes first so that the attributes below act on an item whose field is set; the
    // test for the background further down relies on item.m_id as well.
    IfGiven(a, "Id", [&](const std::string& v) { item.SetFieldFromName(v); });
    ReadIntInto(a, "Order", item.m_order);
    // An item without a uid gets a number at once. Numbers that repeat are dealt with only after
    // the whole file is read, in EnsureUniqueUids.
    if (const std::string* v = Given(a, "uid"))
        item.m_uid = ReadInt(*v);
    else
        item.m_uid = NextUid();
    IfGiven(a, "Deskew", [&](const std::string& v) { SetBit(p.m_flags, CTaboluProperty::kDeskew, ReadInt(v) != 0); });
    IfGiven(a, "ApplyCmO",
            [&](const std::string& v) { SetBit(p.m_flags, CTaboluProperty::kApplyCmO, ReadInt(v) != 0); });
    IfGiven(a, "Unit", [&](const std::string& v) { p.SetUnitFromText(v); });
    ReadIntInto(a, "Parameter", p.m_parameter);
    IfGiven(a, "Source", [&](const std::string& v) {
        const int source = ReadInt(v);
        // Sources run from 1 to 5 and anything else becomes 0, so a value of 7 is stored as 0.
        p.m_source = source >= 1 && source <= 5 ? source : 0;
    });
    IfGiven(a, "Filename", [&](const std::string& v) { p.m_filename = v; });
    ReadIntInto(a, "Layer", p.m_layer);
    ReadIntInto(a, "Attribute", p.m_attribute);
    ReadIntInto(a, "Level", p.m_level);
    IfGiven(a, "FullPath", [&](const std::string& v) {
        // Not every property has a text format, and the attribute is then ignored. The number
        // format and the translator are guarded in the same way below.
        if (p.m_textFormat)
            SetBit(p.m_textFormat->m_flags, CTaboluTextFormat::kFullPath, ReadInt(v) != 0);
    });
    IfGiven(a, "Reference",
            [&](const std::string& v) { SetBit(p.m_flags, CTaboluProperty::kNorthTrue, EqualNoCase(v, "True")); });
    IfGiven(a, "Rotation", [&](const std::string& v) { SetBit(p.m_flags, CTaboluProperty::kRotationXyz, v == "XYZ"); });
    if (const std::string* v = Given(a, "Orientation"))
        p.SetOrientationFromText(*v);
    else
        p.m_flags &= ~CTaboluProperty::kHeadingMask;
    IfGiven(a, "Range", [&](const std::string& v) { SetBit(p.m_flags, CTaboluProperty::kSlantRange, v == "3D"); });
    IfGiven(a, "Comment", [&](const std::string& v) { item.SetFixedText(v); });
    IfGiven(a, "NoData", [&](const std::string& v) { item.m_noData = v; });
    IfGiven(a, "Zone", [&](const std::string& v) { p.SetZoneFromText(v); });
    IfGiven(a, "TimeOffset", [&](const std::string& v) { p.SetTimeOffset(v); });
    IfGiven(a, "Accuracy", [&](const std::string& v) { p.SetAccuracy(ReadInt(v)); });
    // Uses the same setter as Zone and runs after it, so Offset has the last word when both are
    // given.
    IfGiven(a, "Offset", [&](const std::string& v) { p.SetZoneFromText(v); });
    IfGiven(a, "Format", [&](const std::string& v) { p.SetFormatKindFromText(v); });
    IfGiven(a, "FormatSpecifier", [&](const std::string& v) { p.SetFormatSpecifier(v); });
    IfGiven(a, "Operator", [&](const std::string& v) {
        if (p.m_nrFormat)
            p.m_nrFormat->SetOperatorsFromText(v);
    });
    if (const std::string* count = Given(a, "TranslatorCount"))
    {
        // Only rules whose input or output is present can be added, so the
        // walk goes over the numbers present below the count, in order.
        const int n = ReadInt(*count);
        std::set<int> present;
        for (const auto& [key, value] : a)
            for (const char* prefix : {"TranslatorInput", "TranslatorOutput"})
            {
                const std::size_t length = std::char_traits<char>::length(prefix);
                // Rejects other keys, a prefix without a number, and numbers of more than ten
                // digits, the length of the largest 32-bit value.
                if (key.compare(0, length, prefix) != 0 || key.size() == length || key.size() > length + 10)
                    continue;
                const std::string digits = key.substr(length);
                if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                    continue;
                const int i = ReadInt(digits);
                // The number must turn back into the same digits, which drops forms like "01" that
                // the lookup by key below could not find. With a count of 3, TranslatorInput0 and
                // TranslatorOutput2 give rules 0 and 2, and TranslatorInput3 is ignored.
                if (i < n && std::to_string(i) == digits)
                    present.insert(i);
            }
        // The set holds each number once, even when both input and output exist, and yields them
        // in ascending order, so the rules are added in the order of their numbers.
        for (int i : present)
        {
            auto key = [i](const char* name) { return name + std::to_string(i); };
            const auto text = [&](const char* name) {
                const std::string* v = Given(a, key(name).c_str());
                return v ? CString(*v) : CString();
            };
            const auto number = [&](const char* name, int fallback) {
                const std::string* v = Given(a, key(name).c_str());
                return v ? ReadInt(*v) : fallback;
            };
            const CString input = text("TranslatorInput");
            const CString output = text("TranslatorOutput");
            const int s52 = number("TranslatorS52", -1);
            const int rgb = number("TranslatorRGB", -1);
            const int expression = number("TranslatorExpr", 0);
            // A number can be present with empty attributes only, and such a rule is not added.
            // Colours that are not given arrive as -1, the expression as 0.
            if ((!input.IsEmpty() || !output.IsEmpty()) && p.m_translator)
                p.m_translator->AddRuleFromValues(expression, input, output, s52, rgb);
        }
    }
    else
    {
        // Without a count, the rules come from a single attribute that holds them all as text.
        IfGiven(a, "Translator", [&](const std::string& v) {
            if (p.m_translator)
                p.m_translator->SetRulesFromText(v);
        });
    }
    if (const std::string* v = Given(a, "Datum"))
        p.SetLevelFromText(*v);
    else
        p.m_flags &= ~CTaboluProperty::kLevelMask;
    ReadIntInto(a, "Index", item.m_index);
    IfGiven(a, "Ids", [&](const std::string& v) { item.m_idsText = v; });
    if (m_header.m_mode == kTargetDisplay || m_header.m_mode == kTargetController)
    {
        // Created once and then kept, so that a further element of the same item adds to the view
        // and does not reset it.
        if (!p.m_view)
        {
            p.m_view = std::make_unique<CTaboluViewProperty>();
            p.m_view->m_viewFlags = m_header.m_mode == kTargetDisplay ? 0x111 : 0x444;
        }
        CTaboluViewProperty& view = *p.m_view;
        ReadIntInto(a, "Row", view.m_row);
        ReadIntInto(a, "Column", view.m_column);
        ReadIntInto(a, "FontRGB", view.m_fontRgb);
        ReadIntInto(a, "FontS52", view.m_fontS52);
        if (m_header.m_mode == kTargetDisplay && (GetFieldFlags(item.m_id) & kFieldBackground))
        {
            ReadIntInto(a, "Type", view.m_type);
            ReadIntInto(a, "Percentage", view.m_percentage);
            ReadIntInto(a, "Brightness", view.m_brightness);
            ReadIntInto(a, "Contrast", view.m_contrast);
            // Brightness and contrast are percentages of 0 to 100; a value of 130 in the file
            // becomes 100.
            view.m_brightness = std::clamp(view.m_brightness, 0, 100);
            view.m_contrast = std::clamp(view.m_contrast, 0, 100);
            ReadIntInto(a, "LineType", view.m_lineType);
            ReadIntInto(a, "PenWidth", view.m_penWidth);
            // A picture from another computer: the project's graphics folder.
            if (!p.m_filename.IsEmpty() && !FileExists(p.m_filename))
            {
                const CString local = ProjectFolder(GetProjectSettings(), kProjectFolderGraphics, true) +
                                      AfterLastSeparator(p.m_filename);
                // The stored name is replaced only when the picture really exists in the graphics
                // folder; otherwise the original path is kept. "C:\pics\logo.png" is looked for
                // there as "logo.png".
                if (FileExists(local))
                    p.m_filename = local;
            }
        }
        else if (m_header.m_mode == kTargetDisplay)
        {
            IfGiven(a, "ViewFlags",
                    [&](const std::string& v) { view.m_viewFlags = static_cast<uint32_t>(ReadInt(v)); });
            IfGiven(a, "FontName", [&](const std::string& v) { view.m_fontName = v; });
            ReadIntInto(a, "FontSize", view.m_fontSize);
            ReadIntInto(a, "FontProperty", view.m_fontProperty);
            IfGiven(a, "View", [&](const std::string& v) { view.SetStyleFromText(v); });
            IfGiven(a, "ViewSpecifier", [&](const std::string& v) { view.SetSpecifier(v); });
            ReadIntInto(a, "StaleS52", view.m_staleS52);
            ReadIntInto(a, "StaleRGB", view.m_staleRgb);
        }
    }
    IfGiven(a, "StaleAge", [&](const std::string& v) { p.m_staleAge = ReadDouble(v); });
    IfGiven(a, "StaleText", [&](const std::string& v) { p.m_staleText = v; });
    // The position of a key is its index in m_ids, and CollectReferenceIds selects by the same
    // index, so the order must not change.
    static const char* const kRefKeys[] = {"ObjId1", "ObjId2", "NodeId1", "NodeId2", "SysId1",
                                           "SysId2", "ObsId1", "ObsId2",  "AdjId1",  "AdjId2"};
    for (int i = 0; i < 10; ++i)
        ReadIntInto(a, kRefKeys[i], item.m_ids[static_cast<size_t>(i)]);
    ReadIntInto(a, "HeadId", item.m_ids[CTaboluItem::kHeadId]);
    ReadIntInto(a, "StrategyId", item.m_ids[CTaboluItem::kStrategyId]);
    ReadIntInto(a, "SourceId", item.m_ids[CTaboluItem::kSourceId]);
    ReadIntInto(a, "AnchorId", item.m_ids[CTaboluItem::kAnchorId]);
    ReadIntInto(a, "MonitorId", item.m_ids[CTaboluItem::kMonitorId]);
}

// Adds a Header element with its child elements at the current position of the markup document.
// Attributes go to the element added last, so each AddElem must come right before the attributes
// that belong to it.
void CTaboluXml::WriteHeader()
{
    CTaboluHeader& h = m_header;
    CQOutput& o = h.m_output;
    auto text = [this](const char* name, const CString& value) { SetAttrib(name, value.GetString()); };
    auto number = [this](const char* name, int value) { SetAttrib(name, value); };

    AddElem("Header");
    text("Mode", h.GetModeText());
    if (h.m_readonly & (CTaboluHeader::kReadonly0 | CTaboluHeader::kReadonly1))
        text("Readonly", h.GetReadonlyText());
    IntoElem();

    AddElem("Modified");
    const sUtcDate d = TodayUtc();
    CString date;
    date.Format("%04d-%02d-%02d", d.year, d.month, d.day);
    text("Date", date);
    const CString productVersion = OwnVersionText("ProductVersion");
    CString release;
    CRUXRegistry registry(2, 1);
    registry.GetProductReleaseVersion("DORVu", productVersion, &release);
    text("Dorvu", release);
    CString product;
    product.Format("%s.%s", productVersion.GetString(), OwnVersionText("FileVersion").GetString());
    text("Product", product);
    // Only the file name of the database is stored, without its folder.
    text("Database", AfterLastSeparator(h.m_database));
    CString project = GetProjectSettings() ? GetProjectSettings()->GetProjectFolder() : CString();
    // Trailing separators go first, since AfterLastSeparator would otherwise return an empty text.
    // "/data/Harbour.prj/" becomes "Harbour.prj" and then "Harbour"; a name that begins with its
    // only dot is kept whole.
    project.TrimRight("/\\");
    project = AfterLastSeparator(project);
    if (const int dot = project.ReverseFind('.'); dot > 0)
        project = project.Left(dot);
    text("Project", project);

    if (h.m_mode == kTargetController)
    {
        AddElem("Controller");
        text("Layout", h.m_controller.GetLayoutText());
    }
    else
    {
        AddElem("Output");
        number("Enabled", o.GetEnabledNumber());
        text("Trigger", o.GetTriggerWord());
        number("NodeId1", o.m_nodeId);
        number("AdjId1", o.m_adjId);
        o.NormaliseSystems();
        text("SysId1", o.GetSystemIdsText());
        text("Update", o.GetUpdatesText());
        if (o.m_event != 0)
            number("Event", static_cast<int>(o.m_event));
        // Written for exports only, which matches the reader, where the rate is ignored in any
        // other mode.
        if (h.m_mode == kTargetExport)
            text("UpdateRate", FormatNumber(o.m_updateRate));
        if (const CString prefix = o.GetPrefixText(); !prefix.IsEmpty())
            text("Prefix", prefix);
        if (!o.m_delimiter.IsEmpty())
            text("Delimited", o.GetDelimiterText());
        if (o.m_checksum != 0)
            text("Checksum", o.GetChecksumText());
        // Here and in the Display and Export elements a value equal to the number tested is left
        // out. On reading, a missing attribute keeps what m_header.Reset() gave, so the numbers
        // here and those in Reset must agree.
        if (o.m_terminated != 1)
            number("Terminated", o.m_terminated);
        if (o.m_flags & CQOutput::kOverwrite)
            text("Overwrite", "1");
        if (o.m_header != 0)
            number("Header", o.m_header);
        if (h.m_mode == kTargetExport || h.m_mode == kTargetDisplay || h.m_mode == kTargetLogFile)
        {
            text("Filename", o.m_filename);
            CString filetime = (o.m_flags & CQOutput::kUtc) ? "UTC" : "Local";
            if (o.m_flags & CQOutput::kStatic)
                filetime += ", Static";
            text("Filetime", filetime);
            const CString folder = DefaultOutputFolder(h.m_mode, GetProjectSettings());
            // The project's default folder is not written, so that a template taken to another
            // project picks up that project's folder on loading.
            if (!o.m_folder.IsEmpty() && o.m_folder.CompareNoCase(folder) != 0)
                text("Folder", o.m_folder);
        }
        if (o.m_transferMode != 0)
            text("TransferMode", o.GetTransferModeText());
        if (!o.m_transferFolder.IsEmpty())
            text("TransferFolder", o.m_transferFolder);
        text("Type", o.GetTypeText());
        if (h.m_mode == kTargetExport)
        {
            if (o.m_flags & CQOutput::kCrsFile)
                text("UseCRSFile", "1");
            if (o.m_flags & CQOutput::kCommentsFile)
                text("UseCommentsFile", "1");
            if (!o.m_crsFilename.IsEmpty())
                text("CRSFilename", o.m_crsFilename);
            if (!o.m_commentsFilename.IsEmpty())
                text("CommentsFilename", o.m_commentsFilename);
        }
    }
    if (h.m_mode == kTargetDisplay)
    {
        const CQDisplay& v = h.m_display;
        AddElem("Display");
        text("ColorMode", (v.m_flags & CQDisplay::kRgb) ? "RGB" : "S52");
        if (!v.m_fontName.IsEmpty())
            text("FontName", v.m_fontName);
        if (v.m_fontProperty != 1)
            number("FontProperty", v.m_fontProperty);
        if (v.m_fontSize != 18)
            number("FontSize", v.m_fontSize);
        if (v.m_fontS52 != 1)
            number("FontS52", v.m_fontS52);
        if (v.m_backS52 != 17)
            number("BackS52", v.m_backS52);
        if (v.m_fontRgb != 0xFFFFFF)
            number("FontRGB", v.m_fontRgb);
        if (v.m_backRgb != 0x4F4F2F)
            number("BackRGB", v.m_backRgb);
        number("AlignValues", v.GetAlignNumber());
    }
    if (h.m_mode == kTargetExport)
    {
        const CQExport& e = h.m_export;
        AddElem("Export");
        if (e.m_flags != 0)
            number("Flags", e.m_flags);
        if (e.m_penWidth != 3)
            number("PenWidth", e.m_penWidth);
        if (e.m_penS52 != 14)
            number("PenS52", e.m_penS52);
        if (e.m_penRgb != 0xFF00FF)
            number("PenRGB", e.m_penRgb);
    }
    OutOfElem();
}

// Turns the document text, UTF-8 in memory, back into bytes in the encoding that the last Load
// recorded, including its byte mark.
std::string CTaboluXml::EncodeLikeTheFile() const
{
    const std::string& text = GetDocText();
    switch (m_fileEncoding)
    {
    case FileEncoding::Utf16Mark: {
        std::string out = "\xFF\xFE";
        for (char16_t c : Rux::utf8_to_utf16(text))
        {
            // Low byte first, as the mark FF FE announces: U+20AC is written as AC 20.
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    }
    case FileEncoding::Utf8Mark: return "\xEF\xBB\xBF" + text;
    case FileEncoding::Utf8: return text;
    case FileEncoding::SingleByte:
    default: return EncodeSingleByte(text);
    }
}

// Replaces the Header element in the file named by the header and leaves the rest of the document
// text as it was. The file must already exist and load as a template; nothing is written when any
// step before the final write fails.
bool CTaboluXml::SaveHeader(const CTaboluHeader& header)
{
    m_header = header;
    // An empty document makes WriteHeader produce the Header element alone. This has to happen
    // before Load, which overwrites both m_header and the document.
    SetDoc(std::string());
    WriteHeader();
    std::string element = GetDocText();
    // Cuts off whatever the markup writer put behind the closing tag, so that the splice adds no
    // extra line end.
    const std::size_t last = element.rfind('>');
    if (last == std::string::npos)
        return false;
    element.resize(last + 1);

    // A copy, so the path survives the reset of m_header during Load even when the argument refers
    // to that same header.
    const CString path = header.m_filePath;
    // Reads the file afresh, so the splice works on its present content, and also sets the
    // encoding used for writing.
    if (!Load(path, -1))
        return false;
    const std::string& doc = GetDocText();
    const std::size_t start = doc.find("<Header");
    if (start == std::string::npos)
        return false;
    std::size_t end = doc.find("</Header>", start);
    // Moves past the nine characters of the end tag. A Header without an end tag must be a single
    // closed tag, whose end is then two characters long.
    if (end != std::string::npos)
        end += 9;
    else if ((end = doc.find("/>", start)) != std::string::npos)
        end += 2;
    else
        return false;
    // Something must follow the element: a file that ends with it is not a template.
    if (doc.find('<', end) == std::string::npos)
        return false;
    const std::string text = doc.substr(0, start) + element + doc.substr(end);
    // Setting the spliced text as the document checks it before the file is touched, and
    // EncodeLikeTheFile then takes it from there.
    if (!SetDoc(text))
        return false;
    m_strFileName = path;
    try
    {
        return Rux::WriteFileAtomically(path.str(), EncodeLikeTheFile());
    }
    catch (const std::exception&)
    {
        return false; // a character the file's encoding cannot take
    }
}

// ---- CTaboluEncode ----

CTaboluEncode::CTaboluEncode()
{
    Clear();
}

CTaboluEncode::~CTaboluEncode()
{
    Clear();
}

// Empties the template and the list together, so that neither keeps content from earlier use;
// constructor and destructor go through here as well.
void CTaboluEncode::Clear()
{
    m_xml.Clear();
    m_list.clear();
}
