/*
 * Lets the operator choose how many XTF files a run writes and what goes into each of them. The
 * upper grid sets the storage mode and switches files on or off; its focused row decides which
 * file's setup the lower grid shows. Both grids follow the same cycle: a build step lays out rows
 * from the current mode and selection, a fill step copies values from the setup into the cells,
 * and a finished edit is written to the setup and read back. The row lists made while building are
 * the key to what each grid row means, so grid and row list must be rebuilt together. Selection
 * comes before building the lower grid, because its rows depend on the selected file.
 */
#include "Core/setup/session/ui/SessionStorageXtf.h"

#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/XtfStorageSetup.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QGroupBox>
#include <QLabel>

#include <cstring>

namespace Rux::SessionSetup
{
namespace
{
using Rux::Xtf::CBasicSetup;
using Rux::Xtf::CStorageSetup;

// Looks a system up by id and hands back its name, or an empty string if there is no list or no
// match. The optional type output is written in either case.
std::string SystemName(const CSysDefList* systems, int id, int* type = nullptr)
{
    const sSysDef* s = systems ? systems->FindById(id) : nullptr;
    // An unknown system reports type -1, so a caller that compares with a real type, as
    // MultibeamList does with 20, drops it without a separate test.
    if (type)
        *type = s ? s->type : -1;
    // The name is a fixed-size array, so strnlen stops at its end even when a full-length name
    // leaves no room for a terminator.
    return s ? std::string(s->name, strnlen(s->name, sizeof s->name)) : std::string();
}

// The observation field a settings row edits.
struct sXtfField
{
    // Getter and setter are member pointers, so one generic row handler can serve every combo row:
    // filling calls get, applying calls set, both on the selected file's setup.
    int32_t (CBasicSetup::*get)() const;
    void (CBasicSetup::*set)(int32_t);
};

// Maps a combo row to the setup field behind it. Kinds without a single integer field (suffix,
// single-beam, multi-transducer, separator) give a pair of null pointers. Filling and applying
// call through the result untested, so a new combo kind needs a case here as well as a choice
// list.
sXtfField XtfFieldOf(int kind)
{
    using K = CSessionStorageXtf;
    switch (kind)
    {
    case K::kSonarType: return {&CBasicSetup::GetSonarType, &CBasicSetup::SetSonarType};
    case K::kPositioning: return {&CBasicSetup::GetPositioningSystem, &CBasicSetup::SetPositioningSystem};
    case K::kGyro: return {&CBasicSetup::GetGyroCompass, &CBasicSetup::SetGyroCompass};
    case K::kMotion: return {&CBasicSetup::GetMotionSensor, &CBasicSetup::SetMotionSensor};
    case K::kAltitude: return {&CBasicSetup::GetAltitudeSensor, &CBasicSetup::SetAltitudeSensor};
    case K::kRovDepth: return {&CBasicSetup::GetRovDepthSensor, &CBasicSetup::SetRovDepthSensor};
    case K::kSpeedLog: return {&CBasicSetup::GetSpeedLog, &CBasicSetup::SetSpeedLog};
    case K::kLayback: return {&CBasicSetup::GetFishLayback, &CBasicSetup::SetFishLayback};
    case K::kMultibeam: return {&CBasicSetup::GetMultibeamSystem, &CBasicSetup::SetMultibeamSystem};
    case K::kSecondaryMbe: return {&CBasicSetup::GetSecondaryMbeHead, &CBasicSetup::SetSecondaryMbeHead};
    case K::kSidescan: return {&CBasicSetup::GetSidescanSystem, &CBasicSetup::SetSidescanSystem};
    case K::kSecondarySidescan:
        return {&CBasicSetup::GetSecondarySidescanSystem, &CBasicSetup::SetSecondarySidescanSystem};
    case K::kSnippets: return {&CBasicSetup::GetSnippets, &CBasicSetup::SetSnippets};
    case K::kSecondarySnippets: return {&CBasicSetup::GetSecondarySnippetsHead, &CBasicSetup::SetSecondarySnippetsHead};
    default: return {nullptr, nullptr};
    }
}

// Left-column text for the suffix row and the combo rows. The candidate rows get their captions
// while the grid is built, because only the first of each group has one.
const char* XtfCaption(int kind)
{
    using K = CSessionStorageXtf;
    switch (kind)
    {
    case K::kSuffix: return "XTF File Name Suffix:";
    case K::kSonarType: return "XTF Sonar Type:";
    case K::kPositioning: return "Positioning System:";
    case K::kGyro: return "Gyro Compass:";
    case K::kMotion: return "Motion Sensor:";
    case K::kAltitude: return "Altitude Sensor:";
    case K::kRovDepth: return "ROV Depth Sensor:";
    case K::kSpeedLog: return "Speed Log:";
    case K::kLayback: return "Fish Layback";
    case K::kMultibeam: return "Multibeam System:";
    case K::kSecondaryMbe: return "Secondary MBE Head:";
    case K::kSidescan: return "Sidescan System:";
    case K::kSecondarySidescan: return "Secondary Sidescan System:";
    case K::kSnippets: return "Snippets:";
    case K::kSecondarySnippets: return "Secondary Snippets Head:";
    default: return "";
    }
}
} // namespace

// Creates the widgets and connects the grids, but fills no rows. That waits for OnInitDialog, when
// the choice lists are put together.
CSessionStorageXtf::CSessionStorageXtf(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionStorageXtf"));
    m_generalGroup = new QGroupBox(QStringLiteral("File Setup"), this);
    m_generalGroup->setObjectName(QString::number(IDC_GROUP_GENERAL));
    m_general = new QGridCtrl(this);
    m_general->setObjectName(QString::number(IDC_GRID_GENERAL));
    m_settingsGroup = new QGroupBox(this);
    m_settingsGroup->setObjectName(QString::number(IDC_GROUP_SETTINGS));
    m_settings = new QGridCtrl(this);
    m_settings->setObjectName(QString::number(IDC_GRID_SETTINGS));
    m_none =
        new ::QLabel(QStringLiteral("No XTF entry selected. Please select the XTF entry above in order to show the "
                                    "settings for it."),
                     this);
    m_none->setObjectName(QString::number(IDC_NONE_SELECTED));
    m_none->setWordWrap(true);
    // The stored value is also the number of simultaneous files: BuildGeneralGrid uses mode 3
    // directly as three file rows.
    m_modes = {{"Disabled", 0},
               {"Enabled", 1},
               {"Enabled - 2 Simultaneous Xtf Files", 2},
               {"Enabled - 3 Simultaneous Xtf Files", 3},
               {"Enabled - 4 Simultaneous Xtf Files", 4}};
    m_modeChoices.Assign(m_modes);
    connect(m_general, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnGeneralGridEndEdit(row, col); });
    // Moving the focus in the upper grid is what selects a file in modes 2 to 4; no edit is
    // needed.
    connect(m_general, &CGridCtrl::focusCellChanged, this, [this](int, int) { OnGeneralGridItemChanged(); });
    connect(m_settings, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnSettingsGridEndEdit(row, col); });
}

