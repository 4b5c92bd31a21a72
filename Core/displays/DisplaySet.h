#pragma once
// Display sets: named groups of display windows that the operator arranges
// once and gets back whenever the set is opened. A set knows which displays
// exist (kind and title), which are to run and where each window stands; it
// lives in a folder of its own below the project's displays folder, stored in
// one settings file "Settings.Displays.<set>.xml".
//
// A running display of a set is named by its display window id
// "<set>.<program>.<title>"; dm::CDspIdString takes one apart again.
// Window states observed on screen (dm::CDspLayOut) flow back into the set.
#include <cstdint>
#include <map>
#include <string>

#include "Core/displays/DisplayKinds.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowPlacement.h"

namespace dm
{
class CDisplay
{
public:
    CDisplay() = default;
    CDisplay(int kind, const CString& title, bool active, bool available);
    virtual ~CDisplay() = default;
    CDisplay(const CDisplay&) = default;
    CDisplay& operator=(const CDisplay&) = default;

    int32_t m_kind = 0;
    CString m_title;
    bool m_active = true;
    bool m_available = true;
    RECT m_rcNormal{0, 0, 500, 500};
    bool m_anchorRight = false;
    int32_t m_showState = kShowNormal;
};

// "%03d.%s" of kind and upper-case title: unique within a set.
CString MakeDisplayKey(int kind, const CString& title);
// "%s.%s.%s" of set name, the kind's program name and title.
CString FormatDisplayId(const CString& setName, int kind, const CString& title);

// One display window's state, observed or wanted.
class CDspLayOut
{
public:
    static constexpr uint32_t kActiveValid = 1;
    static constexpr uint32_t kShowStateValid = 2;
    static constexpr uint32_t kRectValid = 4;

    CDspLayOut() = default;
    CDspLayOut(uint32_t flags, bool active, int showState, const RECT& rect = RECT{0, 0, 0, 0})
        : m_flags(flags), m_active(active), m_showState(showState), m_rect(rect)
    {}
    virtual ~CDspLayOut() = default;
    CDspLayOut(const CDspLayOut&) = default;
    CDspLayOut& operator=(const CDspLayOut&) = default;

    uint32_t m_flags = 0;
    bool m_active = false;
    int32_t m_showState = kShowNormal;
    RECT m_rect{0, 0, 0, 0};
};

// Window states by display window id (plain byte order).
class CDspLayOutMap : public std::map<std::string, CDspLayOut>
{
public:
    // Merges into a state already kept under the id: only the fields whose
    // flag bits are set in the new state are taken.
    void Put(const CString& id, const CDspLayOut& state);
};

// The parsed form of a display window id; kind 0 when it does not parse.
class CDspIdString
{
public:
    CDspIdString() = default;
    explicit CDspIdString(const CString& id) { Parse(id); }
    virtual ~CDspIdString() = default;
    bool Parse(const CString& id);
    // Usable by the callers: a kind, a set name and a title.
    bool IsUsable() const { return m_kind != 0 && !m_setName.IsEmpty() && !m_title.IsEmpty(); }

    CString m_setName;
    CString m_title;
    int32_t m_kind = 0;
};

class CAvailableDisplays;

class CSet
{
public:
    using DisplayMap = std::map<std::string, CDisplay>;

    CSet() = default;
    CSet(const CString& name, const CString& templateDb, bool open);
    virtual ~CSet() = default;
    CSet(const CSet&) = default;
    CSet& operator=(const CSet&) = default;

    void Clear();
    // Reads the set from its folder; the set's name is the folder's name.
    bool Load(const CString& setFolder);
    // Writes the set file into displays folder/name, creating the folder.
    bool Save(const CString& displaysFolder, bool saveWindowStates, CString* writtenPath = nullptr);

    void AddDisplay(const CDisplay& display);
    CDisplay* FindDisplay(const CString& title, int kind);
    const CDisplay* FindDisplay(const CString& title, int kind) const;
    bool ContainsDisplay(const CString& title, int kind) const { return FindDisplay(title, kind) != nullptr; }
    bool RemoveDisplay(const CDisplay& display);
    bool RenameDisplay(const CString& newTitle, const CDisplay& display);
    int CountActiveDisplays() const;
    void SetOpen(bool value, bool displaysToo);
    void SetAllDisplaysActive(bool value);
    void MarkAvailable(const CAvailableDisplays& catalogue);
    void CopyFrom(const CSet& other) { *this = other; }
    bool MergeWindowStates(const CDspLayOutMap& states, bool takeRectangles);

    const DisplayMap& Displays() const { return m_displays; }
    DisplayMap& Displays() { return m_displays; }

    DisplayMap m_displays;
    CString m_name;
    CString m_templateDb;
    CString m_description;
    CString m_userName;
    bool m_open = false;
    int32_t m_changeCount = 0;
};

// Makes sure displays folder/setName holds a set; returns the name of the set
// that is now on disk (empty when none could be read or written).
CString CreateDefaultDisplaySet(const CString& displaysFolder, const CString& setName, const CString& displayTitle,
                                const CString& templateDb, const CString& userName);

// Whether a set name or display title may become a path component: not
// empty, not "." or "..", no path separator, not ending in "." or a blank.
bool IsPlainNameComponent(const CString& name);
} // namespace dm
