#pragma once
// The computation setup dialog: the shortcut bar ("Computations" with New,
// Copy and Remove; "Shortcuts" with the tree's views), the computation tree
// and the page host side by side above OK, Apply and Cancel. Everything is
// edited on the document's copies of its lists; Apply hands them to the
// document and keeps the dialog open, OK ends it for the document to apply.
// Both first validate the copies: a computation without a usable triggering
// system, unsolved heights or empty USBL slots would give wrong positions at
// sea, so the operator is asked (or stopped) before anything reaches the
// modules. While a page holds an edit that must be finished first, only the
// page and Cancel stay usable.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/app/DocumentTools.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/computation/ui/ComputationPageFactory.h"
#include "Core/setup/computation/ui/ComputationSetupHost.h"
#include "Core/setup/computation/ui/DORVuTree.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/SplitDialog.h"

class CDriversIO;
class CShortcutBarCtrl;
class CImageList;
class CSurveyLine;
class QGridCtrl;
class QMenu;
class QPushButton;
struct RuxIcon;
namespace dm::ui
{
class CProjectSettingsListener;
}
namespace Rux
{
class IProjectFolders;
}
namespace Rux::Dredging
{
class CDredgeHeadPairCollection;
}

namespace Rux::ComputationSetup
{

class CDiaAdjustmentSetup : public CQSplitDialog, public IAdjustmentSetupOwner
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2500,
        IDC_BAR = 2501,
        IDC_TREE = 2502,
        IDC_PROPERTY = 2504,
        IDC_APPLY = 2505,
    };
    // Shortcut bar groups and the command items of "Computations".
    static constexpr int kGroupComputations = 1;
    static constexpr int kGroupShortcuts = 2;
    static constexpr int kItemNew = 2;
    static constexpr int kItemRemove = 4;
    static constexpr int kItemCopy = 8;
    // Start shortcuts.
    static constexpr int kStartPriority = 1;
    static constexpr int kStartSteeredNode = 2;
    static constexpr int kStartDredgeModels = 3;
    static constexpr int kStartTide = 4;
    // Which controls are enabled (UpdateButtons): bar, tree, host, OK,
    // Cancel, Apply.
    static constexpr unsigned kMaskBar = 0x1, kMaskTree = 0x2, kMaskHost = 0x4, kMaskOk = 0x10, kMaskCancel = 0x20,
                              kMaskApply = 0x40;

    CDiaAdjustmentSetup(IComputationSetupHost& host, App::sComputationSetupCopies& copies, QWidget* parent = nullptr);
    ~CDiaAdjustmentSetup() override;

    void SetValues(const sSetupValues& values) { m_values = values; }
    // 0: none; else kStart*. Before OnInitDialog.
    void SetStartShortcut(int shortcut) { m_startShortcut = shortcut; }
    bool OnInitDialog();

    void NewComputation();
    void CopyComputation();
    void RemoveComputation();
    void UpdateButtons(int modified);
    unsigned EnabledMask() const;
    bool OnApply();
    void OnOK();
    void OnCancel();
    bool Validate();
    bool CheckAccurateHeight(const CAdjustDef& computation);
    bool CheckUsblSlots();
    int CollectEmptyUsblSlots(std::vector<std::string>& systems) const;
    // 1 when the computation has a usable triggering system; else message
    // 5169 and 0 (0 also for none).
    int CheckTriggerSystem(CAdjustDef* computation);
    // The triggering system exists and an active observation of it counts
    // for a position.
    bool HasUsableTriggerSystem(const CAdjustDef& computation) const;

    // Echosounder settings applied elsewhere while the dialog is open.
    int UpdateEsDtmDefs(const CEsDtmDefList* definitions);
    int UpdateSnippetSettings(const CSnippetSettingsArray* snippets);

    int OnShortcutItem(int group, int item);
    int OnShortcutGroup(int group);
    // The bar's menu of icon sizes for a right click with this hit code;
    // none on a group header or a scroll button.
    std::unique_ptr<QMenu> ShortcutBarContextMenu(int hitCode);
    void OnShortcutBarContextMenu(int hitCode);
    // Menu commands 3010 "Small Icons" and 3011 "Large Icons".
    void OnCommand(int id);
    // The project settings changed: the bar is built again (the template's
    // systems decide its items) keeping its group, selection and icon size.
    int OnProjectSettingsChanged();
    // 1 when the system's height settings are to be copied to the other
    // computations (asked, or the remembered answer).
    int AskApplyHeightToAll(const CAdjustDef* computation, const sSysDef* system) override;
    bool IsOldMultibeamModule() const { return m_host.IsOldMultibeamModule(); }
    int GetAreaBlockingMaxPolygonSections() const { return m_host.AreaBlockingMaxPolygonSections(); }
    const CSurveyLine* GetSessionMainLine() const { return m_host.SessionMainLine(); }
    const sSetupValues& Values() const { return m_values; }
    IComputationSetupHost& Host() { return m_host; }
    // Empties a page's grid to rows x columns with one fixed row and column.
    static void ResetGrid(QGridCtrl* grid, int rows, int columns);
    void OnStateClicked(int item);
    void ShowItemPage(int item);

    // IAdjustmentSetupOwner
    void SetModified(int flag) override { UpdateButtons(flag); }
    void SyncObjectSources(CAdjustDef* computation) override;
    void RefreshComputations(CAdjustDef* computation) override { m_tree->RefreshComputations(computation); }
    void SetNavigation(bool enabled) override;
    int CommonOffsetSds() const override { return m_values.commonOffsetSds; }
    void SetCommonOffsetSds(int on) override
    {
        m_values.commonOffsetSds = on;
        m_host.SetCommonOffsetSds(on);
    }

    bool IsModified() const { return m_modified; }
    bool IsNavigationEnabled() const { return m_navigation; }
    App::sComputationSetupCopies& Copies() { return m_copies; }
    const CSnippetSettingsArray& Snippets() const { return m_copies.snippets; }
    CShortcutBarCtrl* Bar() const { return m_bar; }
    CDORVuTree* Tree() const { return m_tree; }
    CAdjustmentProperty* Property() const { return m_property; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* OkButton() const { return m_ok; }
    CRUXRegistry& SettingsKey() { return m_key; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void reject() override { OnCancel(); }

private:
    void BuildShortcutBar();
    void BindTree();
    void LayoutButtons();
    void UpdateTitle();
    void OnDestroy();
    CAdjustDef* SelectedComputation() const;
    bool SelectedIsSystemOfTypes(std::initializer_list<int> types) const;

    IComputationSetupHost& m_host;
    App::sComputationSetupCopies& m_copies;
    sSetupValues m_values;
    CRUXRegistry m_key;
    CComputationPageFactory m_factory;
    CShortcutBarCtrl* m_bar = nullptr;
    CDORVuTree* m_tree = nullptr;
    CAdjustmentProperty* m_property = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    CImageList* m_imagesLarge = nullptr;
    CImageList* m_imagesSmall = nullptr;
    RuxIcon* m_icon = nullptr;
    std::unique_ptr<dm::ui::CProjectSettingsListener> m_settingsListener;
    int m_startShortcut = 0;
    bool m_modified = false;
    bool m_navigation = true;
    bool m_initialised = false;
    bool m_destroyed = false;
};

} // namespace Rux::ComputationSetup
