/*
 * Lays out, paints and operates the small buttons inside a grid cell. Mouse, wheel and key
 * handlers first store the cell's coordinates, then find the button through HitTest, which uses
 * the same Layout as Draw, and mostly end in ClickBtn, which changes the state bits and repaints.
 * m_nLastClicked ties a press to its release and tells the page which button was used. Colours,
 * font, margin and image come from a CBtnDataBase that the cell points to but does not delete,
 * looked up with the stored row and column; the button slots are reached through virtual accessors
 * that CGridBtnCell backs with an array.
 */
#include "libraries/ui/GridBtnCell.h"

#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <vector>

namespace
{

// The push bit counts for DFC_BUTTON alone; on a scroll arrow the same bit means nothing here.
bool BtnIsPush(unsigned type, unsigned state)
{
    return type == DFC_BUTTON && (state & DFCS_BUTTONPUSH);
}

// An up arrow followed by a down arrow shares one column.
bool BtnIsPairedDown(const CGridBtnCellBase& c, int i)
{
    // DFCS_SCROLLUP is 0 and cannot be tested as a bit, so the low four bits are compared instead:
    // a pressed up arrow, 0x0200, still gives 0 and matches.
    return i > 0 && c.GetBtnType(i) == DFC_SCROLL && (c.GetBtnState(i) & DFCS_SCROLLDOWN) &&
           c.GetBtnType(i - 1) == DFC_SCROLL && (c.GetBtnState(i - 1) & 0x0F) == DFCS_SCROLLUP;
}

QString BtnStripAmpersands(QString s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i)
    {
        // Skips the marker and keeps the character after it, so "&Save" gives "Save" and "A&&B"
        // gives "A&B". A lone ampersand at the end is dropped.
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        else if (s[i] == '&')
            continue;
        out += s[i];
    }
    return out;
}

} // namespace

CGridBtnCellBase::~CGridBtnCellBase() = default;

// This and the setters below do nothing while no description is attached, and the getters then
// answer a neutral value. A plain CBtnDataBase ignores row and column, so a change made through
// one cell shows in every cell sharing it.
void CGridBtnCellBase::SetImage(int i)
{
    if (m_pBtnData)
        m_pBtnData->SetImage(m_nRow, m_nCol, i);
}
int CGridBtnCellBase::GetImage() const
{
    return m_pBtnData ? m_pBtnData->GetImage(m_nRow, m_nCol) : -1;
}
void CGridBtnCellBase::SetTextClr(GridColour c)
{
    if (m_pBtnData)
        m_pBtnData->SetTextClr(m_nRow, m_nCol, c);
}
GridColour CGridBtnCellBase::GetTextClr() const
{
    return m_pBtnData ? m_pBtnData->GetTextClr(m_nRow, m_nCol) : kGridClrDefault;
}
void CGridBtnCellBase::SetBackClr(GridColour c)
{
    if (m_pBtnData)
        m_pBtnData->SetBackClr(m_nRow, m_nCol, c);
}
GridColour CGridBtnCellBase::GetBackClr() const
{
    return m_pBtnData ? m_pBtnData->GetBackClr(m_nRow, m_nCol) : kGridClrDefault;
}
void CGridBtnCellBase::SetMargin(int m)
{
    if (m_pBtnData)
        m_pBtnData->SetMargin(m_nRow, m_nCol, m);
}
int CGridBtnCellBase::GetMargin() const
{
    return m_pBtnData ? m_pBtnData->GetMargin(m_nRow, m_nCol) : 0;
}
void CGridBtnCellBase::SetFont(const std::optional<QFont>& f)
{
    if (m_pBtnData)
        m_pBtnData->SetFont(m_nRow, m_nCol, f);
}
std::optional<QFont> CGridBtnCellBase::GetFont() const
{
    return m_pBtnData ? m_pBtnData->GetFont(m_nRow, m_nCol) : std::nullopt;
}

