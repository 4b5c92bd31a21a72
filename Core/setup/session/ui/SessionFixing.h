#pragma once
// The Fixing page: how fixes (numbered position events) are generated
// online. Three grids edit the fix definition and the closure definition of
// the dialog's working session: the event mode with its interval, serial
// port and timing and the fix numbering; five option flags; and, online
// with a closure output system in the template, the closure generation.
// Every end of a cell edit stores the edited cells into the working copy at
// once; the document takes it back after OK.
#include "Core/setup/session/ui/SetupPage.h"

#include <vector>

class QGridCtrl;
class QGroupBox;
class CFixDef;
class CClosureDef;

namespace Rux::SessionSetup
{
class CSessionFixing : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2803;
    enum : int
    {
        IDC_GROUP_EVENTS = 1357,
        IDC_GROUP_OPTIONS = 1358,
        IDC_GROUP_CLOSURES = 1359,
        IDC_GRID_EVENTS = 2824,
        IDC_GRID_OPTIONS = 2825,
        IDC_GRID_CLOSURES = 2826,
    };

    CSessionFixing(CSetupPageHost& dialog, QWidget* parent);
    ~CSessionFixing() override;

    void OnInitDialog() override;
    void OnContentResized() override;

    // The grids' end-of-edit notifications (-1 row or column is ignored).
    void OnEventsEndEdit(int row, int col);
    void OnOptionsEndEdit(int row, int col);
    void OnClosuresEndEdit(int row, int col);
    // A click in one grid clears the focus and selection of the others.
    void OnGridClick(QGridCtrl* clicked);

    QGridCtrl& EventsGrid() const { return *m_events; }
    QGridCtrl& OptionsGrid() const { return *m_options; }
    QGridCtrl& ClosuresGrid() const { return *m_closures; }
    QGroupBox& ClosuresGroup() const { return *m_closureGroup; }
    // The free serial ports the page offers.
    const std::vector<unsigned>& FreePorts() const { return m_freePorts; }

private:
    CFixDef* Fix() const;
    CClosureDef* Closure() const;
    void BuildEvents();
    void ShowEvents();
    void StoreEvents();
    void BuildOptions();
    void ShowOptions();
    void StoreOptions();
    void BuildClosures();
    void ShowClosures();
    void StoreClosures();
    void ArrangeControls();
    void FitColumns();

    QGroupBox* m_eventGroup = nullptr;
    QGroupBox* m_optionGroup = nullptr;
    QGroupBox* m_closureGroup = nullptr;
    QGridCtrl* m_events = nullptr;
    QGridCtrl* m_options = nullptr;
    QGridCtrl* m_closures = nullptr;
    std::vector<unsigned> m_freePorts;
    bool m_initialised = false;
};
} // namespace Rux::SessionSetup
