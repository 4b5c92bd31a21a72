/*
 * Lets the user step the lower and upper limits of blocking parameters with plus and minus cells,
 * and hands each step to the host without waiting for an Apply button. Refresh derives the enabled
 * parameters from the definition, builds the rows and then sets texts and button states. A click
 * changes the definition in place, and m_apply with the timer limits how often the host is asked
 * to apply. The row height and parameter setup are loaded from the registry in OnInitDialog and
 * saved on destruction.
 */
#include "Core/setup/echosounder/ui/PageEchoSounderQuickBlocking.h"

#include "Core/setup/echosounder/EchosounderSettingsModel.h"

#include "Core/dialogs/ui/DiaQuickBlockingSetup.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace Rux::Echosounder::ui
{
namespace
{
constexpr const char* kPageSettingsSection = "Controller";
constexpr GridColour kDisabledText = 0x00808080u;
// %1: the tab of the system's blocking parameters.
constexpr const char* kHintText = "No relevant blocking parameters enabled.\nTo enable go to tab page \"%1\" "
                                  "and select one or more \"Flag Data When\" items.";
} // namespace

CPageEchoSounderQuickBlocking::CPageEchoSounderQuickBlocking(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(IDD));
    m_grid = new CGridCtrl(0, 3, 0, 0, this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_immediate = new QLabel(QStringLiteral("Changes will be applied immediately"), this);
    m_hint = new QLabel(QString::fromUtf8(kHintText), this);
    m_hint->setWordWrap(true);
    m_setup = new QPushButton(QStringLiteral("Setup..."), this);
    m_setup->setObjectName(QString::number(IDC_SETUP));
    m_timer = new QTimer(this);
    m_timer->setInterval(kApplyPeriodMs);
    connect(m_timer, &QTimer::timeout, this, [this]() { OnApplyTimer(); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int row, int col) { OnClick(row, col); });
    // The outer columns are the step buttons, so only a double click on the middle column opens
    // the setup.
    connect(m_grid, &CGridCtrl::cellDoubleClicked, this, [this](int, int col) {
        if (col == 1)
            OnSetup();
    });
    connect(m_setup, &QPushButton::clicked, this, [this]() { OnSetup(); });
    resize(400, 500);
}

// A waiting step is applied through host, so a host that is set must still exist when the page is
// destroyed.
CPageEchoSounderQuickBlocking::~CPageEchoSounderQuickBlocking()
{
    m_timer->stop();
    // A step still waiting for the next tick reaches the survey.
    if (m_apply.Close())
        Apply();
    // A page that was never initialised has loaded nothing, and saving it would replace the stored
    // setup with defaults.
    if (m_initialised)
        SaveSettings();
}

bool CPageEchoSounderQuickBlocking::OnInitDialog()
{
    m_decimals = CProjectSettings::Instance().GetDecimals();
    CRUXRegistry registry(kPageSettingsSection, CBlockParamMap::kSection, 2, 1);
    registry.GetInt(CBlockParamMap::kRowHeight, m_rowHeight, CBlockParamMap::kDefaultRowHeight);
    // The setup must be loaded before Refresh, which works out the enabled parameters and the rows
    // from it.
    m_parameters.Load(registry);
    m_initialised = true;
    Refresh();
    return true;
}

void CPageEchoSounderQuickBlocking::SaveSettings()
{
    CRUXRegistry registry(kPageSettingsSection, CBlockParamMap::kSection, 2, 1);
    registry.WriteInt(CBlockParamMap::kRowHeight, m_rowHeight);
    m_parameters.Save(registry);
}

sEsDtmDef* CPageEchoSounderQuickBlocking::Definition() const
{
    return (system && definitions) ? definitions->FindById(system->id) : nullptr;
}

// The order matters: the rows depend on the enabled parameters, the button states on the rows, and
// the column widths on the finished grid. Without a definition the parameters keep their last
// state.
void CPageEchoSounderQuickBlocking::Refresh()
{
    if (const sEsDtmDef* d = Definition())
        UpdateEnabledParameters(m_parameters, system->type, d->options);
    BuildGrid();
    UpdateButtons();
    OnResize();
}

// Translates a cell into the step it stands for, or into the parameter kind for the middle column.
// Limits rows step down and the other rows step up: column 0 of a limits row is kLowerMinus,
// column 2 of a description row is kUpperPlus. Spacer rows, with kind 0, and indexes out of range
// give 0.
int CPageEchoSounderQuickBlocking::ItemValue(int row, int col) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].kind == 0)
        return 0;
    const sQuickBlockingRow& r = m_rows[size_t(row)];
    switch (col)
    {
    case 0: return r.limits ? kLowerMinus : kLowerPlus;
    case 1: return r.kind;
    case 2: return r.limits ? kUpperMinus : kUpperPlus;
    default: return 0;
    }
}

