#pragma once
// The content of the task panel (CWndDirectUI): collapsible groups with a
// caption bar, each holding a list of items drawn by the program itself. A
// link item posts its command when clicked, a static item shows a text of
// one or more lines, and an edit item becomes a real edit field while the
// mouse is over it. The panel drives items and groups through the virtual
// operations below; each draws itself in the panel's style and records the
// rectangle the mouse can hit, in content coordinates (client y + scroll
// position).
#include "libraries/ui/ThemeLibrary.h"
#include "libraries/ui/base/ImageList.h"
#include "libraries/ui/base/MenuResources.h"
#include "platform/mfc/CString.h"
#include "platform/win32/DrawText.h"

#include <QCursor>
#include <QStringList>

#include <cstdint>
#include <vector>

class CInPlaceEdit2;
class QFontMetrics;
class QObject;

// Panel styles.
constexpr int PanelStylePlain = 2;    // window background, underlined captions, no collapse button
constexpr int PanelStyleCaption = 3;  // button-face background, caption bars with a collapse button
constexpr int PanelStyleExplorer = 4; // rounded caption bars with a round button (the default)

// Item state bits.
constexpr int ItemStateHot = 0x1;
constexpr int ItemStateDisabled = 0x4;

// Each channel moved towards white by the fraction f (0 < f <= 1); any other
// f leaves the colour as it is. Colours are 0x00BBGGRR.
COLORREF LightenColor(COLORREF colour, double fraction);

// A link: clicking it posts its command to the notify object, or without one
// to the main window.
class CDirectUIItem
{
public:
    CDirectUIItem(const CString& text, int commandId, int imageIndex, QObject* notify);
    virtual ~CDirectUIItem();
    CDirectUIItem(const CDirectUIItem&) = delete;
    CDirectUIItem& operator=(const CDirectUIItem&) = delete;

    virtual QCursor GetCursor() const;
    // Mouse events return whether the panel must redraw.
    virtual int OnClick(int x, int y, int flags, int scroll);
    virtual int OnButtonDown(int x, int y, int flags, int scroll);
    virtual int OnMouseLeave(int x, int y, int flags, int scroll);
    virtual int OnMouseEnter(int x, int y, int flags, int scroll);
    // Whether the state changed; enabling clears every state bit.
    virtual int Enable(bool enable);
    virtual bool HitTest(int x, int y) const;
    virtual void Draw(QPainter& dc, RECT rect, const CImageList* images, int style, HTHEME theme, int scroll,
                      QWidget* panel);
    // The height of the item's row when it is drawn `width` pixels wide.
    virtual int GetHeight(QPainter& dc, int style, HTHEME theme, int width);
    virtual const CString& GetText() const;
    virtual void SetText(const CString& text);

    int GetState() const { return m_nState; }
    int GetCommandId() const { return m_nCommandId; }
    int GetImageIndex() const { return m_nImage; }
    void SetImageIndex(int index) { m_nImage = index; }
    // Takes the image the toolbar shows for the item's command: the index
    // of the button's image in the toolbar's strip (separators have none),
    // -1 when the toolbar has no button for the command.
    void UpdateImageFromToolbar(const sToolbarResource& toolbar);
    QObject* GetNotifyWindow() const { return m_pNotify; }
    const RECT& GetHitRect() const { return m_rcHit; }

protected:
    int m_nState = 0;
    CString m_strText;
    int m_nImage = -1;
    int m_nCommandId = -1;
    QObject* m_pNotify = nullptr;
    RECT m_rcHit{0, 0, 0, 0};
    int m_nHeight = -1;
};

// A text that is not clicked: its words wrap at the width of its row and its
// height follows the lines that makes, so a panel as narrow as a dialog's
// column shows the text whole. Only a word wider than the row is cut.
class CDirectUIItemStatic : public CDirectUIItem
{
public:
    explicit CDirectUIItemStatic(const CString& text);
    QCursor GetCursor() const override;
    int OnClick(int x, int y, int flags, int scroll) override;
    int OnMouseLeave(int x, int y, int flags, int scroll) override;
    int OnMouseEnter(int x, int y, int flags, int scroll) override;
    void Draw(QPainter& dc, RECT rect, const CImageList* images, int style, HTHEME theme, int scroll,
              QWidget* panel) override;
    int GetHeight(QPainter& dc, int style, HTHEME theme, int width) override;

private:
    // The row width the cached height was measured at.
    int m_nHeightWidth = -1;
};

