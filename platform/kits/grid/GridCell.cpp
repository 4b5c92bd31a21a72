/*
 * Draws, measures and edits the grid's cell kinds: plain text, check box, combo, date or time, and
 * link. Check box and combo cells paint their own part first and leave the remaining rectangle to
 * the shared DrawTextInRect, while link cells paint their text themselves. Editing takes two
 * steps: Edit fills a widget from the cell and passes it to the grid's OpenEditor, and EndEdit
 * later reads that widget back into the cell. A check box has no editor and changes at once
 * through Toggle. Small helpers convert colours, keys and alignment flags between Windows and Qt
 * forms.
 */
#include "platform/kits/grid/GridCell.h"

#include "platform/kits/grid/GridCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>

#include <cmath>

QColor GridColourToQColor(GridColour c)
{
    // Red is in the lowest byte, the reverse of the usual RRGGBB order: 0xFF8000 gives red 0,
    // green 128, blue 255. Bits above the low 24 are ignored.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

GridColour GridColourFromQColor(const QColor& c)
{
    return GridColour(c.red()) | (GridColour(c.green()) << 8) | (GridColour(c.blue()) << 16);
}

// Maps Qt navigation keys to Windows virtual key codes. Shift+Tab arrives from Qt as Backtab and
// becomes plain VK_TAB, so the direction has to come from the modifiers; unlisted keys give 0.
int GridKeyToVk(int k)
{
    switch (k)
    {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    default: return 0;
    }
}

namespace
{

Qt::Alignment GridCellAlignment(std::uint32_t format)
{
    // Centre wins if both DT_CENTER and DT_RIGHT are set. Either DT_VCENTER or DT_SINGLELINE is
    // enough for vertical centring.
    Qt::Alignment a = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    a |= (format & (DT_VCENTER | DT_SINGLELINE)) ? Qt::AlignVCenter : Qt::AlignTop;
    return a;
}

bool GridCellPrintable(QChar key)
{
    // Space does not count as typed text: in a text cell it opens the editor with the old content
    // kept, and in a check box cell it toggles.
    return !key.isNull() && key.isPrint() && key != QChar(' ');
}

} // namespace

// Copies what all cell kinds share. Data of a derived kind, such as combo options or the stored
// time, is not touched here.
void CGridCellBase::CopyCommon(const CGridCellBase& from)
{
    SetText(from.GetText());
    m_nImage = from.GetImage();
    m_nState = from.m_nState;
    m_nFormat = from.GetFormat();
    m_crText = from.GetTextClr();
    m_crBack = from.GetBackClr();
    m_font = from.GetFont();
    m_nMargin = from.GetMargin();
    m_nDefFlags = from.m_nDefFlags;
    m_nItemData = from.m_nItemData;
    m_strTooltip = from.m_strTooltip;
    m_tipOffset = from.m_tipOffset;
    m_bTooltip = from.m_bTooltip;
}

void CGridCellBase::DrawTextInRect(QPainter& p, const QRect& rect, CGridCtrl& grid, const QString& text) const
{
    QRect r = rect.adjusted(GetMargin(), 0, -GetMargin(), 0);
    const auto* images = grid.GetImageList();
    if (images && GetImage() >= 0 && GetImage() < static_cast<int>(images->size()))
    {
        // The image is at most 16 pixels and shrinks with a low row: height 20 gives 16 pixels
        // with 2 above, height 12 gives 12 with none.
        int s = std::min(16, rect.height());
        (*images)[static_cast<std::size_t>(GetImage())].paint(
            &p, QRect(r.left(), rect.top() + (rect.height() - s) / 2, s, s));
        r.setLeft(r.left() + s + GetMargin());
    }
    // Tested after the image is painted, so a cell with an image and no text still shows the
    // image.
    if (text.isEmpty() || r.width() <= 0)
        return;
    GridColour tc = GetTextClr() == kGridClrDefault ? grid.DefaultTextClr(*this) : GetTextClr();
    p.setPen(GridColourToQColor(tc));
    if (auto f = GetFont())
        p.setFont(*f);
    QString shown = text;
    if (GetFormat() & DT_END_ELLIPSIS)
        shown = p.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
    p.drawText(r, int(GridCellAlignment(GetFormat())) | Qt::TextSingleLine, shown);
    // The painter outlives this call, so a cell's own font must not carry over to what is drawn
    // next.
    if (GetFont())
        p.setFont(grid.font());
}

void CGridCellBase::Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int, int)
{
    DrawTextInRect(p, rect, grid, GetText());
}

QSize CGridCellBase::GetCellExtent(CGridCtrl& grid) const
{
    const QFont font = GetFont() ? *GetFont() : grid.font();
    QFontMetrics fm(font);
    // The text is cut when it needs more than the width it is drawn in, to
    // the fraction of a pixel: the whole advance is rounded up, not down.
    int w = int(std::ceil(QFontMetricsF(font).horizontalAdvance(GetText()))) + 2 * GetMargin();
    if (grid.GetImageList() && GetImage() >= 0)
        w += 16 + GetMargin();
    return QSize(w, fm.height() + 2 * GetMargin());
}