bool CGridBtnCellBase::SetupBtn(int index, unsigned type, unsigned state, int align, int width, bool radio,
                                const QString& caption)
{
    // Fill is accepted for button 0 only, because Layout gives a filling button the whole cell. A
    // class whose GetMaxBtnCount is 0 refuses every index.
    if (index < 0 || index >= GetMaxBtnCount() || align < 0 || align > 2 || (align == kBtnAlignFill && index > 0))
        return false;
    // The count only grows here, so slots should be set up from 0 upwards. Setting index 2 first
    // makes the count 3, and in CGridBtnCell the untouched slots have alignment 0, which is fill
    // and takes over the cell.
    if (index >= m_nBtnCount)
        m_nBtnCount = static_cast<short>(index + 1);
    SetBtnAlign(index, align);
    SetBtnWidth(index, width);
    SetBtnType(index, type);
    SetBtnState(index, state);
    SetBtnText(index, caption);
    SetBtnRadio(index, radio);
    return true;
}

// Splits the rectangle into left buttons, text and right buttons. The caller has already taken the
// outer margin off. A down arrow paired with the up arrow before it gets no width of its own and
// is placed in the last loop.
SBtnLayout CGridBtnCellBase::Layout(const QRect& rect, const QFontMetrics&) const
{
    SBtnLayout out;
    const int n = m_nBtnCount;
    if (n == 0)
    {
        out.text = rect;
        return out;
    }
    for (int i = 0; i < n; ++i)
        if (GetBtnAlign(i) == kBtnAlignFill)
        {
            // Every slot gets the full rectangle, so HitTest, which takes the first match, answers
            // button 0.
            for (int j = 0; j < n; ++j)
                out.button[static_cast<std::size_t>(j)] = rect;
            out.text = QRect();
            return out;
        }
    // Widths: fixed ones as given, automatic ones share what is left.
    std::vector<int> width(static_cast<std::size_t>(n), 0);
    int fixed = 0, autos = 0;
    for (int i = 0; i < n; ++i)
    {
        if (BtnIsPairedDown(*this, i))
            continue;
        if (GetBtnWidth(i) > 0)
            fixed += GetBtnWidth(i);
        else
            ++autos;
    }
    // Fixed widths may exceed the cell; automatic buttons then share 0 rather than a negative
    // width.
    int rest = std::max(0, rect.width() - fixed);
    int remainingAutos = autos;
    for (int i = 0; i < n; ++i)
    {
        if (BtnIsPairedDown(*this, i))
            continue;
        if (GetBtnWidth(i) > 0)
        {
            width[static_cast<std::size_t>(i)] = GetBtnWidth(i);
            continue;
        }
        // The share is worked out afresh for each button, so what one leaves goes to the next. In
        // a cell 100 wide and 20 high with a fixed 30, two automatic buttons start from 70: a
        // check box is offered 35 but takes only the height, 20, and a push button after it gets
        // the remaining 50.
        int share = remainingAutos ? rest / remainingAutos : 0;
        int w = (BtnIsPush(GetBtnType(i), GetBtnState(i)) || rect.height() >= share) ? share : rect.height();
        width[static_cast<std::size_t>(i)] = w;
        rest -= w;
        --remainingAutos;
    }
    int total = 0;
    for (int w : width)
        total += w;
    const int margin = GetMargin();
    int textW = rect.width() - total - 2 * margin;
    // A sliver narrower than one margin is given up. With width 100 and margin 3, buttons of 60
    // leave 34 for text, but buttons of 92 leave 2, which becomes 0.
    if (textW < margin)
        textW = 0;
    // Left buttons, margin, text, margin, right buttons.
    int x = rect.left();
    for (int i = 0; i < n; ++i)
        if (GetBtnAlign(i) == kBtnAlignLeft && !BtnIsPairedDown(*this, i))
        {
            out.button[static_cast<std::size_t>(i)] =
                QRect(x, rect.top(), width[static_cast<std::size_t>(i)], rect.height());
            x += width[static_cast<std::size_t>(i)];
        }
    x += margin;
    out.text = textW > 0 ? QRect(x, rect.top(), textW, rect.height()) : QRect();
    // Both margins are added even without text, so right buttons can run past the cell; the last
    // loop trims them.
    x += textW + margin;
    for (int i = 0; i < n; ++i)
        if (GetBtnAlign(i) == kBtnAlignRight && !BtnIsPairedDown(*this, i))
        {
            out.button[static_cast<std::size_t>(i)] =
                QRect(x, rect.top(), width[static_cast<std::size_t>(i)], rect.height());
            x += width[static_cast<std::size_t>(i)];
        }
    for (int i = 0; i < n; ++i)
    {
        auto& b = out.button[static_cast<std::size_t>(i)];
        if (BtnIsPairedDown(*this, i))
        {
            QRect col = out.button[static_cast<std::size_t>(i - 1)];
            // The lower arrow takes the odd pixel: a column 21 high is split into 10 and 11. The
            // upper slot was placed by an earlier pass and is shortened here.
            int half = col.height() / 2;
            out.button[static_cast<std::size_t>(i - 1)] = QRect(col.left(), col.top(), col.width(), half);
            b = QRect(col.left(), col.top() + half, col.width(), col.height() - half);
        }
        // Trims sideways only, since the button's own top and height are used for the clipping
        // rectangle.
        b = b.intersected(QRect(rect.left(), b.top(), rect.width(), b.height()));
    }
    return out;
}

