/*
 * Finds the event template entry whose observation id equals the page's data and shows one grid
 * row for each of its event templates. FillRow brings a stored fire definition into line with the
 * choices on offer and then draws it, while OnEndEditGrid reads the edited row back into the same
 * definition and calls FillRow again. A row is tied to its template by the event id kept as item
 * data in the number cell. OnInitDialog has to run before any edit, because it finds the entry and
 * builds the rows.
 */
#include "Core/setup/session/ui/SessionEventingSetup.h"

#include "Core/setup/session/EventingSetupRules.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace Rux::SessionSetup
{
namespace
{
const char* const kEventingHeaders[4] = {"#", "Event", "Fires when...              ", "System/Node"};

// Both lists grow in step, so a name and its value share one index in the combo box. Negative
// values survive the cast: -1 is held as 0xFFFFFFFF and turns back into -1 when read as a signed
// 32-bit number.
void ChoicesToLists(const std::vector<sFireChoice>& choices, QStringList& names, std::vector<std::uint32_t>& data)
{
    for (const sFireChoice& c : choices)
    {
        names << QString::fromUtf8(c.text.c_str());
        data.push_back(static_cast<std::uint32_t>(c.value));
    }
}
} // namespace

CSetupPage* MakeEventingSetupPage(CSetupPageHost& dialog, QWidget* host, std::intptr_t data)
{
    return new CSessionEventingSetup(dialog, host, data);
}

// Only creates the widgets and keeps the id. Until OnInitDialog has set m_entry, OnEndEditGrid
// returns at once.
CSessionEventingSetup::CSessionEventingSetup(CSetupPageHost& dialog, QWidget* parent, std::intptr_t data)
    : CSetupPage(dialog, parent), m_systemData(data)
{
    setObjectName(QStringLiteral("CSessionEventingSetup"));
    m_group = new QGroupBox(QStringLiteral("Eventing Firing Setup"), this);
    m_group->setObjectName(QString::number(IDC_GROUP));
    m_text = new ::QLabel(QStringLiteral("Events are generated when a certain condition occurs. Define below which "
                                         "events should be fired at what condition.  Every event is assigned to a node "
                                         "offset  or a system. Note that the priority computation is always used to "
                                         "determine the position."),
                          this);
    m_text->setObjectName(QString::number(IDC_TEXT));
    m_text->setWordWrap(true);
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    // Kept from the template: hidden, disabled and without an action.
    m_button = new QPushButton(QStringLiteral("Event Setup..."), this);
    m_button->setObjectName(QString::number(IDC_BUTTON));
    m_button->hide();
    m_button->setEnabled(false);
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEditGrid(row, col); });
}

void CSessionEventingSetup::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    // The first entry with the id wins. Without a match m_entry stays null and the grid gets its
    // header row only.
    for (const auto& entry : d.Eventing().templates.entries)
        if (entry && entry->observationId == m_systemData)
        {
            m_entry = entry.get();
            break;
        }
    // A driver with its own user interface decides when its events fire.
    m_driverDecides = m_entry && m_entry->userInterface;
    // BuildRows uses both m_entry and m_driverDecides, and the column fitting in OnContentResized
    // measures the cells it creates, so the three steps keep this order.
    BuildRows();
    OnContentResized();
}

void CSessionEventingSetup::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int m = DialogUnitsToPixelsX(f, 5);
    const int w = std::max(0, width() - 2 * m);
    const int h = height();
    m_group->setGeometry(m, DialogUnitsToPixelsY(f, 5), w, std::max(0, h - 2 * DialogUnitsToPixelsY(f, 5)));
    const int inner = DialogUnitsToPixelsX(f, 10);
    m_text->setGeometry(inner, DialogUnitsToPixelsY(f, 15), std::max(0, width() - 2 * inner),
                        DialogUnitsToPixelsY(f, 32));
    const int gridTop = DialogUnitsToPixelsY(f, 50);
    m_grid->setGeometry(inner, gridTop, std::max(0, width() - 2 * inner),
                        std::max(0, h - gridTop - DialogUnitsToPixelsY(f, 10)));
    // A resize can arrive before BuildRows has set up the four columns; the fitting is then left
    // to the call at the end of OnInitDialog.
    if (m_grid->GetColumnCount() == 4)
    {
        for (int col = 0; col < 4; ++col)
            m_grid->AutoSizeColumn(col);
        // Room for a vertical scroll bar is set aside even when none is shown. With a grid of 400
        // pixels, a frame of 1, a bar of 16 and 250 used by the first three columns, 132 remain.
        // The last column grows to 132 but is never made narrower than its own text needs.
        const int reserve = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        int used = 0;
        for (int col = 0; col < 3; ++col)
            used += m_grid->GetColumnWidth(col);
        const int rest = m_grid->width() - 2 * m_grid->frameWidth() - reserve - used;
        if (rest > m_grid->GetColumnWidth(3))
            m_grid->SetColumnWidth(3, rest);
    }
}