// Points into the host's own storage copy, not at a copy made here, so whatever the handlers set
// through it is seen by the host at once.
CStorageSetup* CSessionStorageXtf::Setup() const
{
    return &Dialog().XtfStorage().setup;
}

// Prepares the choice lists first, since the combo cells are given pointers to them, then selects,
// builds and fills both grids. The layout and the caption come last because they need the finished
// grids and the selection.
void CSessionStorageXtf::OnInitDialog()
{
    m_singleBeam = ListSystemsWithObservations({50}, false);
    m_multiTransducer = ListSystemsWithObservations({73}, false);
    const std::pair<RowsXtfSettings, ChoiceList> lists[] = {
        {kSonarType, GetXtfSonarTypeOptions()},
        {kPositioning, ListSystemsWithObservations({30}, true)},
        {kGyro, ListSystemsWithObservations({11}, true)},
        {kMotion, ListSystemsWithObservations({46}, true)},
        {kAltitude, ListSystemsWithObservations({52}, true)},
        {kRovDepth, ListSystemsWithObservations({51}, true)},
        {kSpeedLog, ListSystemsWithObservations({56}, true)},
        {kLayback, ListSystemsWithObservations({97}, true)},
        {kMultibeam, MultibeamList()},
        {kSecondaryMbe, MultibeamList()},
        {kSidescan, ListSystemsWithObservations({74}, true)},
        {kSecondarySidescan, ListSystemsWithObservations({74}, true)},
        {kSnippets, ListSystemsWithObservations({98}, true)},
        {kSecondarySnippets, ListSystemsWithObservations({98}, true)},
    };
    // Both arrays are indexed by row kind. Kinds that are not combos, such as kSuffix, keep an
    // empty slot, and kSeparator is the array size, so it must never be used as an index.
    for (const auto& [kind, list] : lists)
    {
        m_lists[kind] = list;
        m_listChoices[kind].Assign(list);
    }
    // The row list is still empty here, so in modes 2 to 4 no file is selected at first; mode 1
    // selects its single file without looking at the focus.
    SelectCurrentXtf();
    BuildGeneralGrid();
    FillGeneralGrid();
    BuildSettingsGrid();
    FillSettingsGrid();
    OnContentResized();
    UpdateSettingsCaption();
}