int CGridBtnCellBase::HitTest(const QRect& cell, QPoint pt, const QFontMetrics& fm)
{
    SBtnLayout l = Layout(InnerRect(cell), fm);
    for (int i = 0; i < m_nBtnCount; ++i)
    {
        const QRect& b = l.button[static_cast<std::size_t>(i)];
        if (b.isEmpty())
            continue;
        // One extra pixel on the left counts as a hit. Where it overlaps the neighbouring button,
        // the lower index wins.
        if (pt.x() >= b.left() - 1 && pt.x() < b.left() + b.width() && pt.y() >= b.top() &&
            pt.y() < b.top() + b.height())
            return i;
    }
    // A miss also forgets the last button, so a later mouse-up does not release a button that was
    // not pressed.
    m_nLastClicked = -1;
    return -1;
}

bool CGridBtnCellBase::ClickBtn(int i, int how, CGridCtrl* grid)
{
    // A refusal returns before m_nLastClicked changes, so an inactive button is never recorded as
    // clicked by this method.
    if (i < 0 || i >= m_nBtnCount || (GetBtnState(i) & DFCS_INACTIVE))
        return false;
    m_nLastClicked = static_cast<short>(i);
    unsigned st = GetBtnState(i);
    if (how == 0)
    {
        SetBtnState(i, st | DFCS_PUSHED);
    }
    else
    {
        // Up and double click share this branch: the pressed look goes first, then check boxes and
        // radio buttons take their new state.
        st &= ~DFCS_PUSHED;
        if (GetBtnType(i) == DFC_BUTTON)
        {
            if ((st & DFCS_BUTTONRADIO) || GetBtnRadio(i))
            {
                // All radio buttons of a cell form one group, so the others lose both the checked
                // and the pushed bit.
                for (int j = 0; j < m_nBtnCount; ++j)
                    if (j != i && ((GetBtnState(j) & DFCS_BUTTONRADIO) || GetBtnRadio(j)))
                        SetBtnState(j, GetBtnState(j) & ~(DFCS_CHECKED | DFCS_PUSHED));
                // A push button used as a radio button shows its choice by staying down: 0x0010
                // becomes 0x0610. A round one, 0x0004, becomes 0x0404.
                st |= (st & DFCS_BUTTONRADIO) ? DFCS_CHECKED : (DFCS_CHECKED | DFCS_PUSHED);
            }
            else if ((st & 0x1F) == DFCS_BUTTONCHECK)
            {
                // DFCS_BUTTONCHECK is 0, hence the masked comparison above. A plain push button
                // has 0x10 set and keeps its state; a check box goes from 0 to 0x0400 and back.
                st ^= DFCS_CHECKED;
            }
        }
        SetBtnState(i, st);
    }
    if (grid)
        grid->RedrawCell(m_nRow, m_nCol);
    return true;
}

