/*
 * Grid cells that show a colour swatch with its name and offer a drop-down list to change it. The
 * base cell does the painting and editing, while the S-52, VGA and RGB cells supply names, widths
 * and palette entries. Cell and list draw through the same PaintEntry, so both look alike. Each
 * list entry carries its number under one item role: Edit compares it with m_nValue to preselect
 * an entry, and EndEdit reads it back into m_nValue. Negative numbers are painted as entries
 * without a colour of their own.
 */
#include "libraries/ui/ColorCells.h"

#include "libraries/ui/SysColor.h"
#include "libraries/ui/base/VgaColours.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/S52Colours.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace
{

constexpr int kColourItemRole = Qt::UserRole;

class ColourEntryDelegate : public QStyledItemDelegate
{
public:
    explicit ColourEntryDelegate(const CGridCellComboColor* owner, QObject* parent)
        : QStyledItemDelegate(parent), m_owner(owner)
    {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        // The number is stored as 64 bits and narrowed here, which keeps negative entries such as
        // -1 intact.
        auto v = static_cast<std::int32_t>(idx.data(kColourItemRole).toLongLong());
        bool selected = opt.state & QStyle::State_Selected;
        m_owner->PaintEntry(*p, opt.rect, v, idx.data(Qt::DisplayRole).toString(), selected, opt.palette, opt.font);
        if (v == -1)
        {
            // The separator below "<Use own color>".
            p->setPen(QPen(QColor(30, 144, 255), 1, Qt::DotLine));
            p->drawLine(opt.rect.left(), opt.rect.bottom() - 1, opt.rect.right(), opt.rect.bottom() - 1);
        }
    }

private:
    // Borrowed, not owned: the cell must live as long as a list that still paints through it.
    const CGridCellComboColor* m_owner;
};

void ColourAddEntry(QComboBox& list, const QString& name, std::int64_t data)
{
    list.addItem(name);
    // addItem appends, so the last index is the entry just added. Without this number the entry
    // would read back as 0.
    list.setItemData(list.count() - 1, QVariant::fromValue<qlonglong>(data), kColourItemRole);
}

} // namespace

CComboBoxColor::CComboBoxColor(const CGridCellComboColor* owner, QWidget* parent) : QComboBox(parent), m_owner(owner)
{
    // The combo box is the delegate's parent and deletes it; setItemDelegate alone would not take
    // ownership.
    setItemDelegate(new ColourEntryDelegate(owner, this));
}

CGridCellComboColor::CGridCellComboColor()
{
    SetStyle(CBS_DROPDOWN);
    SetShowArrow(true);
}

// A value that IsSpecial rejects is dropped without notice. The position is kept as given and
// fitted to the list only in Edit.
void CGridCellComboColor::AddExtraItem(int position, const QString& name, std::int32_t value)
{
    if (IsSpecial(value))
        m_extra.push_back({position, name, value});
}

QString CGridCellComboColor::ExtraName(std::int32_t v) const
{
    for (const auto& e : m_extra)
        if (e.value == v)
            return e.name;
    return {};
}

// The width only ever grows, so the palettes can be measured first by the derived cells and the
// extra names added here. Each name counts its text width plus 32 pixels.
void CGridCellComboColor::MeasureDropWidth(const QFontMetrics& fm)
{
    for (const auto& e : m_extra)
        m_nDropWidth = std::max(m_nDropWidth, fm.horizontalAdvance(e.name) + 32);
}

int CGridCellComboColor::FillList(QComboBox& list) const
{
    list.clear();
    // There is no palette at this level, and -1 tells Edit that there is no fallback entry.
    return -1;
}

QSize CGridCellComboColor::GetCellExtent(CGridCtrl& grid) const
{
    QSize s = CGridCellCombo::GetCellExtent(grid);
    // The width is the widest measured entry plus a scroll bar, whatever the cell shows now, so
    // MeasureDropWidth has to run first. Only the height comes from the plain combo cell.
    return QSize(m_nDropWidth + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent), s.height());
}

