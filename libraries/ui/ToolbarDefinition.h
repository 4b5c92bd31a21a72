#pragma once
// Toolbar definitions: from the layouts of every toolbar and a command table
// they create the toolbar windows, fill them with buttons and image lists,
// rebuild one in place after the operator has customised it, and swap a
// toolbar's images when the icon palette changes. Like command tables they
// are built on the stack whenever needed; lasting state lives in the toolbar
// windows and in what SaveToolbar stored.

#include "libraries/ui/BitmapMenu.h"
#include "libraries/ui/DynamicToolBar.h"
#include "libraries/ui/base/ResourceBitmaps.h"
#include "libraries/ui/base/ToolbarLayouts.h"

#include <string>
#include <vector>

class QWidget;

namespace Rux::UI::Customizable
{
class CToolbarDefinitionBase : public CToolbarLayouts
{
public:
    explicit CToolbarDefinitionBase(const CCommandSetBase* commands) : CToolbarLayouts(commands) {}

    // Clears the list; one new toolbar per defined id, in ascending id order.
    bool CreateToolbars(QWidget* parent, int buttonSize, std::vector<CDynamicToolBar*>& toolbars, int palette);
    // Fills `toolbar` (or a new toolbar, owned by the caller and not yet
    // shown) with the id's current layout; null when the id is not defined.
    CDynamicToolBar* BuildToolbar(QWidget* parent, int toolbarId, int buttonSize, CDynamicToolBar* toolbar,
                                  int palette);
    // Makes the layout current and saves it; given a toolbar, rebuilds it in
    // place at its own size class with palette 0. False for an undefined id.
    bool ApplyToolbar(int toolbarId, const ToolbarLayout& layout, CDynamicToolBar* toolbar);
    // Replaces the toolbar's three image lists with lists of the palette.
    bool RefreshImages(CDynamicToolBar* toolbar, int palette);
    // The commands (separators skipped) of the current layouts of the
    // 0-terminated toolbar ids, appended to `commands`, and a normal-mode
    // list of palette 0 and size 0 for them; free it with FreeImageList.
    CImageList* CreateImageListForToolbars(const int* toolbarIds, std::vector<std::uint32_t>& commands);

    virtual void OnToolbarRebuilding(CDynamicToolBar* toolbar);
    virtual void OnToolbarCreated(int toolbarId, CDynamicToolBar* toolbar);
    virtual void AddButton(CDynamicToolBar* toolbar, std::uint32_t command, const std::string& text, int image,
                           std::int32_t type);
    // Image i of the list is the icon of iconIds[i].
    virtual CImageList* CreateImageList(const std::vector<std::uint32_t>& commands,
                                        const std::vector<std::int32_t>& iconIds, int mode, int palette,
                                        int buttonSize) = 0;
    virtual void FreeImageList(CImageList* list) = 0;

private:
    void SetToolbarImages(CDynamicToolBar* toolbar, const std::vector<std::uint32_t>& commands,
                          const std::vector<std::int32_t>& icons, int buttonSize, int palette);
};

// Definitions whose images come from the resource library.
class CToolbarDefinitionRuxResource : public CToolbarDefinitionBase
{
public:
    CToolbarDefinitionRuxResource(const CCommandSetBase* commands, std::string section)
        : CToolbarDefinitionBase(commands), m_section(std::move(section))
    {}
    const std::string& GetSection() const { return m_section; }

    CImageList* CreateImageList(const std::vector<std::uint32_t>& commands, const std::vector<std::int32_t>& iconIds,
                                int mode, int palette, int buttonSize) override;
    void FreeImageList(CImageList* list) override;

private:
    std::string m_section;
};

// Gives the menu's items of command ids[i] image i of the list, their texts
// unchanged; the menu takes the list's image size. True.
bool ApplyCommandImagesToMenu(CBitmapMenu& menu, const std::vector<std::uint32_t>& commands, const CImageList& images);
} // namespace Rux::UI::Customizable
