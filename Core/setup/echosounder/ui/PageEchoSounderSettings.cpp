#include "Core/setup/echosounder/ui/PageEchoSounderSettings.h"

#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/DrawText.h"

#include <QEvent>
#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Rux::Echosounder::ui
{
namespace
{
using Page = CEchoSounderSettingsPage;

GridColour BackColour(eCellBack back, const QPalette& palette)
{
    switch (back)
    {
    case eCellBack::Info: return SysColor(COLOR_INFOBK, palette);
    case eCellBack::Highlight: return SysColor(COLOR_HIGHLIGHTTEXT, palette);
    case eCellBack::Inactive: return SysColor(COLOR_INACTIVEBORDER, palette);
    case eCellBack::ButtonFace: return SysColor(COLOR_BTNFACE, palette);
    default: return kGridClrDefault;
    }
}

std::uint32_t Alignment(int align)
{
    return (align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE;
}
} // namespace

CPageEchoSounderSettings::CPageEchoSounderSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(IDD));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const int ids[Page::GridCount] = {IDC_BLOCK,   IDC_ACCURACY, IDC_TEST,      IDC_BEAM,
                                      IDC_DESPIKE, IDC_REDUCE,   IDC_REFRACTION};
    for (int g = 0; g < Page::GridCount; ++g)
    {
        m_grids[g] = new CGridCtrl(0, 2, 0, 0);
        m_grids[g]->setObjectName(QString::number(ids[g]));
        m_grids[g]->SetEditable(true);
        m_grids[g]->EnableCellTips(true);
        m_grids[g]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grids[g]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grids[g]->installEventFilter(this);
        const auto grid = static_cast<Page::eGrid>(g);
        connect(m_grids[g], &CGridCtrl::beginLabelEdit, this, [this, grid](int r, int c) {
            if (!m_rendering)
                m_rules.BeginEdit(grid, r, c);
        });
        connect(m_grids[g], &CGridCtrl::endLabelEdit, this, [this, grid](int r, int c, int) {
            if (!m_rendering)
                OnEndEdit(grid, r, c);
        });
        connect(m_grids[g], &CGridCtrl::focusCellChanged, this, [this, grid](int r, int c) {
            if (!m_rendering && r >= 0 && c >= 0)
                OnSelection(grid);
        });
    }
    auto group = [&](int id, const char* title, std::initializer_list<Page::eGrid> grids) {
        auto* box = new QGroupBox(QString::fromUtf8(title), content);
        box->setObjectName(QString::number(id));
        auto* layout = new QVBoxLayout(box);
        layout->setSpacing(3);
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
    if (context)
        m_rules.SetContext(context());
    RefreshAll();
}

void CPageEchoSounderSettings::RefreshAll()
{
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
    const sProcessingGrid& model = m_rules.Grid(which);
    CGridCtrl* grid = m_grids[which];
    m_rendering = true;
    if (grid->IsEditing())
        grid->EndEditing(Qt::Key_Escape);
    grid->SetRedraw(false);
    // Cells are kept where their kind stays: an edit ends inside the cell
    // whose notification brought us here.
    grid->SetFixedRowCount(0);
    if (grid->GetColumnCount() != model.columns)
        grid->SetColumnCount(model.columns);
    if (grid->GetRowCount() != model.RowCount())
        grid->SetRowCount(model.RowCount());
    grid->SetFixedRowCount(model.fixedRows);
    const QPalette& palette = this->palette();
    for (int r = 0; r < model.RowCount(); ++r)
    {
        for (int c = 0; c < model.columns; ++c)
        {
            const sGridCell& m = model.At(r, c);
            const CGridCellBase::Kind kind = m.type == sGridCell::Type::Check   ? CGridCellBase::Kind::Check
                                             : m.type == sGridCell::Type::Combo ? CGridCellBase::Kind::Combo
                                                                                : CGridCellBase::Kind::Cell;
            if (!grid->GetCell(r, c) || grid->GetCell(r, c)->GetKind() != kind)
                grid->SetCellType(r, c,
                                  kind == CGridCellBase::Kind::Check   ? &CGridCellCheck::Create
                                  : kind == CGridCellBase::Kind::Combo ? &CGridCellCombo::Create
                                                                       : &CGridCell::Create);
            CGridCellBase* cell = grid->GetCell(r, c);
            if (!cell)
                continue;
            cell->SetText(QString::fromStdString(m.text));
            cell->SetFormat(Alignment(m.align));
            cell->SetMargin(m.margin);
            cell->SetBackClr(BackColour(m.back, palette));
            cell->SetTooltip(QString::fromStdString(m.tip));
            cell->EnableTooltip(!m.tip.empty());
            std::uint32_t state = cell->GetState() & ~(GVIS_READONLY | GVIS_MODIFIED);
            if (m.readOnly)
                state |= GVIS_READONLY;
            cell->SetState(state);
            if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
            {
                check->SetCheck(m.checked);
                check->SetToggleEnabled(m.checkEnabled);
            }
            if (auto* combo = dynamic_cast<CGridCellCombo*>(cell))
            {
                QStringList texts;
                std::vector<std::uint32_t> values;
                for (const sCellOption& o : m.options)
                {
                    texts << QString::fromStdString(o.text);
                    values.push_back(static_cast<std::uint32_t>(o.value));
                }
                combo->SetOptions(texts, values);
                combo->SetStyle(CGridCellCombo::CBS_DROPDOWNLIST);
            }
        }
        grid->SetRowHeight(r, grid->GetDefCellHeight());
    }
    FitColumns(which);
    grid->setFixedHeight(std::max(2, grid->GetVirtualHeight() + 2));
    grid->setVisible(model.RowCount() > 0);
    grid->SetRedraw(true);
    m_rendering = false;
}

void CPageEchoSounderSettings::FitColumns(Page::eGrid which)
{
    // The first column keeps its width; the others share what is left.
    CGridCtrl* grid = m_grids[which];
    const int first = m_rules.Grid(which).firstColumnWidth;
    const int columns = grid->GetColumnCount();
    grid->SetColumnWidth(0, first);
    if (columns < 2)
        return;
    const int rest = std::max(0, grid->contentsRect().width() - first);
    for (int c = 1; c < columns; ++c)
        grid->SetColumnWidth(c, std::max(20, rest / (columns - 1)));
}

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
    sProcessingGrid& model = m_rules.Grid(which);
    CGridCtrl* grid = m_grids[which];
    for (int r = 0; r < model.RowCount() && r < grid->GetRowCount(); ++r)
        for (int c = 0; c < model.columns && c < grid->GetColumnCount(); ++c)
        {
            const CGridCellBase* cell = grid->GetCell(r, c);
            if (!cell)
                continue;
            sGridCell& m = model.At(r, c);
            m.text = cell->GetText().toStdString();
            m.modified = (cell->GetState() & GVIS_MODIFIED) != 0;
            if (auto* check = dynamic_cast<const CGridCellCheck*>(cell))
                m.checked = check->GetCheck();
        }
}

void CPageEchoSounderSettings::OnEndEdit(Page::eGrid which, int row, int col)
{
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