void CGridCellComboColor::PaintEntry(QPainter& p, const QRect& rect, std::int32_t value, const QString& text,
                                     bool selected, const QPalette& pal, const QFont& font) const
{
    QColor bk = GridColourToQColor(SysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW, pal));
    std::uint32_t tc = SysColor(COLOR_WINDOWTEXT, pal);
    // Selected text takes the inverse of the window text colour, not a palette role: black
    // 0x000000 becomes 0xFFFFFF. The mask clears the top byte that the inversion sets.
    if (selected)
        tc = ~tc & 0x00FFFFFFu;
    p.fillRect(rect, bk);
    // The left quarter holds the swatch and the rest the name. In a row 100 wide starting at 0 the
    // swatch runs from 2 to 25 and the text from 27 to 99.
    int quarter = rect.width() / 4;
    QRect swatch = rect.adjusted(2, 2, -2, -2);
    swatch.setRight(rect.left() + quarter);
    QRect textRect(rect.left() + quarter + 2, rect.top() + 2, rect.width() - quarter - 2, rect.height() - 2);
    // Negative values never reach GetColorRGB. They get a hatched swatch, or with m_bNoSwatch none
    // at all, and then the text moves to the left edge.
    const bool special = value < 0;
    if (special && m_bNoSwatch)
        textRect.setLeft(rect.left() + 4);
    p.setFont(font);
    p.setPen(GridColourToQColor(tc));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    if (!special)
    {
        p.fillRect(swatch, GridColourToQColor(GetColorRGB(value)));
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    else if (!m_bNoSwatch)
    {
        p.fillRect(swatch, QBrush(QColor(128, 128, 128), Qt::FDiagPattern));
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
}

void CGridCellComboColor::Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int row, int col)
{
    if (rect.height() < 3)
        return;
    QRect r = rect;
    const int bh = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int bw = bh;
    bool editingHere = grid.IsEditing() && grid.GetFocusRow() == row && grid.GetFocusCol() == col;
    // The arrow button is left out while this cell is being edited, and where the cell is too
    // small to hold it.
    if (!editingHere && bh < rect.width() && bh <= rect.height())
    {
        // QRect::right() is the last pixel inside, hence the + 1. With right at 99 and bw 16 the
        // button starts at 82, is 18 wide and ends at 99.
        QRect button(rect.right() - bw - 2 + 1, rect.top(), bw + 2, bh);
        QStyleOption opt;
        opt.rect = button;
        opt.palette = grid.palette();
        opt.state = (grid.IsEditable() && !IsReadOnly()) ? QStyle::State_Enabled : QStyle::State_None;
        grid.style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, &grid);
        opt.rect = button.adjusted(3, 3, -3, -3);
        grid.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, &grid);
        // Ends the entry just before the button, so that its background does not paint over it.
        r.setRight(button.left() - 1);
    }
    bool focused = grid.GetFocusRow() == row && grid.GetFocusCol() == col;
    // Fixed cells are never shown as selected, even with the focus on them.
    bool selected = !IsFixed() && (focused || grid.IsCellSelected(row, col));
    QString text = IsSpecial(m_nValue) ? ExtraName(m_nValue) : GetColorName(m_nValue);
    PaintEntry(p, r, m_nValue, text, selected, grid.palette(), grid.font());
}