// A text field: while the mouse is over it, an in-place edit lies on it and
// whatever was typed becomes the item's text when that edit goes away.
class CDirectUIItemEdit : public CDirectUIItem
{
public:
    // The parent window holds the in-place edit (a scroll area's viewport
    // when the parent is one).
    CDirectUIItemEdit(const CString& text, QWidget* parent);
    ~CDirectUIItemEdit() override;
    QCursor GetCursor() const override;
    int OnClick(int x, int y, int flags, int scroll) override;
    int OnMouseLeave(int x, int y, int flags, int scroll) override;
    int OnMouseEnter(int x, int y, int flags, int scroll) override;
    void Draw(QPainter& dc, RECT rect, const CImageList* images, int style, HTHEME theme, int scroll,
              QWidget* panel) override;

    CInPlaceEdit2* GetInPlaceEdit() const { return m_pEdit; }

private:
    friend class CInPlaceEdit2;
    CInPlaceEdit2* m_pEdit = nullptr;
    QWidget* m_pParent = nullptr;
};

// A group: a caption and its items, which it owns.
class CDirectUIGroup
{
public:
    CDirectUIGroup(const CString& caption, const CImageList* images, const int* style);
    ~CDirectUIGroup();
    CDirectUIGroup(const CDirectUIGroup&) = delete;
    CDirectUIGroup& operator=(const CDirectUIGroup&) = delete;

    // Measures the group at the width it is drawn at; a new width measures
    // it again, since static texts wrap at it.
    void ComputeHeight(QPainter& dc, HTHEME theme, int width);
    void Draw(QPainter& dc, RECT rect, HTHEME theme, int scroll, QWidget* panel);
    // Whether an item of the expanded group changed.
    int EnableItems(int commandId, bool enable);
    // The new collapsed flag.
    int ToggleExpanded();
    // 1 when the group changed.
    int SetExpanded(bool expand);
    bool HitCaption(int x, int y) const;
    CDirectUIItem* ItemAt(int x, int y) const;
    void SetDirty() { m_bDirty = 1; }
    // UpdateImageFromToolbar on every item.
    void UpdateImagesFromToolbar(const sToolbarResource& toolbar);
    void RemoveAllItems();
    // Takes the item; its index.
    int AddItem(CDirectUIItem* item);

    const CString& GetCaption() const { return m_strCaption; }
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    int GetHeight() const { return m_nHeight; }
    bool IsCollapsed() const { return m_bCollapsed != 0; }
    bool IsDirty() const { return m_bDirty != 0; }
    bool IsHot() const { return (m_nState & 0x1) != 0; }
    void SetHot(bool hot) { m_nState = hot ? (m_nState | 0x1) : (m_nState & ~0x1); }
    const RECT& GetCaptionButtonRect() const { return m_rcButton; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CDirectUIItem* GetItem(int index) const;
    const std::vector<CDirectUIItem*>& Items() const { return m_items; }

private:
    const CImageList* m_pImages = nullptr;
    CString m_strCaption;
    int m_nHeight = 0;
    int m_nState = 0;
    std::vector<CDirectUIItem*> m_items;
    const int* m_pStyle = nullptr;
    RECT m_rcButton{0, 0, 0, 0};
    int m_bCollapsed = 0;
    int m_bDirty = 1;
    int m_nWidth = -1;
};

// The lines a text takes when drawn into `width` pixels in the metrics' font:
// its own line breaks always, with DT_WORDBREAK its words wrapped at the
// width as well; with DT_END_ELLIPSIS a line still wider (a single long word)
// is cut with "...". DT_SINGLELINE joins the lines into one.
QStringList DirectUITextLines(const QFontMetrics& metrics, const QString& text, int width, std::uint32_t format);