// The read-only flag of a cell serves as its disabled state. UpdateButtons writes it, so it must
// have run since the last change of the limits.
bool CPageEchoSounderQuickBlocking::ButtonEnabled(int row, int col) const
{
    const CGridCellBase* cell = m_grid->GetCell(row, col);
    return cell && (col == 0 || col == 2) && ItemValue(row, col) != 0 && !cell->IsReadOnly();
}

void CPageEchoSounderQuickBlocking::BuildGrid()
{
    m_rows = BuildQuickBlockingRows(m_parameters);
    m_grid->SetRowCount(int(m_rows.size()));
    m_grid->SetColumnCount(3);
    for (int row = 0; row < int(m_rows.size()); ++row)
    {
        const sQuickBlockingRow& r = m_rows[size_t(row)];
        if (r.kind == 0)
        {
            for (int col = 0; col < 3; ++col)
            {
                m_grid->SetItemText(row, col, QString());
                if (CGridCellBase* cell = m_grid->GetCell(row, col))
                    cell->SetState(cell->GetState() | GVIS_READONLY);
            }
            // A spacer is a fifth of a normal row, in whole pixels: 30 gives 6.
            m_grid->SetRowHeight(row, m_rowHeight / 5);
            continue;
        }
        m_grid->SetItemText(row, 0, r.limits ? "-" : "+");
        m_grid->SetItemText(row, 2, r.limits ? "-" : "+");
        // The middle cell of a limits row stays empty here, since UpdateButtons fills it from the
        // definition. at throws on a missing key, so each row's kind must be a parameter in the
        // map.
        m_grid->SetItemText(
            row, 1,
            r.limits ? QString()
                     : QString::fromStdString(m_parameters.at(static_cast<eBlockParameter>(r.kind)).description));
        if (CGridCellBase* cell = m_grid->GetCell(row, 1))
            cell->SetState(cell->GetState() | GVIS_READONLY);
        m_grid->SetRowHeight(row, m_rowHeight);
    }
    const bool any = !m_rows.empty();
    m_grid->setVisible(any);
    // The blocking parameters are on the system's first page of the dialog.
    const std::vector<ePage> pages = PagesOfSystem(system ? system->type : 0, false);
    // The hint shows only when there are no rows, and it names the tab where parameters can be
    // enabled; a system without pages gets an empty name.
    m_hint->setText(QString::fromUtf8(kHintText).arg(QString::fromUtf8(pages.empty() ? "" : PageTitle(pages.front()))));
    m_hint->setVisible(!any);
    if (any)
    {
        QFont font = m_grid->font();
        // Text takes three quarters of the row height, rounded down: 30 gives 22 pixels. Qt needs
        // a pixel size above zero, hence the lower bound.
        font.setPixelSize(std::max(1, int(m_rowHeight * 0.75)));
        m_grid->setFont(font);
    }
}

// Brings limit texts and buttons in line with the definition without building the rows again, so
// it can follow each step.
void CPageEchoSounderQuickBlocking::UpdateButtons()
{
    const sEsDtmDef* d = Definition();
    if (!d)
        return;
    for (int row = 0; row < int(m_rows.size()); ++row)
    {
        const sQuickBlockingRow& r = m_rows[size_t(row)];
        if (r.kind == 0)
            continue;
        if (r.limits)
            m_grid->SetItemText(row, 1, QString::fromStdString(FormatLimits(d, r.kind, m_decimals)));
        // When the parameter is missing or its limits cannot be read, the default permissions stay
        // in force for both buttons.
        sStepPermissions allowed;
        auto it = m_parameters.find(static_cast<eBlockParameter>(r.kind));
        double lo = 0, hi = 0;
        if (it != m_parameters.end() && ReadLimits(*d, r.kind, lo, hi))
            allowed = StepPermissions(r.kind, lo, hi, it->second);
        for (int col : {0, 2})
        {
            CGridCellBase* cell = m_grid->GetCell(row, col);
            if (!cell)
                continue;
            const bool enabled = allowed.Allows(ItemValue(row, col));
            cell->SetState(enabled ? (cell->GetState() & ~GVIS_READONLY) : (cell->GetState() | GVIS_READONLY));
            cell->SetTextClr(enabled ? kGridClrDefault : kDisabledText);
            m_grid->RedrawCell(row, col);
        }
    }
}

