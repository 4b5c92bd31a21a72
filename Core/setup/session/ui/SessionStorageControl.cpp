/*
 * Edits the session's CAutoSurvey and the CBackup inside it through four grids: split, line
 * selection, automatic recording and transfer. Build sets up a grid's rows and must run before
 * Show, which fills them from the session and clears the modified marks. A finished edit runs
 * Read, which copies just the marked cells into the session, and then Show, so dependent rows
 * follow at once. Area rules, transfer folders and the log file are reached by cell clicks
 * instead. Without a session, Read and Show return without doing anything.
 */
#include "Core/setup/session/ui/SessionStorageControl.h"

#include "Core/dialogs/AreaRules.h"
#include "Core/dialogs/ui/DiaAutoSurveyArea.h"
#include "Core/session/AutoSurvey.h"
#include "Core/session/Backup.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridCellDef.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QUrl>

#include <cstdlib>
#include <filesystem>

namespace Rux::SessionSetup
{
namespace
{
const char* const kWaterInfoHeading =
    "Recording can be paused automatically when the vessel heading differs more than 90 deg from the line bearing\n- "
    "Disabled:\n  No heading/line bearing check, so recording will never be paused\n- Enabled:\n  Recording will be "
    "paused automatically when the heading/line bearing check fails\n  Note that recording will resume when the "
    "vessel heading turns back to the line bearing";
const char* const kOfftrackInfo =
    "Recording can be paused automatically when the steered node offtrack is more than the threshold value\nRecording "
    "will resume when the vessel is coming back to the line\nEnter a value in survey units";
const char* const kWaitInfo = "The Controller will wait a few seconds before selecting automatically the next line\n"
                              "This option is only applicable when Automatic Line Selection is set to Planning or "
                              "Dynamic";
const char* const kAreaNote =
    "Note that the Auto Area Rules will be de-activated\nautomatically when you manually Stop Recording";

ChoiceList ControlLineSelectionChoices()
{
    // The names come from a temporary object, so the list can be made when there is no session.
    const CAutoSurvey names;
    return {{names.GetNextLineSelName(0).GetString(), 0},
            {names.GetNextLineSelName(1).GetString(), 1},
            {names.GetNextLineSelName(2).GetString(), 2}};
}
const ChoiceList kControlLineBearing{{"Planning", 0}, {"Heading based", 1}, {"Closest distance to SOL or EOL", 2}};
const ChoiceList kControlHeading{{"Disabled", 0}, {"Enabled", 1}};
const ChoiceList kControlYesNo{{"No", 0}, {"Yes", 1}};
ChoiceList ControlTransferChoices()
{
    return {{CBackup::GetMethodName(0).GetString(), 0},
            {CBackup::GetMethodName(1).GetString(), 1},
            {CBackup::GetMethodName(2).GetString(), 2}};
}

// Defines one cell, by default in the value column 1; captions pass column 0. The definition
// points at the list's texts and data instead of holding them, and the lists handed in are members
// of the page, so they outlast the call.
void ControlDefine(QGridCtrl& g, int row, std::uint32_t flags, const QString& text, const sGridChoices* list = nullptr,
                   const SYSTEMTIME* time = nullptr, int col = 1)
{
    sQGridCellDef def{row, col, flags, text};
    if (list)
    {
        def.options = &list->texts;
        def.itemData = &list->data;
    }
    def.time = time;
    g.SetCellDef(def);
}

SYSTEMTIME ControlLocalNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

SYSTEMTIME ControlCellTime(const QGridCtrl& g, int row)
{
    const auto* cell = dynamic_cast<const CGridCellDateTime*>(g.GetCell(row, 1));
    // A cell that is not a date or time cell gives an all-zero time.
    return cell ? GcdSystemTimeFrom(cell->GetTime()) : SYSTEMTIME{};
}
} // namespace

CSessionStorageControl::CSessionStorageControl(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionStorageControl"));
    static const char* const kTitles[4] = {"Storage database split options", "Automatic Line Selection",
                                           "Automatic Recording Options", "Automatic Transfer of Storage database"};
    static const int kGroupIds[4] = {IDC_GROUP_SPLIT, IDC_GROUP_LINES, IDC_GROUP_AUTO, IDC_GROUP_BACKUP};
    static const int kGridIds[4] = {IDC_GRID_SPLIT, IDC_GRID_LINES, IDC_GRID_AUTO, IDC_GRID_BACKUP};
    // The index ties everything together: title, group id, grid id and grid i belong to the same
    // section, and the click and edit handlers below use the same numbers.
    for (int i = 0; i < 4; ++i)
    {
        m_groups[i] = new QGroupBox(QString::fromUtf8(kTitles[i]), this);
        m_groups[i]->setObjectName(QString::number(kGroupIds[i]));
        m_grids[i] = new QGridCtrl(this);
        m_grids[i]->setObjectName(QString::number(kGridIds[i]));
        m_grids[i]->EnableCellTips(true);
    }
    for (int i = 0; i < 4; ++i)
        connect(m_grids[i], &CGridCtrl::cellClicked, this, [this, i](int row, int col) {
            // Clearing the focus in the other three grids leaves at most one focused cell on the
            // page.
            for (int j = 0; j < 4; ++j)
                if (j != i)
                    m_grids[j]->ClearFocus(true);
            if (i == 2)
                OnAutoRecordingClick(row, col);
            if (i == 3)
                OnBackupClick(row, col);
        });
    // Links the end of an edit in grid i to its Read and Show methods. Read has to come first:
    // Show rewrites the cells from the session and clears the marks, so the other order would lose
    // what was typed. Negative rows or columns are not cells and are ignored.
    auto onEnd = [this](int i, void (CSessionStorageControl::*read)(), void (CSessionStorageControl::*show)()) {
        connect(m_grids[i], &CGridCtrl::endLabelEdit, this, [this, read, show](int row, int col, int) {
            if (row < 0 || col < 0)
                return;
            (this->*read)();
            (this->*show)();
        });
    };
    onEnd(0, &CSessionStorageControl::ReadSplitRows, &CSessionStorageControl::ShowSplitRows);
    onEnd(1, &CSessionStorageControl::ReadLineSelectionRows, &CSessionStorageControl::ShowLineSelectionRows);
    onEnd(2, &CSessionStorageControl::ReadAutoRecordingRows, &CSessionStorageControl::ShowAutoRecordingRows);
    onEnd(3, &CSessionStorageControl::ReadBackupRows, &CSessionStorageControl::ShowBackupRows);

    // These lists do not change while the page lives. The split modes are missing here because
    // they depend on the DTM type; BuildSplitRows assigns them.
    m_lineSelection.Assign(ControlLineSelectionChoices());
    m_lineBearing.Assign(kControlLineBearing);
    m_methods.Assign(AutoRecordingMethodChoices());
    m_heading.Assign(kControlHeading);
    m_transfer.Assign(ControlTransferChoices());
    m_yesNo.Assign(kControlYesNo);
    // The modal dialog, the opening of files and the clock are called through replaceable
    // functions. The default opener ignores the verb and leaves the choice of program to the
    // desktop.
    m_runAreaRules = [](CDiaAutoSurveyArea& d) { return d.exec(); };
    m_shellOpen = [](const QString& verb, const QString& path) {
        Q_UNUSED(verb);
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    m_now = ControlLocalNow;
}

CAutoSurvey* CSessionStorageControl::AutoSurvey() const
{
    // Points into the session itself, so a write through it takes effect at once, with no later
    // apply step. Null without a session, which callers must check.
    return Dialog().Links().session ? &Dialog().Links().session->AutoSurvey : nullptr;
}

CBackup* CSessionStorageControl::Backup() const
{
    return Dialog().Links().session ? &Dialog().Links().session->AutoSurvey.Backup : nullptr;
}

void CSessionStorageControl::OnInitDialog()
{
    // The rows are built and shown in run mode 2 alone. In other modes the grids stay without rows
    // and are hidden along with their groups.
    if (Dialog().Values().runMode == 2)
    {
        BuildSplitRows();
        ShowSplitRows();
        BuildLineSelectionRows();
        ShowLineSelectionRows();
        if (Dialog().Links().session)
            Dialog().Links().session->RebuildAreaList();
        BuildAutoRecordingRows();
        ShowAutoRecordingRows();
        BuildBackupRows();
        ShowBackupRows();
    }
    else
    {
        for (int i = 0; i < 4; ++i)
        {
            m_groups[i]->hide();
            m_grids[i]->hide();
        }
    }
    OnContentResized();
}

void CSessionStorageControl::OnContentResized()
{
    CSetupPage::OnContentResized();
    // The first three sections keep their height; the transfer section
    // takes the rest of the page.
    const QFont f = font();
    const sPageSections s(*this);
    int top = DialogUnitsToPixelsY(f, 6);
    // Grid heights in dialog units; the last one is worked out below. Each section adds 18 units
    // for its group box and 4 for the gap, so from a top of 6 the sections start at about 6, 72,
    // 124 and 296 units.
    const int heights[4] = {44, 30, 150, 0};
    for (int i = 0; i < 4; ++i)
    {
        int gridH = DialogUnitsToPixelsY(f, heights[i]);
        // The 24 units are the 18 of the group box plus a bottom margin of 6. The grid never gets
        // less than 40 units, so on a page shorter than about 354 units the transfer group runs
        // past the lower edge.
        if (i == 3)
            gridH = std::max(DialogUnitsToPixelsY(f, 40), height() - top - DialogUnitsToPixelsY(f, 24));
        const int h = gridH + DialogUnitsToPixelsY(f, 18);
        m_groups[i]->setGeometry(s.margin, top, s.width, h);
        m_grids[i]->setGeometry(s.inner, top + s.caption, s.gridWidth, gridH);
        top += h + DialogUnitsToPixelsY(f, 4);
        FitTwoColumns(*m_grids[i]);
    }
}

// --- Split ---------------------------------------------------------------------

void CSessionStorageControl::BuildSplitRows()
{
    QGridCtrl& g = SplitGrid();
    g.InitGrid(kSplitRowCount, 2, 0, 0, nullptr, true);
    static const char* const kCaptions[] = {"Split Method:", "Time Threshold:", "File Size Limit:", "File Size Limit:"};
    // Assigned before the rows are defined, because the combo cell's definition points at this
    // list.
    m_splitModes.Assign(SplitModeChoices(Dialog().Storage().dtmType));
    for (int row = 0; row < kSplitRowCount; ++row)
    {
        ControlDefine(g, row, GCD_LABEL, kCaptions[row], nullptr, nullptr, 0);
        if (row == kSplitMethod)
            ControlDefine(g, row, GCD_COMBO, QString(), &m_splitModes);
        else
            ControlDefine(g, row, GCD_EDIT, QString());
    }
    g.SetFocusCell(-1, -1);
}

void CSessionStorageControl::ShowSplitRows()
{
    const CAutoSurvey* a = AutoSurvey();
    if (!a)
        return;
    QGridCtrl& g = SplitGrid();
    // Row height doubles as visibility: 0 hides a row. Mode 1 shows the time row, mode 2 the
    // database size and mode 3 the DTM size; other modes leave the method row alone. The two size
    // rows share a caption but are not visible together.
    const int h = ScrollBarRowHeight(g) + 1;
    g.SetRowHeight(kSplitMethod, h);
    g.SetRowHeight(kSplitTime, a->AutoSplitMode == 1 ? h : 0);
    g.SetRowHeight(kSplitDbSize, a->AutoSplitMode == 2 ? h : 0);
    g.SetRowHeight(kSplitDtmSize, a->AutoSplitMode == 3 ? h : 0);
    g.SetItemText(kSplitMethod, 1, Q8(ChoiceText(SplitModeChoices(Dialog().Storage().dtmType), a->AutoSplitMode)));
    // The unit is part of the cell text, so 60 minutes appear as "60 [min]", and ReadSplitMinutes
    // gets the text with the unit when the cell has been edited.
    g.SetItemText(kSplitTime, 1, QStringLiteral("%1 [min]").arg(a->MaxPeriodMin));
    g.SetItemText(kSplitDbSize, 1, Q8(SplitSizeText(a->MaxSizeDb)));
    g.SetItemText(kSplitDtmSize, 1, Q8(SplitSizeText(a->MaxSizeDTM)));
    // Has to follow the last SetItemText, so that texts written here do not count as user edits in
    // the next ReadSplitRows.
    ClearModified(g);
    FitTwoColumns(g);
}

void CSessionStorageControl::ReadSplitRows()
{
    CAutoSurvey* a = AutoSurvey();
    if (!a)
        return;
    const QGridCtrl& g = SplitGrid();
    // Kept to tell a real change of mode from picking the same mode again, which needs no new
    // storage names.
    const int before = a->AutoSplitMode;
    if (IsCellModified(g, kSplitMethod, 1))
        a->AutoSplitMode = ChosenValue(g, kSplitMethod, 1, SplitModeChoices(Dialog().Storage().dtmType));
    if (IsCellModified(g, kSplitTime, 1))
        a->MaxPeriodMin = ReadSplitMinutes(S8(g.GetItemText(kSplitTime, 1)));
    if (IsCellModified(g, kSplitDbSize, 1))
        a->MaxSizeDb = ReadSplitSize(S8(g.GetItemText(kSplitDbSize, 1)));
    if (IsCellModified(g, kSplitDtmSize, 1))
        a->MaxSizeDTM = ReadSplitSize(S8(g.GetItemText(kSplitDtmSize, 1)));
    // The storage file names depend on the split.
    if (a->AutoSplitMode != before)
        Dialog().RefreshStorageNames();
}

// --- Line selection --------------------------------------------------------------

void CSessionStorageControl::BuildLineSelectionRows()
{
    QGridCtrl& g = LineSelectionGrid();
    g.InitGrid(2, 2, 0, 0, nullptr, true);
    ControlDefine(g, 0, GCD_LABEL, QStringLiteral("Selection Method:"), nullptr, nullptr, 0);
    ControlDefine(g, 0, GCD_COMBO, QString(), &m_lineSelection);
    ControlDefine(g, 1, GCD_LABEL, QStringLiteral("Line Bearing:"), nullptr, nullptr, 0);
    ControlDefine(g, 1, GCD_COMBO, QString(), &m_lineBearing);
    g.SetFocusCell(-1, -1);
}

void CSessionStorageControl::ShowLineSelectionRows()
{
    const CAutoSurvey* a = AutoSurvey();
    if (!a)
        return;
    QGridCtrl& g = LineSelectionGrid();
    for (int row = 0; row < 2; ++row)
        g.SetRowHeight(row, ScrollBarRowHeight(g) + 1);
    g.SetItemText(0, 1, Q8(ChoiceText(ControlLineSelectionChoices(), a->NextLineSelType)));
    g.SetItemText(1, 1, Q8(ChoiceText(kControlLineBearing, a->LineBearingType)));
    ClearModified(g);
    FitTwoColumns(g);
}

void CSessionStorageControl::ReadLineSelectionRows()
{
    CAutoSurvey* a = AutoSurvey();
    if (!a)
        return;
    const QGridCtrl& g = LineSelectionGrid();
    // Row 1 is the bearing and row 0 the selection method, as built above. A change of bearing
    // affects no other grid, so it needs no further refresh.
    if (IsCellModified(g, 1, 1))
        a->LineBearingType = ChosenValue(g, 1, 1, kControlLineBearing);
    if (IsCellModified(g, 0, 1))
    {
        a->NextLineSelType = ChosenValue(g, 0, 1, ControlLineSelectionChoices());
        // The waiting row depends on it.
        ShowAutoRecordingRows();
    }
}

// --- Automatic recording -----------------------------------------------------------

void CSessionStorageControl::BuildAutoRecordingRows()
{
    // The cells themselves are defined in ShowAutoRecordingRows, since their flags change with the
    // settings. Here the grid gets just its size.
    QGridCtrl& g = AutoRecordingGrid();
    g.InitGrid(kAutoRowCount, 2, 0, 0, nullptr, true);
    g.SetFocusCell(-1, -1);
}

void CSessionStorageControl::ShowAutoRecordingRows()
{
    const CAutoSurvey* a = AutoSurvey();
    if (!a)
        return;
    QGridCtrl& g = AutoRecordingGrid();
    // One entry per row, telling whether the row is shown and whether its value can be edited
    // under the current settings.
    const auto rows = AutoRecordingRows(*a);
    const bool start = a->StartRecording != 0;
    // With method type 5 the stop boxes appear unchecked even if StopRecording is set; the stored
    // flag itself is left alone.
    const bool stop = a->StopRecording != 0 && a->Type != 5;
    const int bar = ScrollBarRowHeight(g);
    constexpr int kIndent = 20;
    // Defines a caption cell, with a check box or as a plain label. Labels are indented by 20
    // because they have no box in front. The check state is set after SetCellDef, when the cell
    // has its new definition.
    auto caption = [&](int row, const char* text, bool check, int checked, const char* info = nullptr) {
        sQGridCellDef def{row, 0, check ? GCD_CHECK : GCD_LABEL, QString::fromUtf8(text)};
        def.margin = check ? 0 : kIndent;
        CGridCellBase* cell = g.SetCellDef(def);
        if (check)
            SetCellCheck(g, row, 0, checked != 0);
        if (cell && info)
        {
            cell->SetTooltip(QString::fromUtf8(info));
            cell->EnableTooltip(true);
        }
    };
    // A row whose value is disabled keeps its text but loses the edit flag and turns grey, so the
    // user still sees the stored setting.
    auto value = [&](int row, std::uint32_t flags, const QString& text, const sGridChoices* list = nullptr,
                     const SYSTEMTIME* time = nullptr) {
        ControlDefine(g, row, rows[size_t(row)].valueEnabled ? flags : (flags & ~GCD_EDIT) | GCD_GREY, text, list,
                      time);
    };
    // Redrawing stays off while the cells are redefined, and must be turned on again below; an
    // early return in between would leave the grid frozen.
    g.SetRedraw(false);
    for (int row = 0; row < kAutoRowCount; ++row)
    {
        const bool dateRow =
            row == kAutoRowStartDate || row == kAutoRowStartTime || row == kAutoRowStopDate || row == kAutoRowStopTime;
        // Date and time rows are 4 pixels higher than the others: with a bar height of 17 they get
        // 22 instead of 18. Hidden rows get 0.
        g.SetRowHeight(row, rows[size_t(row)].shown ? bar + (dateRow ? 5 : 1) : 0);
    }
    caption(kAutoRowMethod, "Auto-Recording Method:", false, 0, a->Type == 5 && start ? kAreaNote : nullptr);
    // The method caption is a label too, but heads the list, so its indent of 20 is replaced by 3.
    if (CGridCellBase* c = g.GetCell(kAutoRowMethod, 0))
        c->SetMargin(3);
    value(kAutoRowMethod, GCD_COMBO, Q8(ChoiceText(AutoRecordingMethodChoices(), a->Type)), &m_methods);
    // The start captions with a box all show the one StartRecording flag, and the stop captions
    // the one stop flag. Checking any of them therefore changes the shared flag, not a setting of
    // that row.
    caption(kAutoRowStartFix, "Start at Fix:", true, start);
    value(kAutoRowStartFix, GCD_EDIT, QString::number(a->StartFix));
    caption(kAutoRowStartDsol, "Start at Distance to SOL:", true, start);
    value(kAutoRowStartDsol, GCD_EDIT, QString::number(a->StartDSOL));
    caption(kAutoRowStartMp, "Start at MP:", true, start);
    value(kAutoRowStartMp, GCD_EDIT, QString::number(a->StartMP));
    caption(kAutoRowStartDate, "Start Date:", true, start);
    // The date row and the time row below it are given the same StartTime. On reading, each
    // replaces just its own half, as with StopTime further down.
    value(kAutoRowStartDate, GCD_DATE, QString(), nullptr, &a->StartTime);
    caption(kAutoRowStartTime, "Start Time (Local):", false, 0);
    value(kAutoRowStartTime, GCD_TIME, QString(), nullptr, &a->StartTime);
    caption(kAutoRowStopFix, "Stop at Fix", true, stop);
    value(kAutoRowStopFix, GCD_EDIT, QString::number(a->StopFix));
    caption(kAutoRowStopDeol, "Stop at Distance from EOL:", true, stop);
    value(kAutoRowStopDeol, GCD_EDIT, QString::number(a->StopDEOL));
    caption(kAutoRowStopMp, "Stop at MP:", true, stop);
    value(kAutoRowStopMp, GCD_EDIT, QString::number(a->StopMP));
    caption(kAutoRowStopDate, "Stop Date:", true, stop);
    value(kAutoRowStopDate, GCD_DATE, QString(), nullptr, &a->StopTime);
    caption(kAutoRowStopTime, "Stop Time (Local):", false, 0);
    value(kAutoRowStopTime, GCD_TIME, QString(), nullptr, &a->StopTime);
    caption(kAutoRowOfftrack, "Offtrack Threshold:", true, a->UseOfftrackWindow, kOfftrackInfo);
    value(kAutoRowOfftrack, GCD_EDIT, QString::number(a->OfftrackWindow));
    caption(kAutoRowHeading, "Heading Check:", false, 0, kWaterInfoHeading);
    value(kAutoRowHeading, GCD_COMBO, Q8(ChoiceText(kControlHeading, a->HeadingCheck)), &m_heading);
    caption(kAutoRowWait, "Wait before next line:", false, 0, kWaitInfo);
    value(kAutoRowWait, GCD_EDIT, QStringLiteral("%1 [s]").arg(a->WaitSeconds));
    // This box shows StartRecording as well; area rules have no flag of their own here.
    caption(kAutoRowAreaRules, "Activate Area Rules:", true, a->StartRecording);
    value(kAutoRowAreaRules, GCD_INFO | GCD_BROWSE, Q8(AreaRuleSummary(*a)));
    g.SetRedraw(true);
    ClearModified(g);
    FitTwoColumns(g);
}

void CSessionStorageControl::ReadAutoRecordingRows()
{
    CAutoSurvey* a = AutoSurvey();
    if (!a)
        return;
    const QGridCtrl& g = AutoRecordingGrid();
    bool normalise = false;
    // First pass: the check boxes in column 0. It runs before the values are read, so the test on
    // the type below sees the method as it was before this read.
    for (int row = 0; row < kAutoRowCount; ++row)
    {
        if (!IsCellModified(g, row, 0))
            continue;
        const int on = GetCellCheck(g, row, 0) ? 1 : 0;
        // The range tests count on the row constants: the fix, distance, MP and date rows must
        // stay next to each other, for start and for stop, with no unrelated row placed between
        // them.
        if ((row >= kAutoRowStartFix && row <= kAutoRowStartDate) || row == kAutoRowAreaRules)
            a->StartRecording = on;
        else if (row >= kAutoRowStopFix && row <= kAutoRowStopDate)
            a->StopRecording = on;
        else if (row == kAutoRowOfftrack)
            a->UseOfftrackWindow = on;
        // Switching on recording by date brings the stored times into play, perhaps long after
        // they were set, so they are checked against the clock below.
        if ((row == kAutoRowStartDate && a->StartRecording) ||
            (row == kAutoRowStopDate && a->StopRecording && a->Type != 5))
            normalise = true;
    }
    // Used for the wait row too, whose text carries its unit, as in "5 [s]".
    auto integer = [&](int row) { return LeadingInteger(S8(g.GetItemText(row, 1))); };
    for (int row = 0; row < kAutoRowCount; ++row)
    {
        if (!IsCellModified(g, row, 1))
            continue;
        switch (row)
        {
        // Changing the method changes which rows apply; the Show call after this method redefines
        // them.
        case kAutoRowMethod: a->Type = ChosenValue(g, row, 1, AutoRecordingMethodChoices()); break;
        case kAutoRowStartFix: a->StartFix = integer(row); break;
        case kAutoRowStartDsol: a->StartDSOL = integer(row); break;
        case kAutoRowStartMp: a->StartMP = integer(row); break;
        case kAutoRowStopFix: a->StopFix = integer(row); break;
        case kAutoRowStopDeol: a->StopDEOL = integer(row); break;
        case kAutoRowStopMp: a->StopMP = integer(row); break;
        // The threshold is a distance without a side, so an entry of -25 is stored as 25.
        case kAutoRowOfftrack: a->OfftrackWindow = std::abs(integer(row)); break;
        case kAutoRowHeading: a->HeadingCheck = ChosenValue(g, row, 1, kControlHeading); break;
        // A negative wait makes no sense, so -3 becomes 0.
        case kAutoRowWait: a->WaitSeconds = std::max(0, integer(row)); break;
        case kAutoRowStartDate:
        case kAutoRowStopDate: {
            // Just the date fields are taken over. The hour, minute and second belong to the time
            // row and must survive a change of date.
            SYSTEMTIME& t = row == kAutoRowStartDate ? a->StartTime : a->StopTime;
            const SYSTEMTIME picked = ControlCellTime(g, row);
            t.wYear = picked.wYear;
            t.wMonth = picked.wMonth;
            t.wDayOfWeek = picked.wDayOfWeek;
            t.wDay = picked.wDay;
            normalise = true;
            break;
        }
        case kAutoRowStartTime:
        case kAutoRowStopTime: {
            // The counterpart of the date case: the date stays and the time of day is replaced.
            // Milliseconds are cleared so that the time falls on a whole second.
            SYSTEMTIME& t = row == kAutoRowStartTime ? a->StartTime : a->StopTime;
            const SYSTEMTIME picked = ControlCellTime(g, row);
            t.wHour = picked.wHour;
            t.wMinute = picked.wMinute;
            t.wSecond = picked.wSecond;
            t.wMilliseconds = 0;
            normalise = true;
            break;
        }
        default: break;
        }
    }
    // Runs once, after both passes, so it sees the final flags, type and times together.
    if (normalise)
        NormaliseTimes(*a, m_now());
}

void CSessionStorageControl::OnAutoRecordingClick(int row, int col)
{
    CAutoSurvey* a = AutoSurvey();
    // Reacts to the first button in the value cell of the area-rules row and to nothing else in
    // this grid.
    if (!a || row != kAutoRowAreaRules || col != 1 || ClickedButton(AutoRecordingGrid(), row, col) != 0)
        return;
    CDiaAutoSurveyArea dialog(this);
    // The dialog works on a copy of the rules and the activation flag. Both go back to the session
    // on acceptance; after a cancel the session is unchanged.
    dialog.m_ruleSet = Rux::Dialogs::sAreaRuleSet::From(*a);
    dialog.m_bActivate = a->StartRecording;
    if (m_runAreaRules(dialog) != QDialog::Accepted)
        return;
    dialog.m_ruleSet.To(*a);
    a->StartRecording = dialog.m_bActivate;
    // Needed because this path does not pass through the end-of-edit handler, and the flag also
    // drives the start check boxes.
    ShowAutoRecordingRows();
}

// --- Transfer ------------------------------------------------------------------------

void CSessionStorageControl::BuildBackupRows()
{
    QGridCtrl& g = BackupGrid();
    // As with the recording grid, the cells are defined by the Show method, because the transfer
    // method decides their flags.
    g.InitGrid(kBackupRowCount, 2, 0, 0, nullptr, true);
    g.SetFocusCell(-1, -1);
}

void CSessionStorageControl::ShowBackupRows()
{
    const CBackup* b = Backup();
    if (!b)
        return;
    QGridCtrl& g = BackupGrid();
    const auto shown = BackupRowsShown(*b);
    // Method 0 means no transfer: the other rows are then greyed, though their stored values stay
    // visible and unchanged.
    const bool method = b->BackupMethod != 0;
    const int bar = ScrollBarRowHeight(g);
    // Indexed by row, so the order must match the row constants. Each folder has two rows with the
    // same caption, one plain grey and one with a browse button; BackupRowsShown decides which
    // rows appear.
    static const char* const kCaptions[kBackupRowCount] = {
        "Transfer Method:",   "Transfer Db Folder:",  "Transfer Db Folder:",  "",
        "Include DTM Files:", "Transfer DTM Folder:", "Transfer DTM Folder:", "",
        "Include XTF Files:", "Transfer XTF Folder:", "Transfer XTF Folder:", "",
        "View Logfile:"};
    g.SetRedraw(false);
    for (int row = 0; row < kBackupRowCount; ++row)
    {
        const bool separator =
            row == kBackupRowSeparator1 || row == kBackupRowSeparator2 || row == kBackupRowSeparator3;
        // Hidden rows get 0, separators 4 pixels and the others the bar height plus 1.
        g.SetRowHeight(row, !shown[size_t(row)] ? 0 : separator ? 4 : bar + 1);
        if (separator)
        {
            ControlDefine(g, row, GCD_CAPTION, QString(), nullptr, nullptr, 0);
            ControlDefine(g, row, GCD_CAPTION, QString());
            continue;
        }
        const bool greyCaption = row != kBackupRowMethod && !method;
        ControlDefine(g, row, greyCaption ? GCD_LABEL | GCD_GREY : GCD_LABEL, kCaptions[row], nullptr, nullptr, 0);
    }
    ControlDefine(g, kBackupRowMethod, GCD_COMBO, Q8(ChoiceText(ControlTransferChoices(), b->BackupMethod)),
                  &m_transfer);
    // Writes the same folder to both of its rows, so it reads the same whichever one is visible.
    auto folder = [&](int grey, int button, int kind) {
        const QString text = Q8(b->GetBackupFolder(kind).GetString());
        ControlDefine(g, grey, GCD_GREY, text);
        ControlDefine(g, button, GCD_INFO | GCD_BROWSE | (method ? 0 : GCD_GREY), text);
    };
    folder(kBackupRowDbFolderGrey, kBackupRowDbFolder, CBackup::kStorageDatabase);
    folder(kBackupRowDtmFolderGrey, kBackupRowDtmFolder, CBackup::kStorageDtm);
    folder(kBackupRowXtfFolderGrey, kBackupRowXtfFolder, CBackup::kStorageXtf);
    const std::uint32_t listFlags = method ? GCD_COMBO : GCD_COMBO | GCD_GREY;
    // The stored setting is a bit in BackupFlag; it is turned into 1 or 0 to look up "Yes" or
    // "No".
    ControlDefine(g, kBackupRowIncludeDtm, listFlags,
                  Q8(ChoiceText(kControlYesNo, (b->BackupFlag & kBackupIncludeDtm) ? 1 : 0)), &m_yesNo);
    ControlDefine(g, kBackupRowIncludeXtf, listFlags,
                  Q8(ChoiceText(kControlYesNo, (b->BackupFlag & kBackupIncludeXtf) ? 1 : 0)), &m_yesNo);
    ControlDefine(g, kBackupRowLogFile, GCD_INFO | GCD_BROWSE | (method ? 0 : GCD_GREY),
                  Q8(CBackup::GetLogFileName().GetString()));
    // Without a transfer method the two lists are made read-only as well as grey. This follows
    // their ControlDefine calls, because it adds to the state of the cell as defined.
    for (int row : {kBackupRowIncludeDtm, kBackupRowIncludeXtf})
        if (CGridCellBase* c = g.GetCell(row, 1); c && !method)
            c->SetState(c->GetState() | GVIS_READONLY);
    g.SetRedraw(true);
    ClearModified(g);
    FitTwoColumns(g);
}

void CSessionStorageControl::ReadBackupRows()
{
    CBackup* b = Backup();
    if (!b)
        return;
    const QGridCtrl& g = BackupGrid();
    if (IsCellModified(g, kBackupRowMethod, 1))
    {
        // Picking a method, 0 included, also sets BackupVerbose to 1. Folder rows are not read in
        // this method: their paths are stored by OnBackupClick.
        b->BackupMethod = ChosenValue(g, kBackupRowMethod, 1, ControlTransferChoices());
        b->BackupVerbose = 1;
    }
    // Each row sets or clears its own bit and leaves the rest of BackupFlag as it was, so
    // answering "No" for DTM files does not touch the choice for XTF files.
    for (const auto& [row, bit] : {std::pair{int(kBackupRowIncludeDtm), kBackupIncludeDtm},
                                   std::pair{int(kBackupRowIncludeXtf), kBackupIncludeXtf}})
        if (IsCellModified(g, row, 1))
        {
            if (ChosenValue(g, row, 1, kControlYesNo) == 1)
                b->BackupFlag |= bit;
            else
                b->BackupFlag &= ~bit;
        }
}

void CSessionStorageControl::OnBackupClick(int row, int col)
{
    CBackup* b = Backup();
    if (!b || col != 1 || ClickedButton(BackupGrid(), row, col) != 0)
        return;
    int kind = 0;
    const char* title = nullptr;
    // The cases cover the rows with a browse button. The grey folder rows, the separators and the
    // lists end in the default branch.
    switch (row)
    {
    case kBackupRowDbFolder:
        kind = CBackup::kStorageDatabase;
        title = "Select Transfer Db Folder";
        break;
    case kBackupRowDtmFolder:
        kind = CBackup::kStorageDtm;
        title = "Select Transfer DTM Folder";
        break;
    case kBackupRowXtfFolder:
        kind = CBackup::kStorageXtf;
        title = "Select Transfer XTF Folder";
        break;
    case kBackupRowLogFile: {
        const std::string folder = CProjectSettings::Instance().GetFolder(kProjectFolderLogFiles, false).GetString();
        const std::string path = folder + "/" + CBackup::GetLogFileName().GetString();
        // With the error code argument a failed check does not throw but counts as not found, so
        // the log folder is opened instead of the file.
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            m_shellOpen(QStringLiteral("open"), Q8(path));
        else
            m_shellOpen(QStringLiteral("explore"), Q8(folder));
        return;
    }
    default: return;
    }
    // Starts as the current folder and is stored again after the user has confirmed. A cancelled
    // choice returns before anything is written.
    CString folder = b->GetBackupFolder(kind);
    // A service set on the dialog takes precedence over the shared one.
    IFileDialogService* service = Dialog().m_fileDialogs ? Dialog().m_fileDialogs : Rux::GetFileDialogService().get();
    if (!service->BrowseForFolder(folder, title, this, false))
        return;
    b->SetBackupFolder(kind, folder);
    // Brings the new path into both rows of the folder, since a click does not trigger the refresh
    // that follows an edit.
    ShowBackupRows();
}
} // namespace Rux::SessionSetup
