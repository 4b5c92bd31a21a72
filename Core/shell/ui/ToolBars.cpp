/*
 * Builds the main window's toolbars from command ids, docks them, and lets the operator change
 * their buttons. The definitions object holds the default layouts and reads and writes the stored
 * ones as binary registry values, while the toolbar owner creates the widgets, puts the two
 * choosers into them and runs the customiser. Command sets and definitions are made anew for each
 * operation; the widgets, the choosers, the frame and the icon style last between calls. Create
 * has to come before Customize or RefreshImages, which work on the toolbars it made.
 */
#include "Core/shell/ui/ToolBars.h"

#include "Core/session/ProjectSettings.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/ImageListIcons.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/suite/qt/ToolbarCustomizer.h"

#include <QMainWindow>

namespace Rux::Shell
{
using Rux::UI::Customizable::CDynamicToolBar;
using Rux::UI::Customizable::ToolbarLayout;
namespace
{
constexpr std::uint32_t kSep = Rux::UI::Customizable::kToolbarSeparator;
constexpr int kRegistryProduct = 2;
constexpr int kRegistryComponent = 1;

const char* ToolbarTitle(int id)
{
    switch (id)
    {
    case Toolbar::Main: return "Main";
    case Toolbar::Setup: return "Setup";
    case Toolbar::Session: return "Session";
    case Toolbar::Display: return "Display";
    case Toolbar::Computation: return "Computation";
    default: return "";
    }
}

// The id becomes part of the stored name, for example "Toolbar_135" for Setup, so changing an id
// constant leaves the layouts stored under the old one unread.
std::string ToolbarValueName(int id)
{
    return "Toolbar_" + std::to_string(id);
}
} // namespace

CToolbarDefinitions::CToolbarDefinitions(const CCommandSet* commands, const std::string& section)
    : CToolbarDefinitionRuxResource(commands, section)
{
    DefineToolbar(Toolbar::Main, ToolbarLayout{32829, 57664, kSep, 57669});
    DefineToolbar(Toolbar::Setup, ToolbarLayout{32800, 32924, 32935, kSep, 3200, kSep, 33012, kSep, 33184, 33191});
    DefineToolbar(Toolbar::Session, ToolbarLayout{3223, 3222, 3221, 3220, kSep, 3214, kSep, 3213});
    // 33008 here and 33010 below are the ids Create hands to the two choosers, so a change has to
    // be made in both places.
    DefineToolbar(Toolbar::Display, ToolbarLayout{32825, 33008});
    DefineToolbar(Toolbar::Computation, ToolbarLayout{33009, 33010});
}

bool CToolbarDefinitions::LoadToolbar(int toolbarId, ToolbarLayout& layout)
{
    layout.clear();
    CRUXRegistry registry(GetProgramName().GetString(), GetSection().c_str(), kRegistryProduct, kRegistryComponent);
    // The buffer has four bytes to spare: a value one entry too long can still be read and is then
    // refused by the size check, instead of passing as a full layout.
    std::vector<BYTE> buffer(Rux::UI::Customizable::kStoredToolbarEntries * 4 + 4);
    DWORD type = 0;
    DWORD size = DWORD(buffer.size());
    if (!registry.QueryValue(ToolbarValueName(toolbarId).c_str(), type, buffer.data(), size))
        return false;
    if (size > Rux::UI::Customizable::kStoredToolbarEntries * 4)
        return false;
    return Rux::UI::Customizable::ReadStoredToolbarLayout(buffer.data(), size, layout);
}

bool CToolbarDefinitions::SaveToolbar(int toolbarId, const ToolbarLayout& layout)
{
    CRUXRegistry registry(GetProgramName().GetString(), GetSection().c_str(), kRegistryProduct, kRegistryComponent);
    const std::vector<std::uint8_t> bytes = Rux::UI::Customizable::WriteStoredToolbarLayout(layout);
    return registry.WriteBinary(ToolbarValueName(toolbarId).c_str(), bytes.data(), UINT(bytes.size()));
}

CToolBars::CToolBars()
{
    // The function keeps a pointer to this object, which holds because the class cannot be copied.
    // m_frame is read when the dialog opens, so it is the frame of the latest Create.
    m_runCustomizer = [this](int toolbarId, const ToolbarLayout& current, const ToolbarLayout& defaults, bool hidden,
                             ToolbarLayout& chosen, bool& show) {
        CCommandSet commands;
        std::vector<std::uint32_t> ids;
        commands.GetCustomizableCommands(ids);
        std::vector<std::string> texts;
        std::vector<std::int32_t> types;
        commands.GetTooltipTexts(ids, texts);
        commands.GetCommandTypes(ids, types);
        // The customiser shows each command with its normal-mode image, as on the toolbars.
        std::vector<std::int32_t> iconIds;
        commands.FindCommands(ids, iconIds);
        CToolbarDefinitions definitions(&commands);
        CImageList* images = definitions.CreateImageList(ids, iconIds, 0, 0, 0);
        // The icons are made before the image list is freed. Without an image list the dialog
        // still opens, with no icons.
        const std::vector<QIcon> icons = images != nullptr ? ImageListToIcons(*images) : std::vector<QIcon>{};
        definitions.FreeImageList(images);
        Rux::UI::Customizable::CToolbarCustomizer dialog(m_frame);
        dialog.SetCommands(ids, icons, texts, types);
        dialog.SetToolbar(toolbarId, ToolbarTitle(toolbarId), current, defaults);
        dialog.SetToolbarHidden(hidden);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        std::vector<std::pair<int, std::vector<std::uint32_t>>> result;
        // An accepted dialog that yields no layout counts as cancelled, so front() below has an
        // element to return.
        if (!dialog.GetCustomizedToolbars(result) || result.empty())
            return false;
        chosen = result.front().second;
        show = dialog.ShowToolbarChosen();
        return true;
    };
}

CToolBars::~CToolBars()
{
    // The choosers were created inside toolbars, so they go before them. addToolBar makes the
    // frame the Qt parent of the toolbars, so this has to run while the frame still exists;
    // otherwise they would be deleted twice.
    m_displaySetCombo.DestroyCombo();
    m_computationCombo.DestroyCombo();
    DestroyToolbars();
}

// The two numberings differ, so m_iconStyle keeps the untranslated value and each use translates
// it once: 0 gives 2, but translating again would give 1.
int CToolBars::ToImageStyle(int iconStyle)
{
    switch (iconStyle)
    {
    case 0: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
    }
}

int CToolBars::ProjectIconStyle(int fallback)
{
    return ProjectUiStyle(fallback);
}

// Leaves the choosers alone; a caller destroys them first, as the destructor and Create do.
void CToolBars::DestroyToolbars()
{
    for (CDynamicToolBar* toolbar : m_toolbars)
        delete toolbar;
    m_toolbars.clear();
}

bool CToolBars::Create(QMainWindow* frame)
{
    m_frame = frame;
    if (!m_toolbars.empty())
    {
        m_displaySetCombo.DestroyCombo();
        m_computationCombo.DestroyCombo();
        DestroyToolbars();
    }
    CCommandSet commands;
    CToolbarDefinitions definitions(&commands);
    // The style last used is the fallback, so one set through RefreshImages survives a second
    // Create when no project is installed.
    m_iconStyle = ProjectIconStyle(m_iconStyle);
    definitions.CreateToolbars(frame, m_buttonSize, m_toolbars, ToImageStyle(m_iconStyle));
    // GetToolbar may answer with another toolbar, so the id is compared before the chooser goes
    // in.
    if (CDynamicToolBar* display = GetToolbar(Toolbar::Display); display && display->GetControlId() == Toolbar::Display)
        m_displaySetCombo.CreateInToolbar(display, 33008, m_buttonSize, 110, m_buttonWidth);
    if (CDynamicToolBar* comp = GetToolbar(Toolbar::Computation); comp && comp->GetControlId() == Toolbar::Computation)
        m_computationCombo.CreateInToolbar(comp, 33010, m_buttonSize, 110, m_buttonWidth);
    for (CDynamicToolBar* toolbar : m_toolbars)
    {
        const int id = toolbar->GetControlId();
        toolbar->setWindowTitle(ToolbarTitle(id));
        // QMainWindow recognises toolbars by object name when it saves and restores its state, so
        // these names have to stay unique and unchanged.
        toolbar->setObjectName(QString("Toolbar%1").arg(id));
        const bool customisable = id == Toolbar::Main || id == Toolbar::Setup || id == Toolbar::Session;
        if (customisable)
            toolbar->SetCustomizeMessage(Toolbar::kCustomizeMessage);
        toolbar->setAllowedAreas(customisable ? Qt::AllToolBarAreas : Qt::TopToolBarArea);
    }
    if (frame)
    {
        // One row at the top, in this order.
        for (int id : {Toolbar::Setup, Toolbar::Display, Toolbar::Main, Toolbar::Session, Toolbar::Computation})
            if (CDynamicToolBar* toolbar = GetToolbar(id); toolbar && toolbar->GetControlId() == id)
                frame->addToolBar(Qt::TopToolBarArea, toolbar);
    }
    // A second Create also returns to this starting visibility: Main and Computation hidden,
    // whatever was shown before.
    for (CDynamicToolBar* toolbar : m_toolbars)
    {
        const int id = toolbar->GetControlId();
        toolbar->setVisible(id == Toolbar::Setup || id == Toolbar::Session || id == Toolbar::Display);
    }
    return true;
}

// An unknown id gives the first toolbar, and null comes back just when there are none. Callers
// that need the exact toolbar compare GetControlId.
CDynamicToolBar* CToolBars::GetToolbar(int toolbarId) const
{
    for (CDynamicToolBar* toolbar : m_toolbars)
        if (toolbar->GetControlId() == toolbarId)
            return toolbar;
    return m_toolbars.empty() ? nullptr : m_toolbars.front();
}

bool CToolBars::Customize(int toolbarId)
{
    CDynamicToolBar* toolbar = GetToolbar(toolbarId);
    if (!toolbar || toolbar->GetControlId() != toolbarId)
        return false;
    CCommandSet commands;
    CToolbarDefinitions definitions(&commands);
    ToolbarLayout current, defaults, chosen;
    definitions.GetToolbar(toolbarId, current);
    definitions.GetDefaultToolbar(toolbarId, defaults);
    // A hidden toolbar shows the buttons chosen nowhere: the dialog says so
    // and the operator may show it with OK.
    const bool hidden = toolbar->isHidden();
    bool show = false;
    if (!m_runCustomizer || !m_runCustomizer(toolbarId, current, defaults, hidden, chosen, show))
        return false;
    const bool applied = definitions.ApplyToolbar(toolbarId, chosen, toolbar);
    if (hidden && show)
        toolbar->setVisible(true);
    return applied || (hidden && show);
}

void CToolBars::RefreshImages(int iconStyle)
{
    m_iconStyle = iconStyle;
    CCommandSet commands;
    CToolbarDefinitions definitions(&commands);
    for (CDynamicToolBar* toolbar : m_toolbars)
        definitions.RefreshImages(toolbar, ToImageStyle(iconStyle));
}
} // namespace Rux::Shell
