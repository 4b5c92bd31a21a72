/*
 * Prepares a grid and turns definition records into cells, with the flag word steering the steps.
 * InitGridCtrl sizes the grid and ties the shared button description to it. SetGridCellDef then
 * settles the cell class and format, fills in margin, combo, button or date parts, and leaves
 * text, colours and read-only state to ApplyGridCellStyle. Fixed cells branch off after the format
 * and skip the rest. Order matters, since later flag bits override what earlier ones set.
 */
#include "libraries/ui/GridCellDef.h"

#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/GridCellMaskedEdit.h"
#include "libraries/ui/SysColor.h"

#include <QMessageBox>
#include <QStyle>

#include <cstdlib>
#include <new>

namespace
{

struct GcdClassBit
{
    std::uint32_t bit;
    GridCellFactory factory;
};

// The order in which class-selecting bits replace the cell: the last set
// bit decides.
const GcdClassBit kGcdFreeOrder[] = {
    {GCD_EDIT, &CGridCell::Create},
    {GCD_LABEL, &CGridCell::Create},
    {GCD_CHECK, &CGridCellCheck::Create},
    {GCD_COMBO, &CGridCellCombo::Create},
    {GCD_MASKED, &CGridCellMaskedEdit::Create},
    {GCD_TIME, &CGridCellDateTime::Create},
    {GCD_DATE, &CGridCellDateTime::Create},
    {GCD_BROWSE, &CGridBtnCell::Create},
    {GCD_SPIN, &CGridBtnCell::Create},
    {GCD_BUTTON_TEXT_FREE, &CGridBtnCell::Create},
};
// Same order as the free table, but 0x4000 means a hyperlink here and the text button moves to
// 0x8000. The URL row is last, so it wins when both bits are set.
const GcdClassBit kGcdControlOrder[] = {
    {GCD_EDIT, &CGridCell::Create},
    {GCD_LABEL, &CGridCell::Create},
    {GCD_CHECK, &CGridCellCheck::Create},
    {GCD_COMBO, &CGridCellCombo::Create},
    {GCD_MASKED, &CGridCellMaskedEdit::Create},
    {GCD_TIME, &CGridCellDateTime::Create},
    {GCD_DATE, &CGridCellDateTime::Create},
    {GCD_BROWSE, &CGridBtnCell::Create},
    {GCD_SPIN, &CGridBtnCell::Create},
    {GCD_BUTTON_TEXT, &CGridBtnCell::Create},
    {GCD_URL, &CGridURLCell::Create},
};

int GcdScrollBarExtent(const CGridCtrl& grid)
{
    return grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// An edit or info cell needs room for its text, so its button is a strip at the right; otherwise
// the button fills the cell. The strip's width equals the compact row height set in InitGridCtrl,
// which makes it square there.
void GcdSetupBrowse(CGridBtnCellBase* b, std::uint32_t flags, const CGridCtrl& grid)
{
    bool narrow = (flags & (GCD_EDIT | GCD_INFO)) != 0;
    if (narrow)
        b->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, kBtnAlignRight, GcdScrollBarExtent(grid) + 1, false, "...");
    else
        b->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, kBtnAlignFill, 0, false, "Browse...");
}

void GcdSetupSpin(CGridBtnCellBase* b)
{
    b->SetupBtn(0, DFC_SCROLL, DFCS_SCROLLUP, kBtnAlignRight, 16, false, QString());
    b->SetupBtn(1, DFC_SCROLL, DFCS_SCROLLDOWN, kBtnAlignRight, 16, false, QString());
}

void GcdFixedCell(CGridCtrl& grid, CGridCellBase* cell, int row, std::uint32_t flags, const QString& text, int image,
                  int col, const QPalette& pal)
{
    // Only fixed-column cells below the header rows can take the info colour: with two fixed rows,
    // row 1 keeps the border colour and row 2 may change.
    bool headerInfo = (flags & GCD_HEADER_INFO) && row >= grid.GetFixedRowCount();
    cell->SetBackClr(SysColor(headerInfo ? COLOR_INFOBK : COLOR_INACTIVEBORDER, pal));
    cell->SetState(GVIS_FIXED);
    cell->SetText(text);
    if (image != -1)
        grid.SetItemImage(row, col, image);
}

} // namespace

std::vector<std::uint32_t> GcdIndexData(qsizetype count)
{
    std::vector<std::uint32_t> data;
    for (qsizetype i = 0; i < count; ++i)
        data.push_back(static_cast<std::uint32_t>(i));
    return data;
}

