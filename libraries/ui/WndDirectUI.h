#pragma once
// The task panel: a scrollable stack of collapsible groups of links, static
// texts and edit fields (DirectUI.h), painted by the program. A link click
// posts the link's command (CommandPost.h), so a dialog can offer its
// commands as links instead of buttons. The panel owns the groups and the
// image list the links take their images from, and tracks which item or
// caption button is under the mouse.
//
// Content coordinates are client coordinates moved down by the scroll
// position; the scroll bar scrolls by pixels, a page by one item row.
#include "libraries/ui/DirectUI.h"

#include <QAbstractScrollArea>

// Scroll-bar requests of OnVScroll.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

class CWndDirectUI : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CWndDirectUI(QWidget* parent = nullptr);
    ~CWndDirectUI() override;

    // Places the panel in the parent's client rectangle and shows it.
    bool Create(const RECT& rect, QWidget* parent, UINT id);

    int GetPanelStyle() const { return m_nStyle; }
    bool SetPanelStyle(int style);

    // Groups are addressed by their position from the top.
    int AddGroup(const CString& caption);
    bool RemoveGroup(int index);
    void RemoveAllGroups();
    CDirectUIGroup* GetGroup(int index) const;
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    CString GetGroupCaption(int index) const;
    bool SetGroupCaption(int index, const CString& caption);
    bool IsGroupExpanded(int index) const;
    bool SetGroupExpanded(int index, bool expand);
    // Takes the item when the group exists; otherwise the caller keeps it.
    bool AddItem(int group, CDirectUIItem* item);
    // Adds a link without image that posts to the main window.
    bool AddItem(int group, const CString& text, int commandId);
    void EnableItems(int commandId, bool enable);
    // Replaces the images by a copy of the list; item indexes stay.
    void SetImageList(const CImageList& images);
    const CImageList& GetImageList() const { return m_imageList; }
    void Redraw();
    int GetScrollPosition() const;

    // Images from a toolbar: bitmap id -1 takes the toolbar's own strip cut
    // at the toolbar's image size; any other id cuts that bitmap into images
    // of the given width and its height, the mask colour (0x00BBGGRR)
    // becoming transparent. The images are always 32-bit, so the colour
    // flags choose nothing here. Every item then takes the image of its
    // command's button. False with the images unchanged when the toolbar
    // cannot be loaded; false with no images when the bitmap cannot.
    bool LoadToolbarImages(unsigned toolbarId, int bitmapId, UINT colourFlags, COLORREF maskColour, int imageWidth);
    // Replaces the groups by the menu's: one group per leading popup, with a
    // link (its command, no image) per entry up to the first empty text or
    // separator. The old groups go first, so an unknown menu leaves none
    // (and gives false).
    bool BuildFromMenu(unsigned menuId);

    // A scroll-bar request; the scroll bar's own buttons and page clicks
    // come here too.
    void OnVScroll(int code, int thumbPosition);

    CDirectUIItem* GetHotItem() const { return m_pHotItem; }
    CDirectUIGroup* GetHotGroup() const { return m_pHotGroup; }
    // Height of the content painted last: the last group's bottom plus 10.
    int GetContentHeight() const { return m_nContentHeight; }
    // Position of a group's rectangle as last painted (content coordinates).
    RECT GetGroupRect(int index) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void OnScrollAction(int action);
    void ShowScrollBar(bool show);
    void UpdateCursor();

    int m_nStyle = PanelStyleExplorer;
    CImageList m_imageList;
    CDirectUIItem* m_pHotItem = nullptr;
    CDirectUIGroup* m_pHotGroup = nullptr;
    std::vector<CDirectUIGroup*> m_groups;
    std::vector<RECT> m_groupRects;
    int m_nContentHeight = 10;
};
