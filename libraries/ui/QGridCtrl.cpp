/*
 * Builds a settings grid from cell records and reads typed text back as checked numbers. InitGrid
 * empties and sizes the grid; SetCellDef then turns a record's flags into a cell class with its
 * buttons, options and time, and leaves colours and the read-only state to ApplyCellStyle. Each
 * cell keeps its flags, so a palette change can rebuild it from its own content. The grid owns the
 * button data that cells point to and frees it after the cells. The free functions work on columns
 * of several grids, page geometry and line types.
 */
#include "libraries/ui/QGridCtrl.h"

#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/SysColor.h"
#include "libraries/util/Hex.h"

#include <QComboBox>
#include <QEvent>
#include <QMessageBox>
#include <QStyle>

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{

int QgcScrollBarExtent(const CGridCtrl& g)
{
    return g.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Spaces go wherever they stand, so "1 500" reads as 1500; tabs and other white space stay.
QString QgcWithoutBlanks(const QString& t)
{
    QString s = t;
    s.remove(QChar(' '));
    return s;
}

int QgcFontPixelHeight(const QFont& f)
{
    // A font set by point size reports a pixel size of -1; QFontInfo then gives the size of the
    // font really used.
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

} // namespace

QGridCtrl::QGridCtrl(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent)
{
    setPalette(FusionPalette());
}

QGridCtrl::~QGridCtrl()
{
    // The cells go first, because button cells hold plain pointers into m_btnData.
    DeleteAllItems();
    m_btnData.clear();
}

std::uint32_t QGridCtrl::GetSysColor(int index) const
{
    return SysColor(index, palette());
}

GridColour QGridCtrl::DefaultTextClr(const CGridCellBase&) const
{
    return GetSysColor(COLOR_WINDOWTEXT);
}

GridColour QGridCtrl::DefaultBackClr(const CGridCellBase& cell) const
{
    return GetSysColor(cell.IsFixed() ? COLOR_BTNFACE : COLOR_WINDOW);
}

void QGridCtrl::ResetButtonData()
{
    DeleteAllItems();
    m_btnData.clear();
}

// Drops all cells and button data, sets the grid's fixed behaviour and then its size. Cells must
// be defined after this call. False means that memory ran out, which the user is told, or that
// SetRowCount refused the count.
bool QGridCtrl::InitGrid(int rows, int cols, int fixedRows, int fixedCols, const std::vector<QIcon>* images,
                         bool listMode)
{
    ResetButtonData();
    SetEditable(true);
    SetListMode(false);
    SetHeaderSort(false);
    EnableDragAndDrop(false);
    EnableTitleTips(false);
    SetGridLines(GVL_BOTH);
    // The same measure as the width of the narrow "..." button in SetCellDef, so that button comes
    // out about square: with a scroll bar of 16 pixels both are 17.
    SetDefCellHeight(QgcScrollBarExtent(*this) + 1);
    SetRowResize(false);
    SetGridBkColor(GetSysColor(COLOR_BTNFACE));
    if (listMode)
    {
        SetListMode(true);
        SetSingleRowSelection(true);
    }
    if (images)
        SetImageList(images);
    try
    {
        DeleteAllItems();
        SetFixedColumnCount(fixedCols);
        SetColumnCount(cols);
        SetFixedRowCount(fixedRows);
        return SetRowCount(rows);
    }
    catch (const std::bad_alloc&)
    {
        QMessageBox::critical(this, QString(), QStringLiteral("Out of memory."));
        return false;
    }
}

// The background tests run in order and a later one overrides an earlier one, so their order is
// part of the colour scheme. GCD_CHECK alone gives COLOR_INFOBK, but with GCD_GREY the later test
// turns it into COLOR_BTNFACE. GCD_INFO with GCD_BROWSE ends at COLOR_BTNHIGHLIGHT, even when
// grey. Flags that match no test leave the background as it was.
void QGridCtrl::ApplyCellStyle(CGridCellBase* cell, std::uint32_t flags, const QString& text, int check,
                               const SYSTEMTIME* time)
{
    if (!cell)
        return;
    cell->SetText(text);
    if ((flags & GCD_IMAGE_FROM_TEXT) && !text.isEmpty())
        cell->SetImage(GcdImageFromText(text));
    if (flags & GCD_CHECK)
        if (auto* c = dynamic_cast<CGridCellCheck*>(cell))
            c->SetCheck(check != 0);
    if ((flags & (GCD_TIME | GCD_DATE)) && time)
        if (auto* d = dynamic_cast<CGridCellDateTime*>(cell))
            d->SetTime(GcdTimeFromSystemTime(time));
    cell->SetTextClr(GetSysColor((flags & GCD_GREY) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    if (flags & 0x039A)
        cell->SetBackClr(GetSysColor(COLOR_BTNHIGHLIGHT));
    if (flags & GCD_CAPTION)
        cell->SetBackClr(GetSysColor(COLOR_INACTIVECAPTION));
    if (flags & GCD_CHECK)
        cell->SetBackClr(GetSysColor(COLOR_INFOBK));
    if (flags & GCD_INFO)
        cell->SetBackClr(GetSysColor(COLOR_INFOBK));
    if (flags & (GCD_LABEL | GCD_GREY))
        cell->SetBackClr(GetSysColor(COLOR_BTNFACE));
    if ((flags & GCD_INFO) && (flags & GCD_COMBO))
        cell->SetBackClr(GetSysColor(COLOR_BTNFACE));
    if ((flags & GCD_INFO) && (flags & GCD_BROWSE))
        cell->SetBackClr(GetSysColor(COLOR_BTNHIGHLIGHT));
    if ((flags & GCD_INFO) && (flags & GCD_BUTTON_TEXT))
        cell->SetBackClr(GetSysColor(COLOR_BTNHIGHLIGHT));
    if ((flags & GCD_INFO) && (flags & GCD_MASKED))
        cell->SetBackClr(GetSysColor(COLOR_BTNFACE));
    // The first branch sets the state to read-only alone; the second removes just that bit and
    // keeps the others.
    if (flags & 0x1C04)
        cell->SetState(GVIS_READONLY);
    else
        cell->SetState(cell->GetState() & ~GVIS_READONLY);
    // Only browse and text buttons are drawn inactive when grey; spin arrows keep their look.
    if (flags & (GCD_BROWSE | GCD_BUTTON_TEXT))
        if (auto* b = dynamic_cast<CGridBtnCellBase*>(cell))
            b->SetBtnState(0, DFCS_BUTTONPUSH | ((flags & GCD_GREY) ? DFCS_INACTIVE : 0));
}

// Makes the cell at the record's position match the record and returns it, or null when the
// position is outside the grid. The cell is fetched only after GcdReplaceClasses, which may put
// another object there, so callers should not go on using a cell pointer they got before this
// call.
CGridCellBase* QGridCtrl::SetCellDef(sQGridCellDef def)
{
    if (!IsValid(def.row, def.col))
        return nullptr;
    GcdReplaceClasses(*this, def.row, def.col, def.flags, true);
    CGridCellBase* cell = GetCell(def.row, def.col);
    if (!cell)
        return nullptr;
    const std::uint32_t f = def.flags;
    cell->SetFormat(def.format | kGcdFormat);
    // Kept in the cell because OnSysColorChange rebuilds the record from it.
    cell->SetDefFlags(f);
    // Fixed cells end here: they get text, image and a header colour, but no buttons, options or
    // style.
    if (IsCellFixed(def.row, def.col))
    {
        // Only headers below the fixed rows can take the info colour. With one fixed row, row 0
        // keeps COLOR_INACTIVEBORDER even when the flag is set.
        bool headerInfo = (f & GCD_HEADER_INFO) && def.row >= GetFixedRowCount();
        cell->SetBackClr(GetSysColor(headerInfo ? COLOR_INFOBK : COLOR_INACTIVEBORDER));
        cell->SetState(GVIS_FIXED);
        cell->SetText(def.text);
        if (def.image != -1)
            SetItemImage(def.row, def.col, def.image);
        return cell;
    }
    if ((f & (GCD_LABEL | GCD_CHECK)) && def.margin)
        cell->SetMargin(def.margin);
    if (auto* chk = dynamic_cast<CGridCellCheck*>(cell); chk && (f & GCD_CHECK))
        chk->SetToggleEnabled(!(f & GCD_GREY));
    if (auto* combo = dynamic_cast<CGridCellCombo*>(cell); combo && (f & GCD_COMBO))
    {
        // Sorting is carried as bit 0x100 of the style, giving 259 with it and 3 without.
        // OnSysColorChange reads it back from there.
        combo->SetStyle(3 + 256u * (def.sort ? 1u : 0u));
        combo->SetShowArrow(true);
        if (def.options && !def.options->isEmpty())
        {
            // Options without data of their own get a generated list of the same length, since
            // GetComboItemData answers -1 when the two counts differ.
            combo->SetOptions(*def.options, def.itemData ? *def.itemData : GcdIndexData(def.options->size()));
        }
    }
    if (auto* btn = dynamic_cast<CGridBtnCellBase*>(cell))
    {
        btn->SetCoords(def.row, def.col);
        // The cell gets a plain pointer while m_btnData owns the object. Each object is allocated
        // on its own, so the pointer stays good when the vector grows, and it lives until the grid
        // is reset or destroyed.
        auto newData = [&] {
            auto d = std::make_unique<CBtnDataBase>();
            d->SetGrid(this);
            btn->SetBtnDataBase(d.get());
            m_btnData.push_back(std::move(d));
        };
        if (f & GCD_BROWSE)
        {
            newData();
            // A cell that also shows text leaves room for it, with a "..." button at the right
            // edge; otherwise the button fills the whole cell.
            bool narrow = (f & (GCD_EDIT | GCD_INFO)) != 0;
            if (narrow)
                btn->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, kBtnAlignRight, QgcScrollBarExtent(*this) + 1, false,
                              "...");
            else
                btn->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, kBtnAlignFill, 0, false, "Browse...");
        }
        if (f & GCD_SPIN)
        {
            newData();
            // Button 0 is the up arrow and button 1 the down arrow.
            btn->SetupBtn(0, DFC_SCROLL, DFCS_SCROLLUP, kBtnAlignRight, 16, false, QString());
            btn->SetupBtn(1, DFC_SCROLL, DFCS_SCROLLDOWN, kBtnAlignRight, 16, false, QString());
        }
        if (f & GCD_BUTTON_TEXT)
        {
            newData();
            btn->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, kBtnAlignFill, 0, false, def.text);
        }
    }
    // Init has to come before ApplyCellStyle, which sets the cell's time and colours. With both
    // flags set, the date format is the last one chosen.
    auto* dt = dynamic_cast<CGridCellDateTime*>(cell);
    if (dt)
    {
        if (f & GCD_TIME)
            dt->Init(CGridCellDateTime::DTS_TIMEFORMAT);
        if (f & GCD_DATE)
            dt->Init(CGridCellDateTime::DTS_SHORTDATEFORMAT);
    }
    // The check state passed is always 0; a caller that wants a ticked cell sets it on the
    // returned cell.
    ApplyCellStyle(cell, f, def.text, 0, def.time);
    if (dt && (f & (GCD_TIME | GCD_DATE)))
    {
        // The style reset the format; the record's extra bits come back.
        dt->SetFormat(def.format | kGcdFormatEllipsis);
        // Without a text of its own the cell shows its time.
        if (def.text.isEmpty())
            dt->SetTime(dt->GetTime());
    }
    if (def.image != -1)
        SetItemImage(def.row, def.col, def.image);
    RedrawCell(def.row, def.col);
    return cell;
}

void QGridCtrl::ClearFocus(bool clearSelection)
{
    // Row and column -1 stand for no cell.
    SetFocusCell(-1, -1);
    if (clearSelection)
        ClearSelection();
}

// On entry value must hold the setting in force, because it is written back into the cell when the
// text is no whole number. In that case value is unchanged, the focus is cleared and the result is
// false. Without a cell nothing changes at all.
bool QGridCtrl::GetCellInt(int row, int col, std::int32_t& value, bool allowNegative)
{
    auto* cell = GetCell(row, col);
    if (!cell)
        return false;
    QByteArray t = QgcWithoutBlanks(cell->GetText()).toLatin1();
    if (!t.isEmpty() && Rux::IsIntegerText(t.constData()))
    {
        errno = 0;
        // strtoll itself stops at the 64-bit limits, so even twenty nines in a row still end as
        // INT32_MAX below.
        long long v = std::strtoll(t.constData(), nullptr, 10);
        // Saturated at 32 bits: a long digit string must not wrap into a
        // plausible but wrong setting.
        value = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
        // Here value already holds the negative number, and the cell goes on showing it, so the
        // caller has to go by the result.
        if (!allowNegative && value < 0)
        {
            cell->SetText(QString::number(value));
            RedrawCell(row, col);
            return false;
        }
        return true;
    }
    cell->SetText(QString::asprintf("%d", value));
    ClearFocus(true);
    RedrawCell(row, col);
    return false;
}

// Follows GetCellInt: text that is no decimal number is replaced by the value passed in, with two
// decimals, so 1.5 comes back as 1.50. The caller's variable then stays as it was.
bool QGridCtrl::GetCellFloat(int row, int col, float& value)
{
    auto* cell = GetCell(row, col);
    if (!cell)
        return false;
    QByteArray t = QgcWithoutBlanks(cell->GetText()).toLatin1();
    if (!t.isEmpty() && Rux::IsDecimalText(t.constData()))
    {
        value = static_cast<float>(std::strtod(t.constData(), nullptr));
        return true;
    }
    cell->SetText(QString::asprintf("%0.2f", static_cast<double>(value)));
    ClearFocus(true);
    RedrawCell(row, col);
    return false;
}

bool QGridCtrl::GetCellDouble(int row, int col, double& value)
{
    auto* cell = GetCell(row, col);
    if (!cell)
        return false;
    QString s = QgcWithoutBlanks(cell->GetText());
    // A decimal comma is accepted as a point, so "12,5" gives 12.5.
    s.replace(QChar(','), QChar('.'));
    QByteArray t = s.toLatin1();
    if (!t.isEmpty() && Rux::IsDecimalText(t.constData()))
    {
        value = std::strtod(t.constData(), nullptr);
        return true;
    }
    cell->SetText(QString::asprintf("%0.2lf", value));
    ClearFocus(true);
    RedrawCell(row, col);
    return false;
}

// Bit 1 of rows selects the fixed rows and bit 2 the others; 0 means both. With 5 rows of which 1
// is fixed, 1 measures row 0, 2 measures rows 1 to 4 and 3 measures all. The result is -1 for a
// column outside the grid, or for a hidden one when onlyVisible is set.
int QGridCtrl::GetColumnTextWidth(int col, unsigned rows, bool onlyVisible)
{
    if (col < 0 || col >= GetColumnCount())
        return -1;
    if (onlyVisible && GetColumnWidth(col) <= 0)
        return -1;
    if (rows == 0)
        rows = 3;
    int from = (rows & 1) ? 0 : GetFixedRowCount();
    int to = (rows & 2) ? GetRowCount() - 1 : GetFixedRowCount() - 1;
    int w = 0;
    for (int r = from; r <= to; ++r)
        if (auto* c = GetCell(r, col))
            w = std::max(w, c->GetCellExtent(*this).width());
    return w;
}

// Finds the data through the cell's text, ignoring case, so of two options with the same text the
// first one counts. -1 means no combo cell, lists of different length or a text that is no option;
// data of 0xFFFFFFFF looks the same to the caller.
std::int32_t QGridCtrl::GetComboItemData(int row, int col) const
{
    auto* combo = dynamic_cast<CGridCellCombo*>(GetCell(row, col));
    if (!combo)
        return -1;
    const auto& opts = combo->GetOptions();
    const auto& data = combo->GetItemData();
    if (static_cast<std::size_t>(opts.size()) != data.size())
        return -1;
    for (int i = 0; i < opts.size(); ++i)
        if (opts[i].compare(combo->GetText(), Qt::CaseInsensitive) == 0)
            return static_cast<std::int32_t>(data[static_cast<std::size_t>(i)]);
    return -1;
}

// Differs only for a cell that is no combo, which gives 1; a combo without a match still gives -1.
std::int32_t QGridCtrl::GetComboItemData1(int row, int col) const
{
    if (!dynamic_cast<CGridCellCombo*>(GetCell(row, col)))
        return 1;
    return GetComboItemData(row, col);
}

// Shows the first option that carries the data and returns its index. Without a match the text is
// emptied, so an old choice does not stay on display, and the result is -1.
int QGridCtrl::SelectComboItemData(int row, int col, std::uint32_t data)
{
    auto* combo = dynamic_cast<CGridCellCombo*>(GetCell(row, col));
    if (!combo)
        return -1;
    const auto& d = combo->GetItemData();
    for (std::size_t i = 0; i < d.size() && i < static_cast<std::size_t>(combo->GetOptions().size()); ++i)
        if (d[i] == data)
        {
            combo->SetText(combo->GetOptions()[static_cast<int>(i)]);
            RedrawCell(row, col);
            return static_cast<int>(i);
        }
    combo->SetText(QString());
    RedrawCell(row, col);
    return -1;
}

void QGridCtrl::SetFontHeight(int h)
{
    // The row is a fifth higher than the font, with the fraction cut off: a height of 16 gives
    // rows of 19 pixels.
    int rowH = static_cast<int>(static_cast<float>(h) * 1.2f);
    for (int r = 0; r < GetRowCount(); ++r)
    {
        SetRowHeight(r, rowH);
        for (int c = 0; c < GetColumnCount(); ++c)
        {
            auto* cell = GetCell(r, c);
            // Starting from the cell's own font keeps its family and weight; only the size
            // changes.
            QFont f = cell->GetFont() ? *cell->GetFont() : font();
            f.setPixelSize(std::max(1, h));
            cell->SetFont(f);
        }
    }
}

int QGridCtrl::FitRowsToClient()
{
    SetRedraw(false);
    if (GetRowCount() == 0 || GetColumnCount() == 0)
        return 0;
    double rowH = double(viewport()->height()) / GetRowCount();
    double colW = double(viewport()->width()) / GetColumnCount();
    // A row is at most a quarter as high as a column is wide. A viewport of 400 x 300 with 4
    // columns and 5 rows gives 100 and 60, so the row shrinks to 25 and the font to 18 pixels.
    if (4 * rowH > colW)
        rowH = colW * 0.25;
    if (rowH <= 1.0)
        return 0;
    for (int r = 0; r < GetRowCount(); ++r)
    {
        SetRowHeight(r, static_cast<int>(rowH));
        auto* cell = GetCell(r, 0);
        QFont f = cell && cell->GetFont() ? *cell->GetFont() : font();
        int fh = static_cast<int>(rowH * 0.75);
        // The first row whose column 0 has another font size resets the fonts of the whole grid
        // and returns 1 before the rows below it get their height. A result of 1 thus tells the
        // caller that the fonts changed.
        if (QgcFontPixelHeight(f) != fh)
        {
            f.setPixelSize(std::max(1, fh));
            for (int rr = 0; rr < GetRowCount(); ++rr)
                for (int c = 0; c < GetColumnCount(); ++c)
                    GetCell(rr, c)->SetFont(f);
            return 1;
        }
    }
    SetRedraw(true);
    return 0;
}

void QGridCtrl::changeEvent(QEvent* e)
{
    CGridCtrl::changeEvent(e);
    // The flag keeps a palette change that arrives during a rebuild from starting a second one.
    if (e->type() == QEvent::PaletteChange && !m_bRebuilding)
        OnSysColorChange();
}

// Cells hold their colours as computed values, so a new palette reaches them only when each cell
// is defined again. The record is gathered from the cell itself, and whatever a record cannot
// carry, such as the check state and the mask, is saved beforehand and put back on the new cell.
void QGridCtrl::OnSysColorChange()
{
    m_bRebuilding = true;
    bool wasOn = IsRedrawOn();
    SetRedraw(false);
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
        {
            CGridCellBase* cell = GetCell(r, c);
            sQGridCellDef def;
            def.row = r;
            def.col = c;
            def.flags = cell->GetDefFlags();
            def.text = cell->GetText();
            def.margin = cell->GetMargin();
            def.format = cell->GetFormat();
            def.image = cell->GetImage();
            int check = 0;
            if ((def.flags & GCD_CHECK))
                if (auto* chk = dynamic_cast<CGridCellCheck*>(cell))
                    check = chk->GetCheck();
            // Declared outside the test because def keeps only its address, which must last until
            // SetCellDef has run.
            SYSTEMTIME st{};
            if (def.flags & (GCD_TIME | GCD_DATE))
                if (auto* dt = dynamic_cast<CGridCellDateTime*>(cell))
                {
                    st = GcdSystemTimeFrom(dt->GetTime());
                    def.time = &st;
                }
            // Copies, not references: SetCellDef may replace the cell that owns the lists while it
            // still reads them through def.
            QStringList options;
            std::vector<std::uint32_t> data;
            if (def.flags & GCD_COMBO)
                if (auto* combo = dynamic_cast<CGridCellCombo*>(cell))
                {
                    options = combo->GetOptions();
                    data = combo->GetItemData();
                    def.options = &options;
                    def.itemData = &data;
                    def.sort = (combo->GetStyle() & 0x100) ? 1 : 0;
                }
            // A masked cell keeps its layout; only the colours are new.
            int kind = 0;
            QString mask;
            bool high = false;
            if (auto* m = dynamic_cast<CGridCellMaskedEdit*>(cell))
            {
                kind = m->GetMaskKind();
                mask = m->GetMaskText();
                high = m->IsHighPrecision();
            }
            CGridCellBase* fresh = SetCellDef(def);
            // SetCellDef clears the check, so without this a ticked cell would lose its tick on a
            // palette change.
            if (auto* chk = dynamic_cast<CGridCellCheck*>(fresh); chk && (def.flags & GCD_CHECK))
                chk->SetCheck(check != 0);
            // A kind of 0 means that the old cell had no mask layout to restore.
            if (auto* m = dynamic_cast<CGridCellMaskedEdit*>(fresh); m && kind)
            {
                m->RestoreLayout(kind, mask, high);
            }
        }
    (void)wasOn;
    SetRedraw(true);
    m_bRebuilding = false;
}

// ---- functions on several grids --------------------------------------------------

int EqualizeColumnWidth(const std::vector<QGridCtrl*>& grids, int col)
{
    // Null grids are skipped, and a hidden column does not count towards the widest text.
    int widest = 0;
    for (auto* g : grids)
        if (g && g->GetColumnWidth(col) > 0)
            for (int r = 0; r < g->GetRowCount(); ++r)
                widest = std::max(widest, g->GetCell(r, col)->GetCellExtent(*g).width());
    if (widest > 0)
        for (auto* g : grids)
            if (g)
            {
                g->SetColumnWidth(col, widest);
                g->viewport()->update();
            }
    // Counts the entries of the list, null ones included, not the grids that were changed.
    return static_cast<int>(grids.size());
}

// Shares the width left over by the columns before first equally among the rest. The division
// drops the remainder: 500 pixels over 3 columns gives 166 each and leaves 2 unused. When nothing
// is left over, the widths stay as they are.
void StretchColumns(const std::vector<QGridCtrl*>& grids, int first)
{
    for (auto* g : grids)
    {
        if (!g)
            continue;
        int used = 0;
        for (int c = 0; c < first && c < g->GetColumnCount(); ++c)
            used += g->GetColumnWidth(c);
        int free = g->viewport()->width() - used;
        int n = g->GetColumnCount() - first;
        if (free > 0 && n > 0)
        {
            for (int c = first; c < g->GetColumnCount(); ++c)
                g->SetColumnWidth(c, free / n);
            g->viewport()->update();
        }
    }
}

void FitWindowToParent(QWidget* w)
{
    if (!w || !w->parentWidget())
        return;
    // A page of a tab widget already lives in the tab's display area, so the
    // parent's client rectangle is the area in both cases; a property
    // control gives its content area (the room the page needs, scrolled).
    if (auto* host = qobject_cast<CPropertyCtrl*>(w->parentWidget()))
        w->setGeometry(host->ContentArea());
    else
        w->setGeometry(w->parentWidget()->rect());
    w->update();
}

QString GetLineTypeName(int type)
{
    switch (type)
    {
    case 0: return QStringLiteral("Point");
    case 1: return QStringLiteral("Single Line");
    case 2: return QStringLiteral("Route");
    default: return QStringLiteral("Unknown");
    }
}

void FillLineTypeCombo(QComboBox* combo, int selected)
{
    if (!combo)
        return;
    combo->clear();
    for (int t = 0; t < 3; ++t)
        combo->addItem(GetLineTypeName(t), t);
    combo->setCurrentIndex(selected >= 0 && selected < 3 ? selected : -1);
}
