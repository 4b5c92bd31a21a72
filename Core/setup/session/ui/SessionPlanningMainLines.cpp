/*
 * Shows the session's main line records as grid rows and writes in-place edits back to the
 * session. OnInitDialog prepares the combo lists first, then the header, then the rows, because
 * the row cells are set up with pointers to those lists. When an edit ends, the grid's signal
 * leads to StoreEdits, which finds changed cells by their GVIS_MODIFIED flag and passes them to
 * ApplyMainLineEdit; if a result asks for it, FillRows reads the records again. Without a session
 * only the header row appears and edits are ignored.
 */
#include "Core/setup/session/ui/SessionPlanningMainLines.h"

#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/PlanningPageKit.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/DrawText.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QStyle>

namespace Rux::SessionSetup
{
namespace
{
constexpr std::uint32_t kMainLineFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

QString MlText(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

// Splits the choices into two parallel lists, the form the combo cells take: entry i of data is
// the value behind entry i of texts. Both are emptied first, so a second call replaces the old
// entries.
void ToLists(const std::vector<sMainLineChoice>& choices, QStringList& texts, std::vector<std::uint32_t>& data)
{
    texts.clear();
    data.clear();
    for (const sMainLineChoice& c : choices)
    {
        texts.push_back(MlText(c.text));
        data.push_back(static_cast<std::uint32_t>(c.data));
    }
}
} // namespace

CSessionPlanningMainLines::CSessionPlanningMainLines(CSetupPageHost& dialog, QWidget* parent)
    : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionPlanningMainLines"));
    m_group = new QGroupBox(QStringLiteral("Additional Mainlines"), this);
    m_group->setObjectName(QStringLiteral("1375"));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("1371"));
    m_grid->EnableCellTips(true);
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { StoreEdits(row, col); });
}

void CSessionPlanningMainLines::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    m_typeTexts = {QStringLiteral("Point"), QStringLiteral("Line"), QStringLiteral("Route")};
    m_typeData = {0, 1, 2};
    if (d.Links().session)
        m_choices = BuildMainLineChoices(*d.Links().session);
    else
        for (auto& list : m_choices.byType)
            list = {{"<none>", 0}};
    // The index is the line type, so m_lineTexts[1] holds the names offered while a row's type is
    // Line.
    for (int t = 0; t < 3; ++t)
        ToLists(m_choices.byType[t], m_lineTexts[t], m_lineData[t]);
    m_offsetSources = BuildOffsetSources(d.Links().systems, d.Links().observations);
    ToLists(m_offsetSources, m_sourceTexts, m_sourceData);
    // The grid starts as the header row alone, with six columns; FillRows adds the record rows
    // below it.
    m_grid->InitGrid(1, 6, 1, 1, nullptr, false);
    BuildHeader();
    FillRows();
    OnContentResized();
}

void CSessionPlanningMainLines::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int m = DialogUnitsToPixelsX(f, 6);
    // The group box is inset by one margin on each side and the grid by two, so the grid stays
    // inside it. The max with 0 keeps a very narrow page from giving a negative width.
    m_group->setGeometry(m, m, std::max(0, width() - 2 * m), DialogUnitsToPixelsY(f, 150));
    m_grid->setGeometry(2 * m, 3 * m, std::max(0, width() - 4 * m), DialogUnitsToPixelsY(f, 130));
    SizeColumns();
}

// Runs after a resize and after a fill, since the first changes the space and the second the
// content the columns are fitted to.
void CSessionPlanningMainLines::SizeColumns()
{
    for (int c = 0; c < m_grid->GetColumnCount(); ++c)
        m_grid->AutoSizeColumn(c);
    StretchColumns({m_grid}, 1);
}

