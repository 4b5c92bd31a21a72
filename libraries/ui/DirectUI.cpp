/*
 * Measures and paints the groups of a panel and their items, and records where the mouse can hit
 * them. CDirectUIGroup::Draw first runs ComputeHeight, then paints the caption and stacks the rows
 * by each item's GetHeight. Painting also stores m_rcHit and m_rcButton, so HitTest, ItemAt and
 * HitCaption answer for the last paint and find nothing before the first one. Text is measured and
 * painted through the same DirectUIDrawText and DirectUITextLines, which keeps row heights in step
 * with the wrapped lines. Heights are cached: the group measures again only at a new width or
 * after its dirty flag is set.
 */
#include "libraries/ui/DirectUI.h"

#include "libraries/ui/CommandPost.h"
#include "libraries/ui/InPlaceEdit2.h"
#include "libraries/ui/SysColor.h"
#include "libraries/ui/SystemMetrics.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace
{
// Text formats of the items: one vertically centred line, or lines from
// the top whose words wrap at the width; both cut with an ellipsis where a
// line (a single word) is still wider.
constexpr UINT kDirectUILine = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
constexpr UINT kDirectUILines = DT_END_ELLIPSIS | DT_WORDBREAK;
// A static text lies this far inside its row: 10 pixels each side except in
// the plain style, 5 down from the row's top and 5 up from its bottom.
constexpr int kDirectUIStaticInset = 10;
constexpr int kDirectUIStaticTop = 5;
// Column of a link's image, left of its text.
constexpr int kDirectUIImageColumn = 20;
// Serves only to centre an image in its row; the image itself is drawn at the size its list gives.
constexpr int kDirectUIImageHeight = 16;

// A null panel is allowed: the colours then come from FusionPalette().
const QPalette& DirectUIPalette(QWidget* panel)
{
    return panel ? panel->palette() : FusionPalette();
}

// Red is the low byte of a COLORREF, so 0x00FF8000 becomes red 0, green 128, blue 255.
QColor DirectUIColour(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor DirectUISysColour(int index, QWidget* panel)
{
    return DirectUIColour(SysColor(index, DirectUIPalette(panel)));
}

QColor DirectUILightSysColour(int index, double fraction, QWidget* panel)
{
    return DirectUIColour(LightenColor(SysColor(index, DirectUIPalette(panel)), fraction));
}

// The string's bytes are read as UTF-8.
QString DirectUIText(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

// RECT's right and bottom lie just outside the area, while QRect is built from a size: {10, 10,
// 30, 20} becomes 20 wide and 10 high, and its QRect::right() is 29.
QRect DirectUIQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void DirectUIFill(QPainter& dc, const RECT& r, const QColor& colour)
{
    if (r.right > r.left && r.bottom > r.top)
        dc.fillRect(DirectUIQRect(r), colour);
}

// The result is not checked: a rectangle narrower than twice `by` comes out inverted, which
// DirectUIFill skips and DirectUIDrawText treats as zero width.
RECT DirectUIDeflate(RECT r, int by)
{
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// A raised or sunken frame: top and left edges in one colour, bottom and
// right in the other, one pixel wide, inside the rectangle.
void DirectUIFrame(QPainter& dc, const RECT& r, const QColor& topLeft, const QColor& bottomRight)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    // The top and left strips stop one pixel short, so the top right and bottom left corners take
    // the bottomRight colour. In a frame 10 wide from x = 0 the top strip covers 0 to 8 and the
    // right column is 9.
    dc.fillRect(QRect(r.left, r.top, w - 1, 1), topLeft);
    dc.fillRect(QRect(r.left, r.top, 1, h - 1), topLeft);
    dc.fillRect(QRect(r.right - 1, r.top, 1, h), bottomRight);
    dc.fillRect(QRect(r.left, r.bottom - 1, w, 1), bottomRight);
}

// A line in the painter's pen that leaves out its end point; the lines drawn
// here are horizontal, vertical or diagonal.
void DirectUILine(QPainter& dc, int x1, int y1, int x2, int y2)
{
    // Without this a line of no length would still paint one pixel, because drawLine includes its
    // end point.
    if (x1 == x2 && y1 == y2)
        return;
    // The signs of the direction step the end back by one pixel on each axis that moves: (0, 0) to
    // (4, 0) paints x 0 to 3, and (0, 0) to (-4, 4) ends at (-3, 3).
    const int sx = (x2 > x1) - (x2 < x1);
    const int sy = (y2 > y1) - (y2 < y1);
    dc.drawLine(x1, y1, x2 - sx, y2 - sy);
}

// An outlined and filled rectangle: the outline lies on the rectangle's
// inner edge.
void DirectUIRectangle(QPainter& dc, const RECT& r, const QColor& pen, const QColor& brush)
{
    if (r.right - r.left < 1 || r.bottom - r.top < 1)
        return;
    dc.save();
    dc.setPen(QPen(pen, 0));
    dc.setBrush(brush);
    // An outline one pixel wide reaches one pixel past the size given to drawRect, so a 100 by 20
    // rectangle is passed as 99 by 19 to stay inside r.
    dc.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
    dc.restore();
}

// Lays out and draws a text into r in the painter's font and pen colour, or
// with DT_CALCRECT only measures it: r keeps its left and top and takes the
// text's width and height. Lines break where the text has line breaks and,
// with DT_WORDBREAK, where the next word would pass r's right edge.
void DirectUIDrawText(QPainter& dc, const QString& text, RECT& r, UINT format)
{
    const QFontMetrics fm(dc.font());
    const int width = std::max(0, int(r.right - r.left));
    const QStringList lines = DirectUITextLines(fm, text, width, format);
    const int lineHeight = fm.height();
    // Measuring returns before the painter is touched. The incoming width of r still matters,
    // since it decides where lines wrap or are cut; its incoming height does not.
    if (format & DT_CALCRECT)
    {
        int w = 0;
        for (const QString& line : lines)
            w = std::max(w, fm.horizontalAdvance(line));
        r.right = r.left + w;
        r.bottom = r.top + lineHeight * int(lines.size());
        return;
    }
    int y = r.top;
    // Centring applies to single-line text only. A row 20 high with a line of 15 starts 2 pixels
    // down; a line taller than the row starts above it and loses its overhang to the clip.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        y = r.top + ((r.bottom - r.top) - lineHeight) / 2;
    dc.save();
    // Intersecting keeps the clip the caller has already set, so text cannot spill outside the
    // area being repainted.
    dc.setClipRect(DirectUIQRect(r), Qt::IntersectClip);
    for (const QString& line : lines)
    {
        int x = r.left;
        if (format & DT_CENTER)
            x = r.left + (width - fm.horizontalAdvance(line)) / 2;
        else if (format & DT_RIGHT)
            x = r.right - fm.horizontalAdvance(line);
        // drawText places the baseline, so the ascent is added to turn the top of the line into
        // it.
        dc.drawText(QPoint(x, y + fm.ascent()), line);
        y += lineHeight;
    }
    dc.restore();
}

// Draws image `index` of the list with its top-left corner at (x, y); a hot
// image is blended half with the highlight colour.
void DirectUIDrawImage(QPainter& dc, const CImageList* images, int index, int x, int y, bool blend, QWidget* panel)
{
    // Index -1 stands for no image, so callers may pass an item's image number unchecked.
    if (!images || index < 0 || index >= images->GetImageCount())
        return;
    const auto& argb = images->GetImage(index);
    // This QImage only wraps the list's own pixels, four bytes each, without copying them. The
    // conversion below makes a separate image, so the blend never alters the shared list.
    QImage image(reinterpret_cast<const uchar*>(argb.data()), images->GetWidth(), images->GetHeight(),
                 images->GetWidth() * 4, QImage::Format_ARGB32);
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (blend)
    {
        QPainter p(&copy);
        // SourceAtop keeps the alpha of the image, so the highlight tints only its visible pixels
        // and the transparent background stays transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor h = DirectUISysColour(COLOR_HIGHLIGHT, panel);
        h.setAlphaF(0.5);
        p.fillRect(copy.rect(), h);
    }
    dc.drawImage(QPoint(x, y), copy);
}

// A row from 100 to 124 puts the image at 104; a row lower than the image gives a top above the
// row.
int DirectUIImageTop(const RECT& r)
{
    return r.top + ((r.bottom - r.top) - kDirectUIImageHeight) / 2;
}

QFont DirectUIBoldFont()
{
    QFont f = AnsiVarFont();
    f.setWeight(QFont::Bold);
    return f;
}

// Item rows lie a pixel inside the group's frame on each side.
constexpr int kDirectUIRowInset = 1;

// Must equal the width that the group's Draw gives its rows: a group 200 wide has rows of 198.
// Static texts cache their height by this width, so a difference would make them measure twice and
// could wrap them differently from the group's total.
int DirectUIRowWidth(int groupWidth)
{
    return groupWidth - 2 * kDirectUIRowInset;
}

// Nine eighths of the menu height, so a menu height of 16 gives rows of 18.
int DirectUIRowHeight()
{
    return MulDiv(GetSystemMetrics(SM_CYMENU), 9, 8);
}

// The right and bottom edges are outside, so a point on the border of two adjoining rows belongs
// to the lower one only.
bool DirectUIInRect(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The two stacked chevrons of a collapse button: pointing up while the group
// is open, down while it is collapsed.
void DirectUIChevrons(QPainter& dc, const RECT& b, bool collapsed, const QColor& colour)
{
    const int cx = (b.left + b.right) / 2;
    const int cy = (b.top + b.bottom) / 2;
    // d is how far the arms run from the tip and o where the second chevron sits. With the centre
    // at y = 10, an open group has tips at 10 and 7 with arms going down, a collapsed one tips at
    // 10 and 13 with arms going up.
    const int d = collapsed ? -4 : 4;
    const int o = collapsed ? 3 : -3;
    dc.save();
    dc.setPen(QPen(colour, 0));
    DirectUILine(dc, cx, cy, cx - 4, cy + d);
    DirectUILine(dc, cx, cy, cx + 4, cy + d);
    DirectUILine(dc, cx, cy + o, cx - 4, cy + d + o);
    DirectUILine(dc, cx, cy + o, cx + 4, cy + d + o);
    dc.restore();
}

} // namespace

COLORREF LightenColor(COLORREF colour, double fraction)
{
    // Written as a negated test so that a NaN fraction is refused as well.
    if (!(fraction > 0.0 && fraction <= 1.0))
        return colour;
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int v = int((colour >> shift) & 0xFF);
        // The fraction is cut, not rounded: a channel of 100 at 0.5 gives 177.5 and so 177, and at
        // 1.0 every channel reaches 255. Only three channels are visited, which leaves the top
        // byte zero.
        const int lit = int(v + (255 - v) * fraction) & 0xFF;
        out |= COLORREF(lit) << shift;
    }
    return out;
}

QStringList DirectUITextLines(const QFontMetrics& fm, const QString& text, int width, std::uint32_t format)
{
    QStringList given;
    // "\r\n" is replaced before the lone "\n" in both branches, so a Windows line break counts
    // once and leaves no stray carriage return.
    if (format & DT_SINGLELINE)
        given << QString(text)
                     .replace(QLatin1String("\r\n"), QLatin1String(" "))
                     .replace(QLatin1Char('\n'), QLatin1Char(' '));
    else
        given = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    QStringList lines;
    const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    // A line fits where the ellipsis would leave it whole: the same measure,
    // to the fraction of a pixel, as the cut below.
    const auto fits = [&](const QString& line) { return fm.elidedText(line, Qt::ElideRight, width) == line; };
    for (const QString& line : given)
    {
        // A line that fits is kept exactly as given, repeated spaces included. An empty line is
        // kept too, so blank lines and even an empty text take up one line of height.
        if (!wrap || fits(line))
        {
            lines << line;
            continue;
        }
        // Greedy: as many words as fit; a word wider than the width stands
        // on a line of its own.
        QString current;
        // A flag is needed because an empty `current` is no sign of the first word: a leading
        // space makes split return an empty word first.
        bool started = false;
        for (const QString& word : line.split(QLatin1Char(' ')))
        {
            if (!started)
            {
                current = word;
                started = true;
                continue;
            }
            const QString longer = current + QLatin1Char(' ') + word;
            // Leading spaces stay with the first real word even when the two do not fit, rather
            // than leaving a blank line behind. If about seven characters fit, "one two three"
            // becomes "one two" and "three".
            if (fits(longer) || current.trimmed().isEmpty())
                current = longer;
            else
            {
                lines << current;
                current = word;
            }
        }
        // The loop stores a line only when the next word overflows it, so the last one is still
        // pending here.
        lines << current;
    }
    // Cutting comes after wrapping, so when words wrap it can shorten only what wrapping could not
    // make fit.
    if (format & DT_END_ELLIPSIS)
        for (QString& line : lines)
            line = fm.elidedText(line, Qt::ElideRight, width);
    return lines;
}

// ---- link -----------------------------------------------------------------

CDirectUIItem::CDirectUIItem(const CString& text, int commandId, int imageIndex, QObject* notify)
    : m_strText(text), m_nImage(imageIndex), m_nCommandId(commandId), m_pNotify(notify)
{}

CDirectUIItem::~CDirectUIItem() = default;

QCursor CDirectUIItem::GetCursor() const
{
    return QCursor(Qt::PointingHandCursor);
}

int CDirectUIItem::OnClick(int, int, int, int)
{
    // The click changes nothing the item draws, so no redraw is asked for.
    Rux::PostCommand(m_pNotify, m_nCommandId);
    return 0;
}

int CDirectUIItem::OnButtonDown(int, int, int, int)
{
    return 0;
}

int CDirectUIItem::OnMouseLeave(int, int, int, int)
{
    m_nState &= ~ItemStateHot;
    return 1;
}

int CDirectUIItem::OnMouseEnter(int, int, int, int)
{
    m_nState |= ItemStateHot;
    return 1;
}

int CDirectUIItem::Enable(bool enable)
{
    const bool enabled = (m_nState & ItemStateDisabled) == 0;
    if (enable == enabled)
        return 0;
    // Enabling also drops the hot bit, so an item enabled under the mouse is not lit until the
    // next OnMouseEnter. Disabling leaves that bit set.
    if (enable)
        m_nState = 0;
    else
        m_nState |= ItemStateDisabled;
    return 1;
}

bool CDirectUIItem::HitTest(int x, int y) const
{
    // A disabled item is never hit, so ItemAt passes over it and its command cannot be clicked.
    return (m_nState & ItemStateDisabled) == 0 && DirectUIInRect(m_rcHit, x, y);
}

void CDirectUIItem::Draw(QPainter& dc, RECT r, const CImageList* images, int style, HTHEME, int, QWidget* panel)
{
    const bool hot = (m_nState & ItemStateHot) != 0;
    const bool disabled = (m_nState & ItemStateDisabled) != 0;
    const bool hasImage = m_nImage != -1 && images;
    // The group leaves its own pen in the painter before it draws the items; it is kept here
    // because the hover underline uses that pen, not the text colour.
    const QPen groupPen = dc.pen();
    const QString text = DirectUIText(m_strText);
    dc.save();
    dc.setFont(AnsiVarFont());
    if (style == PanelStylePlain)
    {
        m_rcHit = r;
        RECT textRect = r;
        textRect.left += kDirectUIImageColumn;
        dc.setPen(disabled ? DirectUISysColour(COLOR_GRAYTEXT, panel)
                           : DirectUILightSysColour(COLOR_HIGHLIGHT, 0.15, panel));
        DirectUIDrawText(dc, text, textRect, kDirectUILine);
        // DT_CALCRECT keeps the left and top and pulls in the right and bottom. With the row at x
        // = 1 and a text 60 wide the result is 1 to 61, and the shift past the image column makes
        // it 21 to 81, so the image is not clickable in this style.
        DirectUIDrawText(dc, text, m_rcHit, kDirectUILine | DT_CALCRECT);
        m_rcHit.left += kDirectUIImageColumn;
        m_rcHit.right += kDirectUIImageColumn;
        if (hasImage)
            DirectUIDrawImage(dc, images, m_nImage, m_rcHit.left - kDirectUIImageColumn, DirectUIImageTop(r), false,
                              panel);
        if (hot && !disabled)
        {
            dc.setPen(groupPen);
            DirectUILine(dc, m_rcHit.left, m_rcHit.bottom, m_rcHit.right, m_rcHit.bottom);
        }
    }
    else
    {
        r.left += 10;
        r.right -= 10;
        // Unlike the plain style, the text moves right only when there is an image to show.
        if (hasImage)
            r.left += kDirectUIImageColumn;
        m_rcHit = r;
        QColor colour =
            hot ? DirectUISysColour(COLOR_HIGHLIGHT, panel) : DirectUILightSysColour(COLOR_HIGHLIGHT, 0.15, panel);
        // Tested after the hot colour so that grey wins for an item that is both hot and disabled.
        if (disabled)
            colour = DirectUISysColour(COLOR_GRAYTEXT, panel);
        dc.setPen(colour);
        DirectUIDrawText(dc, text, r, kDirectUILine);
        DirectUIDrawText(dc, text, m_rcHit, kDirectUILine | DT_CALCRECT);
        if (hot)
        {
            dc.setPen(groupPen);
            DirectUILine(dc, m_rcHit.left, m_rcHit.bottom, m_rcHit.right, m_rcHit.bottom);
        }
        if (hasImage)
        {
            // Widened only after the underline is drawn, so the line runs under the text alone
            // while the image can be clicked too. A row at x = 1 with an image and a text 60 wide
            // is underlined from 31 to 91 and hit from 11 to 91.
            m_rcHit.left -= kDirectUIImageColumn;
            DirectUIDrawImage(dc, images, m_nImage, m_rcHit.left, DirectUIImageTop(r), hot, panel);
        }
    }
    dc.restore();
}

// The row height depends on neither text, style nor width, so one cached value serves until
// SetText drops it.
int CDirectUIItem::GetHeight(QPainter&, int, HTHEME, int)
{
    if (m_nHeight == -1)
        m_nHeight = DirectUIRowHeight();
    return m_nHeight;
}

const CString& CDirectUIItem::GetText() const
{
    return m_strText;
}

void CDirectUIItem::SetText(const CString& text)
{
    m_strText = text;
    // Only the item's own height is dropped. The group keeps its total until SetDirty is called on
    // it or its width changes.
    m_nHeight = -1;
}

// ---- static text ----------------------------------------------------------

CDirectUIItemStatic::CDirectUIItemStatic(const CString& text) : CDirectUIItem(text, -1, -1, nullptr)
{}

QCursor CDirectUIItemStatic::GetCursor() const
{
    return QCursor(Qt::ArrowCursor);
}

int CDirectUIItemStatic::OnClick(int, int, int, int)
{
    return 0;
}

// A static text has no hot look, so the mouse neither changes its state nor causes a redraw.
int CDirectUIItemStatic::OnMouseLeave(int, int, int, int)
{
    return 0;
}

int CDirectUIItemStatic::OnMouseEnter(int, int, int, int)
{
    return 0;
}

void CDirectUIItemStatic::Draw(QPainter& dc, RECT r, const CImageList*, int style, HTHEME, int, QWidget* panel)
{
    const QString text = DirectUIText(m_strText);
    r.top += kDirectUIStaticTop;
    dc.save();
    dc.setFont(AnsiVarFont());
    if (style == PanelStylePlain)
    {
        dc.setPen((m_nState & ItemStateDisabled) ? DirectUISysColour(COLOR_GRAYTEXT, panel)
                                                 : DirectUILightSysColour(COLOR_HIGHLIGHT, 0.15, panel));
    }
    else
    {
        r.left += kDirectUIStaticInset;
        r.right -= kDirectUIStaticInset;
        dc.setPen(DirectUISysColour(COLOR_HIGHLIGHT, panel));
    }
    // Copied before measuring, so both calls wrap at the same width and the hit rectangle ends at
    // the last line drawn.
    m_rcHit = r;
    DirectUIDrawText(dc, text, r, kDirectUILines);
    DirectUIDrawText(dc, text, m_rcHit, kDirectUILines | DT_CALCRECT);
    dc.restore();
}

int CDirectUIItemStatic::GetHeight(QPainter& dc, int style, HTHEME, int width)
{
    // The height follows the wrapping, so it holds only for the width it was measured at; SetText
    // resets it through m_nHeight.
    if (m_nHeight != -1 && m_nHeightWidth == width)
        return m_nHeight;
    // The text's width in the row, as Draw lays it out.
    const int inset = style == PanelStylePlain ? 0 : 2 * kDirectUIStaticInset;
    dc.save();
    // The group's Draw calls this with its bold caption font in the painter; measuring in that
    // font would wrap differently from the text as drawn.
    dc.setFont(AnsiVarFont());
    RECT r{0, 0, std::max(0, width - inset), 0};
    DirectUIDrawText(dc, DirectUIText(m_strText), r, DT_CALCRECT | kDirectUILines);
    dc.restore();
    // In a row 198 wide outside the plain style the text wraps at 178; two lines of 15 then give
    // 30 + 10 = 40.
    m_nHeight = (r.bottom - r.top) + 2 * kDirectUIStaticTop;
    m_nHeightWidth = width;
    return m_nHeight;
}

// ---- edit field -----------------------------------------------------------

CDirectUIItemEdit::CDirectUIItemEdit(const CString& text, QWidget* parent)
    : CDirectUIItem(text, -1, -1, parent), m_pParent(parent)
{}

CDirectUIItemEdit::~CDirectUIItemEdit()
{
    // The in-place edit was handed a pointer to this item, so its window is taken down before the
    // item goes.
    if (m_pEdit)
        m_pEdit->DestroyWindow();
}

QCursor CDirectUIItemEdit::GetCursor() const
{
    return QCursor(Qt::IBeamCursor);
}

int CDirectUIItemEdit::OnClick(int, int, int, int)
{
    return 0;
}

int CDirectUIItemEdit::OnMouseLeave(int, int, int, int)
{
    // Only closes the edit's window: the typed text is not copied back here, nor is m_pEdit
    // cleared.
    if (m_pEdit)
        m_pEdit->DestroyWindow();
    return 0;
}

int CDirectUIItemEdit::OnMouseEnter(int, int, int, int scroll)
{
    // At most one edit per item: entering again while one is open changes nothing.
    if (m_pEdit)
        return 0;
    QWidget* host = m_pParent;
    // The items are painted in the viewport of a scroll area, so the edit must be its child to
    // share its coordinates.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(m_pParent))
        host = area->viewport();
    if (!host)
        return 0;
    auto* edit = new CInPlaceEdit2(GetText(), this);
    RECT r = m_rcHit;
    // The hit rectangle is in content coordinates and the edit needs client ones: a field at 300
    // in a panel scrolled by 120 opens at 180.
    r.top -= scroll;
    r.bottom -= scroll;
    // Set before Create so that code running during creation already finds the edit. On failure
    // the pointer is cleared before the object is deleted, so it never points at a deleted edit.
    m_pEdit = edit;
    if (!edit->Create(r, host, kInPlaceEditId))
    {
        m_pEdit = nullptr;
        delete edit;
    }
    return 0;
}

void CDirectUIItemEdit::Draw(QPainter& dc, RECT r, const CImageList*, int style, HTHEME, int, QWidget* panel)
{
    const QString text = DirectUIText(m_strText);
    r.left += 10;
    r.right -= 10;
    dc.save();
    dc.setFont(AnsiVarFont());
    // The whole field, frame included, is the hit rectangle, not just the text, so the in-place
    // edit covers it completely.
    m_rcHit = r;
    if (style == PanelStylePlain)
    {
        const QColor frame = DirectUISysColour(COLOR_WINDOWFRAME, panel);
        DirectUIFrame(dc, r, frame, frame);
        DirectUIFill(dc, DirectUIDeflate(r, 1), DirectUISysColour(COLOR_WINDOW, panel));
        RECT t = DirectUIDeflate(r, 2);
        dc.setPen(DirectUISysColour(COLOR_WINDOWTEXT, panel));
        DirectUIDrawText(dc, text, t, DT_SINGLELINE);
    }
    else
    {
        // The themed edit look would need an "EDIT" theme; without one the
        // field is drawn sunken.
        HTHEME edit = nullptr;
        if (style == PanelStyleExplorer && GetThemeLibrary().IsAppThemed())
            edit = GetThemeLibrary().OpenThemeData(panel, u"EDIT");
        if (edit)
            GetThemeLibrary().CloseThemeData(edit);
        // Shadow on the top and left with highlight on the bottom and right makes the field look
        // sunken.
        DirectUIFrame(dc, r, DirectUISysColour(COLOR_BTNSHADOW, panel), DirectUISysColour(COLOR_BTNHIGHLIGHT, panel));
        DirectUIFill(dc, DirectUIDeflate(r, 1), DirectUILightSysColour(COLOR_BTNFACE, 0.5, panel));
        RECT t = DirectUIDeflate(r, 2);
        dc.setPen(DirectUISysColour(COLOR_BTNTEXT, panel));
        DirectUIDrawText(dc, text, t, DT_SINGLELINE);
    }
    dc.restore();
}

// ---- group ----------------------------------------------------------------

CDirectUIGroup::CDirectUIGroup(const CString& caption, const CImageList* images, const int* style)
    : m_pImages(images), m_strCaption(caption), m_pStyle(style)
{}

CDirectUIGroup::~CDirectUIGroup()
{
    RemoveAllItems();
}

CDirectUIItem* CDirectUIGroup::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)] : nullptr;
}

