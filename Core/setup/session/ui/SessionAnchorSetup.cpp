/*
 * Runs the anchor setup page: a grid with one column per anchor and one row per property, above a
 * list of worker messages. BuildGrid makes the cells and combo lists, then ShowValues fills them
 * from the shared anchor data. Edits return through OnEndLabelEdit and button clicks through
 * OnGridClick; both change the anchors while a CLiveAnchorWrite is held, ask the worker to act
 * once it is released, and redraw. Column 0 holds the labels, so grid column n shows the anchor at
 * index n - 1. OnInitDialog has to run before the page is used, as it fills the grid and starts
 * the timer that feeds the list.
 */
#include "Core/setup/session/ui/SessionAnchorSetup.h"
#include "Core/worker/WorkerRequest.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/marine/AnchorStorage.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/Label.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/S52Colours.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Rux::SessionSetup
{
using namespace Rux::Anchor;

namespace
{
// Reads the bytes as UTF-8. Going through c_str() means the text ends at the first zero byte, if
// the string holds one.
QString AsuQ(const std::string& s)
{
    return QString::fromUtf8(s.c_str());
}

// The fixed part of one grid row, as shown in the label column.
struct sAsuRowText
{
    const char* label;
    // Null when the row has no tooltip; BuildGrid then leaves tooltips off for the label cell.
    const char* tip;
};
// Indexed by row number, so the entries must stay in the order of the kAs... row constants. Moving
// an entry here without the constant would put a label beside another property's cells. Rows that
// share a label are separate rows: the "Action:" ones differ by their button caption, and the line
// object names have a combo row and a text row each.
const sAsuRowText kSetupRows[kAnchorSetupRowCount] = {
    {"Anchor", nullptr},
    {"Name:", nullptr},
    {"State:", nullptr},
    {"Assign to:", nullptr},
    {"", nullptr},
    {"Action:", nullptr},
    {"Action:", nullptr},
    {"", nullptr},
    {"Drop Location", nullptr},
    {"Easting:", nullptr},
    {"Northing:", nullptr},
    {"Height:", nullptr},
    {"", nullptr},
    {"Action:", nullptr},
    {"Action:", nullptr},
    {"Winch:", nullptr},
    {"Parachute Buoys:", "Enter the distance for up to 12 parachute buoys, each one comma-separated\nDistance will "
                         "start at the anchor"},
    {"", nullptr},
    {"Radius 1:", "The Radius can be used to plot an extra circle around the anchor in the Navigation Display"},
    {"Radius 2:", "This radius can be used to plot an extra circle around the anchor in the Navigation Display"},
    {"", nullptr},
    {"Pennant Wire:", nullptr},
    {"Depth:", "Pennant Wire and Depth input can be used to plot an extra safety circle around the anchor in the "
               "Navigation Display"},
    {"", nullptr},
    {"Anchor Deployed Line Object Name:",
     "This must be the same name as your line object defined in the OrcaFlex Model"},
    {"Anchor Deployed Line Object Name:",
     "This must be the same name as your line object defined in the OrcaFlex Model"},
    {"Preset Mooring Line Object Name:",
     "This must be the same name as your line object defined in the OrcaFlex Model"},
    {"Preset Mooring Line Object Name:",
     "This must be the same name as your line object defined in the OrcaFlex Model"},
    {"Weight [Tn]:", nullptr},
    {"", nullptr},
    {"Plan Location", nullptr},
    {"Easting:", nullptr},
    {"Northing:", nullptr},
    {"Additional:", nullptr},
};

// Doubles as the test for button rows: a null result tells BuildGrid that the row is not a button
// and needs another cell type.
const char* AsuButtonCaption(int kind)
{
    switch (kind)
    {
    case kAsPickUp: return "Pick Up";
    case kAsHookUp: return "Hook Up";
    case kAsDrop: return "Drop";
    case kAsRack: return "Rack";
    case kAsDeploy: return "Deploy";
    case kAsSettings: return "Settings";
    default: return nullptr;
    }
}

QString AsuNumber(double value)
{
    return QString::number(value, 'f', std::clamp(CProjectSettings::Instance().GetDecimals(), 0, 12));
}

// A plain cast: the channel order of the value is kept as it is.
GridColour AsuColour(std::uint32_t bgr)
{
    return static_cast<GridColour>(bgr);
}

// An anchor is free when it is neither racked, in transit nor dropped. ShowValues locks some
// combos for such an anchor, and giving it a winch can rack it.
bool AsuIsFree(const sAnchorDef& a)
{
    return !IsRacked(a) && !IsInTransit(a) && !IsDropped(a);
}

std::string AsuCellText(const QGridCtrl& grid, int row, int col)
{
    return grid.GetItemText(row, col).toStdString();
}
} // namespace

// Creates the controls and wires the signals but loads no anchor data; the grid stays empty and
// the timer stopped until OnInitDialog. Each control's object name is its numeric control id.
CSessionAnchorSetup::CSessionAnchorSetup(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionAnchorSetup"));
    m_title = new Rux::QLabel(this);
    m_title->setObjectName(QString::number(IDC_TITLE));
    m_title->SetText(QStringLiteral("Anchor Setup"));
    m_title->hide();
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_grid->EnableCellTips(true);
    m_add = new QPushButton(QStringLiteral("Add..."), this);
    m_add->setObjectName(QString::number(IDC_ADD));
    m_add->setToolTip(QStringLiteral("Add a new anchor"));
    m_remove = new QPushButton(QStringLiteral("Remove..."), this);
    m_remove->setObjectName(QString::number(IDC_REMOVE));
    m_remove->setToolTip(QStringLiteral("Highlight an anchor in order to remove it"));
    m_notice = new Rux::QLabel(this);
    m_notice->setObjectName(QString::number(IDC_NOTICE));
    m_notice->SetText(QStringLiteral("Notice that changes made will have effect immediately"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(IDC_MESSAGES));
    m_list->setColumnCount(1);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->hide();
    // Both the list and its viewport are watched, so eventFilter gets the focus events of either
    // one.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(kTimerPeriod);

    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndLabelEdit(row, col); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int row, int col) { OnGridClick(row, col); });
    connect(m_grid, &CGridCtrl::focusCellChanged, this, [this](int, int) { UpdateRemoveButton(); });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The whole context menu is built per click, so the texts, ticks and enabled states follow the
    // anchor data of that moment.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        int row = -1, col = -1;
        if (m_grid->CellFromPoint(pos, row, col))
        {
            // The clicked cell gets the focus before the menu opens, because OnSaveDroppedLocation
            // later finds its anchor through the focus column.
            m_grid->SetSelectedRange(row, col, row, col);
            m_grid->SetFocusCell(row, col);
        }
        QMenu menu(this);
        // False for the label column and for a click outside the cells, where col stays below 1. A
        // count above zero also proves that the anchors pointer used two lines below is not null.
        const bool any = AnchorCount() > 0 && col >= 1 && col <= AnchorCount();
        CAnchors* anchors = Dialog().Links().anchors;
        const sAnchorDef* selected = any ? anchors->anchor_defs.GetAt(col - 1) : nullptr;
        QAction* save = menu.addAction(
            QStringLiteral("\u00A0\u00A0Save dropped location of anchor \"%1\" in %2 Linedatabase")
                .arg(QString::fromUtf8(selected ? selected->name : ""),
                     anchors && anchors->UseMainline ? QStringLiteral("Mainline") : QStringLiteral("Anchor")));
        save->setData(kCmdSaveDropped);
        save->setEnabled(selected && !IsRacked(*selected) && !IsInTransit(*selected) && IsDropped(*selected));
        QAction* remove = menu.addAction(QStringLiteral("Remove All Anchors..."));
        remove->setData(kCmdRemoveAll);
        remove->setEnabled(AnchorCount() > 0);
        QAction* extra = menu.addAction(QStringLiteral("Show Additional Settings"));
        extra->setData(kCmdShowAdditional);
        extra->setCheckable(true);
        extra->setChecked(anchors && anchors->ShowAdditionalSettings != 0);
        QAction* clear = menu.addAction(QStringLiteral("Clear Message List below"));
        clear->setData(kCmdClearMessages);
        menu.addSeparator();
        // Carries no data, so choosing it gives command 0, the same as closing the menu, and
        // OnContextCommand does nothing.
        menu.addAction(QStringLiteral("Cancel"));
        // When the host supplies m_trackPopup, it picks the command in place of a menu opened at
        // the cursor.
        const unsigned command = Dialog().m_trackPopup ? Dialog().m_trackPopup(menu) : [&menu] {
            QAction* chosen = menu.exec(QCursor::pos());
            return chosen ? chosen->data().toUInt() : 0u;
        }();
        OnContextCommand(command);
    });
}