void CSessionEventingSetup::BuildRows()
{
    // Row 0 is the header, so template i lies in row i + 1.
    const int templates = m_entry ? static_cast<int>(m_entry->templates.Templates.size()) : 0;
    m_grid->InitGrid(templates + 1, 4, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_grid);
    for (int col = 0; col < 4; ++col)
        m_grid->SetCellDef({0, col, GCD_LABEL, QString::fromUtf8(kEventingHeaders[col])});
    const int height = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int i = 0; i < templates; ++i)
    {
        m_grid->SetRowHeight(i + 1, height);
        const std::int32_t eventId = m_entry->templates.Templates[static_cast<size_t>(i)].ID.EventID;
        // A template without a fire definition keeps its row but stays blank. OnEndEditGrid
        // recognises such a row by its empty number text.
        if (m_entry->fireDefs.FindByTemplate(eventId))
            FillRow(i + 1, eventId);
    }
}

// Settling writes to the definition, so merely showing a row can change stored values. It comes
// before the cells are made so that the combo boxes can select what is stored.
void CSessionEventingSetup::FillRow(int row, std::int32_t eventId)
{
    CSetupPageHost& d = Dialog();
    Rux::Event::CFireDef* fire = m_entry->fireDefs.FindByTemplate(eventId);
    const Rux::Event::Template* tmpl = m_entry->templates.FindById(eventId);
    if (!fire || !tmpl)
        return;
    // What the grid shows is what is stored: values not offered give way to the first choice.
    SettleFireDef(*fire, m_driverDecides, d.Values().dredging, d.Links().nodes, d.Links().observations);
    if (CGridCellBase* number = m_grid->SetCellDef({row, kColNumber, GCD_INFO, QString::number(row)}))
        number->SetItemData(static_cast<std::uint32_t>(eventId));
    const QString name = QString::fromUtf8(tmpl->ID.Description.GetString());
    m_grid->SetCellDef({row, kColEvent, GCD_CHECK | (m_driverDecides ? GCD_GREY : 0u), name});
    if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid->GetCell(row, kColEvent)))
        check->SetCheck(fire->Enabled);
    // The text "<Disabled>" is also a marker: OnEndEditGrid compares against it to tell that the
    // cell holds no choice to read. Both places must use the same text.
    if (!fire->Enabled)
    {
        m_grid->SetCellDef({row, kColCondition, GCD_INFO, QStringLiteral("<Disabled>")});
        m_grid->SetCellDef({row, kColTarget, GCD_INFO, QStringLiteral("<Disabled>")});
        return;
    }
    // The condition is plain text here and is not read back, but the target can still be chosen.
    if (m_driverDecides)
        m_grid->SetCellDef({row, kColCondition, GCD_INFO, QStringLiteral("<Decided in Driver>")});
    else
    {
        QStringList names;
        std::vector<std::uint32_t> data;
        ChoicesToLists(FireConditionChoices(d.Values().dredging), names, data);
        m_grid->SetCellDef({row, kColCondition, GCD_COMBO, QString(), 0, 0, -1, &names, &data});
        m_grid->SelectComboItemData(row, kColCondition, static_cast<std::uint32_t>(fire->FireType));
    }
    QStringList names;
    std::vector<std::uint32_t> data;
    ChoicesToLists(FireTargetChoices(*fire, d.Links().nodes, d.Links().observations), names, data);
    m_grid->SetCellDef({row, kColTarget, GCD_COMBO, QString(), 0, 0, -1, &names, &data});
    // Target kind 2 keeps its value in TargetObservationId, every other kind in TargetId.
    // OnEndEditGrid makes the same distinction when it stores the choice.
    const std::int32_t target = fire->GetTargetKind() == 2 ? fire->TargetObservationId : fire->TargetId;
    m_grid->SelectComboItemData(row, kColTarget, static_cast<std::uint32_t>(target));
}

void CSessionEventingSetup::OnEndEditGrid(int row, int col)
{
    if (!m_entry || col < 0 || row <= 0 || row > static_cast<int>(m_entry->fireDefs.FireDefs.size()) ||
        row >= m_grid->GetRowCount())
        return;
    // The row's template is the number cell's item data; a row without a
    // definition is left alone.
    const CGridCellBase* number = m_grid->GetCell(row, kColNumber);
    if (!number || number->GetText().isEmpty())
        return;
    const auto eventId = static_cast<std::int32_t>(number->GetItemData());
    Rux::Event::CFireDef* fire = m_entry->fireDefs.FindByTemplate(eventId);
    if (!fire)
        return;
    const auto* check = dynamic_cast<const CGridCellCheck*>(m_grid->GetCell(row, kColEvent));
    // The check box already has its new state, while the other two cells still show the row as it
    // was before the edit. Ticking a disabled row therefore finds "<Disabled>" in both, leaves the
    // stored condition and target alone, and FillRow then offers them in combo boxes.
    fire->Enabled = check && check->GetCheck();
    const QString disabled = QStringLiteral("<Disabled>");
    // A result of -1 means that no condition is selected, and the stored one is kept.
    if (!m_driverDecides && m_grid->GetItemText(row, kColCondition) != disabled)
        if (const int condition = m_grid->GetComboItemData(row, kColCondition); condition != -1)
            fire->FireType = condition;
    if (m_grid->GetItemText(row, kColTarget) != disabled)
    {
        const int target = m_grid->GetComboItemData(row, kColTarget);
        (fire->GetTargetKind() == 2 ? fire->TargetObservationId : fire->TargetId) = target;
    }
    // FillRow replaces the cells of the row, so painting is held back until the row is complete.
    m_grid->SetRedraw(false);
    FillRow(row, eventId);
    m_grid->SetRedraw(true);
}
} // namespace Rux::SessionSetup
