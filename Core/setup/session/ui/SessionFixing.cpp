/*
 * Edits the working session's fix and closure definitions through three grids, each with a build
 * step that creates cells, a show step that copies values into them and a store step that copies
 * edits back. An ended edit runs store and then show, so the grid ends up with what was really
 * stored. The store steps rely on the grid's modified mark to pick the cells to write, except for
 * the closure mode, which is written each time. Fix and Closure look up their definition on every
 * call and return null when there is nothing to edit. OnInitDialog must build the grids before it
 * shows values, and only after it has run does the destructor store leftover edits.
 */
#include "Core/setup/session/ui/SessionFixing.h"

#include "Core/session/ClosureDef.h"
#include "Core/session/Session.h"
#include "Core/setup/session/FixingRules.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QGroupBox>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace Rux::SessionSetup
{
namespace
{
// Indexed by the event row constants, so the order of the labels must follow the order of the
// rows.
const char* const kEventLabels[kFixingEventRows] = {
    "Event Mode:",      "Serial Port:",    "Event Interval:", "Fixnumber Increment:",
    "First Fixnumber:", "Last Fixnumber:", "Preload Time:",   "Trigger Timeout:",
};
const char* const kOptionTexts[kFixingOptionRows] = {
    "Beep on fix event",
    "Generate fixes only when recording",
    "When recording starts, begin with the first fix number",
    "Generate always unique fix numbers",
    "Reset unique fix number to first fix at the next event",
};
// Only the start and stop texts become check boxes; the first one is a plain label beside the mode
// combo box.
const char* const kClosureChecks[kClosureRows] = {
    "Generating Closures:", "Auto start closures at fix:", "Auto stop closures at fix:"};
constexpr int kLabelColumnWidth = 150;

// Where a control of the page's template lies, in dialog units; its right
// edge keeps its distance from the page's right edge.
struct sPlace
{
    int x, y, w, h;
};
// The right margin is what the template width leaves over: 139 - 5 - 130 = 4 units for a group and
// 139 - 10 - 120 = 9 units for a grid. ArrangeControls keeps these margins at any page width.
constexpr int kTemplateWidth = 139;
constexpr sPlace kEventGroup{5, 5, 130, 121}, kEventGrid{10, 15, 120, 105};
constexpr sPlace kOptionGroup{5, 128, 130, 75}, kOptionGrid{10, 138, 120, 60};
constexpr sPlace kClosureGroup{5, 208, 130, 55}, kClosureGrid{10, 218, 120, 40};

int FixRowHeight(const QWidget& grid)
{
    return grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
}

// A cell that does not exist counts as unmodified.
bool FixModified(const QGridCtrl& grid, int row, int col)
{
    const CGridCellBase* cell = grid.GetCell(row, col);
    return cell && (cell->GetState() & GVIS_MODIFIED);
}

// Only the modified bit is removed; the other state bits of a cell stay.
void ClearFixModified(QGridCtrl& grid)
{
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            if (CGridCellBase* cell = grid.GetCell(row, col))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

bool FixChecked(const QGridCtrl& grid, int row, int col)
{
    const auto* check = dynamic_cast<const CGridCellCheck*>(grid.GetCell(row, col));
    return check && check->GetCheck();
}

std::string FixText(const QGridCtrl& grid, int row, int col)
{
    return grid.GetItemText(row, col).toStdString();
}

QString FixQ(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

// With fixedFirst above 0 the first column gets that width and the last one the rest; otherwise
// all columns share the width equally. A grid 420 pixels wide with a frame of 1 and a scroll bar
// of 16 leaves 402: a first column of 150 gives 252 to the last, and two equal columns get 201
// each. When nothing is left over, the widths that would come from the rest stay as they are.
void FixStretch(QGridCtrl& grid, int fixedFirst)
{
    if (grid.GetColumnCount() == 0)
        return;
    const int reserve = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int rest = grid.width() - 2 * grid.frameWidth() - reserve;
    if (fixedFirst > 0 && grid.GetColumnCount() > 1)
    {
        grid.SetColumnWidth(0, fixedFirst);
        rest -= fixedFirst;
        if (rest > 0)
            grid.SetColumnWidth(grid.GetColumnCount() - 1, rest);
        return;
    }
    const int each = rest / grid.GetColumnCount();
    if (each > 0)
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            grid.SetColumnWidth(col, each);
}
} // namespace

CSessionFixing::CSessionFixing(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionFixing"));
    auto group = [this](int id, const char* caption) {
        auto* box = new QGroupBox(QString::fromUtf8(caption), this);
        box->setObjectName(QString::number(id));
        return box;
    };
    // Each grid passes itself to OnGridClick, which needs to know which of the three was clicked.
    auto grid = [this](int id) {
        auto* g = new QGridCtrl(this);
        g->setObjectName(QString::number(id));
        connect(g, &CGridCtrl::cellClicked, this, [this, g](int, int) { OnGridClick(g); });
        return g;
    };
    m_eventGroup = group(IDC_GROUP_EVENTS, "Eventing");
    m_optionGroup = group(IDC_GROUP_OPTIONS, "Options");
    m_closureGroup = group(IDC_GROUP_CLOSURES, "Closure Generation");
    m_events = grid(IDC_GRID_EVENTS);
    m_options = grid(IDC_GRID_OPTIONS);
    m_closures = grid(IDC_GRID_CLOSURES);
    connect(m_events, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEventsEndEdit(row, col); });
    connect(m_options, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnOptionsEndEdit(row, col); });
    connect(m_closures, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnClosuresEndEdit(row, col); });
}