// While the message list has the focus, OnTimer leaves its rows alone, so that a refill does not
// move the selection and scroll position under the user. The event itself is passed on unchanged.
bool CSessionAnchorSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        m_bFreeze = true;
    else if (event->type() == QEvent::FocusOut)
        m_bFreeze = false;
    return CSetupPage::eventFilter(watched, event);
}

// Can be null; several callers test it before use.
IAnchorDocument* CSessionAnchorSetup::Doc() const
{
    return Dialog().Links().anchorDoc;
}

// Returns 0 when there is no anchor data, so a check of a column against this count also guards
// the pointer.
int CSessionAnchorSetup::AnchorCount() const
{
    const CAnchors* a = Dialog().Links().anchors;
    return a ? a->anchor_defs.GetCount() : 0;
}

void CSessionAnchorSetup::Alert()
{
    m_notice->SetTextColor(Rux::ColourRGB(128, 0, 0));
    m_notice->SetFontBold(true);
    m_notice->FlashText(true);
}

// Ends the flashing only; the dark red colour and bold type set by Alert remain as a sign that
// something was changed.
void CSessionAnchorSetup::StopAlert()
{
    m_notice->FlashText(false);
}

// Chooses the caption by catenary method: 2 is OrcaFlex, 1 is the catenary calculation, and other
// values or missing anchor data give the plain "Messages".
QString CSessionAnchorSetup::MessageCaption() const
{
    const CAnchors* a = Dialog().Links().anchors;
    const int method = a ? a->catenary_settings.method : 0;
    return method == 2   ? QStringLiteral("OrcaFlex Catenary Status Messages")
           : method == 1 ? QStringLiteral("Catenary Status Messages")
                         : QStringLiteral("Messages");
}

// Refreshes the anchors from the object, computation and node definitions first, then builds the
// grid from the result. If the write cannot be had, the refresh is skipped and the page opens with
// the data as it stands.
void CSessionAnchorSetup::OnInitDialog()
{
    m_title->SetHeadingStyle();
    CAnchors* anchors = Dialog().Links().anchors;
    if (anchors && Doc())
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnInitDialog", __LINE__);
        if (write)
        {
            anchors->UpdateFromDefinitions(Doc()->Objects(), Doc()->Computations(), Doc()->Nodes());
            // The model is read for its object names just when none are held yet, so reopening the
            // page does not repeat the read once names were found.
            if (anchors->catenary_settings.line_names.empty())
                anchors->catenary_settings.ReadModelObjectNames();
        }
    }
    BuildGrid();
    m_list->show();
    // Called once by hand so that the header and messages appear at once instead of after the
    // first timer period.
    OnTimer();
    UpdateRemoveButton();
    OnContentResized();
    m_timer->start();
}

