/*
 * Shows the seven processing grids of one system and carries data between the grid controls and
 * m_rules, which holds the grid models. Render draws a model into its control; when a cell edit
 * ends, OnEndEdit reads the control back, lets the rules work on the edit and draws the same grid
 * again. m_rendering is up during a draw, so that signals the control sends meanwhile are not
 * taken for the operator's input. OnInitDialog makes the first activation, and each later show of
 * the page activates it again.
 */
#include "Core/setup/echosounder/ui/PageEchoSounderSettings.h"

#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "Core/setup/echosounder/ui/ProcessingGridView.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QEvent>
#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Rux::Echosounder::ui
{
namespace
{
using Page = CEchoSounderSettingsPage;
} // namespace

CPageEchoSounderSettings::CPageEchoSounderSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(IDD));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Indexed by the eGrid value, like m_grids, so the order here has to follow that enum.
    const int ids[Page::GridCount] = {IDC_BLOCK,   IDC_ACCURACY, IDC_TEST,      IDC_BEAM,
                                      IDC_DESPIKE, IDC_REDUCE,   IDC_REFRACTION};
    for (int g = 0; g < Page::GridCount; ++g)
    {
        m_grids[g] = new CGridCtrl(0, 2, 0, 0);
        m_grids[g]->setObjectName(QString::number(ids[g]));
        m_grids[g]->SetEditable(true);
        m_grids[g]->EnableCellTips(true);
        // No scroll bars in the grids: rendering makes each as high as its rows, and m_scroll
        // moves the whole page.
        m_grids[g]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grids[g]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grids[g]->installEventFilter(this);
        const auto grid = static_cast<Page::eGrid>(g);
        connect(m_grids[g], &CGridCtrl::beginLabelEdit, this, [this, grid](int r, int c) {
            if (!m_rendering)
                m_rules.BeginEdit(grid, r, c);
        });
        connect(m_grids[g], &CGridCtrl::endLabelEdit, this, [this, grid](int r, int c, int) {
            // Drawing ends an open edit first. Without this test such an end could lead back into
            // OnEndEdit, which would read a grid still being filled and start a second draw.
            if (!m_rendering)
                OnEndEdit(grid, r, c);
        });
        connect(m_grids[g], &CGridCtrl::focusCellChanged, this, [this, grid](int r, int c) {
            // OnSelection sets the focus of the other grids to -1, -1. Those cells are passed over
            // here; otherwise the grids would clear each other's selection in turn, the one just
            // clicked included.
            if (!m_rendering && r >= 0 && c >= 0)
                OnSelection(grid);
        });
    }
    auto group = [&](int id, const char* title, std::initializer_list<Page::eGrid> grids) {
        auto* box = new QGroupBox(QString::fromUtf8(title), content);
        box->setObjectName(QString::number(id));
        auto* layout = new QVBoxLayout(box);
        layout->setSpacing(3);
        // The grids were made without a parent; the layout puts them under the box, which then
        // owns them. A grid in none of the groups would have no owner and would open as a window
        // of its own when drawn.
        for (Page::eGrid g : grids)
            layout->addWidget(m_grids[g]);
        column->addWidget(box);
    };
    group(IDC_REFRACTION_GROUP, "Refraction", {Page::Refraction});
    group(IDC_FLAG_GROUP, "Flag Data When", {Page::FlagData, Page::Accuracy, Page::Test, Page::Beam});
    group(IDC_DESPIKE_GROUP, "Despike Data", {Page::Despike});
    group(IDC_REDUCTION_GROUP, "Data Reduction", {Page::Reduction});
    column->addStretch(1);
    m_scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    // The host is looked up at the call, since the owner sets it only after construction.
    m_rules.notifyModified = [this] {
        if (host)
            host->SetModified(kChangedSettings, true);
    };
    resize(400, 640);
}

void CPageEchoSounderSettings::SetEchoSounder(const sSysDef* system, CEsDtmDefList* definitions)
{
    m_rules.SetEchoSounder(system, definitions, context ? context() : sProcessingContext{});
}

bool CPageEchoSounderSettings::OnInitDialog()
{
    m_initialised = true;
    OnSetActive();
    return true;
}

void CPageEchoSounderSettings::OnSetActive()
{
    // The context goes in before RefreshAll, so that the models are rebuilt from the new one.
    if (context)
        m_rules.SetContext(context());
    RefreshAll();
}

void CPageEchoSounderSettings::RefreshAll()
{
    // All models are rebuilt before the first draw, as Render only copies what the model holds.
    m_rules.RefreshAll();
    for (int g = 0; g < Page::GridCount; ++g)
        Render(static_cast<Page::eGrid>(g));
}

void CPageEchoSounderSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_initialised)
        OnSetActive();
}

void CPageEchoSounderSettings::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The cell backgrounds are system colours: a new palette draws them anew.
    if (event->type() == QEvent::PaletteChange && m_initialised)
        RefreshAll();
}

void CPageEchoSounderSettings::Render(Page::eGrid which)
{
    // A plain flag, not a counter: a Render inside another would drop it too early.
    m_rendering = true;
    RenderProcessingGrid(m_rules.Grid(which), *m_grids[which], palette());
    m_rendering = false;
}

void CPageEchoSounderSettings::FitColumns(Page::eGrid which)
{
    // The first column keeps its width; the others share what is left.
    FitProcessingColumns(*m_grids[which], m_rules.Grid(which).firstColumnWidth);
}

// Qt has set the new size before it sends the resize event, so the columns are fitted to the new
// width although the grid itself has not handled the event yet. The event is passed on, never
// swallowed.
bool CPageEchoSounderSettings::eventFilter(QObject* watched, QEvent* event)
{
    // A grid widened with the page: its first column stays as it is.
    if (event->type() == QEvent::Resize)
        for (int g = 0; g < Page::GridCount; ++g)
            if (watched == m_grids[g])
                FitColumns(static_cast<Page::eGrid>(g));
    return QWidget::eventFilter(watched, event);
}

void CPageEchoSounderSettings::ReadBack(Page::eGrid which)
{
    ReadProcessingGrid(*m_grids[which], m_rules.Grid(which));
}

void CPageEchoSounderSettings::OnEndEdit(Page::eGrid which, int row, int col)
{
    // The order matters: until ReadBack the model still has the old text, so the rules would judge
    // the wrong value. The draw comes last to show what the rules made of the entry.
    ReadBack(which);
    m_rules.EndEdit(which, row, col);
    Render(which);
}

void CPageEchoSounderSettings::OnSelection(Page::eGrid which)
{
    // Only one grid shows a selection.
    for (int g = 0; g < Page::GridCount; ++g)
        if (g != which)
        {
            m_grids[g]->SetFocusCell(-1, -1);
            m_grids[g]->ClearSelection();
        }
}
} // namespace Rux::Echosounder::ui
