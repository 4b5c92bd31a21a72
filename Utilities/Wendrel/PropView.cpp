#include "Utilities/Wendrel/PropView.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cstdlib>

#include "Utilities/Wendrel/ComboBoxes.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/QGridCtrl.h"

namespace
{
struct sChoice
{
    QStringList texts;
    std::vector<std::uint32_t> values;
};

const sChoice& SymbolTypes()
{
    static const sChoice c{{"Icon", "Pro File Cad Block"}, {1, 2}};
    return c;
}
const sChoice& Orientations()
{
    static const sChoice c{{"North", "Course Over Ground", "Heading"}, {1, 2, 3}};
    return c;
}
const sChoice& Alignments()
{
    static const sChoice c{{"Top Left", "Top Right", "Bottom Left", "Bottom Right", "Center"}, {1, 2, 4, 3, 5}};
    return c;
}
const sChoice& ScalingModes()
{
    static const sChoice c{{"Relative", "Fixed Height"}, {1, 2}};
    return c;
}

// The two show bits of a check row, column 0 then column 1.
std::pair<uint32_t, uint32_t> ShowBits(CPropView::eRow row)
{
    switch (row)
    {
    case CPropView::RowShowDescription: return {0x1, 0x10};
    case CPropView::RowShowComment: return {0x8, 0x20};
    default: return {0x4, 0x2};
    }
}

QString FileName(const std::string& path)
{
    const QString p = QString::fromStdString(path);
    return p.mid(std::max(p.lastIndexOf('/'), p.lastIndexOf('\\')) + 1);
}

struct ViewWaitCursor
{
    ViewWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ViewWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

CPropView::CPropView(CSheetEventEdit* sheet) : CEventSheetPage(sheet)
{
    setObjectName("CPropView");
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("General Icon:"), 0, 0);
    layout->addWidget(m_icon = new CIconComboBox, 0, 1);
    SetDlgItemId(m_icon, 1089);
    layout->addWidget(m_iconName = new QLabel("[Icon Name]"), 0, 2);
    SetDlgItemId(m_iconName, 1108);
    layout->addWidget(m_grid = new QGridCtrl, 1, 0, 1, 3);
    SetDlgItemId(m_grid, 1109);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(2, 1);
    connect(m_icon, &QComboBox::currentIndexChanged, this, &CPropView::OnIconSelChange);
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEdit(row, col); });
}

void CPropView::BuildRows()
{
    const Rux::Event::CDrawOptions& d = m_sheet->eventTemplate.DrawOptions;
    m_rows = {RowSymbolType};
    if (d.Type == 1)
        m_rows.push_back(RowAlignment);
    else if (d.Type == 2)
    {
        m_rows.push_back(RowAlignment);
        // A CAD block row without CAD block files would offer nothing to choose.
        if (!m_sheet->BlockFiles().empty())
            m_rows.push_back(RowCadBlock);
        m_rows.push_back(RowOrientation);
        m_rows.push_back(RowScalingMode);
        if (d.ScalingMode == 2)
            m_rows.push_back(RowBlockHeight);
    }
    m_rows.insert(m_rows.end(), {RowShowDescription, RowShowComment, RowShowDate});
    for (const Rux::Event::TemplateProperty& p : m_sheet->eventTemplate.Properties.Items())
        if (p.IsCustom())
            m_rows.push_back(RowShowCustom);
}

