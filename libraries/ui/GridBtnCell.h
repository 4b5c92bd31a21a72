#pragma once
// Button cells: a grid cell with up to four small controls (push buttons,
// scroll arrows, check boxes, radio buttons) beside or instead of its text.
// A click, a matching key or a wheel turn over an arrow pair presses a button
// visibly and reaches the page through the grid's click signal; the page asks
// GetLastClickedButton() which one it was.
//
// CBtnDataBase is a description shared by button cells: the cells take their
// image, item data, colours, font and margin from it. The program's grid owns
// one per button cell; a page using a plain grid shares one for all.

#include "platform/kits/grid/GridCell.h"

#include <QPointer>

#include <array>
#include <memory>
#include <optional>

// DrawFrameControl types and states as the cell definitions use them.
constexpr unsigned DFC_SCROLL = 3;
constexpr unsigned DFC_BUTTON = 4;
constexpr unsigned DFCS_SCROLLUP = 0x0000;
constexpr unsigned DFCS_SCROLLDOWN = 0x0001;
constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
constexpr unsigned DFCS_BUTTONRADIO = 0x0004;
constexpr unsigned DFCS_BUTTONPUSH = 0x0010;
constexpr unsigned DFCS_INACTIVE = 0x0100;
constexpr unsigned DFCS_PUSHED = 0x0200;
constexpr unsigned DFCS_CHECKED = 0x0400;

constexpr int kBtnAlignFill = 0;
constexpr int kBtnAlignLeft = 1;
constexpr int kBtnAlignRight = 2;

class CBtnDataBase
{
public:
    CBtnDataBase() = default;
    CBtnDataBase(const CBtnDataBase&) = delete;
    CBtnDataBase& operator=(const CBtnDataBase&) = delete;
    virtual ~CBtnDataBase() = default;

    // Row and column are passed for descriptions that vary by cell; this one
    // ignores them.
    virtual void SetText(int, int, const QString& t) { m_strText = t; }
    virtual void SetImage(int, int, int i) { m_nImage = i; }
    virtual void SetItemData(int, int, std::uint32_t d) { m_nItemData = d; }
    virtual void SetFormat(int, int, std::uint32_t f) { m_nFormat = f; }
    virtual void SetTextClr(int, int, GridColour c) { m_crText = c; }
    virtual void SetBackClr(int, int, GridColour c) { m_crBack = c; }
    virtual void SetFont(int, int, const std::optional<QFont>& f) { m_font = f; }
    virtual void SetMargin(int, int, int m) { m_nMargin = m; }
    virtual void SetGrid(CGridCtrl* g) { m_pGrid = g; }
    virtual void SetEditWnd(QWidget* w) { m_editWnd = w; }
    virtual QString GetText(int, int) const { return m_strText; }
    virtual int GetImage(int, int) const { return m_nImage; }
    virtual std::uint32_t GetItemData(int, int) const { return m_nItemData; }
    virtual std::uint32_t GetFormat(int, int) const { return m_nFormat; }
    virtual GridColour GetTextClr(int, int) const { return m_crText; }
    virtual GridColour GetBackClr(int, int) const { return m_crBack; }
    virtual std::optional<QFont> GetFont(int, int) const { return m_font; }
    virtual int GetMargin(int, int) const { return m_nMargin; }
    virtual CGridCtrl* GetGrid() const { return m_pGrid; }
    virtual QWidget* GetEditWnd() const { return m_editWnd; }
    virtual bool IsDefaultFont() const { return !m_font.has_value(); }

private:
    QString m_strText;
    std::uint32_t m_nFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
    int m_nImage = -1;
    GridColour m_crBack = kGridClrDefault;
    GridColour m_crText = kGridClrDefault;
    std::uint32_t m_nItemData = 0;
    std::optional<QFont> m_font;
    int m_nMargin = 3;
    CGridCtrl* m_pGrid = nullptr;
    QPointer<QWidget> m_editWnd;
};

// Where the buttons and the text go in a cell rectangle already reduced by
// the margin.
struct SBtnLayout
{
    std::array<QRect, 4> button;
    QRect text;
};

class CGridBtnCellBase : public CGridCellBase
{
public:
    static constexpr std::uint32_t kPressMs = 200;

    Kind GetKind() const override { return Kind::Button; }
    const char* GetClassName() const override { return "CGridBtnCellBase"; }
    ~CGridBtnCellBase() override;

    void SetBtnDataBase(CBtnDataBase* data) { m_pBtnData = data; }
    CBtnDataBase* GetBtnDataBase() const { return m_pBtnData; }
    void SetCoords(int row, int col)
    {
        m_nRow = row;
        m_nCol = col;
    }

    // Attributes that live in the button description.
    void SetImage(int i) override;
    int GetImage() const override;
    void SetTextClr(GridColour c) override;
    GridColour GetTextClr() const override;
    void SetBackClr(GridColour c) override;
    GridColour GetBackClr() const override;
    void SetMargin(int m) override;
    int GetMargin() const override;
    void SetFont(const std::optional<QFont>& f) override;
    std::optional<QFont> GetFont() const override;

