/*
 * Shows one bit of a definition's option word as a check box in a small grid. Data goes from the
 * definition into m_model, from there into the grid widget, and after an edit back the same way.
 * Activation, showing and each finished edit rebuild the model and draw it again. The definition
 * is looked up by system id each time and no pointer to it is kept between calls.
 */
#include "Core/setup/echosounder/ui/PageEchoSounderBackScatterSettings.h"

#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "Core/setup/echosounder/ui/ProcessingGridView.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QEvent>
#include <QGroupBox>
#include <QStyle>

#include <algorithm>

namespace Rux::Echosounder::ui
{
PageEchoSounderBackScatterSettings::PageEchoSounderBackScatterSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(IDD));
    m_group = new QGroupBox(QStringLiteral("Normalization"), this);
    m_group->setObjectName(QString::number(IDC_NORMALIZATION));
    m_grid = new CGridCtrl(0, 2, 0, 0, m_group);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_grid->SetEditable(true);
    m_grid->EnableCellTips(true);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Render sets m_rendering while it fills the grid, so edit signals raised by the filling are
    // not taken for an edit by the user.
    connect(m_grid, &CGridCtrl::beginLabelEdit, this, [this](int, int) {
        if (!m_rendering)
            OnBeginEdit();
    });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int r, int c, int) {
        if (!m_rendering)
            OnEndEdit(r, c);
    });
    resize(400, 300);
}

bool PageEchoSounderBackScatterSettings::OnInitDialog()
{
    // Until this is set, show and palette events leave the grid alone, because the owner may not
    // have set the pointers yet.
    m_initialised = true;
    OnSetActive();
    return true;
}

// Null when the owner has set no system or no list, or when the lookup finds nothing; callers have
// to handle that.
sEsDtmDef* PageEchoSounderBackScatterSettings::Definition() const
{
    return (system && definitions) ? definitions->FindById(system->id) : nullptr;
}

void PageEchoSounderBackScatterSettings::OnSetActive()
{
    BuildGrid();
    Render();
    OnContentResized();
}

void PageEchoSounderBackScatterSettings::BuildGrid()
{
    const sEsDtmDef* d = Definition();
    // Without a definition there is nothing to switch.
    m_rows = d ? std::vector<int>{RowFilter} : std::vector<int>{};
    m_model.Reset(m_rows, 2, 0);
    m_model.firstColumnWidth = kLabelColumnWidth;
    // The loop may use d without a check: without a definition m_rows is empty and the body does
    // not run.
    for (int r = 0; r < m_model.RowCount(); ++r)
    {
        sGridCell& label = m_model.At(r, 0);
        label.type = sGridCell::Type::Check;
        label.text = "Angle Varied Gain Filter";
        label.readOnly = true;
        label.back = eCellBack::Info;
        label.margin = 20;
        // The filter is bit 18, 0x40000: an option word of 0x40001 shows the box checked, 0x1
        // shows it unchecked.
        label.checked = (d->options & kOptionAngleVariedGainFilter) != 0;
        sGridCell& value = m_model.At(r, 1);
        value.readOnly = true;
        value.align = 1;
    }
}

void PageEchoSounderBackScatterSettings::Render()
{
    m_rendering = true;
    RenderProcessingGrid(m_model, *m_grid, palette());
    const int rowHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid) + 1;
    for (int r = 0; r < m_grid->GetRowCount(); ++r)
        m_grid->SetRowHeight(r, rowHeight);
    // Both scroll bars are off, so the grid must be as tall as its rows or some could not be
    // reached. The lower bound keeps a positive height when there are no rows.
    m_grid->setFixedHeight(std::max(2, m_grid->GetVirtualHeight() + 2));
    m_rendering = false;
}

// The host hears of a change as soon as an edit starts, before the definition is touched.
void PageEchoSounderBackScatterSettings::OnBeginEdit()
{
    if (host)
        host->SetModified(kChangedSettings, true);
}

void PageEchoSounderBackScatterSettings::OnEndEdit(int row, int col)
{
    sEsDtmDef* d = Definition();
    if (!d || !m_model.Valid(row, col))
        return;
    // The new check state exists only in the widget until it is read into the model, so this has
    // to come before the bit is set.
    ReadProcessingGrid(*m_grid, m_model);
    // Every other bit of the option word belongs to other pages.
    d->options &= ~kOptionAngleVariedGainFilter;
    if (m_model.At(RowFilter, 0).checked)
        d->options |= kOptionAngleVariedGainFilter;
    if (host)
        host->SetModified(kChangedSettings, true);
    // Building from the definition again makes the grid show what was stored, not what was typed.
    BuildGrid();
    Render();
    OnContentResized();
}

void PageEchoSounderBackScatterSettings::OnContentResized()
{
    const int margin = 6;
    const int top = m_group->fontMetrics().height() + margin;
    // The group is as tall as its title, the grid and the margins need, but no taller than the
    // page: on a page 300 high it ends at 288 at most. The grid height must therefore be set by
    // Render first.
    m_group->setGeometry(margin, margin, std::max(10, width() - 2 * margin),
                         std::min(std::max(10, height() - 2 * margin), top + m_grid->height() + 2 * margin));
    m_grid->move(margin, top);
    m_grid->setFixedWidth(std::max(10, m_group->width() - 2 * margin));
    // The labels keep their width; the value column takes the rest.
    FitProcessingColumns(*m_grid, kLabelColumnWidth);
}

void PageEchoSounderBackScatterSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_initialised)
        OnSetActive();
}

void PageEchoSounderBackScatterSettings::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The label background is a system colour: a new palette draws it anew.
    if (event->type() == QEvent::PaletteChange && m_initialised)
        Render();
}

void PageEchoSounderBackScatterSettings::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnContentResized();
}
} // namespace Rux::Echosounder::ui