void CPropView::FillGrid()
{
    BuildRows();
    const Rux::Event::Template& t = m_sheet->eventTemplate;
    const Rux::Event::CDrawOptions& d = t.DrawOptions;
    m_grid->InitGrid(static_cast<int>(m_rows.size()), 2, 0, 0, nullptr, false);
    std::vector<const Rux::Event::TemplateProperty*> customs;
    for (const Rux::Event::TemplateProperty& p : t.Properties.Items())
        if (p.IsCustom())
            customs.push_back(&p);
    QStringList blockNames;
    std::vector<std::uint32_t> blockIndex;
    for (size_t i = 0; i < m_sheet->BlockFiles().size(); ++i)
    {
        blockNames << FileName(m_sheet->BlockFiles()[i]);
        blockIndex.push_back(static_cast<std::uint32_t>(i));
    }
    int custom = 0;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
    {
        auto label = [&](int col, const QString& text) {
            sQGridCellDef def;
            def.row = r;
            def.col = col;
            def.flags = GCD_LABEL;
            def.text = text;
            m_grid->SetCellDef(def);
        };
        auto choice = [&](const QStringList& texts, const std::vector<std::uint32_t>& values, int32_t value) {
            sQGridCellDef def;
            def.row = r;
            def.col = 1;
            def.flags = GCD_COMBO;
            def.options = &texts;
            def.itemData = &values;
            const auto at = std::find(values.begin(), values.end(), static_cast<std::uint32_t>(value));
            def.text = at != values.end() ? texts[int(at - values.begin())] : texts.value(0);
            m_grid->SetCellDef(def);
        };
        auto check = [&](int col, const QString& text, bool on) {
            sQGridCellDef def;
            def.row = r;
            def.col = col;
            def.flags = GCD_CHECK;
            def.text = text;
            if (auto* cell = dynamic_cast<CGridCellCheck*>(m_grid->SetCellDef(def)))
                cell->SetCheck(on);
        };
        switch (m_rows[size_t(r)])
        {
        case RowSymbolType:
            label(0, "Symbol Type");
            choice(SymbolTypes().texts, SymbolTypes().values, d.Type);
            break;
        case RowCadBlock: {
            label(0, "Cad Block");
            const QString current = QString::fromStdString(d.Symbol.SymbolName.GetString());
            const int at = blockNames.indexOf(current);
            choice(blockNames, blockIndex, at >= 0 ? at : 0);
            break;
        }
        case RowOrientation:
            label(0, "Orientation");
            choice(Orientations().texts, Orientations().values, d.Orientation);
            break;
        case RowAlignment:
            label(0, "Alignment");
            choice(Alignments().texts, Alignments().values, d.AnchorPoint);
            break;
        case RowScalingMode:
            label(0, "Scaling Mode");
            choice(ScalingModes().texts, ScalingModes().values, d.ScalingMode);
            break;
        case RowBlockHeight: {
            label(0, "Block Height");
            sQGridCellDef def;
            def.row = r;
            def.col = 1;
            def.flags = GCD_EDIT;
            def.text = QString::asprintf("%.1f [mm]", d.FixedHeight);
            m_grid->SetCellDef(def);
            break;
        }
        case RowShowDescription:
        case RowShowComment:
        case RowShowDate: {
            static const char* texts[3][2] = {
                {"Show Description", "Show Abbreviation"}, {"Show Comment", "Show Code"}, {"Show Date", "Show Time"}};
            const auto [left, right] = ShowBits(m_rows[size_t(r)]);
            const int k = m_rows[size_t(r)] - RowShowDescription;
            check(0, texts[k][0], (d.ShowOptions & left) != 0);
            check(1, texts[k][1], (d.ShowOptions & right) != 0);
            break;
        }
        case RowShowCustom:
            label(0, "Show Custom Property");
            check(1, QString::fromStdString(customs[size_t(custom)]->Description.GetString()), d.IsCustomShown(custom));
            ++custom;
            break;
        }
    }
    const int width = m_grid->viewport()->width();
    m_grid->SetColumnWidth(0, width / 2);
    m_grid->SetColumnWidth(1, std::max(10, width - width / 2));
    m_grid->SetRedraw(true);
}