// The upper section has a fixed height in dialog units and the lower one takes what remains, so a
// taller page gives all its extra room to the settings.
void CSessionStorageXtf::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const sPageSections s(*this);
    const int generalH = DialogUnitsToPixelsY(f, 90);
    int top = s.pad;
    s.Place(*m_generalGroup, *m_general, top, generalH);
    top += generalH + s.pad;
    // On a very low page the remainder could become tiny or negative; the settings section then
    // keeps 40 dialog units and runs past the bottom edge.
    const int rest = std::max(DialogUnitsToPixelsY(f, 40), height() - top - s.pad);
    s.Place(*m_settingsGroup, *m_settings, top, rest);
    // The hint lies over the place of the settings grid. That works because UpdateSettingsCaption
    // shows at most one of the two.
    m_none->setGeometry(s.inner, top + s.caption, s.gridWidth, DialogUnitsToPixelsY(f, 30));
    FitTwoColumns(*m_general);
    FitTwoColumns(*m_settings);
}

// Collects the observations of the given types as choices: the text is the name of the owning
// system, the value is the observation id. Two matching observations of one system therefore give
// two entries with the same text. With ids 5 and 9 and notStored set, the values are 0, 5, 9.
ChoiceList CSessionStorageXtf::ListSystemsWithObservations(std::initializer_list<int> types, bool notStored) const
{
    const CSetupPageHost& d = Dialog();
    ChoiceList list;
    if (d.Links().observations)
        for (const sObsDef* obs : *d.Links().observations)
            if (std::find(types.begin(), types.end(), obs->type) != types.end())
                list.push_back({SystemName(d.Links().systems, obs->systemId), obs->id});
    // Single-choice fields need an entry for no source, which has the value 0. Its text tells
    // whether there is nothing to choose from or the operator chose nothing. The check box lists
    // leave it out, because an empty list there means no rows at all.
    if (notStored)
    {
        if (list.empty())
            list.push_back({"<system not available>", 0});
        else
            list.insert(list.begin(), {"<not stored>", 0});
    }
    return list;
}

