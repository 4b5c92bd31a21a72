#pragma once
// The Eventing Setup page of one eventing system: for every event template
// of the system whether the event is fired, on which condition and at which
// node or observation. It edits the system's fire definitions in the run's
// eventing copy in place; the document takes them back after OK.
#include "Core/setup/session/ui/SetupPage.h"

#include <cstdint>

class QGridCtrl;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Rux::App
{
struct sEventTemplateEntry;
}

namespace Rux::SessionSetup
{
class CSessionEventingSetup : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2849;
    enum : int
    {
        IDC_GRID = 1463,
        IDC_TEXT = 1464,
        IDC_GROUP = 1465,
        IDC_BUTTON = 1466,
    };
    enum : int
    {
        kColNumber = 0,
        kColEvent = 1,
        kColCondition = 2,
        kColTarget = 3,
    };

    // data: the eventing system's observation id (the shortcut item's data).
    CSessionEventingSetup(CSetupPageHost& dialog, QWidget* parent, std::intptr_t data);

    void OnInitDialog() override;
    void OnContentResized() override;
    void OnEndEditGrid(int row, int col);

    QGridCtrl& Grid() const { return *m_grid; }
    bool DriverDecides() const { return m_driverDecides; }

private:
    void BuildRows();
    void FillRow(int row, std::int32_t eventId);

    std::intptr_t m_systemData;
    App::sEventTemplateEntry* m_entry = nullptr;
    bool m_driverDecides = false;
    QGroupBox* m_group = nullptr;
    ::QLabel* m_text = nullptr;
    QGridCtrl* m_grid = nullptr;
    QPushButton* m_button = nullptr;
};

CSetupPage* MakeEventingSetupPage(CSetupPageHost& dialog, QWidget* host, std::intptr_t data);
} // namespace Rux::SessionSetup