// Opens a line editor. A printable key replaces the old text, as if typed over it; any other start
// keeps the text and selects it. False means that no editor was opened.
bool CGridCellBase::Edit(CGridCtrl& grid, int row, int col, const QRect&, QPoint, QChar key)
{
    if (IsReadOnly())
        return false;
    auto* edit = new QLineEdit;
    edit->setFrame(false);
    edit->setAlignment(GridCellAlignment(GetFormat()));
    if (GridCellPrintable(key))
    {
        edit->setText(QString(key));
    }
    else
    {
        edit->setText(GetText());
        edit->selectAll();
    }
    grid.OpenEditor(edit, row, col);
    return true;
}

bool CGridCellBase::EndEdit(CGridCtrl&, int, int, QWidget* editor)
{
    // A widget of another type leaves the cell unchanged and reports false.
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return false;
    SetText(edit->text());
    return true;
}

// ---- check -----------------------------------------------------------------

QRect CGridCellCheck::CheckBoxRect(const QRect& cell) const
{
    // At most 13 pixels, leaving 2 free above and below: a height of 12 gives a box of 8. The
    // outer max keeps the size from going negative in rows lower than 4. Drawing and hit testing
    // both use this rectangle, so they stay in agreement.
    int s = std::max(0, std::min(13, cell.height() - 4));
    return QRect(cell.left() + GetMargin(), cell.top() + (cell.height() - s) / 2, s, s);
}

void CGridCellCheck::Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int, int)
{
    QStyleOptionButton opt;
    opt.rect = CheckBoxRect(rect);
    opt.state = (m_bChecked ? QStyle::State_On : QStyle::State_Off);
    // A box that cannot be toggled is drawn disabled.
    if (m_bToggle)
        opt.state |= QStyle::State_Enabled;
    opt.palette = grid.palette();
    grid.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, &grid);
    QRect text = rect;
    text.setLeft(opt.rect.right() + 1);
    DrawTextInRect(p, text, grid, GetText());
}

QSize CGridCellCheck::GetCellExtent(CGridCtrl& grid) const
{
    QSize s = CGridCell::GetCellExtent(grid);
    // Reserves the full box size of 13 even where a low row would draw it smaller.
    return QSize(s.width() + 13 + GetMargin(), s.height());
}

// The new state and the modified flag are set before the grid is notified, so a handler that reads
// the cell sees the result of the toggle.
void CGridCellCheck::Toggle(CGridCtrl& grid, int row, int col)
{
    m_bChecked = !m_bChecked;
    m_nState |= GVIS_MODIFIED;
    grid.RedrawCell(row, col);
    grid.NotifyEndEdit(row, col, kGridKeyNone);
}

bool CGridCellCheck::OnMouseUp(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt)
{
    // The clickable area is one pixel larger than the box on each side.
    if (!CheckBoxRect(rect).adjusted(-1, -1, 1, 1).contains(pt))
        return false;
    if (m_bToggle)
        Toggle(grid, row, col);
    // A click on the box counts as handled even when toggling is off.
    return true;
}

// Never opens an editor: space toggles the box, and any other key is refused.
bool CGridCellCheck::Edit(CGridCtrl& grid, int row, int col, const QRect&, QPoint, QChar key)
{
    if (key == QChar(' ') && m_bToggle)
    {
        Toggle(grid, row, col);
        return true;
    }
    return false;
}

// ---- combo -----------------------------------------------------------------

bool CGridCellCombo::SetOptions(const QStringList& texts, const std::vector<std::uint32_t>& data)
{
    // Texts and data are parallel lists, and Edit indexes the data by text position. On a length
    // mismatch both are emptied, so they cannot get out of step.
    if (static_cast<std::size_t>(texts.size()) != data.size())
    {
        m_options.clear();
        m_itemData.clear();
        return false;
    }
    m_options = texts;
    m_itemData = data;
    return true;
}

int CGridCellCombo::GetArrowWidth(const CGridCtrl& grid) const
{
    return m_bArrow ? grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1 : 0;
}

QSize CGridCellCombo::GetCellExtent(CGridCtrl& grid) const
{
    const QSize text = CGridCell::GetCellExtent(grid);
    return QSize(text.width() + GetArrowWidth(grid), text.height());
}

void CGridCellCombo::Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int, int)
{
    QRect text = rect;
    if (m_bArrow)
    {
        const int w = GetArrowWidth(grid);
        // QRect::right() is left + width - 1, hence the + 1: in a cell from 0 to 99 with an arrow
        // 18 wide, the arrow covers 82 to 99 and the text ends at 81.
        QRect arrow(rect.right() - w + 1, rect.top(), w, rect.height());
        QStyleOption opt;
        opt.rect = arrow.adjusted(3, 3, -3, -3);
        opt.palette = grid.palette();
        opt.state = QStyle::State_None;
        if (!IsReadOnly() && grid.IsEditable())
            opt.state |= QStyle::State_Enabled;
        grid.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, &grid);
        text.setRight(arrow.left() - 1);
    }
    DrawTextInRect(p, text, grid, GetText());
}