bool CGridCellComboColor::Edit(CGridCtrl& grid, int row, int col, const QRect&, QPoint, QChar)
{
    if (IsReadOnly())
        return false;
    auto* list = new CComboBoxColor(this);
    // The palette must be filled before the extra entries go in, because FillList clears the list
    // and their positions count from the filled one.
    int fallback = FillList(*list);
    for (const auto& e : m_extra)
    {
        // The position is clamped first because setItemData needs the index at which the entry
        // really lands.
        int at = std::clamp(e.position, 0, list->count());
        list->insertItem(at, e.name);
        list->setItemData(at, QVariant::fromValue<qlonglong>(e.value), kColourItemRole);
    }
    int pick = -1;
    for (int i = 0; i < list->count() && pick < 0; ++i)
    {
        auto d = static_cast<std::int32_t>(list->itemData(i, kColourItemRole).toLongLong());
        // The first hit wins. Near matching is for palette colours only; special values must match
        // exactly, since as unsigned numbers they would be compared as if they were colours.
        if (d == m_nValue || (MatchesNear() && !IsSpecial(d) && !IsSpecial(m_nValue) &&
                              IsColorNear(static_cast<std::uint32_t>(d), static_cast<std::uint32_t>(m_nValue), 2)))
            pick = i;
    }
    if (pick < 0)
    {
        // The fill's choice counts from the palette, which the extra entries
        // inserted before it have moved down.
        pick = fallback;
        // Repeats the insertions in their order, since each one can shift the next. With a
        // fallback of 3 and extras at 0 and 1 the pick goes from 3 to 4 to 5. A fallback of -1
        // stays -1.
        for (const auto& e : m_extra)
            if (pick >= 0 && e.position <= pick)
                ++pick;
    }
    list->setCurrentIndex(pick);
    // The connection may outlast the grid, so the lambda holds a QPointer, which turns null when
    // the grid is destroyed.
    QPointer<CGridCtrl> g = &grid;
    QObject::connect(list, qOverload<int>(&QComboBox::activated), list, [g](int) {
        if (g)
            g->EndEditing(0);
    });
    grid.OpenEditor(list, row, col);
    // Comes after OpenEditor because Qt places the popup by the combo box's own position.
    list->showPopup();
    return true;
}

bool CGridCellComboColor::EndEdit(CGridCtrl&, int, int, QWidget* editor)
{
    auto* list = qobject_cast<QComboBox*>(editor);
    if (!list)
        return false;
    // With no current entry m_nValue keeps its old value.
    if (list->currentIndex() >= 0)
        m_nValue = static_cast<std::int32_t>(list->currentData(kColourItemRole).toLongLong());
    SetText(list->currentText());
    list->hidePopup();
    return true;
}

void CGridCellComboColor::CancelEdit(CGridCtrl& grid, int row, int col, QWidget* editor)
{
    // Escape in the list keeps the entry it shows, as the other keys do.
    EndEdit(grid, row, col, editor);
}

// ---- S-52 ------------------------------------------------------------------------

std::uint32_t CGridCellComboColorS52::GetColorRGB(std::int32_t v) const
{
    // The cell stores an entry number, not a colour, so the same value can look different under
    // another m_nScheme.
    return GetS52ColorRGB(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(m_nScheme));
}

QString CGridCellComboColorS52::GetColorName(std::int32_t v) const
{
    return QString::fromLatin1(GetS52ColorName(static_cast<std::uint32_t>(v)));
}

void CGridCellComboColorS52::MeasureDropWidth(const QFontMetrics& fm)
{
    for (std::uint32_t i = 0; i < kS52ColourCount; ++i)
        m_nDropWidth = std::max(m_nDropWidth, fm.horizontalAdvance(QString::fromLatin1(GetS52ColorName(i))) + 32);
    CGridCellComboColor::MeasureDropWidth(fm);
}

int CGridCellComboColorS52::FillList(QComboBox& list) const
{
    list.clear();
    // Row i holds value i. A value outside the palette falls back to row 0, which matters only if
    // Edit finds no match among all entries, extras included.
    int pick = 0;
    for (std::uint32_t i = 0; i < kS52ColourCount; ++i)
    {
        ColourAddEntry(list, QString::fromLatin1(GetS52ColorName(i)), i);
        if (static_cast<std::int32_t>(i) == m_nValue)
            pick = static_cast<int>(i);
    }
    return pick;
}

// ---- VGA -------------------------------------------------------------------------

std::uint32_t CGridCellComboColorVGA::GetColorRGB(std::int32_t v) const
{
    return GetVGAColorRGB(v);
}

QString CGridCellComboColorVGA::GetColorName(std::int32_t v) const
{
    return QString::fromLatin1(GetVGACellColorName(static_cast<std::uint32_t>(v)));
}

