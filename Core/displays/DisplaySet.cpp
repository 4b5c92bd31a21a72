/*
 * Keeps a named set of displays in memory, stores it as a settings file in a folder of its own,
 * and folds window states reported by id back into it. The displays live in one map keyed by kind
 * and upper-case title, so lookups ignore the title's case, and code that changes either value
 * must move the entry as well. Load replaces the displays and leaves them unavailable until
 * MarkAvailable runs against a built catalogue. States gathered through CDspLayOutMap::Put reach
 * the set in MergeWindowStates, and Save writes them out only when told to save window states.
 */
#include "Core/displays/DisplaySet.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/displays/DisplayKinds.h"
#include "libraries/core/RUXSettings.h"
#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeText.h"
#include "libraries/util/Paths.h"
#include "platform/win32/LocaleService.h"

namespace
{
const char* const kSetRoot = "Displays";

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The last path component (either separator), the whole text without one.
CString LastPathComponent(const CString& path)
{
    const std::string& s = path.str();
    const size_t cut = s.find_last_of("/\\");
    return cut == std::string::npos ? path : CString(s.substr(cut + 1));
}

// Numbers n of the groups "Display_<n>" present below "Displays", 1 <= n <= N,
// in ascending order. A file may claim any count; only what it holds is read.
std::vector<int> PresentDisplayGroups(CRUXSettings& file, long long claimed)
{
    std::vector<int> numbers;
    std::vector<CString> children;
    // The claimed count is only an upper limit. With a claim of 3, groups 1 and 3 are taken and 7
    // is dropped, and a huge claim costs nothing because the loop runs over the children present.
    if (claimed <= 0 || !file.GetDocument().ReadSection("Displays/Displays", children))
        return numbers;
    for (const CString& child : children)
    {
        const std::string& entry = child.str();
        // Without a '=' find gives npos, and substr then keeps the whole entry.
        const std::string name = entry.substr(0, entry.find('='));
        static const char prefix[] = "Display_";
        if (name.compare(0, sizeof prefix - 1, prefix) != 0)
            continue;
        const std::string digits = name.substr(sizeof prefix - 1);
        // "%d" of a positive number: no sign, no leading zero, not too long.
        if (digits.empty() || digits.size() > 10 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // At most ten digits always fit a long long, so stoll cannot throw; the limit below then
        // protects the cast to int from a value such as 9999999999.
        const long long n = std::stoll(digits);
        if (n <= claimed && n <= 0x7FFFFFFF)
            numbers.push_back(static_cast<int>(n));
    }
    // Sorting must come first, because unique drops only equal neighbours.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}
} // namespace

namespace dm
{
CDisplay::CDisplay(int kind, const CString& title, bool active, bool available)
    : m_kind(kind), m_title(title), m_active(active), m_available(available)
{}

CString MakeDisplayKey(int kind, const CString& title)
{
    CString upper = title;
    upper.MakeUpper();
    CString key;
    // Kind 7 with the title "Pump 1" gives "007.PUMP 1". The zero padding makes the map's byte
    // order follow the kind number up to 999, and Save numbers its groups in that order.
    key.Format("%03d.%s", kind, upper.GetString());
    return key;
}

CString FormatDisplayId(const CString& setName, int kind, const CString& title)
{
    return setName + "." + GetDisplayKindProgram(kind, false) + "." + title;
}

void CDspLayOutMap::Put(const CString& id, const CDspLayOut& state)
{
    // A new id takes the state whole, including fields whose flag bits are not set, so readers
    // must test m_flags before using a field.
    auto [it, inserted] = emplace(id.str(), state);
    if (inserted)
        return;
    CDspLayOut& stored = it->second;
    if (state.m_flags & CDspLayOut::kActiveValid)
        stored.m_active = state.m_active;
    if (state.m_flags & CDspLayOut::kShowStateValid)
        stored.m_showState = state.m_showState;
    if (state.m_flags & CDspLayOut::kRectValid)
        stored.m_rect = state.m_rect;
    // The bits add up: a state with flags 1 followed by one with flags 6 ends as 7, still holding
    // the first one's m_active.
    stored.m_flags |= state.m_flags;
}

bool CDspIdString::Parse(const CString& id)
{
    // Cleared first, so that a failed parse leaves kind 0 and no remains of an earlier id.
    m_setName.Empty();
    m_title.Empty();
    m_kind = 0;
    const std::string& s = id.str();
    size_t current = s.find('.');
    while (current != std::string::npos)
    {
        const size_t next = s.find('.', current + 1);
        if (next == std::string::npos)
            return false;
        // Set name and title may both contain dots, so the first inner part that names a known
        // program marks the split. If X is a program and B is not, "A.B.X.T.1" gives set "A.B" and
        // title "T.1".
        const int kind = GetDisplayKindFromProgram(CString(s.substr(current + 1, next - current - 1)));
        if (kind != 0)
        {
            m_setName = CString(s.substr(0, current));
            m_title = CString(s.substr(next + 1));
            m_kind = kind;
            return true;
        }
        current = next;
    }
    return false;
}

CSet::CSet(const CString& name, const CString& templateDb, bool open)
    : m_name(name), m_templateDb(templateDb), m_open(open)
{}

void CSet::Clear()
{
    m_displays.clear();
    m_name.Empty();
    m_templateDb.Empty();
    m_description.Empty();
    m_userName.Empty();
    m_open = false;
}

bool CSet::Load(const CString& setFolder)
{
    // The old content is gone even when loading fails, and a failure after the name is taken
    // leaves m_name filled.
    Clear();
    if (!IsDirectory(setFolder))
        return false;
    CString folder = setFolder;
    // With a trailing separator left on, the last component, and with it the set's name, would be
    // empty.
    folder.TrimRight("/\\");
    m_name = LastPathComponent(folder);
    if (m_name.IsEmpty())
        return false;
    CRUXSettings file(kSetRoot, m_name, "");
    if (!file.Load(folder))
        return false;

    file.SetSection("General");
    file.ReadString("Description", m_description);
    file.ReadString("TemplateDb", m_templateDb);
    file.ReadString("UserName", m_userName);
    int count = 0;
    file.ReadInt("Number of Displays", count);

    for (int n : PresentDisplayGroups(file, count))
    {
        CString group;
        group.Format("Displays/Display %d", n);
        file.SetSection(group);
        CString program, title;
        file.ReadString("Name", program);
        file.ReadString("Title", title);
        const int kind = GetDisplayKindFromProgram(program);
        // A group with an unknown program or no title is left out of the set, so the next Save
        // writes the file without it.
        if (kind == 0 || title.IsEmpty())
            continue;
        bool active = false;
        file.ReadBool("Active", active);
        CDisplay display(kind, title, active, false);
        BYTE state = 0;
        // A file without "State" may still carry the "Iconic" flag, which can tell only minimized
        // from normal.
        if (file.ReadByte("State", state))
        {
            // Only the three show commands a set keeps; anything else from a
            // damaged file shows the window normally.
            display.m_showState = state >= kShowNormal && state <= kShowMaximized ? state : kShowNormal;
        }
        else
        {
            bool iconic = false;
            file.ReadBool("Iconic", iconic);
            display.m_showState = iconic ? kShowMinimized : kShowNormal;
        }
        LONG v = 0;
        // Replaces the 500 x 500 default, so an edge missing from the file counts as 0.
        display.m_rcNormal = RECT{0, 0, 0, 0};
        if (file.ReadLong("PositionLeft", v))
            display.m_rcNormal.left = v;
        if (file.ReadLong("PositionTop", v))
            display.m_rcNormal.top = v;
        if (file.ReadLong("PositionRight", v))
            display.m_rcNormal.right = v;
        if (file.ReadLong("PositionBottom", v))
            display.m_rcNormal.bottom = v;
        // Two groups of one kind whose titles differ only in case share a key, and the
        // higher-numbered one wins.
        AddDisplay(display);
    }
    return true;
}

bool CSet::Save(const CString& displaysFolder, bool saveWindowStates, CString* writtenPath)
{
    // The name becomes a folder below displaysFolder, so one that could lead elsewhere is refused
    // before anything is created.
    if (m_name.IsEmpty() || !IsPlainNameComponent(m_name))
        return false;
    CString folder = displaysFolder;
    folder.TrimRight("/\\");
    const CString path = folder + "/" + m_name;
    if (!IsDirectory(path) && !CreateFolderPath(path))
        return false;

    CSet stored;
    // The states on disk have to be read before the file is replaced below. With no file yet,
    // stored stays empty.
    if (!saveWindowStates && FileExists(path + "/" + CRUXSettings::MakeFileName(kSetRoot, m_name)))
        stored.Load(path);

    CRUXSettings file(kSetRoot, m_name, "");
    file.SetSection("General");
    bool ok = file.WriteInt("Version", 1);
    // The write stands left of && so that it still runs after an earlier one has failed; ok only
    // remembers the failure.
    ok = file.WriteString("Description", m_description) && ok;
    ok = file.WriteString("TemplateDb", m_templateDb) && ok;
    ok = file.WriteString("UserName", m_userName) && ok;
    ok = file.WriteInt("Number of Displays", static_cast<int>(m_displays.size())) && ok;
    int n = 0;
    for (const auto& [key, display] : m_displays)
    {
        CString group;
        // Groups are numbered from 1 without gaps, which keeps each number within the count
        // written above, as Load requires.
        group.Format("Displays/Display %d", ++n);
        file.SetSection(group);
        bool active = display.m_active;
        int state = display.m_showState;
        RECT rect = display.m_rcNormal;
        if (!saveWindowStates)
        {
            if (const CDisplay* old = stored.FindDisplay(display.m_title, display.m_kind))
            {
                active = old->m_active;
                state = old->m_showState;
                rect = old->m_rcNormal;
            }
            else
            {
                // A display not yet on disk is stored as inactive, but with its present show state
                // and rectangle.
                active = false;
            }
        }
        ok = file.WriteString("Name", GetDisplayKindProgram(display.m_kind, false)) && ok;
        ok = file.WriteString("Title", display.m_title) && ok;
        ok = file.WriteBool("Active", active) && ok;
        ok = file.WriteByte("State", static_cast<BYTE>(state)) && ok;
        ok = file.WriteLong("PositionLeft", rect.left) && ok;
        ok = file.WriteLong("PositionTop", rect.top) && ok;
        ok = file.WriteLong("PositionRight", rect.right) && ok;
        ok = file.WriteLong("PositionBottom", rect.bottom) && ok;
    }
    // Written to a temporary file and renamed over the old one.
    return ok && file.Save(path, false, writtenPath);
}

void CSet::AddDisplay(const CDisplay& display)
{
    m_displays[MakeDisplayKey(display.m_kind, display.m_title).str()] = display;
}

CDisplay* CSet::FindDisplay(const CString& title, int kind)
{
    auto it = m_displays.find(MakeDisplayKey(kind, title).str());
    return it == m_displays.end() ? nullptr : &it->second;
}

const CDisplay* CSet::FindDisplay(const CString& title, int kind) const
{
    auto it = m_displays.find(MakeDisplayKey(kind, title).str());
    return it == m_displays.end() ? nullptr : &it->second;
}

bool CSet::RemoveDisplay(const CDisplay& display)
{
    return m_displays.erase(MakeDisplayKey(display.m_kind, display.m_title).str()) > 0;
}

bool CSet::RenameDisplay(const CString& newTitle, const CDisplay& display)
{
    if (newTitle == display.m_title)
        return false;
    auto it = m_displays.find(MakeDisplayKey(display.m_kind, display.m_title).str());
    if (it == m_displays.end())
        return false;
    // The stored display is copied, not the argument, which may itself refer to the map element
    // about to be erased. Erasing comes before adding because a change of case alone, "pump" to
    // "Pump", yields the same key.
    CDisplay copy = it->second;
    copy.m_title = newTitle;
    m_displays.erase(it);
    AddDisplay(copy);
    return true;
}

int CSet::CountActiveDisplays() const
{
    return static_cast<int>(
        std::count_if(m_displays.begin(), m_displays.end(), [](const auto& e) { return e.second.m_active; }));
}

void CSet::SetOpen(bool value, bool displaysToo)
{
    m_open = value;
    if (displaysToo)
        SetAllDisplaysActive(value);
}

void CSet::SetAllDisplaysActive(bool value)
{
    for (auto& [key, display] : m_displays)
        display.m_active = value;
}

void CSet::MarkAvailable(const CAvailableDisplays& catalogue)
{
    for (auto& [key, display] : m_displays)
        display.m_available = catalogue.IsAvailable(display.m_kind);
}

bool CSet::MergeWindowStates(const CDspLayOutMap& states, bool takeRectangles)
{
    bool changed = false;
    for (const auto& [id, state] : states)
    {
        // The braces matter: with parentheses this line would declare a function.
        const CDspIdString parsed{CString(id)};
        if (parsed.m_kind == 0 || parsed.m_setName != m_name)
            continue;
        CDisplay* display = FindDisplay(parsed.m_title, parsed.m_kind);
        if (!display)
            continue;
        if (state.m_flags & CDspLayOut::kActiveValid)
        {
            // Each comparison comes before its assignment, otherwise no change would ever be seen.
            changed = changed || display->m_active != state.m_active;
            display->m_active = state.m_active;
        }
        if (state.m_flags & CDspLayOut::kShowStateValid)
        {
            changed = changed || display->m_showState != state.m_showState;
            display->m_showState = state.m_showState;
        }
        // m_active has already been updated above, so a state that reports the window as inactive
        // leaves the stored rectangle alone even if it carries one.
        if (takeRectangles && display->m_active && (state.m_flags & CDspLayOut::kRectValid))
        {
            changed = changed || !SameRect(display->m_rcNormal, state.m_rect);
            display->m_rcNormal = state.m_rect;
        }
    }
    return changed;
}

CString CreateDefaultDisplaySet(const CString& displaysFolder, const CString& setName, const CString& displayTitle,
                                const CString& templateDb, const CString& userName)
{
    CString folder = displaysFolder;
    folder.TrimRight("/\\");
    CSet set;
    // A set that loads is left as it is on disk; the title, template and user name passed in are
    // then ignored.
    if (!set.Load(folder + "/" + setName))
    {
        // The failed Load may have left a name or other remains behind.
        set.Clear();
        set.m_name = setName;
        set.m_templateDb = templateDb;
        set.m_userName = userName;
        CRUXTime now;
        now.SetCurrentLocal();
        set.m_description.Format("Created %s %s", FormatLocaleDate(now, DATE_SHORTDATE).GetString(),
                                 FormatLocaleTime(now, 0).GetString());
        set.AddDisplay(CDisplay(12, displayTitle, true, true));
        // Window states must be saved here: with false, the new display would find no stored
        // counterpart and be written as inactive.
        if (!set.Save(folder, true))
            return CString();
    }
    return set.m_name;
}

bool IsPlainNameComponent(const CString& name)
{
    const std::string& s = name.str();
    if (s.empty() || s == "." || s == "..")
        return false;
    // A NUL inside the text would end the path early in C-style file calls.
    if (s.find_first_of("/\\") != std::string::npos || s.find('\0') != std::string::npos)
        return false;
    const char last = s.back();
    // Windows drops trailing dots and blanks from file names, so "Set." and "Set" would meet in
    // one folder. Dots elsewhere, as in "a.b", are accepted.
    return last != '.' && last != ' ';
}
} // namespace dm
