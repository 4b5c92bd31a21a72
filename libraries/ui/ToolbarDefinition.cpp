/*
 * Turns stored toolbar layouts into filled toolbar windows. BuildToolbar is the central path: it
 * reads a layout, plans buttons, command ids and icon ids from the command set, then sets sizes,
 * images and buttons and ends with a hook. CreateToolbars runs it for each known id, and
 * ApplyToolbar runs it again on an emptied toolbar after storing the new layout. RefreshImages
 * leaves the buttons alone and swaps only the pictures. Derived classes decide how an image list
 * is made and released.
 */
#include "libraries/ui/ToolbarDefinition.h"

#include <QString>

namespace Rux::UI::Customizable
{
namespace
{
// Any size value outside the table is the small class.
int ToolbarSizeClass(int buttonSize)
{
    return buttonSize >= 0 && buttonSize <= 4 ? buttonSize : 0;
}
} // namespace

// An id for which BuildToolbar gives null is left out, so the list can be shorter than the ids.
// Without a command set that happens for every id, and the result is false with an empty list.
bool CToolbarDefinitionBase::CreateToolbars(QWidget* parent, int buttonSize, std::vector<CDynamicToolBar*>& toolbars,
                                            int palette)
{
    toolbars.clear();
    std::vector<int> ids;
    GetToolbarIds(ids);
    for (int id : ids)
        if (CDynamicToolBar* toolbar = BuildToolbar(parent, id, buttonSize, nullptr, palette))
            toolbars.push_back(toolbar);
    return !toolbars.empty();
}

void CToolbarDefinitionBase::SetToolbarImages(CDynamicToolBar* toolbar, const std::vector<std::uint32_t>& commands,
                                              const std::vector<std::int32_t>& icons, int buttonSize, int palette)
{
    // One list for each image mode, 0 to 2. An entry may be null if CreateImageList gives none,
    // which is why the release loop tests it.
    CImageList* lists[3] = {};
    for (int mode = 0; mode < 3; ++mode)
        lists[mode] = CreateImageList(commands, icons, mode, palette, buttonSize);
    // The theme's pictures, except in high contrast, which is the resource
    // library's own.
    toolbar->SetImageIds(palette != Palette3 ? icons : std::vector<std::int32_t>{}, palette == Palette2);
    toolbar->SetImageLists(lists[0], lists[1], lists[2]);
    // The lists are released as soon as they are handed over, so nothing may use these pointers
    // after this loop.
    for (CImageList* list : lists)
        if (list != nullptr)
            FreeImageList(list);
}

CDynamicToolBar* CToolbarDefinitionBase::BuildToolbar(QWidget* parent, int toolbarId, int buttonSize,
                                                      CDynamicToolBar* toolbar, int palette)
{
    ToolbarLayout layout;
    // Both checks come before anything is created or changed: on null, a toolbar passed in still
    // has its old sizes, images and buttons.
    if (!GetToolbar(toolbarId, layout) || GetCommandSet() == nullptr)
        return nullptr;
    // From here on the size is 0 to 4, so the size lookups and the image lists work from the same
    // class; a size of 7, for example, becomes 0.
    buttonSize = ToolbarSizeClass(buttonSize);
    std::vector<sToolbarButtonPlan> buttons;
    std::vector<std::uint32_t> commands;
    std::vector<std::int32_t> icons;
    PlanToolbarButtons(*GetCommandSet(), layout, buttons, commands, icons);

    if (toolbar == nullptr)
    {
        toolbar = new CDynamicToolBar(parent);
        toolbar->CreateEx(parent, toolbarId);
        toolbar->hide(); // the caller shows it
    }
    int imageW = 0, imageH = 0, buttonW = 0, buttonH = 0;
    GetToolbarImageSize(buttonSize, imageW, imageH);
    GetToolbarButtonSize(buttonSize, buttonW, buttonH);
    toolbar->SetSizes(buttonW, buttonH, imageW, imageH);
    SetToolbarImages(toolbar, commands, icons, buttonSize, palette);
    for (const sToolbarButtonPlan& b : buttons)
        AddButton(toolbar, b.command, b.text, b.image, b.type);
    // The hook runs last, when sizes, images and buttons are in place, for new and rebuilt
    // toolbars alike.
    OnToolbarCreated(toolbarId, toolbar);
    return toolbar;
}

bool CToolbarDefinitionBase::ApplyToolbar(int toolbarId, const ToolbarLayout& layout, CDynamicToolBar* toolbar)
{
    // Storing comes first because BuildToolbar reads the layout back by id. With no toolbar given,
    // storing is all that happens.
    if (!StoreToolbar(toolbarId, layout))
        return false;
    if (toolbar == nullptr)
        return true;
    // The size class isn't kept anywhere here; it is worked out again from the toolbar's image
    // width.
    const int buttonSize = ButtonSizeFromImageWidth(toolbar->GetImageWidth());
    OnToolbarRebuilding(toolbar);
    // Deleting at index 0 moves the next button to the front, so the loop runs until there is none
    // left to delete.
    while (toolbar->DeleteButton(0))
    {}
    BuildToolbar(toolbar->GetOwner(), toolbarId, buttonSize, toolbar, Palette0);
    return true;
}

bool CToolbarDefinitionBase::RefreshImages(CDynamicToolBar* toolbar, int palette)
{
    if (toolbar == nullptr || GetCommandSet() == nullptr)
        return false;
    const int buttonSize = ButtonSizeFromImageWidth(toolbar->GetImageWidth());
    std::vector<std::uint32_t> commands;
    // The buttons keep the image numbers they have, so the commands must come back in the order in
    // which the image lists were first built.
    toolbar->GetButtonCommands(commands);
    std::vector<std::int32_t> icons;
    GetCommandSet()->FindCommands(commands, icons);
    SetToolbarImages(toolbar, commands, icons, buttonSize, palette);
    toolbar->update();
    return true;
}

CImageList* CToolbarDefinitionBase::CreateImageListForToolbars(const int* toolbarIds,
                                                               std::vector<std::uint32_t>& commands)
{
    // Collected apart from `commands`, which may already hold entries. Image i belongs to
    // listed[i]: if the caller passes 3 commands, image 0 belongs to commands[3] afterwards. A
    // command used by two toolbars is listed twice, with an image for each.
    std::vector<std::uint32_t> listed;
    for (const int* id = toolbarIds; id != nullptr && *id != 0; ++id)
    {
        ToolbarLayout layout;
        GetToolbar(*id, layout);
        for (std::uint32_t entry : layout)
            if (entry != kToolbarSeparator)
                listed.push_back(entry);
    }
    std::vector<std::int32_t> icons;
    if (GetCommandSet() != nullptr)
        GetCommandSet()->FindCommands(listed, icons);
    else
        icons.assign(listed.size(), 0);
    commands.insert(commands.end(), listed.begin(), listed.end());
    return CreateImageList(listed, icons, ImageListNormal, Palette0, ButtonSize16);
}

void CToolbarDefinitionBase::OnToolbarRebuilding(CDynamicToolBar*)
{}
void CToolbarDefinitionBase::OnToolbarCreated(int, CDynamicToolBar*)
{}

// The two drop-down types share one style and differ only in the last argument. Any type not named
// here becomes a separator, without text and with image -1.
void CToolbarDefinitionBase::AddButton(CDynamicToolBar* toolbar, std::uint32_t command, const std::string& text,
                                       int image, std::int32_t type)
{
    switch (type)
    {
    case CCommandSetBase::Button:
        toolbar->AddButton(command, CDynamicToolBar::StyleButton, image, QString::fromStdString(text), false);
        break;
    case CCommandSetBase::DropDown:
        toolbar->AddButton(command, CDynamicToolBar::StyleDropDown, image, QString::fromStdString(text), false);
        break;
    case CCommandSetBase::DropDownWithArrow:
        toolbar->AddButton(command, CDynamicToolBar::StyleDropDown, image, QString::fromStdString(text), true);
        break;
    default: toolbar->AddButton(command, CDynamicToolBar::StyleSeparator, -1, {}, false); break;
    }
}

CImageList* CToolbarDefinitionRuxResource::CreateImageList(const std::vector<std::uint32_t>&,
                                                           const std::vector<std::int32_t>& iconIds, int mode,
                                                           int palette, int buttonSize)
{
    // The library takes the button size before the mode, the reverse of this method's own
    // parameter order.
    return CRuxResourceBitmaps::CreateImageList(std::vector<RegisteredIcons>(iconIds.begin(), iconIds.end()),
                                                buttonSize, mode, palette, nullptr);
}

void CToolbarDefinitionRuxResource::FreeImageList(CImageList* list)
{
    CRuxResourceBitmaps::FreeImageList(list);
}

bool ApplyCommandImagesToMenu(CBitmapMenu& menu, const std::vector<std::uint32_t>& commands, const CImageList& images)
{
    const CImageList copy = images;
    menu.SetImageSize(copy.GetWidth(), copy.GetHeight());
    // Stops at the shorter of the two: with 5 commands and 3 images, only the first 3 commands are
    // looked up. Commands the menu doesn't contain are passed over, but still use up their image
    // number.
    for (std::size_t i = 0; i < commands.size() && int(i) < copy.GetImageCount(); ++i)
    {
        int position = -1;
        if (menu.FindCommand(commands[i], position) != nullptr)
            menu.ModifyItem(nullptr, commands[i], &copy, int(i));
    }
    return true;
}
} // namespace Rux::UI::Customizable
