#pragma once
// Toolbar layouts of the customisable toolbars: for every toolbar id the
// current layout (what the operator last chose, or the default) and the
// default layout (what the toolbar had out of the box). A layout is a list of
// command ids with 0xFFFFFFFF for a separator; lists handed in as plain
// arrays end at their first 0 entry.
//
// This is the half of the toolbar definitions that needs no window: the
// stored-layout check, the size classes, and the walk that gives every
// command button its image. The window half builds on it.

#include "libraries/ui/base/CommandSet.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Rux::UI::Customizable
{
using ToolbarLayout = std::vector<std::uint32_t>;
inline constexpr std::uint32_t kToolbarSeparator = 0xFFFFFFFFu;

// The entries of a 0-terminated array, without the 0; at most maxEntries are
// read when no 0 comes first. A null array gives an empty layout.
ToolbarLayout TerminatedLayout(const std::uint32_t* entries, std::size_t maxEntries = 100000);

// The registry form of a stored layout: 4-byte little-endian entries up to
// the first 0 or the end of the value. A value of more than
// kStoredToolbarEntries entries is not read (false, layout empty); bytes of a
// last, incomplete entry are ignored.
inline constexpr std::size_t kStoredToolbarEntries = 1000;
bool ReadStoredToolbarLayout(const std::uint8_t* bytes, std::size_t size, ToolbarLayout& layout);
// The layout followed by one 0 entry.
std::vector<std::uint8_t> WriteStoredToolbarLayout(const ToolbarLayout& layout);

// Size classes (ButtonSize): 0 16 x 15 images on 23 x 22 buttons, 1 24 on 31,
// 2 32 on 39, 3 48 on 55, 4 64 on 71; any other value counts as 0.
void GetToolbarImageSize(int buttonSize, int& width, int& height);
void GetToolbarButtonSize(int buttonSize, int& width, int& height);
// The class of a toolbar whose first image is this wide (0 without images).
int ButtonSizeFromImageWidth(int width);

// One button of a built toolbar, in toolbar order.
struct sToolbarButtonPlan
{
    std::uint32_t command = 0; // 0 for a separator
    std::string text;
    int image = 0;         // index in the toolbar's image lists
    std::int32_t type = 0; // CCommandSetBase::CommandType
};
// Walks the layout: separators become type-4 entries, commands take the next
// image index, so image i belongs to the i-th command of the layout. The
// command and icon ids are those the image lists are built from, in the same
// order. A command the set does not know gets icon 0 and type 0 (it then
// shows as a separator, keeping the image order).
void PlanToolbarButtons(const CCommandSetBase& commands, const ToolbarLayout& layout,
                        std::vector<sToolbarButtonPlan>& buttons, std::vector<std::uint32_t>& commandIds,
                        std::vector<std::int32_t>& iconIds);

class CToolbarLayouts
{
public:
    explicit CToolbarLayouts(const CCommandSetBase* commands) : m_commands(commands) {}
    virtual ~CToolbarLayouts() = default;

    // A stored layout (LoadToolbar) whose every command the set knows becomes
    // the current layout, an empty one included; otherwise the defaults do.
    // A stored layout naming a command the program no longer has is dropped
    // as a whole, not repaired. The defaults always become the default
    // layout; defining an id again overwrites both.
    void DefineToolbar(int toolbarId, const std::uint32_t* defaults);
    void DefineToolbar(int toolbarId, const ToolbarLayout& defaults);

    bool GetToolbarIds(std::vector<int>& ids) const;
    bool GetToolbar(int toolbarId, ToolbarLayout& layout) const;
    bool GetDefaultToolbar(int toolbarId, ToolbarLayout& layout) const;
    bool IsToolbarDefined(int toolbarId) const { return m_current.count(toolbarId) != 0; }
    // Makes the layout current and saves it (a failed save is ignored: the
    // toolbar shows the layout until the program ends); false, with nothing
    // changed, for an undefined id.
    bool StoreToolbar(int toolbarId, const ToolbarLayout& layout);

    const CCommandSetBase* GetCommandSet() const { return m_commands; }

    // Where the derived class keeps layouts; nothing is kept here.
    virtual bool LoadToolbar(int toolbarId, ToolbarLayout& layout);
    virtual bool SaveToolbar(int toolbarId, const ToolbarLayout& layout);

private:
    bool IsKnownLayout(const ToolbarLayout& layout) const;

    const CCommandSetBase* m_commands;
    std::map<int, ToolbarLayout> m_current;
    std::map<int, ToolbarLayout> m_defaults;
};
} // namespace Rux::UI::Customizable