// Like ListSystemsWithObservations with a leading 0 entry, but it also tests the type of the
// system and marks each name with its record kind. A system with both observation types appears
// twice, and only that mark tells the entries apart.
ChoiceList CSessionStorageXtf::MultibeamList() const
{
    const CSetupPageHost& d = Dialog();
    ChoiceList list;
    if (d.Links().observations)
        for (const sObsDef* obs : *d.Links().observations)
        {
            if (obs->type != 63 && obs->type != 54)
                continue;
            int systemType = -1;
            const std::string name = SystemName(d.Links().systems, obs->systemId, &systemType);
            // Observations of type 63 or 54 can belong to other systems too; just those whose
            // system has type 20 are offered.
            if (systemType == 20)
                list.push_back({name + (obs->type == 63 ? " [Raw Record]" : " [Rux Record]"), obs->id});
        }
    if (list.empty())
        list.push_back({"<system not available>", 0});
    else
        list.insert(list.begin(), {"<not stored>", 0});
    return list;
}

const ChoiceList& CSessionStorageXtf::ListOfRow(RowsXtfSettings kind) const
{
    return m_lists[kind];
}

// Works out the selected file from the mode and the focused row, and returns true only if the
// index changed. Mode 1 gives index 0; modes 2 to 4 need the focus on a file row; anything else
// gives -1 and a null setup.
bool CSessionStorageXtf::SelectCurrentXtf()
{
    CStorageSetup* s = Setup();
    int index = -1;
    const int mode = s ? s->GetStorageMode() : 0;
    if (mode == 1)
        index = 0;
    else if (mode >= 2 && mode <= 4)
    {
        const int row = m_general->GetFocusRow();
        // Rows 0 and 1 are the mode and the separator, so focus on row 3 selects index 1, the
        // second file. The range check covers a focus outside the row list, including no focus at
        // all.
        if (row >= 0 && row < static_cast<int>(m_generalRows.size()) && m_generalRows[size_t(row)] == kGeneralFile)
            index = row - 2;
    }
    const bool changed = index != m_selectedIndex;
    m_selectedIndex = index;
    // The pointer is fetched again even when the index is unchanged, so it matches the setup as it
    // stands after a mode change.
    m_selected = s && index >= 0 ? s->GetBasicSetup(index) : nullptr;
    return changed;
}

// Lays out the upper grid for the current mode and records the kind of each row in m_generalRows.
// Mode 3 gives five rows: mode, separator and three files. Modes 0 and 1 give the mode row alone,
// as a single file needs no choosing.
void CSessionStorageXtf::BuildGeneralGrid()
{
    const CStorageSetup* s = Setup();
    const int mode = s ? s->GetStorageMode() : 0;
    m_generalRows = {kGeneralMode};
    if (mode > 1)
    {
        m_generalRows.push_back(kGeneralSeparator);
        for (int i = 0; i < mode && i < CStorageSetup::kCount; ++i)
            m_generalRows.push_back(kGeneralFile);
    }
    QGridCtrl& g = *m_general;
    g.InitGrid(static_cast<int>(m_generalRows.size()), 2, 0, 0, nullptr, true);
    for (int row = 0; row < static_cast<int>(m_generalRows.size()); ++row)
    {
        switch (m_generalRows[size_t(row)])
        {
        case kGeneralMode:
            g.SetCellDef({row, 0, GCD_LABEL, QStringLiteral("Storage Mode:")});
            g.SetCellDef({row, 1, GCD_COMBO, QString(), 0x825, 0, -1, &m_modeChoices.texts, &m_modeChoices.data});
            break;
        case kGeneralSeparator:
            g.SetCellDef({row, 0, GCD_CAPTION, QString()});
            g.SetCellDef({row, 1, GCD_CAPTION, QString()});
            break;
        case kGeneralFile:
            // The first file is in row 2 and is shown as number 1, hence row - 1 here, while the
            // setup index of the same row is row - 2.
            g.SetCellDef({row, 0, GCD_LABEL, QStringLiteral("XTF %1").arg(row - 1)});
            g.SetCellDef({row, 1, GCD_CHECK, QString(), 0x825});
            break;
        }
    }
    FitTwoColumns(g);
}