// Storing reaches the session through Dialog(), so the host must still exist when the page is
// destroyed. A page that was never initialised has no cells to read and stores nothing.
CSessionFixing::~CSessionFixing()
{
    // A cell still marked (an edit the grid did not end) is kept; the
    // closures are stored at each end of edit only.
    if (m_initialised)
    {
        StoreEvents();
        StoreOptions();
    }
}

// Points into the session, so changes made through it take effect there at once. Null without a
// session, which the show and store steps treat as nothing to do.
CFixDef* CSessionFixing::Fix() const
{
    return Dialog().Links().session ? &Dialog().Links().session->FixDef : nullptr;
}

// Null also when the run mode and the systems do not allow closures to be edited. OnInitDialog
// then hides the closure group and its grid and never builds the cells.
CClosureDef* CSessionFixing::Closure() const
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session || !ClosuresEditable(d.Values().runMode, d.Links().systems))
        return nullptr;
    return &d.Links().session->ClosureDef;
}

void CSessionFixing::OnInitDialog()
{
    // Has to come first because it also fills m_freePorts, which the port check below and the mode
    // choices depend on. With ports 3 and 5 free and port 4 stored, the check stores 3, without
    // the user having edited anything.
    BuildEvents();
    // A stored port that is not free gives way to the first free one.
    if (CFixDef* fix = Fix(); fix && !m_freePorts.empty() && m_freePorts.front() != 0 &&
                              std::find(m_freePorts.begin(), m_freePorts.end(),
                                        static_cast<unsigned>(fix->m_nPortNumber)) == m_freePorts.end())
        fix->m_nPortNumber = static_cast<int>(m_freePorts.front());
    ShowEvents();
    BuildOptions();
    ShowOptions();
    // BuildClosures uses the definition without testing it, so this condition is what keeps it
    // from a null pointer.
    if (Closure())
    {
        BuildClosures();
        ShowClosures();
        CString caption;
        const sSysDef* system = Dialog().Links().systems->FindByType(kClosureOutputSystemType);
        caption.Format("Closure Generation to %s", system ? system->name : "");
        m_closureGroup->setTitle(FixQ(caption));
    }
    else
    {
        m_closures->hide();
        m_closureGroup->hide();
    }
    m_initialised = true;
    // Called last so that all three grids have their columns when the widths are fitted.
    OnContentResized();
}

void CSessionFixing::OnContentResized()
{
    for (QGridCtrl* g : {m_events, m_options, m_closures})
        g->SetRedraw(false);
    CSetupPage::OnContentResized();
    ArrangeControls();
    for (QGridCtrl* g : {m_events, m_options, m_closures})
        g->SetRedraw(true);
    // The column widths are worked out from the grid widths, so this must follow ArrangeControls.
    FitColumns();
}

// Positions and heights are fixed in dialog units; only the width follows the page. A page
// narrower than the two margins gives a width of 0 rather than a negative one.
void CSessionFixing::ArrangeControls()
{
    const QFont f = font();
    const int rightEdge = width();
    auto place = [&](QWidget* w, const sPlace& p) {
        const int left = DialogUnitsToPixelsX(f, p.x);
        const int right = DialogUnitsToPixelsX(f, kTemplateWidth - p.x - p.w);
        w->setGeometry(left, DialogUnitsToPixelsY(f, p.y), std::max(0, rightEdge - left - right),
                       DialogUnitsToPixelsY(f, p.h));
    };
    place(m_eventGroup, kEventGroup);
    place(m_events, kEventGrid);
    place(m_optionGroup, kOptionGroup);
    place(m_options, kOptionGrid);
    place(m_closureGroup, kClosureGroup);
    place(m_closures, kClosureGrid);
    update();
}