void CDirectUIGroup::ComputeHeight(QPainter& dc, HTHEME theme, int width)
{
    // A changed style behind m_pStyle or an item's new text is not noticed here; SetDirty must be
    // called for those.
    if (!m_bDirty && width == m_nWidth)
        return;
    const int style = m_pStyle ? *m_pStyle : PanelStyleExplorer;
    const bool themedStyle = style == PanelStyleExplorer && GetThemeLibrary().IsAppThemed();
    m_nHeight = GetSystemMetrics(SM_CYCAPTION);
    if (themedStyle)
        m_nHeight = MulDiv(m_nHeight, 9, 8);
    // A collapsed group is as high as its caption. Without a theme, a caption of 20 over three
    // open rows of 18 gives 74.
    if (!m_bCollapsed)
        for (CDirectUIItem* item : m_items)
            m_nHeight += item->GetHeight(dc, style, themedStyle ? theme : nullptr, DirectUIRowWidth(width));
    m_bDirty = 0;
    m_nWidth = width;
}

void CDirectUIGroup::Draw(QPainter& dc, RECT g, HTHEME theme, int scroll, QWidget* panel)
{
    // g.bottom is taken as given and used only for the box around the items, so the caller has to
    // size g from the height measured at this same width.
    ComputeHeight(dc, theme, g.right - g.left);
    const int style = m_pStyle ? *m_pStyle : PanelStyleExplorer;
    const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
    const QString caption = DirectUIText(m_strCaption);
    const bool hot = IsHot();
    dc.save();
    dc.setFont(DirectUIBoldFont());
    RECT c{g.left, g.top, g.right, g.top + captionHeight};
    const int rowLeft = g.left + kDirectUIRowInset;
    const int rowRight = g.right - kDirectUIRowInset;
    // The explorer style's themed caption needs the visual-styles library;
    // without it (no theme handle) the style draws its own caption bar.
    if (style == PanelStylePlain)
    {
        dc.setPen(DirectUISysColour(COLOR_WINDOWTEXT, panel));
        DirectUIDrawText(dc, caption, c, kDirectUILine);
        dc.setPen(QPen(DirectUISysColour(COLOR_BTNFACE, panel), 0));
        DirectUILine(dc, c.left, c.bottom, c.right, c.bottom);
        // Each style ends its caption by setting the pen the items pick up for their hover
        // underline.
        dc.setPen(QPen(DirectUISysColour(COLOR_HIGHLIGHT, panel), 0));
        // The plain style has no button, and the empty rectangle can never be hit.
        m_rcButton = RECT{0, 0, 0, 0};
    }
    else
    {
        const QColor a = DirectUISysColour(COLOR_ACTIVECAPTION, panel);
        const QColor t = DirectUISysColour(COLOR_CAPTIONTEXT, panel);
        const QColor k = DirectUISysColour(COLOR_BTNTEXT, panel);
        const QColor l = DirectUILightSysColour(COLOR_BTNFACE, 0.07, panel);
        RECT b{};
        if (style == PanelStyleCaption)
        {
            DirectUIFill(dc, c, a);
            RECT text{c.left + 5, c.top, c.right - 5, c.bottom};
            dc.setPen(t);
            DirectUIDrawText(dc, caption, text, kDirectUILine);
            // With the group's right edge at 200, its top at 0 and a caption of 20, the button
            // runs from 179 to 195 across and from 2 to 18 down, a 16 pixel square.
            b = RECT{g.right - captionHeight - 1, g.top + 2, g.right - 5, g.top + captionHeight - 2};
            if (hot)
                DirectUIFrame(dc, b, DirectUISysColour(COLOR_BTNHIGHLIGHT, panel),
                              DirectUISysColour(COLOR_BTNSHADOW, panel));
            DirectUIChevrons(dc, b, m_bCollapsed != 0, t);
            // Widened only after the button is drawn: the stored rectangle takes in the caption
            // from its left edge, so a click on the caption text counts as well.
            b.left = c.left;
            // The box must be painted before the items, which draw on top of it. It starts one
            // pixel up, so its top edge merges with the caption's last line.
            DirectUIRectangle(dc, RECT{g.left, c.bottom - 1, g.right, g.bottom}, a, l);
            dc.setPen(QPen(k, 0));
        }
        else
        {
            // A caption bar with rounded top corners.
            dc.save();
            dc.setPen(QPen(a, 0));
            dc.setBrush(a);
            // drawPie counts in sixteenths of a degree, anticlockwise from three o'clock: from 90
            // degrees for the top left quarter, from 0 for the top right one. The three fills
            // below cover the rest of the bar without touching the cut corners.
            dc.drawPie(QRect(g.left, g.top, 10, 10), 90 * 16, 90 * 16);
            dc.drawPie(QRect(g.right - 10, g.top, 10, 10), 0, 90 * 16);
            dc.restore();
            DirectUIFill(dc, RECT{c.left + 5, c.top, c.right - 5, c.bottom}, a);
            DirectUIFill(dc, RECT{c.left, c.top + 5, c.left + 5, c.bottom}, a);
            DirectUIFill(dc, RECT{c.right - 5, c.top + 5, c.right, c.bottom}, a);
            RECT text{c.left + 15, c.top, c.right - 5, c.bottom};
            dc.setPen(hot ? l : t);
            DirectUIDrawText(dc, caption, text, kDirectUILine);
            // With the right edge at 200, the top at 0 and a caption of 20, the round button spans
            // 183 to 195 and 4 to 16, a 12 pixel circle.
            b = RECT{g.right - captionHeight + 3, g.top + 4, g.right - 5, g.top + captionHeight - 4};
            dc.save();
            dc.setPen(QPen(l, 0));
            dc.setBrush(Qt::NoBrush);
            dc.drawEllipse(QRect(b.left, b.top, b.right - b.left - 1, b.bottom - b.top - 1));
            dc.restore();
            DirectUIChevrons(dc, b, m_bCollapsed != 0, hot ? l : k);
            b.left = c.left;
            DirectUIRectangle(dc, RECT{g.left, c.bottom - 1, g.right, g.bottom}, a, l);
            dc.setPen(QPen(a, 0));
        }
        m_rcButton = b;
    }
    if (!m_bCollapsed)
    {
        int y = c.bottom;
        for (CDirectUIItem* item : m_items)
        {
            // Rows are stacked from the caption's bottom: with a caption of 20 and heights of 18
            // they lie at 20 to 38, then 38 to 56.
            const int h = item->GetHeight(dc, style, nullptr, rowRight - rowLeft);
            item->Draw(dc, RECT{rowLeft, y, rowRight, y + h}, m_pImages, style, nullptr, scroll, panel);
            y += h;
        }
    }
    dc.restore();
}