// Copies mode, suffixes and enabled states into rows that BuildGeneralGrid has laid out; it adds
// or removes none. It must run after a rebuild, which leaves the value cells empty.
void CSessionStorageXtf::FillGeneralGrid()
{
    const CStorageSetup* s = Setup();
    if (!s)
        return;
    QGridCtrl& g = *m_general;
    const int h = ScrollBarRowHeight(g) + 1;
    for (int row = 0; row < static_cast<int>(m_generalRows.size()); ++row)
    {
        const RowsGeneral kind = m_generalRows[size_t(row)];
        g.SetRowHeight(row, kind == kGeneralSeparator ? 4 : h);
        if (kind == kGeneralMode)
            g.SetItemText(row, 1, Q8(ChoiceText(m_modes, s->GetStorageMode())));
        else if (kind == kGeneralFile)
        {
            const CBasicSetup* file = s->GetBasicSetup(row - 2);
            QString text = Q8(file->GetFileNameSuffix().GetString());
            if (!file->IsEnabled())
                text += QStringLiteral(" [Disabled]");
            g.SetItemText(row, 1, text);
            SetCellCheck(g, row, 1, file->IsEnabled());
        }
    }
    // Clearing the marks makes the next modified cell a real edit. OnGeneralGridEndEdit relies on
    // this, since it applies just the cells marked as modified.
    ClearModified(g);
}

// Lays out the lower grid for the selected file. m_settingsRows holds the kind of each row and
// m_rowCandidate, of equal length, the observation id of a check box row or 0. In mode 2 the fixed
// rows are 0 to 15; two single-beam candidates then add a separator in row 16 and check boxes in
// rows 17 and 18.
void CSessionStorageXtf::BuildSettingsGrid()
{
    QGridCtrl& g = *m_settings;
    m_settingsRows.clear();
    m_rowCandidate.clear();
    if (!m_selected)
    {
        // With no file selected the grid has no rows, which matches the row lists just cleared.
        g.InitGrid(0, 2, 0, 0, nullptr, true);
        return;
    }
    const CStorageSetup* s = Setup();
    // The suffix row is offered only when several files may be written; in mode 1 it is left out
    // and the rows below move up by one.
    if (s->GetStorageMode() != 1)
        m_settingsRows.push_back(kSuffix);
    for (RowsXtfSettings kind :
         {kSonarType, kPositioning, kGyro, kMotion, kMultibeam, kSecondaryMbe, kSidescan, kSecondarySidescan, kSnippets,
          kSecondarySnippets, kSeparator, kAltitude, kRovDepth, kSpeedLog, kLayback})
        m_settingsRows.push_back(kind);
    m_rowCandidate.assign(m_settingsRows.size(), 0);
    // Appends to both row lists in step, so that one row number stays valid for each. An empty
    // candidate list adds nothing, not even its separator.
    auto addCandidates = [&](const ChoiceList& list, RowsXtfSettings kind) {
        if (list.empty())
            return;
        m_settingsRows.push_back(kSeparator);
        m_rowCandidate.push_back(0);
        for (const sChoice& c : list)
        {
            m_settingsRows.push_back(kind);
            m_rowCandidate.push_back(c.value);
        }
    };
    addCandidates(m_singleBeam, kSingleBeam);
    addCandidates(m_multiTransducer, kMultiTransducer);
    g.InitGrid(static_cast<int>(m_settingsRows.size()), 2, 0, 0, nullptr, true);
    bool firstSingle = true, firstMulti = true;
    for (int row = 0; row < static_cast<int>(m_settingsRows.size()); ++row)
    {
        const RowsXtfSettings kind = m_settingsRows[size_t(row)];
        switch (kind)
        {
        case kSeparator:
            g.SetCellDef({row, 0, GCD_CAPTION, QString()});
            g.SetCellDef({row, 1, GCD_CAPTION, QString()});
            break;
        case kSuffix:
            g.SetCellDef({row, 0, GCD_LABEL, XtfCaption(kind)});
            g.SetCellDef({row, 1, GCD_EDIT, QString(), 0x825});
            break;
        case kSingleBeam:
        case kMultiTransducer: {
            // Bound by reference, so clearing it below affects the flag of this group alone; the
            // second and later rows of a group get an empty caption.
            bool& first = kind == kSingleBeam ? firstSingle : firstMulti;
            g.SetCellDef({row, 0, GCD_LABEL,
                          first ? (kind == kSingleBeam ? QStringLiteral("Single-beam Echosounder(s):")
                                                       : QStringLiteral("Multi-Transducer System(s):"))
                                : QString()});
            first = false;
            const ChoiceList& list = kind == kSingleBeam ? m_singleBeam : m_multiTransducer;
            g.SetCellDef({row, 1, GCD_CHECK, Q8(ChoiceText(list, m_rowCandidate[size_t(row)])), 0x825});
            if (CGridCellBase* c = g.GetCell(row, 1))
                c->SetItemData(static_cast<std::uint32_t>(m_rowCandidate[size_t(row)]));
            break;
        }
        default:
            g.SetCellDef({row, 0, GCD_LABEL, XtfCaption(kind)});
            g.SetCellDef(
                {row, 1, GCD_COMBO, QString(), 0x825, 0, -1, &m_listChoices[kind].texts, &m_listChoices[kind].data});
            break;
        }
    }
    FitTwoColumns(g);
}

