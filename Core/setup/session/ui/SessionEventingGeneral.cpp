/*
 * Edits the eventing settings held by the setup host: the logging mode, the path of the event
 * database and the pattern used to name new databases. Edits go straight into those settings, with
 * no copy on the page. Browsing and creating both pass the new path through TakePath, which
 * refuses one that is too long, and then refresh the grid. Editing events works on the database
 * file itself, so it counts the change, disables the host's Cancel button and shows a notice.
 */
#include "Core/setup/session/ui/SessionEventingGeneral.h"

#include "Core/dialogs/SessionSetupSource.h"
#include "Core/dialogs/ui/DiaNewEventDb.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/qt/EventDatabaseEditor.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <filesystem>

namespace Rux::SessionSetup
{
namespace
{
// Longest path or pattern accepted, counted in bytes of the string: 259 passes and 260 is refused.
constexpr std::size_t kEventPathMax = 259;
// Pairs by position with kLoggingModeData, whose numbers are stored as the logging mode; keep both
// lists in the same order.
const QStringList kLoggingModes{QStringLiteral("Enabled When Recording"), QStringLiteral("Enabled"),
                                QStringLiteral("Disabled")};
const std::vector<std::uint32_t> kLoggingModeData{0, 1, 2};

// What the new-database dialog reads of the setup.
class EventingSetupValues : public Rux::FormatSpecifier::ISessionSetupValues
{
public:
    explicit EventingSetupValues(const CSetupPageHost& d) : m_d(d) {}
    // Without a session or node list in the host's links, the dialog gets the empty ones held
    // here, so a reference can always be returned. The host is kept by reference and must outlive
    // this object.
    const CSession& SetupSession() const override { return m_d.Links().session ? *m_d.Links().session : m_session; }
    const CNodeDefList& SetupNodes() const override { return m_d.Links().nodes ? *m_d.Links().nodes : m_nodes; }
    const CObjDefList& SetupObjects() const override { return m_objects; }
    const CProjectSettings* SetupProjectSettings() const override { return &CProjectSettings::Instance(); }
    const Rux::App::CControllerDoc* SetupDocument() const override { return nullptr; }
    std::string SelectedMaterialName() const override { return {}; }
    std::string EditedStorageDatabasePath() const override { return m_d.Storage().databasePath.GetString(); }

private:
    const CSetupPageHost& m_d;
    CSession m_session;
    CNodeDefList m_nodes;
    CObjDefList m_objects;
};

// Cuts from the last dot, unless that dot belongs to a folder name. "day1.evtdb" becomes "day1"
// and "a.b.evtdb" becomes "a.b", while "runs.v2/day1" stays whole.
std::string WithoutExtension(const std::string& name)
{
    const std::string::size_type dot = name.find_last_of('.');
    const std::string::size_type slash = name.find_last_of("/\\");
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name : name.substr(0, dot);
}
} // namespace

CSessionEventingGeneral::CSessionEventingGeneral(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionEventingGeneral"));
    m_group = new QGroupBox(QStringLiteral("Eventing General Settings"), this);
    m_group->setObjectName(QString::number(IDC_GROUP));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_new = new QPushButton(QStringLiteral("New..."), this);
    m_new->setObjectName(QString::number(IDC_NEW));
    m_edit = new QPushButton(QStringLiteral("Edit Events..."), this);
    m_edit->setObjectName(QString::number(IDC_EDIT));
    m_modified = new ::QLabel(QStringLiteral("Event Database has been modified"), this);
    m_modified->setObjectName(QString::number(IDC_MODIFIED));
    m_modified->hide();
    // The new-database dialog is run through this function object, so another one can be set to
    // answer in place of the modal dialog.
    m_runNewDatabase = [](CDiaNewEventDb& d) { return d.exec(); };
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEdit(row, col); });
    // A click opens the file dialog only on the database row and only if the cell there really is
    // a button cell.
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        if (row == kRowDatabase && col > 0 && dynamic_cast<CGridBtnCellBase*>(m_grid->GetCell(row, col)))
            OnBrowseDatabase();
    });
    connect(m_new, &QPushButton::clicked, this, &CSessionEventingGeneral::OnNewDatabase);
    connect(m_edit, &QPushButton::clicked, this, &CSessionEventingGeneral::OnEditEvents);
}

void CSessionEventingGeneral::OnInitDialog()
{
    m_settings = &Dialog().Eventing().settings;
    m_grid->InitGrid(3, 2, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_grid);
    m_grid->SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Parameter")});
    m_grid->SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Value")});
    m_grid->SetCellDef({kRowLoggingMode, 0, GCD_INFO, QStringLiteral("Logging Mode")});
    m_grid->SetCellDef({kRowLoggingMode, 1, GCD_COMBO, QString(), 0, 0, -1, &kLoggingModes, &kLoggingModeData});
    m_grid->SetCellDef({kRowDatabase, 0, GCD_INFO, QStringLiteral("Event Database")});
    m_grid->SetCellDef({kRowDatabase, 1, GCD_BROWSE | GCD_INFO, QString()});
    const int height = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int row = 0; row < 3; ++row)
        m_grid->SetRowHeight(row, height);
    m_new->setEnabled(m_settings != nullptr);
    m_edit->setEnabled(m_settings != nullptr);
    FillValues();
    OnContentResized();
}

void CSessionEventingGeneral::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const auto x = [&](int u) { return DialogUnitsToPixelsX(f, u); };
    const auto y = [&](int u) { return DialogUnitsToPixelsY(f, u); };
    const int w = width();
    m_group->setGeometry(x(5), y(5), std::max(0, w - x(10)), y(85));
    m_grid->setGeometry(x(10), y(15), std::max(0, w - x(20)), y(50));
    m_new->setGeometry(x(10), y(69), x(60), y(14));
    m_edit->setGeometry(x(75), y(69), x(60), y(14));
    m_modified->setGeometry(x(10), y(95), std::max(0, w - x(20)), y(10));
    FitTwoColumns(*m_grid);
}