void CGridCellComboColorVGA::MeasureDropWidth(const QFontMetrics& fm)
{
    // Covers the same 16 entries that FillList offers; the base call then adds the extra names.
    for (std::uint32_t i = 0; i < 16; ++i)
        m_nDropWidth = std::max(m_nDropWidth, fm.horizontalAdvance(QString::fromLatin1(GetVGACellColorName(i))) + 32);
    CGridCellComboColor::MeasureDropWidth(fm);
}

int CGridCellComboColorVGA::FillList(QComboBox& list) const
{
    list.clear();
    int pick = 0;
    for (std::uint32_t i = 0; i < 16; ++i)
    {
        ColourAddEntry(list, QString::fromLatin1(GetVGACellColorName(i)), i);
        // Row and value are the same number here, before Edit inserts the extra entries.
        if (static_cast<std::int32_t>(i) == m_nValue)
            pick = static_cast<int>(i);
    }
    return pick;
}

// ---- RGB -------------------------------------------------------------------------

std::unique_ptr<CGridCellBase> CGridCellComboColorRGB::Create()
{
    auto c = std::make_unique<CGridCellComboColorRGB>();
    std::string path;
    // If the file is not found the cell is still returned; colours it has no entry for are then
    // named "?".
    if (FindSettingsFile("Rgb.txt", path))
        LoadRgbFile(path, c->m_list);
    return c;
}

// The first entry within a tolerance of 2 gives the name, so list order decides between close
// colours. Draw asks ExtraName for special values instead of coming here.
QString CGridCellComboColorRGB::GetColorName(std::int32_t v) const
{
    for (const auto& e : m_list)
        if (IsColorNear(e.colour, static_cast<std::uint32_t>(v), 2))
            return QString::fromStdString(e.name);
    return QStringLiteral("?");
}

void CGridCellComboColorRGB::MeasureDropWidth(const QFontMetrics& fm)
{
    for (const auto& e : m_list)
        m_nDropWidth = std::max(m_nDropWidth, fm.horizontalAdvance(QString::fromStdString(e.name)) + 32);
    CGridCellComboColor::MeasureDropWidth(fm);
}

int CGridCellComboColorRGB::FillList(QComboBox& list) const
{
    list.clear();
    int pick = 0;
    for (std::size_t i = 0; i < m_list.size(); ++i)
    {
        // The entry's number is the colour itself, not its row, unlike in the S-52 and VGA cells.
        ColourAddEntry(list, QString::fromStdString(m_list[i].name), m_list[i].colour);
        // The loop runs on after a hit, so the last near entry becomes the fallback, while Edit's
        // own search stops at the first match.
        if (IsColorNear(m_list[i].colour, static_cast<std::uint32_t>(m_nValue), 2))
            pick = static_cast<int>(i);
    }
    return pick;
}

// The name must match exactly, including case. On false, colour is left untouched.
bool CGridCellComboColorRGB::FindColorByName(const QString& name, std::uint32_t& colour) const
{
    for (const auto& e : m_list)
        if (QString::fromStdString(e.name) == name)
        {
            colour = e.colour;
            return true;
        }
    return false;
}

// True means a new entry was appended, false that an existing one was renamed. Colours are
// compared exactly, so 0x0000FE and 0x0000FF stay two entries although GetColorName treats them as
// near.
bool CGridCellComboColorRGB::SetColorName(std::uint32_t colour, const QString& name)
{
    for (auto& e : m_list)
        if (e.colour == colour)
        {
            e.name = name.toStdString();
            return false;
        }
    m_list.push_back({name.toStdString(), colour});
    return true;
}

bool CGridCellComboColorRGB::RemoveColor(std::uint32_t colour)
{
    for (auto it = m_list.begin(); it != m_list.end(); ++it)
        if (it->colour == colour)
        {
            // Erasing invalidates the iterator, so the method returns at once; only the first
            // entry of that exact colour goes.
            m_list.erase(it);
            return true;
        }
    return false;
}