    // Button slots; the base holds none.
    int GetBtnCount() const { return m_nBtnCount; }
    int GetLastClickedBtn() const { return m_nLastClicked; }
    virtual int GetMaxBtnCount() const { return 0; }
    virtual unsigned GetBtnType(int) const { return 0; }
    virtual void SetBtnType(int, unsigned) {}
    virtual unsigned GetBtnState(int) const { return 0; }
    virtual void SetBtnState(int, unsigned) {}
    virtual int GetBtnWidth(int) const { return -1; }
    virtual void SetBtnWidth(int, int) {}
    virtual int GetBtnAlign(int) const { return 3; }
    virtual void SetBtnAlign(int, int) {}
    virtual QString GetBtnText(int) const { return {}; }
    virtual void SetBtnText(int, const QString&) {}
    virtual bool GetBtnRadio(int) const { return false; }
    virtual void SetBtnRadio(int, bool) {}
    void SetBtnCount(int n) { m_nBtnCount = static_cast<short>(n); }

    // Refused (false) for an index outside the slots, an alignment above 2,
    // or "fill" for any button but the first.
    bool SetupBtn(int index, unsigned type, unsigned state, int align, int width, bool radio, const QString& caption);

    SBtnLayout Layout(const QRect& rect, const QFontMetrics& fm) const;
    // The button under a point (cell rectangle), -1 for none.
    int HitTest(const QRect& cell, QPoint pt, const QFontMetrics& fm);
    // Presses or releases a button as the mouse or a key would: refused for
    // a missing or inactive button. `how` is 0 down, 1 up, 2 double click.
    bool ClickBtn(int index, int how, CGridCtrl* grid);

    void Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int row, int col) override;
    bool OnMouseDown(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt) override;
    bool OnMouseUp(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt) override;
    bool OnDblClick(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt) override;
    bool OnWheel(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint pt, int delta) override;
    bool Edit(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint point, QChar key) override;
    bool EndEdit(CGridCtrl& grid, int row, int col, QWidget* editor) override;
    void CancelEdit(CGridCtrl&, int, int, QWidget*) override
    {
        m_bEditing = false;
        if (m_pBtnData)
            m_pBtnData->SetEditWnd(nullptr);
    }
    QString GetTipText() const override;
    QSize GetCellExtent(CGridCtrl& grid) const override;

protected:
    QRect InnerRect(const QRect& cell) const { return cell.adjusted(GetMargin(), 0, -GetMargin(), 0); }
    // Presses a button for a moment and tells the page, as a key does.
    void PressForAMoment(CGridCtrl& grid, int row, int col, int index);

    CBtnDataBase* m_pBtnData = nullptr;
    short m_nLastClicked = -1;
    short m_nBtnCount = 0;
    int m_nRow = -1, m_nCol = -1;
    bool m_bEditing = false;
    // Lets a delayed release find out that the cell is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

class CGridBtnCell : public CGridBtnCellBase
{
public:
    const char* GetClassName() const override { return "CGridBtnCell"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridBtnCell>(); }
    CGridBtnCell() { m_nFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_RIGHT; }

    void SetText(const QString& t) override { m_strText = t; }
    QString GetText() const override { return m_strText; }
    void Reset();

    int GetMaxBtnCount() const override { return 4; }
    unsigned GetBtnType(int i) const override { return Ok(i) ? m_slots[i].type : 0; }
    void SetBtnType(int i, unsigned t) override
    {
        if (Ok(i))
            m_slots[i].type = t & 0xFF;
    }
    unsigned GetBtnState(int i) const override { return Ok(i) ? m_slots[i].state : 0; }
    void SetBtnState(int i, unsigned s) override
    {
        if (Ok(i))
            m_slots[i].state = s & 0xFFFF;
    }
    int GetBtnWidth(int i) const override { return Ok(i) ? m_slots[i].width : 0; }
    void SetBtnWidth(int i, int w) override
    {
        if (Ok(i))
            m_slots[i].width = w;
    }
    int GetBtnAlign(int i) const override { return Ok(i) ? m_slots[i].align : 0; }
    void SetBtnAlign(int i, int a) override
    {
        if (Ok(i))
            m_slots[i].align = a & 0x7F;
    }
    QString GetBtnText(int i) const override { return Ok(i) ? m_slots[i].caption : QString(); }
    void SetBtnText(int i, const QString& t) override
    {
        if (Ok(i))
            m_slots[i].caption = t;
    }
    bool GetBtnRadio(int i) const override { return Ok(i) && m_slots[i].radio; }
    void SetBtnRadio(int i, bool r) override
    {
        if (Ok(i))
            m_slots[i].radio = r;
    }

private:
    static bool Ok(int i) { return i >= 0 && i < 4; }
    struct Slot
    {
        int width = 0;
        unsigned state = 0;
        int align = 0;
        bool radio = false;
        unsigned type = 0;
        QString caption;
    };
    QString m_strText;
    std::array<Slot, 4> m_slots;
};