// The database cell shows the file name alone; the full path stays in the settings. For that
// reason OnEndEdit stores nothing from this cell: reading it back would lose the folder.
void CSessionEventingGeneral::FillValues()
{
    if (!m_settings)
        return;
    m_grid->SelectComboItemData(kRowLoggingMode, 1, static_cast<std::uint32_t>(m_settings->loggingMode));
    const CString path = Rux::Event::GetEventingText(m_settings->database);
    m_grid->SetItemText(kRowDatabase, 1, QString::fromUtf8(GetFileNameFromPath(path).GetString()));
    m_grid->SetFocusCell(-1, -1);
    m_grid->ClearSelection();
}

void CSessionEventingGeneral::OnEndEdit(int row, int col)
{
    if (!m_settings || row < 0 || col < 0)
        return;
    if (row == kRowLoggingMode && col == 1)
        m_settings->loggingMode = m_grid->GetComboItemData(row, col);
}

// Returns true once the path is stored. On refusal the old path stays, and the user is told if the
// host has a message box service. Callers should change other settings only after this returns
// true.
bool CSessionEventingGeneral::TakePath(const std::string& path)
{
    // The record holds 259 characters: a longer path is refused, not cut,
    // so that events never go to a file of another name.
    if (path.size() > kEventPathMax)
    {
        MessageBoxRequest request;
        request.text = "The event database path is longer than 259 characters:\n" + path;
        request.caption = "Eventing General Settings";
        request.style = MB_OK | MB_ICONWARNING;
        if (Dialog().m_boxes)
            Dialog().m_boxes->Show(request);
        return false;
    }
    Rux::Event::SetEventingText(m_settings->database, path.c_str());
    return true;
}

void CSessionEventingGeneral::OnBrowseDatabase()
{
    if (!m_settings)
        return;
    const CString current = Rux::Event::GetEventingText(m_settings->database);
    CRUXFileDialog dialog(false, "evtdb", current.GetString(), OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                          "Event Database(*.evtdb)|*.evtdb||", this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetInitialFolder(CProjectSettings::Instance().GetFolder(kProjectFolderLogFiles, false));
    Rux::IFileDialogService* service = Dialog().m_fileDialogs;
    // The host's file dialog service answers if there is one; otherwise the dialog runs itself.
    // Any answer but OK leaves the settings unchanged.
    const int answer = service ? service->RunFileDialog(dialog) : dialog.DoModal();
    if (answer != IDOK)
        return;
    if (TakePath(dialog.GetPathName().GetString()))
        FillValues();
}

// Names the next database and keeps it in the folder of the current one. With "jobs/day1.evtdb"
// current and "night" entered, the path becomes "jobs/night.evtdb". With no current folder, the
// name is stored without one.
void CSessionEventingGeneral::OnNewDatabase()
{
    if (!m_settings)
        return;
    const std::string current = Rux::Event::GetEventingText(m_settings->database).GetString();
    const std::string folder = std::filesystem::path(current).parent_path().string();
    // Declared before the dialog, which is given a reference to it, so that it is destroyed after
    // the dialog.
    EventingSetupValues values(Dialog());
    CDiaNewEventDb dialog(values, this);
    dialog.m_strPatternPath = Rux::Event::GetEventingText(m_settings->formatSpecifier).GetString();
    dialog.m_bUtc = (m_settings->flag & 1) ? 1 : 0;
    dialog.m_strCurrentFileName = GetFileNameFromPath(current.c_str()).GetString();
    if (m_runNewDatabase(dialog) != QDialog::Accepted)
        return;
    // Any extension the user typed is removed before ".evtdb" is added, so "night.evtdb" does not
    // end up with it twice.
    const std::string pattern = WithoutExtension(dialog.m_strPatternPath) + ".evtdb";
    const std::string name = WithoutExtension(dialog.m_strNewFileName);
    const std::string path = (folder.empty() ? std::string() : folder + "/") + name + ".evtdb";
    // The pattern length is tested before TakePath stores anything, so a pattern that is too long
    // leaves the database path, the flag and the old pattern all as they were.
    if (pattern.size() > kEventPathMax || !TakePath(path))
        return;
    // Bit 0 holds the UTC choice and the other bits are kept: 6 becomes 7 with UTC on, and 7
    // becomes 6 with it off.
    m_settings->flag = dialog.m_bUtc ? (m_settings->flag | 1) : (m_settings->flag & ~1);
    Rux::Event::SetEventingText(m_settings->formatSpecifier, pattern.c_str());
    FillValues();
}

void CSessionEventingGeneral::OnEditEvents()
{
    if (!m_settings)
        return;
    const std::string path = Rux::Event::GetEventingText(m_settings->database).GetString();
    // With the error code argument, a path that cannot be examined gives false instead of
    // throwing. An empty path or a missing file ends the method quietly.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return;
    // The editor also receives the name of the current survey line, or an empty name when there is
    // no session or no current line.
    CSurveyLine* line = Dialog().Links().session ? Dialog().Links().session->GetCurrentLine() : nullptr;
    if (!Rux::Suite::InvokeDiaEventEdit(path, line ? line->GetLineName() : std::string(), this))
        return;
    ++m_settings->changeCounter;
    // The button is looked up by its object name, which is its control number as text. If the host
    // window has no such button, this step is skipped and the notice still appears.
    if (auto* cancel = Dialog().HostWindow().findChild<QPushButton*>(QString::number(IDCANCEL)))
        cancel->setEnabled(false);
    m_modified->show();
}
} // namespace Rux::SessionSetup