void CPageEchoSounderQuickBlocking::OnClick(int row, int col)
{
    if (!ButtonEnabled(row, col))
        return;
    sEsDtmDef* d = Definition();
    const int kind = ItemValue(row, 1);
    auto it = m_parameters.find(static_cast<eBlockParameter>(kind));
    if (!d || it == m_parameters.end())
        return;
    // When StepLimit reports false, nothing is redrawn and no apply is scheduled.
    if (!StepLimit(*d, kind, ItemValue(row, col), it->second))
        return;
    // The step may have reached a bound, so texts and buttons are updated at once, without waiting
    // for the apply.
    UpdateButtons();
    ScheduleApply();
}

// Without a host the step stays in the definition and nothing is applied.
void CPageEchoSounderQuickBlocking::Apply()
{
    if (!host)
        return;
    host->SetModified(kChangedSettings, false);
    host->ApplySettings(true);
}

void CPageEchoSounderQuickBlocking::ScheduleApply()
{
    if (!host)
        return;
    // When Press returns true, the step is applied at once and the timer starts. Otherwise it is
    // left to a later tick, so quick clicks do not each cause an apply.
    if (m_apply.Press())
    {
        m_timer->start();
        Apply();
    }
}

void CPageEchoSounderQuickBlocking::OnApplyTimer()
{
    if (m_apply.Tick())
        Apply();
    // The timer runs only as long as m_apply needs it; the next press that returns true starts it
    // again.
    if (!m_apply.Running())
        m_timer->stop();
}

void CPageEchoSounderQuickBlocking::OnSetup()
{
    // The cast gives null for a missing host or one that is not a widget, and the page's own
    // window then becomes the parent.
    QWidget* owner = dynamic_cast<QWidget*>(host);
    CDiaQuickBlockingSetup dialog(m_rowHeight, m_parameters, owner ? owner : window());
    dialog.OnInitDialog();
    // A runModal that has been set replaces exec, and its result is treated the same way.
    const int result = runModal ? runModal(dialog) : dialog.exec();
    if (result != ::QDialog::Accepted)
        return;
    // Height and parameters are taken over only on acceptance; Refresh then sets the enabled state
    // again from the definition and redraws with the new height.
    m_parameters = dialog.Parameters();
    m_rowHeight = dialog.RowHeight();
    Refresh();
}

void CPageEchoSounderQuickBlocking::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_initialised)
        Refresh();
}

void CPageEchoSounderQuickBlocking::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // New system colours: the grid is built again from the definition.
    if (event->type() == QEvent::PaletteChange && m_initialised)
        Refresh();
}

void CPageEchoSounderQuickBlocking::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnResize();
}

void CPageEchoSounderQuickBlocking::OnResize()
{
    const int margin = 6, buttonH = 26;
    // At a height of 500 the grid gets 500 - 18 - 26 = 456 and ends at 462, one margin above the
    // button row at 468.
    m_grid->setGeometry(margin, margin, std::max(10, width() - 2 * margin),
                        std::max(10, height() - 3 * margin - buttonH));
    m_hint->setGeometry(margin * 2, margin * 2, std::max(10, width() - 4 * margin), 60);
    m_immediate->setGeometry(margin * 2, height() - margin - buttonH, std::max(10, width() - 120), buttonH);
    m_setup->setGeometry(width() - margin - 90, height() - margin - buttonH, 90, buttonH);
    const int w = m_grid->viewport()->width();
    m_grid->SetColumnWidth(0, w / 4);
    // The middle column takes what the division leaves over, so the three fill the viewport
    // exactly: 401 becomes 100, 201 and 100.
    m_grid->SetColumnWidth(1, w - 2 * (w / 4));
    m_grid->SetColumnWidth(2, w / 4);
}
} // namespace Rux::Echosounder::ui