void CSessionPlanningMainLines::BuildHeader()
{
    const char* headers[] = {"", "Type", "Name", "Description", "Offset", "Manual"};
    // The tooltip offset is negative and follows the style's scroll bar extent: an extent of 16
    // pixels gives -17.
    const int tipY = -(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
    for (int c = 0; c < 6; ++c)
    {
        m_grid->SetItemText(0, c, QString::fromUtf8(headers[c]));
        m_grid->GetCell(0, c)->SetFormat(kMainLineFormat | DT_CENTER);
    }
    CGridCellBase* offset = m_grid->GetCell(0, 4);
    offset->SetTooltip(QStringLiteral("You may use an offset to create dynamically a wingline\nWingline support is "
                                      "only applicable for additional mainlines\nFurther, winglines are virtual and "
                                      "not stored in a linedatabase file"),
                       QPoint(0, tipY));
    offset->EnableTooltip(true);
    CString manual;
    // The limit shown is the session's own MaxWingLineOffset, the value StoreEdits also quotes
    // when it rejects an offset; 100 is shown only when there is no session.
    manual.Format("Enter the manual offset for the wingline\nThe maximum allowed offset is %d %s\n-tive: Port "
                  "wingline\n+tive: Starboard wingline",
                  Dialog().Links().session ? Dialog().Links().session->MaxWingLineOffset : 100, GetUnitAbbr());
    CGridCellBase* manualCell = m_grid->GetCell(0, 5);
    manualCell->SetTooltip(MlText(manual), QPoint(0, tipY));
    manualCell->EnableTooltip(true);
}

// Rebuilds the record rows from the session, both at start-up and after an edit that changes other
// cells. Redrawing is off while the cells are set and must be turned on again before the end.
void CSessionPlanningMainLines::FillRows()
{
    CSession* session = Dialog().Links().session;
    if (!session)
        return;
    session->UpdateCurrentRouteInfo();
    m_grid->SetRedraw(false);
    const GridColour tip = m_grid->GetSysColor(COLOR_INFOBK), face = m_grid->GetSysColor(COLOR_BTNFACE);
    for (int record = 0; record < kMainLineRecords; ++record)
    {
        const int row = record + 1;
        const CSession::sAddMainLine r = session->GetAdditionalMainLine(record);
        const sMainLineRow values = MainLineRow(*session, record);
        // Record 0 goes to row 1, below the header. On a refill the first pass cuts the grid back
        // to two rows, and the later passes add the others again one by one.
        m_grid->SetRowCount(row + 1);
        m_grid->SetItemText(row, 0, QString::number(row));
        // The record index travels with the row in its first cell, where StoreEdits reads it back.
        m_grid->GetCell(row, 0)->SetItemData(static_cast<std::uint32_t>(record));
        m_grid->GetCell(row, 0)->SetFormat(kMainLineFormat | DT_CENTER);
        // Any type other than 0 or 1 counts as 2 (Route), so a stored 7 gives 2. This also keeps
        // the index into the three line lists in range.
        const int type = r.Type == 0 ? 0 : r.Type == 1 ? 1 : 2;
        // Sets up one combo cell. The definition comes first because the chosen value is looked up
        // in the list it supplies. The read-only flag is set or cleared explicitly, and the
        // background follows it.
        auto combo = [&](int col, const QStringList* texts, const std::vector<std::uint32_t>* data,
                         std::uint32_t chosen, bool readOnly, std::uint32_t align) {
            m_grid->SetCellDef({row, col, GCD_COMBO, QString(), 0, 0, -1, texts, data});
            m_grid->SelectComboItemData(row, col, chosen);
            CGridCellBase* cell = m_grid->GetCell(row, col);
            cell->SetFormat(kMainLineFormat | align);
            cell->SetBackClr(readOnly ? face : tip);
            cell->SetState(readOnly ? (cell->GetState() | GVIS_READONLY) : (cell->GetState() & ~GVIS_READONLY));
        };
        combo(1, &m_typeTexts, &m_typeData, static_cast<std::uint32_t>(type), values.readOnly, DT_CENTER);
        // The line list depends on the row's type, so a changed type needs a refill before the
        // cell offers the matching lines.
        combo(2, &m_lineTexts[type], &m_lineData[type], static_cast<std::uint32_t>(values.lineData), values.readOnly,
              DT_LEFT);
        m_grid->SetCellDef({row, 3, GCD_EDIT, MlText(values.description)});
        CGridCellBase* description = m_grid->GetCell(row, 3);
        description->SetBackClr(values.readOnly ? face : kGridClrDefault);
        if (values.readOnly)
            description->SetState(description->GetState() | GVIS_READONLY);
        combo(4, &m_sourceTexts, &m_sourceData, static_cast<std::uint32_t>(values.offsetSource), values.offsetReadOnly,
              DT_LEFT);
        m_grid->SetCellDef({row, 5, GCD_EDIT, MlText(values.manual)});
        CGridCellBase* manual = m_grid->GetCell(row, 5);
        manual->SetFormat(kMainLineFormat | DT_CENTER);
        manual->SetBackClr(values.manualReadOnly ? face : kGridClrDefault);
        if (values.manualReadOnly)
            manual->SetState(manual->GetState() | GVIS_READONLY);
    }
    // Clears the modified flags over the whole grid, since a flag left from filling would look
    // like an operator's edit to StoreEdits.
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        for (int c = 0; c < m_grid->GetColumnCount(); ++c)
            if (CGridCellBase* cell = m_grid->GetCell(r, c))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
    m_grid->SetRedraw(true);
    SizeColumns();
    m_grid->update();
}

// The position only serves as a validity check; the changed cells are found by scanning the flags.
void CSessionPlanningMainLines::StoreEdits(int row, int col)
{
    CSession* session = Dialog().Links().session;
    if (!session || row < 0 || col < 0)
        return;
    bool refill = false;
    // Starts at row 2, so the read-only row 1 (record 0) is never written.
    for (int r = 2; r < m_grid->GetRowCount(); ++r)
    {
        const int record = static_cast<int>(m_grid->GetCell(r, 0)->GetItemData());
        // Ordered like columns 1 to 5, hence the c - 1 below: column 3 gives fields[2], the
        // description.
        const eMainLineField fields[] = {eMainLineField::Type, eMainLineField::Name, eMainLineField::Description,
                                         eMainLineField::Offset, eMainLineField::Manual};
        for (int c = 1; c <= 5; ++c)
        {
            CGridCellBase* cell = m_grid->GetCell(r, c);
            if (!(cell->GetState() & GVIS_MODIFIED))
                continue;
            sMainLineEdit edit;
            edit.field = fields[c - 1];
            edit.itemData = m_grid->GetComboItemData(r, c);
            edit.text = cell->GetText().toStdString();
            const sMainLineEditResult result = ApplyMainLineEdit(*session, record, edit);
            if (result.message == kMsgManualOffsetTooLarge)
            {
                CString text;
                text.Format("Please enter a manual offset not greater than %d %s.", session->MaxWingLineOffset,
                            GetUnitAbbr());
                PageMessage(Dialog(), text.str(), MB_OK | MB_ICONWARNING);
            }
            // The refill is only noted here and done after the loop, because FillRows removes and
            // adds rows the loop is still walking through.
            refill = refill || result.refill;
            // One cell is stored per row and call, the leftmost one flagged.
            break;
        }
    }
    // Marks the edits as handled, including rejected ones, so the next call does not apply them
    // again.
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        for (int c = 0; c < m_grid->GetColumnCount(); ++c)
            if (CGridCellBase* cell = m_grid->GetCell(r, c))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
    if (refill)
        FillRows();
}
} // namespace Rux::SessionSetup
