#pragma once
// Cells of the grid control. A grid holds one cell object per position and
// paints them itself (no widget per cell); an editor widget exists only
// while a cell is being edited. Every cell carries the attributes pages set
// (text, image, state, DrawText-style format, colours, margin), a 32-bit
// definition-flags word, and an own tooltip.
//
// Colours are 0x00BBGGRR words as the rest of the program stores them;
// kGridClrDefault means "the grid's default for this kind of cell".

#include "platform/win32/DrawText.h"
#include <QDateTime>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CGridCtrl;
class QPainter;
class QWidget;

using GridColour = std::uint32_t;
constexpr GridColour kGridClrDefault = 0xFF000000u;

// Cell state bits.
constexpr std::uint32_t GVIS_FOCUSED = 0x01;
constexpr std::uint32_t GVIS_SELECTED = 0x02;
constexpr std::uint32_t GVIS_DROPHILITED = 0x04;
constexpr std::uint32_t GVIS_READONLY = 0x08;
constexpr std::uint32_t GVIS_FIXED = 0x10;
constexpr std::uint32_t GVIS_MODIFIED = 0x80;

// Keys that end an in-place edit, passed with the end-of-edit signal as the
// virtual-key codes the pages compare with (0 when the focus was lost).
constexpr int kGridKeyNone = 0;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
// The virtual-key code of a Qt key (0 for keys without one here).
int GridKeyToVk(int qtKey);

QColor GridColourToQColor(GridColour c);
GridColour GridColourFromQColor(const QColor& c);

class CGridCellBase
{
public:
    // Run-time classes for class replacement and for callers that test a
    // cell's kind (the pages' DYNAMIC_DOWNCAST).
    enum class Kind
    {
        Cell,
        Check,
        Combo,
        DateTime,
        Url,
        Button,
        Masked,
        Colour,
        Custom
    };

    CGridCellBase() = default;
    virtual ~CGridCellBase() = default;
    virtual Kind GetKind() const = 0;
    virtual const char* GetClassName() const = 0;

    virtual void SetText(const QString& t) = 0;
    virtual QString GetText() const = 0;
    virtual void SetImage(int image) { m_nImage = image; }
    virtual int GetImage() const { return m_nImage; }
    virtual void SetFormat(std::uint32_t f) { m_nFormat = f; }
    virtual std::uint32_t GetFormat() const { return m_nFormat; }
    virtual void SetTextClr(GridColour c) { m_crText = c; }
    virtual GridColour GetTextClr() const { return m_crText; }
    virtual void SetBackClr(GridColour c) { m_crBack = c; }
    virtual GridColour GetBackClr() const { return m_crBack; }
    virtual void SetMargin(int m) { m_nMargin = m; }
    virtual int GetMargin() const { return m_nMargin; }
    virtual void SetFont(const std::optional<QFont>& f) { m_font = f; }
    virtual std::optional<QFont> GetFont() const { return m_font; }
    void SetState(std::uint32_t s) { m_nState = s; }
    std::uint32_t GetState() const { return m_nState; }
    bool IsReadOnly() const { return (m_nState & GVIS_READONLY) != 0; }
    bool IsFixed() const { return (m_nState & GVIS_FIXED) != 0; }
    void SetDefFlags(std::uint32_t f) { m_nDefFlags = f; }
    std::uint32_t GetDefFlags() const { return m_nDefFlags; }
    void SetItemData(std::uint32_t d) { m_nItemData = d; }
    std::uint32_t GetItemData() const { return m_nItemData; }
    // The cell's own tooltip, shown when enabled and the grid's per-cell
    // tooltips are on, moved by the offset from where the grid would put it.
    void SetTooltip(const QString& t, QPoint offset = {})
    {
        m_strTooltip = t;
        m_tipOffset = offset;
    }
    QString GetTooltip() const { return m_strTooltip; }
    QPoint GetTooltipOffset() const { return m_tipOffset; }
    void EnableTooltip(bool on) { m_bTooltip = on; }
    bool IsTooltipEnabled() const { return m_bTooltip; }

    // Takes over the common attributes of the cell it replaces.
    virtual void CopyCommon(const CGridCellBase& from);

    // Painting into the cell rectangle; the grid has filled the background.
    virtual void Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int row, int col);
    // Draws text (and image) into a rectangle with the cell's format.
    void DrawTextInRect(QPainter& p, const QRect& rect, CGridCtrl& grid, const QString& text) const;
    virtual QSize GetCellExtent(CGridCtrl& grid) const;
    virtual QString GetTipText() const { return GetText(); }

    // Mouse and keys, offered by the grid. A true result means the cell
    // handled the event itself.
    virtual bool OnMouseDown(CGridCtrl&, int, int, const QRect&, QPoint) { return false; }
    virtual bool OnMouseUp(CGridCtrl&, int, int, const QRect&, QPoint) { return false; }
    virtual bool OnDblClick(CGridCtrl&, int, int, const QRect&, QPoint) { return false; }
    virtual bool OnWheel(CGridCtrl&, int, int, const QRect&, QPoint, int /*delta*/) { return false; }
    // Starts editing: the cell opens its editor through the grid, or acts on
    // the key itself. `key` is the character that started it (0 for a click),
    // `point` the click point (or an invalid point).
    virtual bool Edit(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint point, QChar key);
    // The editor ended: the cell takes the editor's text. False leaves the
    // text unchanged.
    virtual bool EndEdit(CGridCtrl&, int, int, QWidget* editor);
    // The editor was closed with Escape: the text stays as it was.
    virtual void CancelEdit(CGridCtrl&, int, int, QWidget* /*editor*/) {}

