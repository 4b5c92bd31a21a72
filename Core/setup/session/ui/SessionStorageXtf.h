#pragma once
// The Storage group's " XTF" page: whether XTF files are written, how many
// at the same time (up to four), and for each file its name suffix, its
// sonar type and which observation feeds each of its data streams. The
// upper grid holds the mode and one row per file; the lower grid the
// settings of the file selected there. Every edit goes into the run's XTF
// storage copy at once; OK hands it to the document.
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/setup/session/ui/StoragePageGrids.h"

class QGridCtrl;
class QGroupBox;
class QLabel;

namespace Rux::Xtf
{
class CStorageSetup;
class CBasicSetup;
} // namespace Rux::Xtf

namespace Rux::SessionSetup
{
class CSessionStorageXtf : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2851;
    enum : int
    {
        IDC_GRID_GENERAL = 1472,
        IDC_GROUP_GENERAL = 1473,
        IDC_GRID_SETTINGS = 1474,
        IDC_GROUP_SETTINGS = 1475,
        IDC_NONE_SELECTED = 1476,
    };
    enum RowsGeneral : int
    {
        kGeneralMode = 0,
        kGeneralSeparator,
        kGeneralFile,
    };
    enum RowsXtfSettings : int
    {
        kSuffix = 0,
        kSonarType,
        kPositioning,
        kGyro,
        kMotion,
        kAltitude,
        kRovDepth,
        kSpeedLog,
        kLayback,
        kMultibeam,
        kSecondaryMbe,
        kSidescan,
        kSecondarySidescan,
        kSnippets,
        kSecondarySnippets,
        kSingleBeam,
        kMultiTransducer,
        kSeparator,
    };

    CSessionStorageXtf(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;

    bool SelectCurrentXtf();
    void BuildGeneralGrid();
    void FillGeneralGrid();
    void BuildSettingsGrid();
    void FillSettingsGrid();
    void ApplySettingsGrid();
    void UpdateSettingsCaption();
    void OnGeneralGridEndEdit(int row, int col);
    void OnGeneralGridItemChanged();
    void OnSettingsGridEndEdit(int row, int col);

    QGridCtrl& GeneralGrid() const { return *m_general; }
    QGridCtrl& SettingsGrid() const { return *m_settings; }
    QGroupBox& SettingsGroup() const { return *m_settingsGroup; }
    ::QLabel& NoneSelected() const { return *m_none; }
    int SelectedIndex() const { return m_selectedIndex; }
    const std::vector<RowsXtfSettings>& SettingsRows() const { return m_settingsRows; }

private:
    Rux::Xtf::CStorageSetup* Setup() const;
    ChoiceList ListSystemsWithObservations(std::initializer_list<int> types, bool notStored) const;
    ChoiceList MultibeamList() const;
    const ChoiceList& ListOfRow(RowsXtfSettings kind) const;

    QGroupBox* m_generalGroup = nullptr;
    QGroupBox* m_settingsGroup = nullptr;
    QGridCtrl* m_general = nullptr;
    QGridCtrl* m_settings = nullptr;
    ::QLabel* m_none = nullptr;
    Rux::Xtf::CBasicSetup* m_selected = nullptr;
    int m_selectedIndex = -1;
    std::vector<RowsGeneral> m_generalRows;
    std::vector<RowsXtfSettings> m_settingsRows;
    std::vector<int> m_rowCandidate; // observation id of each single-beam or multi-transducer row
    ChoiceList m_singleBeam, m_multiTransducer;
    ChoiceList m_lists[kSeparator];
    sGridChoices m_listChoices[kSeparator];
    ChoiceList m_modes;
    sGridChoices m_modeChoices;
};
} // namespace Rux::SessionSetup