void CDirectUIGroup::UpdateImagesFromToolbar(const sToolbarResource& toolbar)
{
    for (CDirectUIItem* item : m_items)
        item->UpdateImageFromToolbar(toolbar);
}

int CDirectUIGroup::EnableItems(int commandId, bool enable)
{
    int changed = 0;
    for (CDirectUIItem* item : m_items)
        if (item->GetCommandId() == commandId)
            changed |= item->Enable(enable);
    // The items of a collapsed group do change state, but none is on show, so there is nothing to
    // redraw.
    return m_bCollapsed ? 0 : changed;
}

int CDirectUIGroup::ToggleExpanded()
{
    // Folding changes the height, so the next ComputeHeight has to measure again.
    m_bDirty = 1;
    m_bCollapsed = !m_bCollapsed;
    return m_bCollapsed;
}

int CDirectUIGroup::SetExpanded(bool expand)
{
    // The two flags have opposite senses, so the group is already as asked when they differ: open
    // (false) and expand (true) returns 0.
    if ((m_bCollapsed != 0) != expand)
        return 0;
    m_bDirty = 1;
    m_bCollapsed = !expand;
    return 1;
}

bool CDirectUIGroup::HitCaption(int x, int y) const
{
    const int style = m_pStyle ? *m_pStyle : PanelStyleExplorer;
    if (style == PanelStylePlain)
        return false;
    return DirectUIInRect(m_rcButton, x, y);
}