// Shows the selected file's values in the rows laid out by BuildSettingsGrid. Combo fields hold
// ids, which are turned into text through the list of the same row kind.
void CSessionStorageXtf::FillSettingsGrid()
{
    if (!m_selected)
        return;
    QGridCtrl& g = *m_settings;
    const int h = ScrollBarRowHeight(g) + 1;
    for (int row = 0; row < static_cast<int>(m_settingsRows.size()); ++row)
    {
        const RowsXtfSettings kind = m_settingsRows[size_t(row)];
        g.SetRowHeight(row, kind == kSeparator ? 4 : h);
        switch (kind)
        {
        case kSeparator: break;
        case kSuffix: g.SetItemText(row, 1, Q8(m_selected->GetFileNameSuffix().GetString())); break;
        case kSingleBeam:
            SetCellCheck(g, row, 1, m_selected->IsSingleBeamEchosounder(m_rowCandidate[size_t(row)]));
            break;
        case kMultiTransducer:
            SetCellCheck(g, row, 1, m_selected->IsMultiTransducerSystem(m_rowCandidate[size_t(row)]));
            break;
        default: {
            const sXtfField field = XtfFieldOf(kind);
            g.SetItemText(row, 1, Q8(ChoiceText(m_lists[kind], (m_selected->*field.get)())));
            break;
        }
        }
    }
    ClearModified(g);
}

// Writes the entire lower grid back to the selected file, not just the edited cell. All rows must
// therefore hold current values when it runs, which is why the grid is filled after each build.
void CSessionStorageXtf::ApplySettingsGrid()
{
    if (!m_selected)
        return;
    const QGridCtrl& g = *m_settings;
    // Check box rows can only add ids, so both sets are emptied first; otherwise a cleared check
    // box would leave its id stored. The suffix is emptied for the same reason, as the loop sets
    // it only when the cell has text. In mode 1, which has no suffix row, it stays empty.
    m_selected->ClearSingleBeamEchosounders();
    m_selected->ClearMultiTransducerSystems();
    m_selected->SetFileNameSuffix(CString());
    for (int row = 0; row < static_cast<int>(m_settingsRows.size()); ++row)
    {
        const RowsXtfSettings kind = m_settingsRows[size_t(row)];
        switch (kind)
        {
        case kSeparator: break;
        case kSuffix:
            if (!g.GetItemText(row, 1).isEmpty())
                m_selected->SetFileNameSuffix(S8(g.GetItemText(row, 1)).c_str());
            break;
        case kSingleBeam:
            if (GetCellCheck(g, row, 1))
                m_selected->AddSingleBeamEchosounder(m_rowCandidate[size_t(row)]);
            break;
        case kMultiTransducer:
            if (GetCellCheck(g, row, 1))
                m_selected->AddMultiTransducerSystem(m_rowCandidate[size_t(row)]);
            break;
        default: (m_selected->*XtfFieldOf(kind).set)(ChosenValue(g, row, 1, m_lists[kind])); break;
        }
    }
}