void CSessionFixing::FitColumns()
{
    FixStretch(*m_events, kLabelColumnWidth);
    FixStretch(*m_options, 0);
    FixStretch(*m_closures, 0);
}

void CSessionFixing::BuildEvents()
{
    CSetupPageHost& d = Dialog();
    // Without a document the port list is empty, and the driver test below answers false for every
    // driver.
    const std::vector<unsigned> ports = d.Links().doc ? d.Links().doc->SerialPorts() : std::vector<unsigned>();
    const ISessionSetupDocument* doc = d.Links().doc;
    m_freePorts = FreeSerialPorts(ports, Fix() ? d.Links().systems : nullptr,
                                  [doc](int driver) { return doc && doc->IsSerialPortDriver(driver); });

    m_events->InitGrid(kFixingEventRows, 2, 0, 0, nullptr, true);
    QStringList modeNames, portNames;
    std::vector<std::uint32_t> modeData, portData;
    // The modes on offer depend on whether there is a free port at all.
    for (int mode : FixingModeChoices(!m_freePorts.empty()))
    {
        modeNames << FixQ(CFixDef::GetModeName(mode));
        modeData.push_back(static_cast<std::uint32_t>(mode));
    }
    // The text is for display only; the item data carries the number, so "COM3" is stored as 3.
    for (unsigned port : m_freePorts)
    {
        portNames << QStringLiteral("COM%1").arg(port);
        portData.push_back(port);
    }
    for (int row = 0; row < kFixingEventRows; ++row)
    {
        m_events->SetCellDef({row, 0, GCD_INFO, QString::fromUtf8(kEventLabels[row])});
        // The mode and the port are combo boxes. The last fix number is plain text because
        // ShowEvents calculates it; the remaining rows can be typed into.
        switch (row)
        {
        case kFixRowMode: m_events->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &modeNames, &modeData}); break;
        case kFixRowPort: m_events->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &portNames, &portData}); break;
        case kFixRowLastFix: m_events->SetCellDef({row, 1, GCD_INFO, QString()}); break;
        default: m_events->SetCellDef({row, 1, GCD_EDIT, QString()}); break;
        }
    }
    FixStretch(*m_events, kLabelColumnWidth);
}

void CSessionFixing::ShowEvents()
{
    const CFixDef* fix = Fix();
    if (!fix)
        return;
    CSetupPageHost& d = Dialog();
    m_events->SetRedraw(false);
    // Rows that do not apply to the mode get height 0 instead of being removed, so the row
    // constants stay valid in every mode.
    const auto visible = FixingEventRowsVisible(fix->m_nMode);
    const int height = FixRowHeight(*m_events);
    for (int row = 0; row < kFixingEventRows; ++row)
        m_events->SetRowHeight(row, visible[row] ? height : 0);

    // The effective interval and increment are used for display and for the last fix number only.
    // The definition keeps its own values until the user edits those cells.
    const double interval = EffectiveFixInterval(fix->m_dInterval);
    const int increment = EffectiveFixIncrement(fix->m_nIncrement);
    m_events->SelectComboItemData(kFixRowMode, 1, static_cast<std::uint32_t>(fix->m_nMode));
    m_events->SelectComboItemData(kFixRowPort, 1, static_cast<std::uint32_t>(fix->m_nPortNumber));
    m_events->SetItemText(kFixRowInterval, 1, FixQ(FormatFixInterval(interval, fix->m_nMode)));
    m_events->SetItemText(kFixRowIncrement, 1, QString::number(increment));
    m_events->SetItemText(kFixRowFirstFix, 1, QString::number(fix->m_nSOLFix));
    // Only the number returned through the pointer is wanted here, not the formatted text. Without
    // a current line the length stays 0.
    double length = 0.0;
    if (d.Links().session)
        if (CSurveyLine* line = d.Links().session->GetCurrentLine())
            d.FormatLineLength(line, &length);
    // Derived from the line length, interval, increment and first fix number, so an edit of any of
    // these rows updates it when ShowEvents runs again.
    m_events->SetItemText(kFixRowLastFix, 1,
                          QString::number(LastFixNumber(length, interval, increment, fix->m_nSOLFix)));
    m_events->SetItemText(kFixRowPreload, 1, FixQ(FormatFixTimeout(fix->m_dPreloadTime)));
    m_events->SetItemText(kFixRowTriggerTimeout, 1, FixQ(FormatFixTimeout(fix->m_dTriggerTimeout)));
    m_events->SetRedraw(true);
    FixStretch(*m_events, kLabelColumnWidth);
    m_events->viewport()->update();
}

