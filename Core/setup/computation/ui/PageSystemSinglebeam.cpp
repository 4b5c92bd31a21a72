/*
 * Connects two on-screen grids to the rules object, which holds its own model of each grid and
 * decides about rows and values. Data goes from the rules' model to the widget in Render, and back
 * through OnEndEdit, which reads the widget, lets the rules apply the edit and renders again. The
 * m_rendering flag keeps signals raised while a grid is being drawn from being taken for user
 * edits. SetSystem comes first, then OnInitDialog; until that has run, show and palette events do
 * not refresh the page.
 */
#include "Core/setup/computation/ui/PageSystemSinglebeam.h"

#include <QEvent>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Core/setup/echosounder/ui/ProcessingGridView.h"
#include "libraries/ui/PageHost.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::ComputationSetup
{
namespace
{
using SbRules = CPageSystemSinglebeam::Rules;
// The loops of this page go through this list. m_grids is indexed by the rules' grid number and
// filled just for these two, so any other slot stays null.
constexpr SbRules::eGrid kSbGrids[] = {SbRules::FlagData, SbRules::Accuracy};
} // namespace

CPageSystemSinglebeam::CPageSystemSinglebeam(IPageHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QString::number(IDD));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QString::number(IDC_SCROLL));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent, because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* box = new QGroupBox(QStringLiteral("Flag Data When"), content);
    box->setObjectName(QString::number(IDC_FLAG_GROUP));
    auto* inner = new QVBoxLayout(box);
    inner->setSpacing(3);
    for (SbRules::eGrid g : kSbGrids)
    {
        auto* grid = new CGridCtrl(0, 2, 0, 0);
        grid->setObjectName(QString::number(g == Rules::FlagData ? IDC_BLOCK : IDC_ACCURACY));
        grid->SetEditable(true);
        grid->EnableCellTips(true);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grids[g] = grid;
        inner->addWidget(grid);
        // The rules hear of the start of an edit as well as its end. Grid g is captured by value,
        // so each connection keeps its own grid.
        connect(grid, &CGridCtrl::beginLabelEdit, this, [this, g](int r, int c) {
            if (!m_rendering)
                m_rules.BeginEdit(g, r, c);
        });
        connect(grid, &CGridCtrl::endLabelEdit, this, [this, g](int r, int c, int) {
            if (!m_rendering)
                OnEndEdit(g, r, c);
        });
        connect(grid, &CGridCtrl::focusCellChanged, this, [this, g](int r, int c) {
            if (!m_rendering && r >= 0 && c >= 0)
                OnSelection(g);
        });
    }
    column->addWidget(box);
    column->addStretch(1);
    m_scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_rules.notifyModified = [this] { NotifyModified(); };
}

// An empty context function is allowed and gives a default context. The member is called, not the
// parameter, which has been moved from. Nothing is drawn here.
void CPageSystemSinglebeam::SetSystem(const sSysDef* system, CEsDtmDefList* definitions,
                                      std::function<Echosounder::sProcessingContext()> context)
{
    m_context = std::move(context);
    m_rules.SetEchoSounder(system, definitions, m_context ? m_context() : Echosounder::sProcessingContext{});
}

void CPageSystemSinglebeam::NotifyModified()
{
    // Either host enables its Apply: the computation setup marks itself
    // modified, the echosounder settings dialog its settings.
    if (m_host)
        m_host->SetModified(1, true);
}

// The flag is set before the first refresh. From then on, each time the page is shown it is
// refreshed again through showEvent.
bool CPageSystemSinglebeam::OnInitDialog()
{
    m_initialised = true;
    OnSetActive();
    return true;
}

// The context is fetched anew before the grids are built, since the host's state may have changed
// since the last activation.
void CPageSystemSinglebeam::OnSetActive()
{
    if (m_context)
        m_rules.SetContext(m_context());
    RefreshAll();
    OnContentResized();
}

