#pragma once
// The main window's five toolbars: their default contents, the customised
// contents the operator stored (program registry, "BarState-Buttons"
// sub-section, one binary value "Toolbar_<id>" each), the two choosers on
// the Display and Computation toolbars, and their fixed docking row.
#include "Core/displays/ui/ToolbarCombos.h"
#include "Core/shell/CommandSet.h"
#include "libraries/ui/ToolbarDefinition.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMainWindow;

namespace Rux::Shell
{
namespace Toolbar
{
inline constexpr int Main = 128;
inline constexpr int Setup = 135;
inline constexpr int Session = 136;
inline constexpr int Display = 137;
inline constexpr int Computation = 138;
inline constexpr unsigned kCustomizeMessage = 1025;
} // namespace Toolbar

class CToolbarDefinitions : public Rux::UI::Customizable::CToolbarDefinitionRuxResource
{
public:
    static constexpr const char* kSection = "BarState-Buttons";
    CToolbarDefinitions(const CCommandSet* commands, const std::string& section = kSection);
    bool LoadToolbar(int toolbarId, Rux::UI::Customizable::ToolbarLayout& layout) override;
    bool SaveToolbar(int toolbarId, const Rux::UI::Customizable::ToolbarLayout& layout) override;
};

class CToolBars
{
public:
    CToolBars();
    ~CToolBars();
    CToolBars(const CToolBars&) = delete;
    CToolBars& operator=(const CToolBars&) = delete;

    bool Create(QMainWindow* frame);
    // Runs the customiser for the toolbar; true when a new layout was
    // applied and stored or the hidden toolbar was shown. The dialog comes from the factory (tests answer it).
    bool Customize(int toolbarId);
    void RefreshImages(int iconStyle);
    Rux::UI::Customizable::CDynamicToolBar* GetToolbar(int toolbarId) const;
    void DestroyToolbars();
    static int ToImageStyle(int iconStyle);
    // The icon style of the current project (its colour scheme); the
    // fallback when no project is installed.
    static int ProjectIconStyle(int fallback);
    const std::vector<Rux::UI::Customizable::CDynamicToolBar*>& Toolbars() const { return m_toolbars; }

    int m_buttonSize = 1;
    int m_buttonWidth = 100;
    int m_iconStyle = 0;
    CDisplaySetComboBox m_displaySetCombo;
    CComputationComboBox m_computationCombo;
    // Runs the customiser dialog modally; returns the chosen layout and, for
    // a hidden toolbar, whether the operator asked to show it, or false when
    // cancelled. Replaceable for tests.
    std::function<bool(int toolbarId, const Rux::UI::Customizable::ToolbarLayout& current,
                       const Rux::UI::Customizable::ToolbarLayout& defaults, bool hidden,
                       Rux::UI::Customizable::ToolbarLayout& chosen, bool& show)>
        m_runCustomizer;

private:
    std::vector<Rux::UI::Customizable::CDynamicToolBar*> m_toolbars;
    QMainWindow* m_frame = nullptr;
};
} // namespace Rux::Shell
