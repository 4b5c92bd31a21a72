#pragma once
// The Eventing General Settings page: when events are logged and which
// event database (".evtdb") they go to, chosen with a file dialog or made
// new from the name template; "Edit Events..." opens the database in the
// entry editor, and once that changed the database the dialog can only be
// left with OK. Every accepted edit goes straight into the run's eventing
// settings.
#include "Core/setup/session/ui/SetupPage.h"

#include <functional>

class CDiaNewEventDb;
class QGridCtrl;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Rux::Event
{
struct sEventingSettings;
}

namespace Rux::SessionSetup
{
class CSessionEventingGeneral : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2848;
    enum : int
    {
        IDC_GRID = 1388,
        IDC_GROUP = 1389,
        IDC_NEW = 1406,
        IDC_EDIT = 1407,
        IDC_MODIFIED = 1470,
    };
    enum : int
    {
        kRowLoggingMode = 1,
        kRowDatabase = 2,
    };

    CSessionEventingGeneral(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void OnEndEdit(int row, int col);
    // The "..." button of the database row.
    void OnBrowseDatabase();
    void OnNewDatabase();
    void OnEditEvents();

    QGridCtrl& Grid() const { return *m_grid; }
    ::QLabel& ModifiedText() const { return *m_modified; }
    // How the new-database dialog is run (exec() by default).
    std::function<int(CDiaNewEventDb&)> m_runNewDatabase;

private:
    void FillValues();
    bool TakePath(const std::string& path);

    Rux::Event::sEventingSettings* m_settings = nullptr;
    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    ::QLabel* m_modified = nullptr;
};
} // namespace Rux::SessionSetup