// Places the controls from the bottom up, and the grid takes the height that is left. In dialog
// units the lower part needs 52 for the list, 1 gap, 9 for the notice, 1 gap, 14 for the buttons
// and 3 gap, so the grid ends about 80 units above the lower edge. Sizes are held at zero or more
// for a very small page.
void CSessionAnchorSetup::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int x = DialogUnitsToPixelsX(f, 6);
    const int w = std::max(0, width() - 2 * x);
    const int listH = DialogUnitsToPixelsY(f, 52), noticeH = DialogUnitsToPixelsY(f, 9);
    const int buttonH = DialogUnitsToPixelsY(f, 14);
    const int listTop = height() - DialogUnitsToPixelsY(f, 0) - listH;
    const int noticeTop = listTop - DialogUnitsToPixelsY(f, 1) - noticeH;
    const int buttonTop = noticeTop - DialogUnitsToPixelsY(f, 1) - buttonH;
    const int gridTop = DialogUnitsToPixelsY(f, 6);
    m_title->setGeometry(0, DialogUnitsToPixelsY(f, 48), width(), DialogUnitsToPixelsY(f, 12));
    m_grid->setGeometry(x, gridTop, w, std::max(0, buttonTop - DialogUnitsToPixelsY(f, 3) - gridTop));
    m_add->setGeometry(DialogUnitsToPixelsX(f, 7), buttonTop, DialogUnitsToPixelsX(f, 31), buttonH);
    m_remove->setGeometry(DialogUnitsToPixelsX(f, 43), buttonTop, DialogUnitsToPixelsX(f, 41), buttonH);
    m_notice->setGeometry(x, noticeTop, w, noticeH);
    m_list->setGeometry(x, listTop, w, listH);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Two scroll bar widths are kept free, so the text column does not itself reach under a
    // vertical scroll bar. It is never narrower than 16 pixels.
    m_list->setColumnWidth(0, std::max(16, m_list->width() - 2 * extent));
}

// Rebuilds the whole grid and its choice lists. Needed when anchors are added or removed or the
// point lines change; for changed values alone, ShowValues is enough.
void CSessionAnchorSetup::BuildGrid()
{
    CAnchors* anchors = Dialog().Links().anchors;
    const int count = AnchorCount();
    m_grid->InitGrid(kAnchorSetupRowCount, count + 1, 1, 0, nullptr, false);
    // Holds pointers to the session's lines, collected anew on each build. The plan combo refers
    // to them by position, so this list and planNames must be filled together.
    m_pointLines.clear();

    // Option lists shared by every anchor column.
    QStringList tugNames{QStringLiteral("---")}, winchNames{QStringLiteral("---")}, lineNames, planNames;
    // Each combo has a text list and a data list that run in step. For tugs and winches the data
    // is the index into the anchors' own vector, with kNoTug for the "---" entry, and
    // OnEndLabelEdit uses it to look the entry up again.
    std::vector<std::uint32_t> tugData{std::uint32_t(kNoTug)}, winchData{std::uint32_t(kNoTug)}, lineData, planData;
    if (anchors && Doc())
    {
        for (int i = 0; i < int(anchors->tugs.size()); ++i)
        {
            const sObjDef* o = Doc()->Objects().FindById(anchors->tugs[size_t(i)].object_id);
            tugNames << QString::fromUtf8(GetObjDefName(o).GetString());
            tugData.push_back(std::uint32_t(i));
        }
        for (int i = 0; i < int(anchors->winches.size()); ++i)
        {
            const int node = anchors->winches[size_t(i)].node_id;
            // The stored node number is looked up in two ways: above 9999 as a node id, otherwise
            // as an alternative id. So 10000 goes to FindById and 9999 to FindByAltId.
            const sNodeDef* n = node > 9999 ? Doc()->Nodes().FindById(node) : Doc()->Nodes().FindByAltId(node);
            winchNames << QString::fromUtf8(GetNodeDefName(n).GetString());
            winchData.push_back(std::uint32_t(i));
        }
    }
    std::vector<CString> names;
    std::vector<int> data;
    Dialog().FillAnchorChoices(names, data, true);
    for (size_t i = 0; i < names.size(); ++i)
    {
        lineNames << QString::fromUtf8(names[i].GetString());
        lineData.push_back(std::uint32_t(data[i]));
    }
    // Entry 0 means that no line is chosen, so point line i gets the value i + 1: the first is 1,
    // and a chosen 3 means m_pointLines[2].
    planNames << QStringLiteral("<Manual>");
    planData.push_back(0);
    // Without a current line no point lines are offered, since ShowValues matches a plan location
    // against the current line's file.
    if (CSession* session = Dialog().Links().session; session && session->GetCurrentLine())
    {
        for (int i = 0; i < session->GetLineCount(); ++i)
            if (CSurveyLine* line = session->GetLine(i); line && line->GetLineType() == 0)
                m_pointLines.push_back(line);
        // Sorted by name for the user; lines with equal names keep their session order, so the
        // list comes out the same on each build.
        std::stable_sort(m_pointLines.begin(), m_pointLines.end(),
                         [](CSurveyLine* a, CSurveyLine* b) { return a->GetLineName() < b->GetLineName(); });
        for (size_t i = 0; i < m_pointLines.size(); ++i)
        {
            planNames << AsuQ(m_pointLines[i]->GetLineName());
            planData.push_back(std::uint32_t(i + 1));
        }
    }

    // Operation type 2 has no separate plan and drop place: the plan row is titled "Anchor
    // Location", and plan edits are copied to the drop location in OnEndLabelEdit.
    const bool hookup = anchors && anchors->OperationType == 2;
    for (int row = 0; row < kAnchorSetupRowCount; ++row)
    {
        const bool separator = IsAnchorSetupSeparator(row);
        QString label = QString::fromUtf8(kSetupRows[row].label);
        if (row == kAsPlanLocation && hookup)
            label = QStringLiteral("Anchor Location");
        if (row == kAsHeader)
            m_grid->SetCellDef({row, 0, GCD_LABEL, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE});
        else if (CGridCellBase* cell = m_grid->SetCellDef({row, 0, separator ? GCD_CAPTION : GCD_INFO, label}))
        {
            if (kSetupRows[row].tip)
            {
                cell->SetTooltip(QString::fromUtf8(kSetupRows[row].tip));
                cell->EnableTooltip(true);
            }
        }
        for (int col = 1; col <= count; ++col)
        {
            if (row == kAsHeader)
            {
                // The header shows the anchor's id, which need not equal the column number. It is
                // written here and not by ShowValues.
                m_grid->SetCellDef({row, col, GCD_LABEL, QString::number(anchors->anchor_defs.GetAt(col - 1)->anchorId),
                                    DT_CENTER | DT_VCENTER | DT_SINGLELINE});
                continue;
            }
            if (separator)
            {
                m_grid->SetCellDef({row, col, GCD_CAPTION, QString()});
                continue;
            }
            if (const char* caption = AsuButtonCaption(row))
            {
                m_grid->SetCellDef({row, col, GCD_BUTTON_TEXT, QString::fromUtf8(caption)});
                continue;
            }
            // Creates the cells empty; the call to ShowValues at the end supplies the texts and
            // selections. Rows without a case of their own become edit cells.
            switch (row)
            {
            case kAsState: m_grid->SetCellDef({row, col, GCD_LABEL, QString()}); break;
            case kAsAssignTo:
                m_grid->SetCellDef({row, col, GCD_COMBO, QString(), 0, 0, -1, &tugNames, &tugData});
                break;
            case kAsWinch:
                m_grid->SetCellDef({row, col, GCD_COMBO, QString(), 0, 0, -1, &winchNames, &winchData});
                break;
            case kAsDeployedLineCombo:
            case kAsPresetLineCombo:
                m_grid->SetCellDef({row, col, GCD_COMBO, QString(), 0, 0, -1, &lineNames, &lineData});
                break;
            case kAsPlanLocation:
                m_grid->SetCellDef({row, col, GCD_COMBO, QString(), 0, 0, -1, &planNames, &planData});
                break;
            default: m_grid->SetCellDef({row, col, GCD_EDIT, QString()}); break;
            }
        }
    }
    ShowValues();
}