void CPropView::ApplyGrid()
{
    Rux::Event::CDrawOptions& d = m_sheet->eventTemplate.DrawOptions;
    d.SetAllCustomShown(false);
    int custom = 0;
    auto checked = [this](int r, int c) {
        auto* cell = dynamic_cast<CGridCellCheck*>(m_grid->GetCell(r, c));
        return cell && cell->GetCheck();
    };
    for (int r = 0; r < static_cast<int>(m_rows.size()) && r < m_grid->GetRowCount(); ++r)
    {
        const int value = m_grid->GetComboItemData(r, 1);
        switch (m_rows[size_t(r)])
        {
        case RowSymbolType:
            if (value >= 0)
                d.Type = value;
            break;
        case RowOrientation:
            if (value >= 0)
                d.Orientation = value;
            break;
        case RowAlignment:
            if (value >= 0)
                d.AnchorPoint = value;
            break;
        case RowScalingMode:
            if (value >= 0)
                d.ScalingMode = value;
            break;
        case RowCadBlock:
            if (value >= 0 && static_cast<size_t>(value) < m_sheet->BlockFiles().size())
                d.Symbol.LoadFromFile(m_sheet->BlockFiles()[size_t(value)].c_str(), "");
            break;
        case RowBlockHeight: {
            const std::string text = m_grid->GetItemText(r, 1).toStdString();
            d.FixedHeight = std::max(1.0, std::strtod(text.c_str(), nullptr));
            break;
        }
        case RowShowDescription:
        case RowShowComment:
        case RowShowDate: {
            const auto [left, right] = ShowBits(m_rows[size_t(r)]);
            d.ShowOptions = checked(r, 0) ? d.ShowOptions | left : d.ShowOptions & ~left;
            d.ShowOptions = checked(r, 1) ? d.ShowOptions | right : d.ShowOptions & ~right;
            break;
        }
        case RowShowCustom: d.SetCustomShown(custom++, checked(r, 1)); break;
        }
    }
}

void CPropView::UpdateIconName()
{
    const int index = m_icon->currentIndex();
    if (index >= 0)
        m_iconName->setText(FileName(m_icon->itemData(index).toString().toStdString()));
}

void CPropView::OnInitDialog()
{
    {
        ViewWaitCursor wait;
        std::vector<std::string>& files = m_sheet->IconFiles();
        // A file that holds no picture leaves the sheet's list, so the list and
        // the combo keep the same positions.
        for (auto it = files.begin(); it != files.end();)
            if (m_icon->AddIcon(QString::fromStdString(*it)) < 0)
                it = files.erase(it);
            else
                ++it;
        m_icon->blockSignals(true);
        m_icon->SelectIconByName(QString::fromStdString(m_sheet->eventTemplate.Icon.SymbolName.GetString()), true);
        m_icon->blockSignals(false);
    }
    UpdateIconName();
    FillGrid();
    m_snapshot = m_sheet->eventTemplate.Properties;
    m_initialised = true;
}

void CPropView::OnSetActive()
{
    if (!m_initialised)
    {
        OnInitDialog();
        return;
    }
    if (m_sheet->eventTemplate.Properties.Differs(m_snapshot))
    {
        ApplyGrid();
        FillGrid();
        m_snapshot = m_sheet->eventTemplate.Properties;
    }
}

void CPropView::OnIconSelChange()
{
    UpdateIconName();
}

void CPropView::OnEndEdit(int row, int col)
{
    if (row < 0 || row >= m_grid->GetRowCount() || col < 0 || col >= m_grid->GetColumnCount())
        return;
    ApplyGrid();
    FillGrid();
    if (row < m_grid->GetRowCount())
    {
        m_grid->SetFocusCell(row, col);
        m_grid->SetSelectedRange(row, col, row, col);
        m_grid->setFocus();
    }
}

bool CPropView::OnApply()
{
    Rux::Event::CSymbol& icon = m_sheet->eventTemplate.Icon;
    const int index = m_icon->currentIndex();
    if (index < 0)
    {
        icon.SymbolType = Rux::Event::CSymbol::NoFileKind;
        icon.SymbolName.Empty();
        icon.SymbolBinaryData.RemoveAll();
    }
    else
        icon.LoadFromFile(m_icon->itemData(index).toString().toStdString().c_str(), "ico");
    ApplyGrid();
    return true;
}