// Runs through the whole table without stopping, so GCD_EDIT | GCD_BROWSE (0x0022) first picks
// CGridCell and ends with CGridBtnCell. The result is null when no class bit is set, as with
// GCD_INFO alone.
GridCellFactory GcdClassFor(std::uint32_t flags, bool controlForm)
{
    GridCellFactory f = nullptr;
    if (controlForm)
    {
        for (const auto& c : kGcdControlOrder)
            if (flags & c.bit)
                f = c.factory;
    }
    else
    {
        for (const auto& c : kGcdFreeOrder)
            if (flags & c.bit)
                f = c.factory;
    }
    return f;
}

void GcdReplaceClasses(CGridCtrl& grid, int row, int col, std::uint32_t flags, bool controlForm)
{
    if (controlForm)
    {
        for (const auto& c : kGcdControlOrder)
            if (flags & c.bit)
                grid.SetCellType(row, col, c.factory);
    }
    else
    {
        for (const auto& c : kGcdFreeOrder)
            if (flags & c.bit)
                grid.SetCellType(row, col, c.factory);
    }
}

int GcdImageFromText(const QString& text)
{
    // Parsing ends at the first character that cannot belong to the number, so "12 mm" gives 12.
    // The sign is dropped before the modulo because % would keep it: "-18" becomes 18 and then 2,
    // rather than -2.
    long long v = std::strtoll(text.toLatin1().constData(), nullptr, 10);
    if (v < 0)
        v = -v;
    return static_cast<int>(v % 16);
}

// A null pointer and an impossible date or time, such as 30 February, both come back as an invalid
// QDateTime; wDayOfWeek is not consulted.
QDateTime GcdTimeFromSystemTime(const SYSTEMTIME* st)
{
    if (!st)
        return {};
    QDate d(st->wYear, st->wMonth, st->wDay);
    QTime t(st->wHour, st->wMinute, st->wSecond, st->wMilliseconds);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

SYSTEMTIME GcdSystemTimeFrom(const QDateTime& t)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.date().year());
    st.wMonth = static_cast<WORD>(t.date().month());
    // Qt counts Monday as 1 to Sunday as 7, while SYSTEMTIME counts Sunday as 0; the modulo turns
    // 7 into 0 and leaves the other days alone.
    st.wDayOfWeek = static_cast<WORD>(t.date().dayOfWeek() % 7);
    st.wDay = static_cast<WORD>(t.date().day());
    st.wHour = static_cast<WORD>(t.time().hour());
    st.wMinute = static_cast<WORD>(t.time().minute());
    st.wSecond = static_cast<WORD>(t.time().second());
    st.wMilliseconds = static_cast<WORD>(t.time().msec());
    return st;
}

// ---- free form -----------------------------------------------------------------

void InitGridCtrl(CGridCtrl* grid, int columns, int rows, CBtnDataBase* btnData, const std::vector<QIcon>* images,
                  int fixedRows, int fixedCols, bool compactRows)
{
    if (!grid)
        return;
    grid->SetRedraw(false);
    grid->SetGridBkColor(SysColor(COLOR_BTNFACE));
    grid->SetEditable(true);
    grid->SetListMode(false);
    grid->SetHeaderSort(false);
    grid->SetGridLines(CGridCtrl::GVL_BOTH);
    grid->EnableDragAndDrop(false);
    grid->EnableTitleTips(false);
    if (images)
        grid->SetImageList(images);
    if (compactRows)
        grid->SetDefCellHeight(GcdScrollBarExtent(*grid) + 1);
    try
    {
        grid->DeleteAllItems();
        grid->SetFixedColumnCount(fixedCols);
        grid->SetColumnCount(columns);
        grid->SetFixedRowCount(fixedRows);
        grid->SetRowCount(rows);
    }
    catch (const std::bad_alloc&)
    {
        QMessageBox::critical(grid, QString(), QStringLiteral("Out of memory."));
        // Leaving here keeps the button description from being bound to a grid whose sizing
        // failed.
        return;
    }
    if (btnData)
        btnData->SetGrid(grid);
}