// Copies the anchor data into the existing cells and resets their modified marks. It also serves
// to undo an edit that was refused, as it overwrites the cells with what is stored.
void CSessionAnchorSetup::ShowValues()
{
    CAnchors* anchors = Dialog().Links().anchors;
    if (!anchors)
        return;
    m_grid->SetRedraw(false);
    const int normal = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    for (int row = 0; row < kAnchorSetupRowCount; ++row)
        m_grid->SetRowHeight(row, AnchorSetupRowHeight(row, *anchors, normal));
    const std::uint32_t scheme = std::uint32_t(CProjectSettings::Instance().GetColourScheme());
    const int op = anchors->OperationType;
    CSession* session = Dialog().Links().session;
    CSurveyLine* current = session ? session->GetCurrentLine() : nullptr;

    for (int col = 1; col <= AnchorCount() && col < m_grid->GetColumnCount(); ++col)
    {
        // The second loop condition matters when the anchor count has grown since the grid was
        // built: the extra anchors have no column yet and are left out.
        sAnchorDef& a = *anchors->anchor_defs.GetAt(col - 1);
        const bool free = AsuIsFree(a), dropped = !IsRacked(a) && !IsInTransit(a) && IsDropped(a);
        m_grid->SetItemText(kAsName, col, QString::fromUtf8(a.name));
        if (CGridCellBase* c = m_grid->GetCell(kAsName, col))
            c->SetItemData(std::uint32_t(a.anchorId));

        const sStateCellColours colours = StateCellColours(a, scheme);
        m_grid->SetItemText(kAsState, col, AsuQ(GetAnchorStateText(a)));
        if (CGridCellBase* c = m_grid->GetCell(kAsState, col))
        {
            c->SetBackClr(AsuColour(colours.back));
            c->SetTextClr(AsuColour(colours.text));
        }

        // Assign to: the tug whose ids match.
        int tug = -1;
        for (int i = 0; i < int(anchors->tugs.size()); ++i)
        {
            const auto& t = anchors->tugs[size_t(i)];
            // The three ids must all agree and the anchor must carry TUG_ASSIGNED, so ids left
            // over from an earlier tug do not select one. If several tugs match, the last one is
            // shown.
            if ((a.flags & TUG_ASSIGNED) && t.object_id == TugObjectId(a) && t.computation_id == TugComputationId(a) &&
                t.node_id == TugNodeId(a))
                tug = i;
        }
        m_grid->SelectComboItemData(kAsAssignTo, col, std::uint32_t(tug >= 0 ? tug : kNoTug));
        // A free anchor cannot be given a tug here; the combo opens up once the anchor is racked,
        // in transit or dropped. The other state bits of the cell are kept.
        if (CGridCellBase* c = m_grid->GetCell(kAsAssignTo, col))
            c->SetState(free ? (c->GetState() | GVIS_READONLY) : (c->GetState() & ~GVIS_READONLY));

        // Buttons whose action does not fit the anchor's state are drawn inactive. This is display
        // only: OnGridClick makes the same test again before it acts.
        for (int row : {int(kAsPickUp), int(kAsHookUp), int(kAsDrop), int(kAsRack), int(kAsDeploy)})
        {
            eAnchorAction action{};
            AnchorActionOfRow(row, action);
            const bool active = IsAnchorActionActive(action, a, op);
            if (auto* b = dynamic_cast<CGridBtnCellBase*>(m_grid->GetCell(row, col)))
                b->SetBtnState(0, DFCS_BUTTONPUSH | (active ? 0 : DFCS_INACTIVE));
        }

        // Drop location.
        const double dropValues[3] = {DropEasting(a), DropNorthing(a), GetDropHeight(a)};
        // A stored colour index of 1 is replaced by colour 0 of the current scheme; other indexes
        // are looked up as they are. The transit colour further down follows the same rule.
        const std::uint32_t dropColour = anchors->s52StateDropped == 1
                                             ? GetS52ColorRGB(0, scheme)
                                             : GetS52ColorRGB(anchors->s52StateDropped, scheme);
        for (int i = 0; i < 3; ++i)
        {
            const int row = kAsDropEasting + i;
            // The cell type itself changes with the state: edit cells with the drop values while
            // the anchor is dropped, otherwise info cells with dashes.
            if (dropped)
            {
                m_grid->SetCellDef(
                    {row, col, GCD_EDIT, AsuNumber(dropValues[i]), DT_RIGHT | DT_VCENTER | DT_SINGLELINE});
                if (CGridCellBase* c = m_grid->GetCell(row, col))
                    c->SetTextClr(AsuColour(dropColour));
            }
            else
            {
                m_grid->SetCellDef({row, col, GCD_INFO, QStringLiteral("--- ")});
            }
        }

        int winch = -1;
        for (int i = 0; i < int(anchors->winches.size()); ++i)
        {
            const auto& w = anchors->winches[size_t(i)];
            // Node id 0 stands for no winch, as OnEndLabelEdit stores it when the winch is
            // cleared, so it must not match an entry. The rig's object has to agree as well.
            if (WinchNodeId(a) > 0 && w.node_id == WinchNodeId(a) && w.object_id == RigObjectId(a))
                winch = i;
        }
        m_grid->SelectComboItemData(kAsWinch, col, std::uint32_t(winch >= 0 ? winch : kNoTug));
        if (CGridCellBase* c = m_grid->GetCell(kAsWinch, col))
            c->SetState(op == 2 && free ? (c->GetState() | GVIS_READONLY) : (c->GetState() & ~GVIS_READONLY));

        m_grid->SetItemText(kAsBuoys, col, AsuQ(FormatBuoyDistances(a)));
        m_grid->SetItemText(kAsRadius1, col, AsuNumber(GetAnchorRadius1(a)));
        m_grid->SetItemText(kAsRadius2, col, AsuNumber(GetAnchorRadius2(a)));
        m_grid->SetItemText(kAsPennant, col, AsuNumber(GetPennantLength(a)));
        m_grid->SetItemText(kAsDepth, col, AsuNumber(GetWaterDepth(a)));
        m_grid->SetItemText(kAsWeight, col, AsuNumber(GetAnchorWeight(a)));
        const QString tip = AsuQ(PennantTooltip(GetPennantLength(a), GetWaterDepth(a)));
        for (int row : {int(kAsPennant), int(kAsDepth)})
            if (CGridCellBase* c = m_grid->GetCell(row, col))
            {
                c->SetTooltip(tip);
                c->EnableTooltip(!tip.isEmpty());
            }

        // The line objects, cleaned and written back.
        const std::string deployed = CleanObjectName(GetDeployedLineName(a)).substr(0, 23);
        const std::string preset = CleanObjectName(GetPresetLineName(a)).substr(0, 23);
        if (deployed != GetDeployedLineName(a) || preset != GetPresetLineName(a))
        {
            CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::ShowValues", __LINE__);
            if (write)
            {
                SetDeployedLineName(a, deployed);
                SetPresetLineName(a, preset);
            }
        }
        // The combo row and the text row of a line show the same name, and an edit in either one
        // is stored in the same field.
        const std::pair<int, std::string> lines[] = {{kAsDeployedLineCombo, deployed},
                                                     {kAsDeployedLineText, deployed},
                                                     {kAsPresetLineCombo, preset},
                                                     {kAsPresetLineText, preset}};
        for (const auto& [row, name] : lines)
        {
            m_grid->SetItemText(row, col, AsuQ(name));
            if (CGridCellBase* c = m_grid->GetCell(row, col))
                c->SetTextClr(AsuColour(GetS52ColorRGB(name == "<none>" ? 2 : 0, scheme)));
        }

        // Plan location: the point line of the current line's database at this record and place.
        std::uint32_t plan = 0;
        if (current)
            for (size_t i = 0; i < m_pointLines.size(); ++i)
            {
                CSurveyLine* l = m_pointLines[i];
                if (l->GetFileName() != current->GetFileName() || l->GetRecordNumber() != PlanLineRecord(a) ||
                    l->GetSections().empty())
                    continue;
                const auto& s = l->GetSections().front();
                // The record number alone is not enough: the line's start must also lie within 0.1
                // of the planned place. An offset of 0.05 east and 0 north fits, while 0.08 in
                // both gives about 0.113 and does not. So a plan location that was then moved by
                // hand shows as "<Manual>", even though its record number is still stored.
                if (std::hypot(s.GetStartEasting() - PlannedEasting(a), s.GetStartNorthing() - PlannedNorthing(a)) <=
                    0.1)
                {
                    plan = std::uint32_t(i + 1);
                    break;
                }
            }
        m_grid->SelectComboItemData(kAsPlanLocation, col, plan);
        m_grid->SetItemText(kAsPlanEasting, col, AsuNumber(PlannedEasting(a)));
        m_grid->SetItemText(kAsPlanNorthing, col, AsuNumber(PlannedNorthing(a)));
        // A zero in either coordinate counts as not planned, and both cells then keep the default
        // colour.
        const bool planned = PlannedEasting(a) != 0.0 && PlannedNorthing(a) != 0.0;
        const std::uint32_t transit = anchors->s52StateTransit == 1 ? GetS52ColorRGB(0, scheme)
                                                                    : GetS52ColorRGB(anchors->s52StateTransit, scheme);
        for (int row : {int(kAsPlanEasting), int(kAsPlanNorthing)})
            if (CGridCellBase* c = m_grid->GetCell(row, col))
                c->SetTextClr(planned ? AsuColour(transit) : kGridClrDefault);
    }
    m_grid->SetRedraw(true);
    // Clears the modified mark on every cell. OnEndLabelEdit stores whatever carries that mark, so
    // a mark left behind by this refill would later be taken for a user's edit.
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
        for (int col = 0; col < m_grid->GetColumnCount(); ++col)
            if (CGridCellBase* c = m_grid->GetCell(row, col))
                c->SetState(c->GetState() & ~GVIS_MODIFIED);
    m_grid->AutoSizeColumn(0);
    m_grid->update();
}