void CGridBtnCellBase::Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int row, int col)
{
    // Stored before anything else, because GetFont and GetMargin look up the description by these
    // coordinates.
    m_nRow = row;
    m_nCol = col;
    // Without a description neither the buttons nor the text are drawn.
    if (!m_pBtnData || rect.isEmpty())
        return;
    if (GetState() & (GVIS_SELECTED | GVIS_DROPHILITED))
    {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    QRect inner = InnerRect(rect);
    // The font must be on the painter before its metrics are read for the layout and the captions.
    if (auto f = GetFont())
        p.setFont(*f);
    SBtnLayout l = Layout(inner, p.fontMetrics());
    QStyle* st = grid.style();
    for (int i = 0; i < m_nBtnCount; ++i)
    {
        QRect b = l.button[static_cast<std::size_t>(i)];
        if (b.isEmpty())
            continue;
        // A fixed button is drawn at its full width, measured back from its right edge, plus one
        // pixel, even where Layout trimmed it. With width 20 and a trimmed right() of 95 it starts
        // at 76 and is 21 wide.
        b = GetBtnWidth(i) > 0 ? QRect(b.right() + 1 - GetBtnWidth(i), b.top(), GetBtnWidth(i) + 1, b.height())
                               : b.adjusted(0, 0, 2, 0);
        unsigned state = GetBtnState(i);
        QStyleOptionButton opt;
        opt.rect = b;
        opt.palette = grid.palette();
        opt.state = QStyle::State_None;
        if (!(state & DFCS_INACTIVE))
            opt.state |= QStyle::State_Enabled;
        // This also shows a chosen push-style radio button, whose DFCS_PUSHED bit stays set.
        if (state & DFCS_PUSHED)
            opt.state |= QStyle::State_Sunken;
        else
            opt.state |= QStyle::State_Raised;
        if (GetBtnType(i) == DFC_SCROLL)
        {
            st->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, &grid);
            QStyleOption arrow = opt;
            arrow.rect = b.adjusted(2, 2, -2, -2);
            st->drawPrimitive((state & DFCS_SCROLLDOWN) ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowUp,
                              &arrow, &p, &grid);
        }
        else if (BtnIsPush(GetBtnType(i), state))
        {
            st->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, &grid);
        }
        else
        {
            opt.state |= (state & DFCS_CHECKED) ? QStyle::State_On : QStyle::State_Off;
            st->drawPrimitive((state & DFCS_BUTTONRADIO) || GetBtnRadio(i) ? QStyle::PE_IndicatorRadioButton
                                                                           : QStyle::PE_IndicatorCheckBox,
                              &opt, &p, &grid);
        }
        QString cap = GetBtnText(i);
        if (!cap.isEmpty())
        {
            int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
            QString shown = p.fontMetrics().elidedText(cap, Qt::ElideRight, b.width());
            // Inactive captions look engraved: a white copy one pixel down and right, with the
            // grey text over it.
            if (state & DFCS_INACTIVE)
            {
                p.setPen(Qt::white);
                p.drawText(b.translated(1, 1), flags, shown);
                p.setPen(GridColourToQColor(SysColor(COLOR_GRAYTEXT, grid.palette())));
            }
            else
            {
                p.setPen(grid.palette().color(QPalette::ButtonText));
            }
            p.drawText(b, flags, shown);
        }
    }
    if (!l.text.isEmpty())
    {
        // The cell text goes through the kit's cell drawing, without the
        // margin it has already given.
        DrawTextInRect(p, l.text.adjusted(-GetMargin(), 0, GetMargin(), 0), grid, GetText());
    }
    // Puts the grid's font back so that this cell's font does not carry over to whatever the
    // painter draws next.
    p.setFont(grid.font());
}