bool CGridCellCombo::Edit(CGridCtrl& grid, int row, int col, const QRect&, QPoint, QChar key)
{
    if (IsReadOnly())
        return false;
    auto* combo = new QComboBox;
    // The low two bits hold the combo type, so they are compared as a value: CBS_DROPDOWNLIST
    // contains the CBS_DROPDOWN bit but must not become editable.
    combo->setEditable((m_nStyle & 3) == CBS_DROPDOWN);
    for (int i = 0; i < m_options.size(); ++i)
        combo->addItem(m_options[i], QVariant::fromValue<uint>(m_itemData[static_cast<std::size_t>(i)]));
    // Sorting comes before the lookups below, because the indexes they find are only valid in the
    // final order. Each item's data moves with it.
    if (m_nStyle & CBS_SORT)
        combo->model()->sort(0);
    // MatchFixedString compares whole texts without regard to case. Text that is not among the
    // options can be shown only by an editable combo.
    int cur = combo->findText(GetText(), Qt::MatchFixedString);
    if (cur >= 0)
        combo->setCurrentIndex(cur);
    else if (combo->isEditable())
        combo->setEditText(GetText());
    if (GridCellPrintable(key) && !combo->isEditable())
    {
        // A typed letter picks the first option it starts.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(key, Qt::CaseInsensitive))
            {
                combo->setCurrentIndex(i);
                break;
            }
    }
    grid.OpenEditor(combo, row, col);
    return true;
}

bool CGridCellCombo::EndEdit(CGridCtrl&, int, int, QWidget* editor)
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return false;
    SetText(combo->currentText());
    return true;
}

// ---- date and time ---------------------------------------------------------

QString CGridCellDateTime::FormatTime(const QDateTime& t) const
{
    return IsTimeStyle() ? t.time().toString("HH:mm:ss") : t.date().toString("yyyy-MM-dd");
}

// Starts the cell at the current moment and resets its format. The style must be set before the
// text is made, since FormatTime chooses between time and date by it.
void CGridCellDateTime::Init(std::uint32_t style)
{
    m_nStyle = style;
    m_time = QDateTime::currentDateTime();
    SetText(FormatTime(m_time));
    SetFormat(DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

void CGridCellDateTime::SetTime(const QDateTime& t)
{
    // An invalid value falls back to the current time, so the cell always has something to format
    // and edit.
    m_time = t.isValid() ? t : QDateTime::currentDateTime();
    SetText(FormatTime(m_time));
}

bool CGridCellDateTime::Edit(CGridCtrl& grid, int row, int col, const QRect&, QPoint, QChar)
{
    if (IsReadOnly())
        return false;
    auto* edit = new QDateTimeEdit(m_time);
    edit->setDisplayFormat(IsTimeStyle() ? "HH:mm:ss" : "yyyy-MM-dd");
    edit->setFrame(false);
    // Typing starts in the first section, the hour or the year.
    edit->setCurrentSectionIndex(0);
    grid.OpenEditor(edit, row, col);
    return true;
}

bool CGridCellDateTime::EndEdit(CGridCtrl&, int, int, QWidget* editor)
{
    auto* edit = qobject_cast<QDateTimeEdit*>(editor);
    if (!edit)
        return false;
    // Going through SetTime updates the stored time and the visible text together.
    SetTime(edit->dateTime());
    return true;
}

// ---- URL -------------------------------------------------------------------

void CGridURLCell::Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int, int)
{
    QFont f = GetFont() ? *GetFont() : grid.font();
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(grid.palette().color(QPalette::Link));
    QRect r = rect.adjusted(GetMargin(), 0, -GetMargin(), 0);
    p.drawText(r, int(GridCellAlignment(GetFormat())) | Qt::TextSingleLine,
               p.fontMetrics().elidedText(GetText(), Qt::ElideRight, r.width()));
    p.setFont(grid.font());
}

bool CGridURLCell::OnMouseUp(CGridCtrl& grid, int, int, const QRect& rect, QPoint pt)
{
    QFontMetrics fm(GetFont() ? *GetFont() : grid.font());
    QRect r = rect.adjusted(GetMargin(), 0, -GetMargin(), 0);
    if (GetText().isEmpty() || pt.x() > r.left() + fm.horizontalAdvance(GetText()))
        return false;
    // An opener set on the grid replaces the desktop's handler. Otherwise fromUserInput completes
    // text without a scheme, so a bare host name becomes an http address.
    if (grid.m_urlOpener)
        grid.m_urlOpener(GetText());
    else
        QDesktopServices::openUrl(QUrl::fromUserInput(GetText()));
    return true;
}