// Stores every cell marked as modified, not just the one reported, so row and col serve only as a
// validity check. The worker is asked after the write is released, and the grid is then refilled
// from what was really stored.
void CSessionAnchorSetup::OnEndLabelEdit(int row, int col)
{
    CAnchors* anchors = Dialog().Links().anchors;
    if (!anchors || !m_grid->IsValid(row, col))
        return;
    bool stored = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnEndLabelEdit", __LINE__);
        if (!write)
        {
            // Without the write nothing is stored, and the refill puts the old values back in
            // place of the typed text.
            ShowValues();
            return;
        }
        const int op = anchors->OperationType;
        for (int c = 1; c <= AnchorCount() && c < m_grid->GetColumnCount(); ++c)
        {
            sAnchorDef& a = *anchors->anchor_defs.GetAt(c - 1);
            for (int r = 1; r < kAnchorSetupRowCount; ++r)
            {
                CGridCellBase* cell = m_grid->GetCell(r, c);
                if (!cell || !(cell->GetState() & GVIS_MODIFIED))
                    continue;
                const std::string text = AsuCellText(*m_grid, r, c);
                // Text that does not start with a number gives 0, and "12abc" gives 12. An emptied
                // radius cell therefore stores 0.
                const double number = std::atof(text.c_str());
                stored = true;
                switch (r)
                {
                case kAsName:
                    // An empty name is ignored; the refill at the end brings the old one back.
                    // Longer names are cut to 49 characters.
                    if (!text.empty())
                        std::snprintf(a.name, sizeof a.name, "%.49s", text.c_str());
                    break;
                case kAsAssignTo: {
                    const int tug = m_grid->GetComboItemData(r, c);
                    // A value that is no index into the tug list, such as that of the "---" entry,
                    // takes the tug away.
                    if (tug < 0 || tug >= int(anchors->tugs.size()))
                        anchors->UnassignTug(a);
                    else
                    {
                        const auto& t = anchors->tugs[size_t(tug)];
                        // The reassignment can be declined. The anchor then keeps its tug, and
                        // ShowValues sets the combo back to it.
                        if (anchors->ConfirmTugReassignment(a, t.object_id, t.computation_id, t.node_id))
                            anchors->AssignTug(a, t.object_id, t.computation_id, t.node_id);
                    }
                    break;
                }
                // The setter takes both coordinates, so the one not being edited is passed back
                // unchanged.
                case kAsDropEasting: SetDropLocation(a, number, DropNorthing(a)); break;
                case kAsDropNorthing: SetDropLocation(a, DropEasting(a), number); break;
                case kAsDropHeight: SetDropHeight(a, float(number)); break;
                case kAsWinch: {
                    const int winch = m_grid->GetComboItemData(r, c);
                    if (winch < 0 || winch >= int(anchors->winches.size()))
                    {
                        // Taking the winch away also changes the state: with operation type 2 the
                        // anchor becomes dropped and loses DEPLOYED; otherwise its state is reset
                        // and the tug ids are cleared with it.
                        WinchNodeId(a) = 0;
                        if (op == 2)
                        {
                            SetAnchorDropped(a.flags);
                            a.flags &= ~DEPLOYED;
                        }
                        else
                        {
                            ResetAnchorState(a.flags);
                            TugObjectId(a) = TugComputationId(a) = TugNodeId(a) = kNoTug;
                        }
                    }
                    else
                    {
                        // Read before the anchor is changed. Only an anchor that was free becomes
                        // racked by getting a winch, and not with operation type 2; one in transit
                        // or dropped keeps its state and just changes winch.
                        const bool wasFree = AsuIsFree(a);
                        WinchNodeId(a) = anchors->winches[size_t(winch)].node_id;
                        RigObjectId(a) = anchors->Rig.object_id;
                        RigComputationId(a) = anchors->Rig.computation_id;
                        if (op != 2 && wasFree)
                            SetAnchorRacked(a.flags);
                    }
                    break;
                }
                case kAsBuoys: ParseBuoyDistances(text, a); break;
                // The sign is dropped for radii, lengths, depth and weight, so a typed -50 is
                // stored as 50.
                case kAsRadius1: SetAnchorRadius1(a, std::fabs(number)); break;
                case kAsRadius2: SetAnchorRadius2(a, std::fabs(number)); break;
                case kAsPennant: SetPennantLength(a, std::fabs(number)); break;
                case kAsDepth: SetWaterDepth(a, std::fabs(number)); break;
                case kAsWeight: SetAnchorWeight(a, float(std::fabs(number))); break;
                case kAsDeployedLineCombo:
                case kAsDeployedLineText: SetDeployedLineName(a, text.substr(0, 23)); break;
                case kAsPresetLineCombo:
                case kAsPresetLineText: SetPresetLineName(a, text.substr(0, 23)); break;
                case kAsPlanLocation: {
                    const int index = m_grid->GetComboItemData(r, c);
                    if (index <= 0 || index > int(m_pointLines.size()))
                    {
                        // Choosing "<Manual>" cuts the link to the line but keeps the planned
                        // coordinates, ready to be edited by hand.
                        PlanLineRecord(a) = 0;
                        break;
                    }
                    CSurveyLine* line = m_pointLines[size_t(index - 1)];
                    if (line->GetSections().empty())
                        break;
                    const auto& s = line->GetSections().front();
                    // Must be read before SetPlannedLocation fills the coordinates in, as it tells
                    // a first plan from a later change. A first plan also takes the line's height
                    // as drop height and may rename the anchor without asking.
                    const bool unset = PlannedEasting(a) == 0.0 || PlannedNorthing(a) == 0.0;
                    PlanLineRecord(a) = line->GetRecordNumber();
                    SetPlannedLocation(a, s.GetStartEasting(), s.GetStartNorthing());
                    if (unset)
                        SetDropHeight(a, float(s.GetStartHeight()));
                    // Here the plan place is the anchor's place, so the drop location and height
                    // follow on each choice, not just the first.
                    if (op == 2)
                    {
                        SetDropLocation(a, s.GetStartEasting(), s.GetStartNorthing());
                        SetDropHeight(a, float(s.GetStartHeight()));
                    }
                    // Cut to the 49 characters a name can hold before it is compared. Otherwise a
                    // longer line name would never equal the stored one, and the question would
                    // come back at each choice.
                    const std::string lineName = line->GetLineName().substr(0, 49);
                    // An anchor that still has the name "New anchor", in any case of letters,
                    // takes the line's name at once. Other names are changed only after the user
                    // agrees.
                    if (unset && CString(a.name).CompareNoCase("New anchor") == 0)
                        std::snprintf(a.name, sizeof a.name, "%s", lineName.c_str());
                    else if (lineName != a.name)
                    {
                        CString question;
                        question.Format("%s location has been changed\nChange anchor name %s also to new name %s",
                                        op == 2 ? "Anchor" : "Planned", a.name, lineName.c_str());
                        MessageBoxRequest request{question.GetString(), "Session Setup", MB_YESNO | MB_ICONQUESTION};
                        const int answer =
                            Dialog().m_boxes ? Dialog().m_boxes->Show(request) : DefaultMessageBoxAnswer(request.style);
                        if (answer == IDYES)
                            std::snprintf(a.name, sizeof a.name, "%s", lineName.c_str());
                    }
                    break;
                }
                case kAsPlanEasting:
                    SetPlannedLocation(a, number, PlannedNorthing(a));
                    if (op == 2)
                        SetDropLocation(a, number, DropNorthing(a));
                    break;
                case kAsPlanNorthing:
                    SetPlannedLocation(a, PlannedEasting(a), number);
                    if (op == 2)
                        SetDropLocation(a, DropEasting(a), number);
                    break;
                default: break;
                }
            }
        }
        // Done once after all cells are stored and still inside the write, so the anchors are
        // brought into line with the definitions before anyone else reads them.
        if (stored && Doc())
            anchors->UpdateFromDefinitions(Doc()->Objects(), Doc()->Computations(), Doc()->Nodes());
    }
    if (stored)
    {
        Doc()->Port().RequestWorker(WorkerRequest::AnchorSettings);
        Alert();
    }
    ShowValues();
    UpdateRemoveButton();
}