bool CGridBtnCellBase::OnMouseDown(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt)
{
    SetCoords(row, col);
    int i = HitTest(rect, pt, grid.fontMetrics());
    if (i >= 0)
        ClickBtn(i, 0, &grid);
    // A hit presses the button whatever the count, but true is returned only for a cell with
    // exactly two buttons.
    return i >= 0 && m_nBtnCount == 2;
}

bool CGridBtnCellBase::OnMouseUp(CGridCtrl& grid, int row, int col, const QRect&, QPoint)
{
    SetCoords(row, col);
    // The release goes to the button pressed earlier, wherever the pointer is now. If none is
    // recorded or it is not down, the event is declined.
    if (m_nLastClicked < 0 || !(GetBtnState(m_nLastClicked) & DFCS_PUSHED))
        return false;
    ClickBtn(m_nLastClicked, 1, &grid);
    return true; // the button took the click: no editor opens
}

bool CGridBtnCellBase::OnDblClick(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt)
{
    SetCoords(row, col);
    int i = HitTest(rect, pt, grid.fontMetrics());
    if (i < 0)
        return false;
    // The double click runs the release branch at once. A check box toggles here and is left
    // without DFCS_PUSHED, so the next mouse-up does not toggle it again.
    ClickBtn(i, 2, &grid);
    grid.NotifyClick(row, col);
    return true;
}

bool CGridBtnCellBase::OnWheel(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt, int delta)
{
    SetCoords(row, col);
    if (HitTest(rect, pt, grid.fontMetrics()) < 0 || delta == 0)
        return false;
    // Turning up picks button 0 and turning down button 1, whichever button the pointer is over.
    // Only m_nLastClicked changes; no state bit is touched.
    int i = delta > 0 ? 0 : 1;
    if (i < m_nBtnCount && !(GetBtnState(i) & DFCS_INACTIVE))
    {
        m_nLastClicked = static_cast<short>(i);
        grid.RedrawCell(row, col);
    }
    return m_nBtnCount == 2;
}

void CGridBtnCellBase::PressForAMoment(CGridCtrl& grid, int row, int col, int index)
{
    if (!ClickBtn(index, 0, &grid))
        return;
    // The timer is bound to the grid, which can outlive the cell. The lambda holds a bare this, so
    // the token must be checked before any member is used.
    std::weak_ptr<int> alive = m_alive;
    QPointer<CGridCtrl> g = &grid;
    QTimer::singleShot(kPressMs, &grid, [this, alive, g, row, col, index] {
        if (alive.expired() || !g)
            return;
        // The release comes before the notification, so the page reads the final checked or radio
        // state.
        ClickBtn(index, 1, g);
        g->NotifyClick(row, col);
    });
}