protected:
    std::uint32_t m_nState = 0;
    std::uint32_t m_nDefFlags = 0;
    std::uint32_t m_nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    int m_nImage = -1;
    int m_nMargin = 3;
    GridColour m_crText = kGridClrDefault;
    GridColour m_crBack = kGridClrDefault;
    std::optional<QFont> m_font;
    std::uint32_t m_nItemData = 0;
    QString m_strTooltip;
    QPoint m_tipOffset;
    bool m_bTooltip = false;
};

class CGridCell : public CGridCellBase
{
public:
    Kind GetKind() const override { return Kind::Cell; }
    const char* GetClassName() const override { return "CGridCell"; }
    void SetText(const QString& t) override { m_strText = t; }
    QString GetText() const override { return m_strText; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridCell>(); }

protected:
    QString m_strText;
};

// A check box at the left of the text. Clicks toggle it only when the
// toggle switch is on; each toggle marks the cell modified and ends an edit.
class CGridCellCheck : public CGridCell
{
public:
    Kind GetKind() const override { return Kind::Check; }
    const char* GetClassName() const override { return "CGridCellCheck"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridCellCheck>(); }
    bool SetCheck(bool on)
    {
        bool old = m_bChecked;
        m_bChecked = on;
        return old;
    }
    bool GetCheck() const { return m_bChecked; }
    void SetToggleEnabled(bool on) { m_bToggle = on; }
    bool IsToggleEnabled() const { return m_bToggle; }
    QRect CheckBoxRect(const QRect& cell) const;
    void Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int row, int col) override;
    bool OnMouseUp(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt) override;
    bool Edit(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint point, QChar key) override;
    QSize GetCellExtent(CGridCtrl& grid) const override;

private:
    void Toggle(CGridCtrl& grid, int row, int col);
    bool m_bChecked = false;
    bool m_bToggle = false;
};

// A drop-down list of option texts with 32-bit item data per option.
class CGridCellCombo : public CGridCell
{
public:
    static constexpr std::uint32_t CBS_DROPDOWN = 2;
    static constexpr std::uint32_t CBS_DROPDOWNLIST = 3;
    static constexpr std::uint32_t CBS_SORT = 0x100;

    Kind GetKind() const override { return Kind::Combo; }
    const char* GetClassName() const override { return "CGridCellCombo"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridCellCombo>(); }
    void SetStyle(std::uint32_t s) { m_nStyle = s; }
    std::uint32_t GetStyle() const { return m_nStyle; }
    // Refused, leaving the cell without options, when the lengths differ.
    bool SetOptions(const QStringList& texts, const std::vector<std::uint32_t>& data);
    const QStringList& GetOptions() const { return m_options; }
    const std::vector<std::uint32_t>& GetItemData() const { return m_itemData; }
    void SetShowArrow(bool on) { m_bArrow = on; }
    bool GetShowArrow() const { return m_bArrow; }
    // The drop-down arrow's column at the right of the cell (0 without the
    // arrow): the text is drawn left of it, so the cell's extent holds both.
    int GetArrowWidth(const CGridCtrl& grid) const;
    void Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int row, int col) override;
    QSize GetCellExtent(CGridCtrl& grid) const override;
    bool Edit(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint point, QChar key) override;
    bool EndEdit(CGridCtrl& grid, int row, int col, QWidget* editor) override;

private:
    std::uint32_t m_nStyle = CBS_DROPDOWN;
    QStringList m_options;
    std::vector<std::uint32_t> m_itemData;
    bool m_bArrow = false;
};

// Date or time of day; the text follows the value in the style's layout.
class CGridCellDateTime : public CGridCell
{
public:
    static constexpr std::uint32_t DTS_SHORTDATEFORMAT = 0;
    static constexpr std::uint32_t DTS_TIMEFORMAT = 9;

    Kind GetKind() const override { return Kind::DateTime; }
    const char* GetClassName() const override { return "CGridCellDateTime"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridCellDateTime>(); }
    // Also sets the current time, its text and the format 0x8824.
    void Init(std::uint32_t style);
    std::uint32_t GetStyle() const { return m_nStyle; }
    // An invalid time gives the current time.
    void SetTime(const QDateTime& t);
    QDateTime GetTime() const { return m_time; }
    bool IsTimeStyle() const { return (m_nStyle & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
    QString FormatTime(const QDateTime& t) const;
    bool Edit(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint point, QChar key) override;
    bool EndEdit(CGridCtrl& grid, int row, int col, QWidget* editor) override;

private:
    std::uint32_t m_nStyle = DTS_SHORTDATEFORMAT;
    QDateTime m_time = QDateTime::currentDateTime();
};

// A hyperlink: drawn underlined in link colour; a click on the text opens
// it through the grid's URL opener.
class CGridURLCell : public CGridCell
{
public:
    Kind GetKind() const override { return Kind::Url; }
    const char* GetClassName() const override { return "CGridURLCell"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridURLCell>(); }
    void Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int row, int col) override;
    bool OnMouseUp(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt) override;
};

using GridCellFactory = std::unique_ptr<CGridCellBase> (*)();