// Handles clicks on the action buttons. Clicks on the labels, on rows without an action or on
// hidden rows just stop the flashing and update the Remove button.
void CSessionAnchorSetup::OnGridClick(int row, int col)
{
    CAnchors* anchors = Dialog().Links().anchors;
    eAnchorAction action{};
    if (!anchors || col < 1 || col > AnchorCount() || !AnchorActionOfRow(row, action) ||
        AnchorSetupRowHeight(row, *anchors, 1) == 0)
    {
        StopAlert();
        UpdateRemoveButton();
        return;
    }
    bool done = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnGridClick", __LINE__);
        sAnchorDef* a = write ? anchors->anchor_defs.GetAt(col - 1) : nullptr;
        // Tested again under the write, because the anchor's state may have changed since the
        // button was drawn. If the action no longer fits, nothing is changed and the worker is not
        // asked.
        if (a && IsAnchorActionActive(action, *a, anchors->OperationType))
        {
            ApplyAnchorAction(*anchors, action, a->anchorId);
            // Pick-ups and drops leave a history line and an anchor object, as the commands do.
            Doc()->RecordAnchorAction(*a, action == eAnchorAction::PickUp || action == eAnchorAction::Drop);
            done = true;
        }
    }
    if (done)
    {
        // Asked after the block above has ended, so the write is already released when the request
        // goes out.
        Doc()->Port().RequestWorker(WorkerRequest::TugPosition);
        Alert();
        ShowValues();
    }
    else
    {
        StopAlert();
    }
    UpdateRemoveButton();
}

