#pragma once
// The right-hand pane of the session setup dialog: it shows one settings
// page at a time. Given a (group id, page id, item data) triple it destroys
// the page it shows, creates the page of the triple from the page table
// (SessionPageTable.h), sizes it to its area and lets it lay itself out.
#include "libraries/ui/PropertyCtrl.h"

#include <cstdint>

namespace Rux::SessionSetup
{
class CSetupPageHost;
class CSetupPage;

class CSessionProperty : public CPropertyCtrl
{
    Q_OBJECT
public:
    CSessionProperty(CSetupPageHost& dialog, QWidget* parent);
    ~CSessionProperty() override;

    // Does nothing for the shown triple unless forced.
    void ShowPage(int group, int page, std::intptr_t data, bool force);
    void OnContentResized() override;
    QColor RemoveContent() override;

    int ShownGroup() const { return m_nGroup; }
    int ShownPage() const { return m_nPage; }
    std::intptr_t ShownData() const { return m_nData; }
    // The shown page (the active one of the sounding-grid sheet); null when empty.
    CSetupPage* Page() const;
    // How often a page or sheet was made (tests watch re-creation).
    int CreatedCount() const { return m_nCreated; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateSoundingGridSheet();
    // The dialog grows to the page it shows (as far as its screen lets it,
    // the page scrolls beyond), judged from the page as laid out: a page
    // shown before the dialog is waits for the dialog to be shown.
    void GrowToPage();

    CSetupPageHost& m_dialog;
    int m_nGroup = -1;
    int m_nPage = -1;
    std::intptr_t m_nData = -1;
    int m_nCreated = 0;
    bool m_growPending = false;
    bool m_inSheetPageLayout = false;
};
} // namespace Rux::SessionSetup