void CPageSystemSinglebeam::RefreshAll()
{
    // Only the two grids of this page: the multibeam grids' rules would
    // reset the despike and reduction methods of the definition.
    m_rules.InitBlockingGrid();
    m_rules.FillBlockingGrid();
    m_rules.InitAccuracyGrid();
    m_rules.FillAccuracyGrid();
    // Changes the rules' model and not the widget, so it has to run after the fill and before
    // Render copies the model to the screen.
    Label();
    for (SbRules::eGrid g : kSbGrids)
        Render(g, kLabelWidth);
}

void CPageSystemSinglebeam::Label()
{
    // The header names the unit the limits are typed in; the values sit in
    // the middle of their cells.
    Echosounder::sProcessingGrid& g = m_rules.Grid(Rules::FlagData);
    // An empty model has no header row to write to. Otherwise a unit of "m" gives "Min  [m]" and
    // "Max  [m]"; column 0 with the labels keeps its alignment.
    if (g.RowCount() == 0)
        return;
    const std::string unit = GetUnitAbbr();
    g.At(0, 1).text = "Min  [" + unit + "]";
    g.At(0, 2).text = "Max  [" + unit + "]";
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.columns; ++c)
            g.At(r, c).align = 1;
}

void CPageSystemSinglebeam::Render(Rules::eGrid grid, int firstColumnWidth)
{
    m_rendering = true;
    // The width is remembered in the model, where resizeEvent finds it. After an edit that is 150,
    // so a later resize keeps 150 until the next full refresh.
    m_rules.Grid(grid).firstColumnWidth = firstColumnWidth;
    Echosounder::ui::RenderProcessingGrid(m_rules.Grid(grid), *m_grids[grid], palette());
    m_rendering = false;
}

// The order matters: the typed text has to reach the model before the rules work on it, and
// rendering comes last to show what they made of it.
void CPageSystemSinglebeam::OnEndEdit(Rules::eGrid grid, int row, int col)
{
    Echosounder::ui::ReadProcessingGrid(*m_grids[grid], m_rules.Grid(grid));
    m_rules.EndEdit(grid, row, col);
    Render(grid, kLabelWidthAfterEdit);
}

void CPageSystemSinglebeam::OnSelection(Rules::eGrid grid)
{
    // Only one grid shows a selection.
    for (SbRules::eGrid g : kSbGrids)
        if (g != grid)
        {
            // Moving the focus to -1, -1 does not lead back here, because the connected handler
            // ignores negative cells. Otherwise the two grids could clear each other in turn.
            m_grids[g]->SetFocusCell(-1, -1);
            m_grids[g]->ClearSelection();
        }
}

int CPageSystemSinglebeam::RowOf(Rules::eGrid grid, int kind) const
{
    const std::vector<int>& rows = m_rules.Grid(grid).rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == kind)
            return static_cast<int>(i);
    return -1;
}

// Fits the page to its parent unless the parent is itself a scroll area, then lays the columns out
// at the standard label width and scrolls back to the top.
void CPageSystemSinglebeam::OnContentResized()
{
    if (parentWidget() && !qobject_cast<QScrollArea*>(parentWidget()))
        FitWindowToParent(this);
    for (SbRules::eGrid g : kSbGrids)
        Echosounder::ui::FitProcessingColumns(*m_grids[g], kLabelWidth);
    // The scroll bar shows only while the page is shorter than its grids.
    m_scroll->verticalScrollBar()->setValue(0);
}

void CPageSystemSinglebeam::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_initialised)
        OnSetActive();
}

void CPageSystemSinglebeam::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cell backgrounds are system colours: a new palette draws them anew.
    if (event->type() == QEvent::PaletteChange && m_initialised)
        RefreshAll();
}

void CPageSystemSinglebeam::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (SbRules::eGrid g : kSbGrids)
        Echosounder::ui::FitProcessingColumns(*m_grids[g], m_rules.Grid(g).firstColumnWidth);
}

} // namespace Rux::ComputationSetup