bool CGridBtnCellBase::Edit(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint point, QChar key)
{
    SetCoords(row, col);
    // A negative x skips the hit test. On a hit the button released is the one recorded by the
    // earlier press, since HitTest changes m_nLastClicked only on a miss.
    if (point.x() >= 0 && HitTest(rect, point, grid.fontMetrics()) >= 0)
    {
        ClickBtn(m_nLastClicked, 1, &grid);
        grid.NotifyClick(row, col);
        return true;
    }
    // Space presses the first button when it is the only one or stands left of the text; otherwise
    // it goes on to open the editor below.
    if (key == QChar(' ') && (m_nBtnCount == 1 || GetBtnAlign(0) == kBtnAlignLeft))
    {
        PressForAMoment(grid, row, col, 0);
        return true;
    }
    SBtnLayout l = Layout(InnerRect(rect), grid.fontMetrics());
    // A text area takes precedence over the captions' shortcut letters, which are tried only when
    // the cell has no room for text.
    if (!l.text.isEmpty())
    {
        if (IsReadOnly())
            return false;
        auto* edit = new QLineEdit;
        edit->setFrame(false);
        edit->setAlignment((GetFormat() & DT_RIGHT)    ? Qt::AlignRight
                           : (GetFormat() & DT_CENTER) ? Qt::AlignHCenter
                                                       : Qt::AlignLeft);
        // A printable key replaces the text, so typing 7 opens the editor with "7". Otherwise the
        // old text is shown selected, ready to be overwritten or kept.
        if (!key.isNull() && key.isPrint() && key != QChar(' '))
            edit->setText(QString(key));
        else
        {
            edit->setText(GetText());
            edit->selectAll();
        }
        grid.OpenEditor(edit, row, col);
        // Set after OpenEditor so that the editor covers only the text area, one pixel in at top
        // and bottom, and the buttons stay visible.
        edit->setGeometry(l.text.adjusted(0, 1, 0, -1));
        if (m_pBtnData)
            m_pBtnData->SetEditWnd(edit);
        m_bEditing = true;
        return true;
    }
    if (!key.isNull())
    {
        for (int i = 0; i < m_nBtnCount; ++i)
        {
            QString cap = GetBtnText(i);
            int a = cap.indexOf('&');
            // The letter after the first ampersand is compared without case, so "&Up" answers to u
            // and U. The first match uses up the key, even if the button is inactive and stays
            // unpressed.
            if (a >= 0 && a + 1 < cap.size() && cap[a + 1].toUpper() == key.toUpper())
            {
                PressForAMoment(grid, row, col, i);
                return true;
            }
        }
    }
    return false;
}

bool CGridBtnCellBase::EndEdit(CGridCtrl& grid, int row, int col, QWidget* editor)
{
    // The editing marks are cleared before the base class finishes, so that code it calls no
    // longer finds this editor in the description.
    m_bEditing = false;
    if (m_pBtnData)
        m_pBtnData->SetEditWnd(nullptr);
    return CGridCellBase::EndEdit(grid, row, col, editor);
}

QString CGridBtnCellBase::GetTipText() const
{
    bool hasText = true;
    for (int i = 0; i < m_nBtnCount; ++i)
        if (GetBtnAlign(i) == kBtnAlignFill)
            hasText = false;
    if (hasText && m_nBtnCount > 0)
    {
        // Without a cell rectangle, a text area exists unless a button fills
        // the cell.
        return GetText();
    }
    if (m_nBtnCount == 0)
        return GetText();
    // With a filling button the tip is made of the captions: "&Yes" and "&No" give "Yes No", cut
    // at 254 characters.
    QStringList caps;
    for (int i = 0; i < m_nBtnCount; ++i)
        caps << BtnStripAmpersands(GetBtnText(i));
    return caps.join(' ').left(254);
}

QSize CGridBtnCellBase::GetCellExtent(CGridCtrl& grid) const
{
    QFontMetrics fm(GetFont() ? *GetFont() : grid.font());
    int h = fm.height() + 2 * GetMargin();
    int w = fm.horizontalAdvance(GetText());
    for (int i = 0; i < m_nBtnCount; ++i)
    {
        if (GetBtnWidth(i) > 0)
            w += GetBtnWidth(i);
        else
            w += GetBtnText(i).isEmpty() ? h : fm.horizontalAdvance(BtnStripAmpersands(GetBtnText(i)));
    }
    // Two of the four margins are those InnerRect takes off, the other two stand on either side of
    // the text in Layout.
    return QSize(w + 4 * GetMargin(), h);
}

// Empties text and slots but keeps the attached description and the coordinates. With the count at
// 0, ClickBtn refuses a release still pending from PressForAMoment.
void CGridBtnCell::Reset()
{
    m_strText.clear();
    m_nFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    m_slots = {};
    m_nLastClicked = -1;
    m_nBtnCount = 0;
    m_bEditing = false;
}