// Empty text and a null time mean "leave as is", not "clear". Class-specific steps test the real
// class, since a later flag may have replaced it: with GCD_CHECK | GCD_COMBO the cell is a combo,
// so the check steps are skipped while the check colour still applies.
void ApplyGridCellStyle(CGridCellBase* cell, std::uint32_t flags, const QString& text, int check,
                        const SYSTEMTIME* time)
{
    if (!cell)
        return;
    if (!text.isEmpty())
        cell->SetText(text);
    if ((flags & GCD_IMAGE_FROM_TEXT) && !text.isEmpty())
        cell->SetImage(GcdImageFromText(text));
    if (flags & GCD_CHECK)
        if (auto* c = dynamic_cast<CGridCellCheck*>(cell))
            c->SetCheck(check != 0);
    if ((flags & (GCD_TIME | GCD_DATE)) && time)
        if (auto* d = dynamic_cast<CGridCellDateTime*>(cell))
            d->SetTime(GcdTimeFromSystemTime(time));
    cell->SetTextClr(SysColor((flags & GCD_GREY) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // The background steps run from weakest to strongest and the last match stays: GCD_EDIT |
    // GCD_GREY goes from highlight to button face, and GCD_INFO beats them all. The mask 0x039A
    // covers edit, combo, image-from-text, time, date and masked.
    if (flags & 0x039A)
        cell->SetBackClr(SysColor(COLOR_BTNHIGHLIGHT));
    if (flags & GCD_CAPTION)
        cell->SetBackClr(SysColor(COLOR_INACTIVECAPTION));
    if (flags & GCD_CHECK)
        cell->SetBackClr(SysColor(COLOR_INFOBK));
    if (flags & (GCD_LABEL | GCD_GREY))
        cell->SetBackClr(SysColor(COLOR_BTNFACE));
    if (flags & GCD_INFO)
        cell->SetBackClr(SysColor(COLOR_INFOBK));
    // 0x1C05 joins label, check, info, grey and caption. Setting read-only replaces the whole
    // state, whereas the other branch clears just that bit and keeps the rest.
    if (flags & 0x1C05)
        cell->SetState(GVIS_READONLY);
    else
        cell->SetState(cell->GetState() & ~GVIS_READONLY);
    if (flags & GCD_CHECK)
        if (auto* c = dynamic_cast<CGridCellCheck*>(cell))
            c->SetToggleEnabled(!(flags & GCD_GREY));
    if (flags & (GCD_BROWSE | GCD_BUTTON_TEXT_FREE))
        if (auto* b = dynamic_cast<CGridBtnCellBase*>(cell))
            b->SetBtnState(0, DFCS_BUTTONPUSH | ((flags & GCD_GREY) ? DFCS_INACTIVE : 0));
}

void SetGridCellDef(sGridCellDef def)
{
    CGridCtrl* grid = def.grid;
    if (!grid || !grid->IsValid(def.row, def.col))
        return;
    GcdReplaceClasses(*grid, def.row, def.col, def.flags, false);
    CGridCellBase* cell = grid->GetCell(def.row, def.col);
    cell->SetFormat(def.format | kGcdFormatEllipsis);
    if (grid->IsCellFixed(def.row, def.col))
    {
        GcdFixedCell(*grid, cell, def.row, def.flags, def.text, def.image, def.col, FusionPalette());
        return;
    }
    const std::uint32_t f = def.flags;
    // A margin of 0 means none was given: check cells then use 20, labels keep what they have.
    if (f & GCD_CHECK)
        cell->SetMargin(def.margin ? def.margin : 20);
    if ((f & GCD_LABEL) && def.margin)
        cell->SetMargin(def.margin);
    if (auto* combo = dynamic_cast<CGridCellCombo*>(cell);
        combo && (f & GCD_COMBO) && def.options && !def.options->isEmpty())
    {
        combo->SetStyle(def.sort ? 0x103 : 3);
        combo->SetOptions(*def.options, def.itemData ? *def.itemData : GcdIndexData(def.options->size()));
        combo->SetShowArrow(true);
    }
    auto* btn = dynamic_cast<CGridBtnCellBase*>(cell);
    if (btn)
        btn->SetCoords(def.row, def.col);
    if (btn && (f & GCD_BROWSE))
    {
        btn->SetBtnDataBase(def.btnData);
        GcdSetupBrowse(btn, f, *grid);
    }
    // This writes button 0 just as the browse case does, so the text button replaces the browse
    // button when both flags are set, and a spin then replaces either.
    if (btn && (f & GCD_BUTTON_TEXT_FREE))
    {
        btn->SetBtnDataBase(def.btnData);
        btn->SetupBtn(0, DFC_BUTTON, DFCS_BUTTONPUSH, kBtnAlignFill, 0, false, def.text.isEmpty() ? "..." : def.text);
    }
    if (btn && (f & GCD_SPIN))
    {
        btn->SetBtnDataBase(def.btnData);
        GcdSetupSpin(btn);
    }
    if (auto* dt = dynamic_cast<CGridCellDateTime*>(cell))
    {
        if (f & GCD_TIME)
            dt->Init(CGridCellDateTime::DTS_TIMEFORMAT);
        if (f & GCD_DATE)
            dt->Init(CGridCellDateTime::DTS_SHORTDATEFORMAT);
    }
    // The record carries no check state or time, so a check cell starts unchecked and no time is
    // set. An explicit image follows this call so that it overrides one taken from the text.
    ApplyGridCellStyle(cell, f, def.text, 0, nullptr);
    if (def.image != -1)
        grid->SetItemImage(def.row, def.col, def.image);
}