CDirectUIItem* CDirectUIGroup::ItemAt(int x, int y) const
{
    // Items keep the hit rectangles of their last paint, so without this test a folded group would
    // still react where its rows used to be.
    if (m_bCollapsed)
        return nullptr;
    for (CDirectUIItem* item : m_items)
        if (item->HitTest(x, y))
            return item;
    return nullptr;
}

void CDirectUIGroup::RemoveAllItems()
{
    std::vector<CDirectUIItem*> items;
    // The list is emptied before any item is deleted. Deleting an edit item closes its window, and
    // code that runs then must not find half-deleted items in the group.
    items.swap(m_items);
    for (CDirectUIItem* item : items)
        delete item;
    m_bDirty = 1;
}

int CDirectUIGroup::AddItem(CDirectUIItem* item)
{
    // The group owns the item from here on and deletes it in RemoveAllItems; it must not be null,
    // since measuring and drawing call it unchecked.
    m_items.push_back(item);
    m_bDirty = 1;
    return GetItemCount() - 1;
}

void CDirectUIItem::UpdateImageFromToolbar(const sToolbarResource& toolbar)
{
    // Image numbers count buttons only; the first button of the command wins.
    // The first image (0) is a real image, so only a missing button gives -1.
    int image = 0;
    for (std::uint32_t command : toolbar.commands)
    {
        if (command == 0)
            continue;
        // For the commands 101, 0, 102 the item of 102 gets image 1, not 2, because the separator
        // is skipped without being counted. Items whose command is zero or negative match no
        // button and end up with -1.
        if (static_cast<int>(command) == m_nCommandId && m_nCommandId > 0)
        {
            m_nImage = image;
            return;
        }
        ++image;
    }
    m_nImage = -1;
}
