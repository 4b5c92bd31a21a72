/*
 * Reads five lists of numeric codes from an XML file, or from bytes given directly, and serves
 * them as single texts and as sorted drop-down lists. Both constructors end in Load, which picks
 * one file, empties the lists and hands a readable document to Parse; ParseBytes empties the lists
 * too and then runs the same Parse. Without a readable document the lists stay empty, and lookups
 * answer with empty text.
 */
#include "Core/reports/WSVTable.h"

#include "Core/reports/Vrx.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/ProgramEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
// The error_code overload reports trouble without throwing, so a missing path, a directory or an
// unreachable drive simply gives false.
bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// An empty folder stays empty, so that joining a file name to it does not produce a path at the
// root; "data" becomes "data/".
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}
} // namespace

CWSVTable::CWSVTable()
{
    std::string settings;
    // Clearing the text after a failed lookup makes Load skip the settings folder.
    if (!GetFolderPath(kDataFolderMachineSettings, settings, false, true))
        settings.clear();
    Load(settings, WithSeparator(GetProgramPath(true).str()));
}

CWSVTable::CWSVTable(const std::string& settingsFolder, const std::string& programFolder)
{
    Load(settingsFolder, programFolder);
}

void CWSVTable::Load(const std::string& settingsFolder, const std::string& programFolder)
{
    std::string candidate;
    m_source = kNoFile;
    if (!settingsFolder.empty())
    {
        candidate = WithSeparator(settingsFolder) + kFileName;
        if (FileExists(candidate))
            m_source = kSettingsFolder;
    }
    if (m_source == kNoFile)
    {
        candidate = WithSeparator(programFolder) + "XML/" + kFileName;
        if (FileExists(candidate))
            m_source = kProgramFolder;
    }
    InitDocument();
    m_lageStatus.clear();
    m_hoehenStatus.clear();
    m_schwingerFrequenz.clear();
    m_ortungsVerfahren.clear();
    m_beschickungsVerfahren.clear();
    // The settings folder's file wins even when it cannot be read: the
    // user's copy is never quietly replaced by the installation's.
    bool existed = false;
    if (m_source != kNoFile && Rux::Vrx::LoadBounded(*this, CString(candidate), kMaxFileBytes, existed))
        Parse();
}

bool CWSVTable::ParseBytes(const std::string& bytes)
{
    m_lageStatus.clear();
    m_hoehenStatus.clear();
    m_schwingerFrequenz.clear();
    m_ortungsVerfahren.clear();
    m_beschickungsVerfahren.clear();
    // The lists are emptied before the bytes are tried, so a false result leaves them empty and
    // not with their previous content.
    if (!Rux::Vrx::LoadBytes(*this, bytes))
        return false;
    Parse();
    return true;
}

void CWSVTable::Parse()
{
    ResetPos();
    if (!FindElem() || GetTagName() != "WSV")
        return;
    CString templ = kDefaultTemplate;
    // The walk is flat: an Entry goes into the list whose element was met last. Before the first
    // such element, and after a Default, there is none and entries are dropped.
    List* selected = nullptr;
    const std::pair<const char*, List*> lists[] = {
        {"LageStatus", &m_lageStatus},
        {"HoehenStatus", &m_hoehenStatus},
        {"SchwingerFrequenz", &m_schwingerFrequenz},
        {"OrtungsVerfahren", &m_ortungsVerfahren},
        {"BeschickungsVerfahren", &m_beschickungsVerfahren},
    };
    ResetPos();
    Rux::Vrx::WalkElements(*this, [&](CMarkup& m, int) {
        const CString tag = m.GetTagName();
        if (tag == "Default")
        {
            const CString text = m.GetAttrib("combobox");
            if (!text.IsEmpty())
                templ = text;
            selected = nullptr;
            return;
        }
        for (const auto& [name, list] : lists)
        {
            if (tag == name)
            {
                selected = list;
                return;
            }
        }
        if (tag != "Entry")
            return;
        Entry entry;
        const CString id = m.GetAttrib("id");
        if (!id.IsEmpty())
            entry.id = static_cast<int32_t>(std::strtol(id.GetString(), nullptr, 10));
        entry.value1 = m.GetAttrib("value1");
        entry.value2 = m.GetAttrib("value2");
        entry.value3 = m.GetAttrib("value3");
        entry.combobox = m.GetAttrib("combobox");
        // An entry without an id keeps -1 and is dropped, as is one without a second text. When a
        // code occurs twice in a list, the later entry replaces the earlier one.
        if (selected && entry.id != -1 && !entry.value2.IsEmpty())
            (*selected)[entry.id] = entry;
    });
    // Filled in only after the walk, because a Default may follow the entries it applies to.
    for (const auto& [name, list] : lists)
        for (auto& [id, entry] : *list)
            if (entry.combobox.IsEmpty())
                entry.combobox = templ;
}

CString CWSVTable::Value2(const List& list, int32_t code)
{
    const auto it = list.find(code);
    return it == list.end() ? CString() : it->second.value2;
}

int CWSVTable::CompareWsvEntries(const Entry& a, const Entry& b)
{
    // Text order equals numeric order from 0 to 9999. Beyond that it differs: "10000" sorts before
    // "9999" because 1 precedes 9.
    CString ka, kb;
    ka.Format("%04d", a.id);
    kb.Format("%04d", b.id);
    const int c = std::string(ka.GetString()).compare(kb.GetString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void CWSVTable::GetComboEntries(std::vector<CString>& texts, std::vector<int32_t>& ids, int table) const
{
    texts.clear();
    ids.clear();
    const List* lists[] = {&m_lageStatus, &m_hoehenStatus, &m_schwingerFrequenz, &m_ortungsVerfahren,
                           &m_beschickungsVerfahren};
    if (table < 0 || table > 4)
        return;
    std::vector<Entry> entries;
    for (const auto& [id, entry] : *lists[table])
        entries.push_back(entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return CompareWsvEntries(a, b) < 0; });
    for (const Entry& e : entries)
    {
        CString id;
        id.Format("%2d", e.id);
        // With the default template and the values A, B and an empty third, the text becomes "A
        // (B) " with its trailing space. An id of 7 is inserted as " 7".
        CString text = e.combobox;
        text.Replace("id", id.GetString());
        text.Replace("value1", e.value1.GetString());
        text.Replace("value2", e.value2.GetString());
        text.Replace("value3", e.value3.GetString());
        texts.push_back(text);
        ids.push_back(e.id);
    }
}