void CSessionAnchorSetup::OnAdd()
{
    CAnchors* anchors = Dialog().Links().anchors;
    if (!anchors)
        return;
    // Uses the host's message boxes if there are any; otherwise the default answer for the style
    // decides without asking.
    auto ask = [this](const std::string& text, UINT style) {
        MessageBoxRequest request{text, "Session Setup", style};
        return Dialog().m_boxes ? Dialog().m_boxes->Show(request) : DefaultMessageBoxAnswer(style);
    };
    // Checked before the question, so the user is not asked to confirm an anchor that cannot be
    // added.
    if (AnchorCount() >= kMaxAnchors)
    {
        CString text;
        text.Format("No more than %d anchors can be defined.", kMaxAnchors);
        ask(text.GetString(), MB_OK | MB_ICONWARNING);
        return;
    }
    if (ask("Adding a new anchor", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnAdd", __LINE__);
        if (!write)
            return;
        anchors->anchor_defs.AddTail(MakeNewAnchor(*anchors));
    }
    // A new anchor needs a new column, which ShowValues cannot supply, so the grid is built again.
    BuildGrid();
    UpdateRemoveButton();
}

// Removes the anchor of the first selected column or, with no selection, that of the focus cell.
// UpdateRemoveButton picks the column by the same rule; keep the two alike, so the button is
// enabled exactly when there is something to remove.
void CSessionAnchorSetup::OnRemove()
{
    CAnchors* anchors = Dialog().Links().anchors;
    int minRow, minCol, maxRow, maxCol;
    m_grid->GetSelectedRange(minRow, minCol, maxRow, maxCol);
    if (minCol < 0)
        minCol = m_grid->GetFocusCol();
    if (!anchors || minCol < 1 || minCol > AnchorCount())
        return;
    const sAnchorDef& a = *anchors->anchor_defs.GetAt(minCol - 1);
    CString text;
    text.Format("Remove %s anchor \"%s\" from the anchor setup", GetAnchorStateText(a).c_str(), a.name);
    MessageBoxRequest request{text.GetString(), "Session Setup", MB_YESNO | MB_ICONQUESTION};
    if ((Dialog().m_boxes ? Dialog().m_boxes->Show(request) : DefaultMessageBoxAnswer(request.style)) != IDYES)
        return;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnRemove", __LINE__);
        if (!write)
            return;
        anchors->anchor_defs.RemoveAt(minCol - 1);
    }
    Doc()->Port().RequestWorker(WorkerRequest::AnchorSettings);
    Alert();
    BuildGrid();
    // After the removal the next anchor moves into the same column. Clearing the focus and
    // selection disables the button, so a second click cannot take that neighbour as well.
    m_grid->SetFocusCell(-1, -1);
    m_grid->ClearSelection();
    UpdateRemoveButton();
}