// Writes only the cells marked as modified. The others may show a formatted or effective value,
// and storing that text would change a definition the user never touched.
void CSessionFixing::StoreEvents()
{
    CFixDef* fix = Fix();
    if (!fix)
        return;
    for (int row = 0; row < kFixingEventRows; ++row)
    {
        if (!FixModified(*m_events, row, 1))
            continue;
        const std::string text = FixText(*m_events, row, 1);
        switch (row)
        {
        case kFixRowMode: fix->m_nMode = m_events->GetComboItemData(row, 1); break;
        // A port of 0 or below, such as -1 for no selection, leaves the stored port as it was.
        case kFixRowPort:
            if (const int port = m_events->GetComboItemData(row, 1); port > 0)
                fix->m_nPortNumber = port;
            break;
        // atof reads the leading number and ignores what follows, so "12.5 m" gives 12.5, and text
        // without a leading number gives 0. ShowEvents then passes the stored interval through
        // EffectiveFixInterval before it is displayed.
        case kFixRowInterval: fix->m_dInterval = std::atof(text.c_str()); break;
        case kFixRowPreload: fix->m_dPreloadTime = std::atof(text.c_str()); break;
        case kFixRowTriggerTimeout: fix->m_dTriggerTimeout = std::atof(text.c_str()); break;
        case kFixRowIncrement: fix->m_nIncrement = std::atoi(text.c_str()); break;
        case kFixRowFirstFix: fix->m_nSOLFix = std::atoi(text.c_str()); break;
        default: break;
        }
    }
    // Without this the same cells would be written again by the next store, including the one in
    // the destructor.
    ClearFixModified(*m_events);
}

void CSessionFixing::OnEventsEndEdit(int row, int col)
{
    if (!m_events->IsValid(row, col))
        return;
    // Storing must come before showing, because ShowEvents overwrites the cell texts from the
    // definition and would discard the edit.
    StoreEvents();
    ShowEvents();
    ShowOptions();
}

void CSessionFixing::BuildOptions()
{
    m_options->InitGrid(kFixingOptionRows, 1, 0, 0, nullptr, true);
    for (int row = 0; row < kFixingOptionRows; ++row)
        m_options->SetCellDef({row, 0, GCD_CHECK, QString::fromUtf8(kOptionTexts[row])});
    FixStretch(*m_options, 0);
}

// Row visibility depends on the flags themselves, so switching one option can show or hide
// another. Hidden rows keep their index, which is also the option number given to FixOptionBit.
void CSessionFixing::ShowOptions()
{
    const CFixDef* fix = Fix();
    if (!fix)
        return;
    const int height = FixRowHeight(*m_options);
    for (int row = 0; row < kFixingOptionRows; ++row)
    {
        if (auto* check = dynamic_cast<CGridCellCheck*>(m_options->GetCell(row, 0)))
            check->SetCheck((fix->m_nFlags & FixOptionBit(row)) != 0);
        m_options->SetRowHeight(row, FixOptionRowVisible(fix->m_nFlags, row) ? height : 0);
    }
    m_options->viewport()->update();
}

void CSessionFixing::StoreOptions()
{
    CFixDef* fix = Fix();
    if (!fix)
        return;
    // Each edited row works on the flags left by the row before it, so several marked rows add up
    // instead of overwriting one another.
    for (int row = 0; row < kFixingOptionRows; ++row)
        if (FixModified(*m_options, row, 0))
            fix->m_nFlags = ApplyFixOption(fix->m_nFlags, row, FixChecked(*m_options, row, 0));
    ClearFixModified(*m_options);
}

void CSessionFixing::OnOptionsEndEdit(int row, int col)
{
    if (!m_options->IsValid(row, col))
        return;
    // The rows are shown again after storing because the new flags may change which of them are
    // visible.
    StoreOptions();
    ShowOptions();
}

