#include "libraries/ui/RowGrid.h"

#include <QStyle>

#include <cstdlib>

namespace
{

QString RowGridText(const CString& s)
{
    return QString::fromStdString(s.str());
}

void RowGridColours(QGridCtrl& grid, int n, const QGridRowBase& row)
{
    CGridCellBase* cell = grid.GetCell(n, 1);
    if (!cell)
        return;
    if (row.m_bUseCustomBack)
        cell->SetBackClr(row.m_crCustomBack);
    if (row.m_bUseCustomText)
        cell->SetTextClr(row.m_crCustomText);
}

} // namespace

std::uint32_t GetRowValueCellFlags(const QGridRowBase& row)
{
    std::uint32_t f = 0;
    switch (row.m_nType)
    {
    case eGridRowInt:
    case eGridRowDouble:
    case eGridRowString: f = GCD_EDIT; break;
    case eGridRowEnum: f = GCD_COMBO; break;
    default: break;
    }
    if (row.m_bReadOnly)
        f |= GCD_INFO;
    return f;
}

void FillRowGrid(QGridCtrl& grid, const CGridRowContainer& rows)
{
    grid.SetRedraw(false);
    grid.InitGrid(rows.GetVisibleCount(), 2, 0, 0, nullptr, false);
    grid.EnableCellTips(true);
    const int tipUp = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    int n = 0;
    for (const auto& r : rows.m_rows)
    {
        if (!rows.IsRowVisible(*r))
            continue;
        const auto itemData = static_cast<std::uint32_t>(std::atoi(r->m_strId.GetString()));
        sQGridCellDef name;
        name.row = n;
        name.col = 0;
        name.flags = GCD_INFO;
        name.text = RowGridText(r->m_strName);
        if (CGridCellBase* c = grid.SetCellDef(name))
        {
            c->SetItemData(itemData);
            if (!r->m_strTooltip.IsEmpty())
            {
                c->SetTooltip(RowGridText(r->m_strTooltip), QPoint(-12, -tipUp));
                c->EnableTooltip(true);
            }
        }
        sQGridCellDef value;
        value.row = n;
        value.col = 1;
        value.flags = GetRowValueCellFlags(*r);
        value.text = RowGridText(r->GetDisplayText());
        QStringList options;
        std::vector<std::uint32_t> data;
        if (auto* e = dynamic_cast<const QGridRowEnum*>(r.get()))
        {
            for (std::size_t i = 0; i < e->m_aOptionNames.size() && i < e->m_aOptionValues.size(); ++i)
            {
                options << RowGridText(e->m_aOptionNames[i]);
                data.push_back(e->m_aOptionValues[i]);
            }
            value.options = &options;
            value.itemData = &data;
        }
        if (CGridCellBase* c = grid.SetCellDef(value))
            c->SetItemData(itemData);
        RowGridColours(grid, n, *r);
        ++n;
    }
    grid.SetRedraw(true);
    grid.AutoSizeColumn(0);
    grid.ExpandColumnsToFit();
}

void UpdateRowValueCell(int n, QGridCtrl& grid, const QGridRowBase* row)
{
    if (!row || !row->m_bShowUI)
        return;
    CGridCellBase* cell = grid.GetCell(n, 1);
    if (!cell)
        return;
    grid.ApplyCellStyle(cell, GetRowValueCellFlags(*row), QString(), 0, nullptr);
    RowGridColours(grid, n, *row);
    QString text = RowGridText(row->GetDisplayText());
    if (text.isEmpty())
        if (auto* e = dynamic_cast<const QGridRowEnum*>(row); e && !e->m_aOptionNames.empty())
            text = RowGridText(e->m_aOptionNames.front());
    cell->SetText(text);
    grid.RedrawCell(n, 1);
}

void UpdateRowGrid(QGridCtrl& grid, const CGridRowContainer& rows)
{
    if (rows.GetCount() == 0 || grid.GetRowCount() != rows.GetVisibleCount())
        return;
    grid.SetRedraw(false);
    int n = 0;
    for (const auto& r : rows.m_rows)
        if (rows.IsRowVisible(*r))
            UpdateRowValueCell(n++, grid, r.get());
    grid.SetRedraw(true);
}

bool ReadRowGrid(QGridCtrl& grid, CGridRowContainer& rows)
{
    if (grid.GetRowCount() != rows.GetVisibleCount())
        return false;
    // Visibility is judged on the rows as they were, so that a controlling
    // row changed in this pass does not shift the grid rows.
    const CGridRowContainer before(rows);
    bool changed = false;
    int n = 0;
    for (std::size_t i = 0; i < rows.m_rows.size(); ++i)
    {
        if (!before.IsRowVisible(*before.m_rows[i]))
            continue;
        if (rows.m_rows[i]->SetFromDisplayText(CString(grid.GetItemText(n, 1).toStdString())))
            changed = true;
        ++n;
    }
    return changed;
}

bool ReadRowGridRow(int n, CString& id, QGridCtrl& grid, CGridRowContainer& rows)
{
    if (grid.GetRowCount() != rows.GetVisibleCount())
        return false;
    // Grid rows were placed by the visibility rule, so they map back by it.
    QGridRowBase* row = rows.GetVisibleRow(n);
    if (!row)
        return false;
    id = row->m_strId;
    return row->SetFromDisplayText(CString(grid.GetItemText(n, 1).toStdString()));
}

void RefreshRowGridRow(int n, QGridCtrl& grid, const CGridRowContainer& rows)
{
    UpdateRowValueCell(n, grid, rows.GetVisibleRow(n));
}