// Carries out a command from the context menu. Command 0, from a cancelled menu, and unknown
// commands change nothing.
void CSessionAnchorSetup::OnContextCommand(unsigned command)
{
    CAnchors* anchors = Dialog().Links().anchors;
    if (!anchors)
        return;
    switch (command)
    {
    case kCmdRemoveAll: {
        MessageBoxRequest request{"Are you sure to remove all anchors from the anchor setup", "Session Setup",
                                  MB_YESNO | MB_ICONQUESTION};
        if ((Dialog().m_boxes ? Dialog().m_boxes->Show(request) : DefaultMessageBoxAnswer(request.style)) != IDYES)
            return;
        {
            CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnRemoveAll", __LINE__);
            if (!write)
                return;
            anchors->anchor_defs.RemoveAll();
        }
        Doc()->Port().RequestWorker(WorkerRequest::AnchorSettings);
        Alert();
        BuildGrid();
        UpdateRemoveButton();
        break;
    }
    case kCmdShowAdditional: {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnShowAdditional", __LINE__);
        if (!write)
            return;
        anchors->ShowAdditionalSettings = anchors->ShowAdditionalSettings ? 0 : 1;
        break;
    }
    case kCmdClearMessages: OnClearMessageLists(); break;
    case kCmdSaveDropped: OnSaveDroppedLocation(); break;
    default: break;
    }
    // Placed after the switch because the write taken in that case is released at the end of its
    // block; the grid is thus rebuilt without holding it. The switch changes row heights, which
    // ShowValues sets at the end of the build.
    if (command == kCmdShowAdditional)
        BuildGrid();
}

void CSessionAnchorSetup::OnSaveDroppedLocation()
{
    CAnchors* anchors = Dialog().Links().anchors;
    const int col = m_grid->GetFocusCol();
    if (!anchors || !Doc() || col < 1 || col > AnchorCount())
        return;
    bool stored = false;
    {
        CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnSaveDroppedLocation", __LINE__);
        if (!write)
            return;
        const sAnchorDef& a = *anchors->anchor_defs.GetAt(col - 1);
        // The menu entry is enabled by the same test, but the state may have changed while the
        // menu was open, so it is repeated under the write.
        if (IsRacked(a) || IsInTransit(a) || !IsDropped(a))
            return;
        CProjectSettings& project = CProjectSettings::Instance();
        sAnchorStorageContext context;
        context.currentLine = Dialog().Links().session ? Dialog().Links().session->GetCurrentLine() : nullptr;
        context.folders = &project;
        context.numberFormat = project.GetNumberFormat().GetString();
        // Saved whatever the switch for dropped anchors says.
        const int32_t saveDropped = anchors->SaveDropAnchor;
        // Set to 1 just for this call and put back below. Both steps lie within the same write, so
        // others who take it do not see the temporary value.
        anchors->SaveDropAnchor = 1;
        CAnchorStorage storage(Doc()->Objects(), a, *anchors, context, DropEasting(a), DropNorthing(a));
        CSurveyLine line;
        stored = storage.StoreAnchor(line);
        anchors->SaveDropAnchor = saveDropped;
    }
    // With the main line database in use, the stored anchor can appear among the session's lines.
    // They are read again and the grid is rebuilt, so that m_pointLines and the plan choices are
    // collected from the new set.
    if (stored && anchors->UseMainline && Dialog().Links().session)
    {
        Dialog().Links().session->RefreshLineDatabases(false, true);
        BuildGrid();
    }
}

// Empties the shared messages only. The visible list follows at a later tick of OnTimer, which
// sees that the count differs, and not while the list has the focus.
void CSessionAnchorSetup::OnClearMessageLists()
{
    CLiveAnchorWrite write(Doc(), "CSessionAnchorSetup::OnClearMessageLists", __LINE__);
    if (write)
        Doc()->AnchorMessages().clear();
}

void CSessionAnchorSetup::OnTimer()
{
    // The header is set before the write is tried, so the clock keeps running even when the list
    // cannot be read.
    m_list->setHeaderLabels({QStringLiteral("      %1   %2")
                                 .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), MessageCaption())});
    // The worker fills the list under the mutex: a busy tick is skipped.
    CLiveAnchorWrite read(Doc(), "CSessionAnchorSetup::OnTimer", __LINE__, CLiveAnchorWrite::kTimerWait);
    if (!read)
        return;
    std::vector<std::string>& messages = Doc()->AnchorMessages();
    // A change is noticed by the number of messages alone. While the list is frozen the shown
    // count stays as it was, so messages that arrive in the meantime are picked up after the focus
    // has left.
    if (!m_bFreeze && int(messages.size()) != m_nShownMessages)
    {
        m_list->setUpdatesEnabled(false);
        m_list->clear();
        for (const std::string& m : messages)
            m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{AsuQ(m)}));
        // Moves to the newest message; with an empty list the index is -1 and no item comes back.
        if (QTreeWidgetItem* last = m_list->topLevelItem(m_list->topLevelItemCount() - 1))
        {
            m_list->setCurrentItem(last);
            m_list->scrollToItem(last);
        }
        m_list->setUpdatesEnabled(true);
        m_nShownMessages = int(messages.size());
    }
    // Keeps the shared list short by dropping the ten oldest: 101 messages become 91. If none are
    // added before the next tick, 91 differs from the 101 shown and the visible list is filled
    // again.
    if (messages.size() > 100)
        messages.erase(messages.begin(), messages.begin() + 10);
}

// Enables the button when the selection, or else the focus cell, lies in an anchor column. Column
// 0 with the labels and a focus of -1 both disable it.
void CSessionAnchorSetup::UpdateRemoveButton()
{
    int minRow, minCol, maxRow, maxCol;
    m_grid->GetSelectedRange(minRow, minCol, maxRow, maxCol);
    if (minCol < 0)
        minCol = m_grid->GetFocusCol();
    m_remove->setEnabled(minCol >= 1 && minCol <= AnchorCount());
}
} // namespace Rux::SessionSetup