// Expects Closure() to be non-null, which the caller has tested.
void CSessionFixing::BuildClosures()
{
    const CClosureDef* closure = Closure();
    m_closures->InitGrid(kClosureRows, 2, 0, 0, nullptr, true);
    QStringList modes;
    std::vector<std::uint32_t> data;
    // The item data is the mode number itself, 0 to 2, so ShowClosures and StoreClosures can pass
    // it on without translation.
    for (int mode = 0; mode < 3; ++mode)
    {
        modes << FixQ(closure->GetModeName(mode));
        data.push_back(static_cast<std::uint32_t>(mode));
    }
    m_closures->SetCellDef({kClosureRowMode, 0, GCD_INFO, QString::fromUtf8(kClosureChecks[kClosureRowMode])});
    m_closures->SetCellDef({kClosureRowMode, 1, GCD_COMBO, QString(), 0, 0, -1, &modes, &data});
    for (int row : {kClosureRowStart, kClosureRowStop})
    {
        m_closures->SetCellDef({row, 0, GCD_CHECK, QString::fromUtf8(kClosureChecks[row])});
        m_closures->SetCellDef({row, 1, GCD_EDIT, QString()});
    }
    FixStretch(*m_closures, 0);
}

// The start and stop rows are visible in mode 2 only. Their flags and numbers are filled in for
// the other modes too, so they are ready when the user switches to mode 2.
void CSessionFixing::ShowClosures()
{
    const CClosureDef* closure = Closure();
    if (!closure)
        return;
    const int mode = closure->GetMode();
    m_closures->SelectComboItemData(kClosureRowMode, 1, static_cast<std::uint32_t>(mode));
    const int height = FixRowHeight(*m_closures);
    const struct
    {
        int row;
        int bit;
        int value;
    } rows[] = {{kClosureRowStart, CClosureDef::kStartFixInForce, closure->StartClsFix},
                {kClosureRowStop, CClosureDef::kStopFixInForce, closure->StopClsFix}};
    for (const auto& r : rows)
    {
        m_closures->SetRowHeight(r.row, mode == 2 ? height : 0);
        // The check box reflects one bit of the flags, and the same bit decides whether the number
        // next to it can be edited.
        const bool on = (closure->Flags & r.bit) != 0;
        if (auto* check = dynamic_cast<CGridCellCheck*>(m_closures->GetCell(r.row, 0)))
            check->SetCheck(on);
        // The number is greyed and read-only while its check box is clear.
        m_closures->SetCellDef({r.row, 1, GCD_EDIT | (on ? 0u : GCD_GREY), QString::number(r.value)});
    }
    m_closures->viewport()->update();
}

void CSessionFixing::StoreClosures()
{
    CClosureDef* closure = Closure();
    if (!closure)
        return;
    // Holds pointers to the two numbers, unlike the table in ShowClosures, so that one loop can
    // write to either.
    const struct
    {
        int row;
        int bit;
        std::int32_t* value;
    } rows[] = {{kClosureRowStart, CClosureDef::kStartFixInForce, &closure->StartClsFix},
                {kClosureRowStop, CClosureDef::kStopFixInForce, &closure->StopClsFix}};
    for (const auto& r : rows)
    {
        // Only the row's own bit changes. If that bit were 4, flags of 3 would become 7 when
        // checked and 3 again when cleared.
        if (FixModified(*m_closures, r.row, 0))
            closure->Flags = FixChecked(*m_closures, r.row, 0) ? (closure->Flags | r.bit) : (closure->Flags & ~r.bit);
        // Text without a leading number is stored as 0.
        if (FixModified(*m_closures, r.row, 1))
            *r.value = std::atoi(FixText(*m_closures, r.row, 1).c_str());
    }
    // Written whether or not the cell is marked. If another cell was edited, this puts back the
    // mode ShowClosures had selected.
    closure->SetMode(m_closures->GetComboItemData(kClosureRowMode, 1));
    ClearFixModified(*m_closures);
}

void CSessionFixing::OnClosuresEndEdit(int row, int col)
{
    if (!m_closures->IsValid(row, col))
        return;
    // The new mode and flags decide which rows are visible and which numbers are greyed, so the
    // grid is shown again after every store.
    StoreClosures();
    ShowClosures();
}

// Leaves at most one of the three grids with a focused cell or a selection, so that they act as
// one list for the user. The clicked grid is skipped because it has just received its own.
void CSessionFixing::OnGridClick(QGridCtrl* clicked)
{
    for (QGridCtrl* g : {m_events, m_options, m_closures})
        if (g != clicked)
        {
            g->SetFocusCell(-1, -1);
            g->ClearSelection();
        }
}
} // namespace Rux::SessionSetup
