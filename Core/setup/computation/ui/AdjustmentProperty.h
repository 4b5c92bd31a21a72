#pragma once
// The page host of the computation setup: the right-hand pane that shows the
// pages of the selected tree item, alone or as the tabs of one sheet. It
// asks its page factory for the pages a plan names (a kind the factory does
// not make is left out), remembers the active tab per item kind, and passes
// the pages' notifications on to the dialog that owns it.
#include <QPointer>
#include <map>

#include "Core/setup/computation/PagePlan.h"
#include "libraries/ui/PageHost.h"
#include "libraries/ui/PropertyCtrl.h"

class CRUXRegistry;

namespace Rux::ComputationSetup
{

class CAdjustmentProperty;

// What every hosted page offers its host.
class IComputationPage
{
public:
    virtual ~IComputationPage() = default;
    virtual int PageKind() const = 0;
    virtual QString PageTitle() const = 0;
    // False keeps the page active (an edit that must be finished first).
    virtual bool OnKillActive() { return true; }
    virtual void OnContentResized() {}
    // The page became the sheet's active tab: pages that share records with
    // their neighbours read them again.
    virtual void OnPageActivated() {}
    // The tide page copies the object's tide priorities to the others when
    // the sheet is left (with "Sync Tide Settings" on).
    virtual void SynchronizeObjects() {}
};

class IComputationPageFactory
{
public:
    virtual ~IComputationPageFactory() = default;
    // A page widget that also is an IComputationPage, or null when this
    // program does not have the page.
    virtual QWidget* CreatePage(const PageRequest& request, CAdjustmentProperty& host) = 0;
};

// The dialog's side of the notifications.
class IAdjustmentSetupOwner
{
public:
    virtual ~IAdjustmentSetupOwner() = default;
    virtual void SetModified(int flag) = 0;
    virtual void SyncObjectSources(CAdjustDef* computation) = 0;
    virtual void RefreshComputations(CAdjustDef* computation) = 0;
    // Off: the dialog's modified flag is cleared as well.
    virtual void SetNavigation(bool enabled) = 0;
    // The document's "Common Offset SDs" setting: the offset page shows its
    // value and writes a change at once.
    virtual int CommonOffsetSds() const { return 0; }
    virtual void SetCommonOffsetSds(int /*on*/) {}
    // 1 when a system's height status is to be copied to every computation
    // using the system (the dialog asks, or gives its remembered answer).
    virtual int AskApplyHeightToAll(const CAdjustDef* /*computation*/, const sSysDef* /*system*/) { return 0; }
};

// A sheet whose tab change the active page can refuse.
class CAdjustmentSheet : public CEmbeddedPropertySheet
{
    Q_OBJECT
public:
    explicit CAdjustmentSheet(QWidget* parent = nullptr);

private:
    int m_current = -1;
    bool m_reverting = false;
};

// Pages shared with the echosounder settings dialog see the host only as
// an IPageHost: a change is a modified setup, and the dialog's OK applies.
class CAdjustmentProperty : public CPropertyCtrl, public IPageHost
{
    Q_OBJECT
public:
    CAdjustmentProperty(IAdjustmentSetupOwner& owner, IComputationPageFactory& factory, QWidget* parent = nullptr);

    void SetContext(const PlanContext& context) { m_context = context; }
    const PlanContext& Context() const { return m_context; }
    void SetViewFilter(int filter) { m_context.viewFilter = filter; }
    void SetSettingsKey(CRUXRegistry* key) { m_settings = key; }
    // The kind of the selected tree item (0: none).
    void SetSelectedItemKind(int kind) { m_selectedKind = kind; }

    // 1 when a page was shown.
    int ShowItemPage(const TreeItem* item);
    int ShowComputationPage(int computationId);
    int ShowObjectPages(sObjDef* object, int computationId);
    int ShowSystemPage(sSysDef* system, int computationId);
    int ShowObservationPage(const sObsDef* observation, int computationId);
    int ShowNodePage(sNodeDef* node, int computationId);

    void SaveActivePageKind();
    static int GetPageKind(const QWidget* window);
    // The host of a page, through the sheet when there is one.
    static CAdjustmentProperty* FindHost(QWidget* page);
    // The active page (of the sheet when the content is one).
    QWidget* ActivePage() const;

    QColor RemoveContent() override;
    void OnContentResized() override;

    // Notifications of the pages.
    void OnPageModified(int flag) { m_owner.SetModified(flag); }
    void SetModified(int flags, bool /*enableApply*/) override { OnPageModified(flags != 0 ? 1 : 0); }
    void ApplySettings(bool /*force*/) override {}
    void OnItemChanged(CAdjustDef* computation, bool resync);
    void EnableNavigation(bool enabled) { m_owner.SetNavigation(enabled); }
    int CommonOffsetSds() const { return m_owner.CommonOffsetSds(); }
    void SetCommonOffsetSds(int on) { m_owner.SetCommonOffsetSds(on); }
    int AskApplyHeightToAll(const CAdjustDef* computation, const sSysDef* system)
    {
        return m_owner.AskApplyHeightToAll(computation, system);
    }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int Show(const PagePlan& plan);

    IAdjustmentSetupOwner& m_owner;
    IComputationPageFactory& m_factory;
    PlanContext m_context;
    CRUXRegistry* m_settings = nullptr;
    int m_selectedKind = 0;
};

} // namespace Rux::ComputationSetup