// Applies the edit, then fills the grid from the setup again, so the cells show what was stored
// and their modified marks are cleared.
void CSessionStorageXtf::OnSettingsGridEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    ApplySettingsGrid();
    FillSettingsGrid();
    const CStorageSetup* s = Setup();
    // The upper grid has file rows in these modes only, and they repeat the suffix that may just
    // have been edited.
    if (s && s->GetStorageMode() >= 2 && s->GetStorageMode() <= 4)
        FillGeneralGrid();
}

// Applies the modified cells of the upper grid. Enabling a file needs only a refill, while a new
// mode changes the number of rows and possibly the selection, so both grids are then rebuilt.
void CSessionStorageXtf::OnGeneralGridEndEdit(int row, int col)
{
    CStorageSetup* s = Setup();
    if (row < 0 || col < 0 || !s)
        return;
    bool modeChanged = false;
    for (int r = 0; r < static_cast<int>(m_generalRows.size()); ++r)
    {
        if (!IsCellModified(*m_general, r, 1))
            continue;
        if (m_generalRows[size_t(r)] == kGeneralMode)
        {
            const int mode = ChosenValue(*m_general, r, 1, m_modes);
            // Choosing the mode already in force causes no rebuild, and a negative result is not
            // taken as a mode.
            if (mode != s->GetStorageMode() && mode >= 0)
            {
                s->SetMode(mode);
                SelectCurrentXtf();
                modeChanged = true;
            }
        }
        else if (m_generalRows[size_t(r)] == kGeneralFile)
            s->GetBasicSetup(r - 2)->SetEnabled(GetCellCheck(*m_general, r, 1));
    }
    // The rebuild waits until the loop is over, because BuildGeneralGrid replaces the row list the
    // loop walks through.
    if (modeChanged)
    {
        BuildGeneralGrid();
        // The focus is put back on the edited cell before selecting again, since in modes 2 to 4
        // the selection is read from the focused row and the new row list.
        m_general->SetFocusCell(row, col);
        SelectCurrentXtf();
        // Done whatever SelectCurrentXtf returned: the suffix row depends on the mode as well as
        // on the selection.
        BuildSettingsGrid();
        FillSettingsGrid();
    }
    FillGeneralGrid();
    UpdateSettingsCaption();
}

// Follows the focus. Moving between columns of one row leaves the index alone, so the lower grid
// is rebuilt only when another file, or none, becomes selected.
void CSessionStorageXtf::OnGeneralGridItemChanged()
{
    if (!SelectCurrentXtf())
        return;
    BuildSettingsGrid();
    FillSettingsGrid();
    UpdateSettingsCaption();
}

// Sets the group title and decides between settings and hint. Mode 0 shows neither, mode 1 always
// the settings, and modes 2 to 4 one or the other depending on the selection. A disabled second
// file gives "Settings for XTF 2 [Disabled]".
void CSessionStorageXtf::UpdateSettingsCaption()
{
    const CStorageSetup* s = Setup();
    const int mode = s ? s->GetStorageMode() : 0;
    QString caption;
    bool showSettings = false, showNone = false;
    if (mode == 1)
    {
        caption = QStringLiteral("Settings for XTF");
        showSettings = true;
    }
    else if (mode >= 2 && mode <= 4)
    {
        const bool selected = m_selected != nullptr;
        caption = QStringLiteral("Settings for XTF %1 %2")
                      .arg(selected ? m_selectedIndex + 1 : 0)
                      .arg(selected && !m_selected->IsEnabled() ? QStringLiteral("[Disabled]") : QString());
        showSettings = selected;
        showNone = !selected;
    }
    else if (mode > 4)
        showNone = true;
    m_settingsGroup->setTitle(caption);
    m_settingsGroup->setVisible(showSettings);
    m_settings->setVisible(showSettings);
    m_none->setVisible(showNone);
}
} // namespace Rux::SessionSetup
