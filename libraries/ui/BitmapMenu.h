#pragma once
// The program's menu with images: an image column (images from toolbar
// resources or image lists), the item text with its accelerator text after a
// tab, check marks and greyed images for disabled items. Pages build one on
// the stack for a context menu: LoadMenu, LoadToolbars, take a sub-menu by
// position, enable and check items, and pop it up.
//
// Every menu level keeps one record per item, in position order, beside the
// QMenu that shows it; sub-menus are bitmap menus owned by their parent.
// Qt draws the items (icon modes give the greyed images) and handles
// mnemonics and accelerator columns itself.

#include "libraries/ui/base/ImageList.h"
#include "libraries/ui/base/MenuResources.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Rux::UI::Customizable
{
class CDynamicToolBar;
}
class QAction;
class QFont;
class QImage;
class QSize;
class QMenu;
class QObject;

// Flags of the editing operations besides those of the resource tables.
inline constexpr std::uint32_t kMenuByPosition = 0x0400;

struct CBitmapMenuData
{
    QString text; // "label\taccelerator"
    int imageIndex = -1;
    int bitmapId = -1;
    std::uint32_t flags = 0;
    std::uint32_t commandId = 0; // 0 for separators and popups
    std::optional<CImageList> imageList;
};

class CBitmapMenu
{
public:
    CBitmapMenu();
    ~CBitmapMenu();
    CBitmapMenu(const CBitmapMenu&) = delete;
    CBitmapMenu& operator=(const CBitmapMenu&) = delete;

    // Replaces the content by the registered menu resource; false when it is
    // missing or malformed (the content stays then).
    bool LoadMenu(unsigned resourceId);
    // Images of the listed toolbar resources to the items of their commands;
    // true when every toolbar was read (also for none).
    bool LoadToolbars(const unsigned* toolbarIds, int count);
    bool LoadToolbar(unsigned toolbarId);
    void DestroyMenu();

    QMenu* GetMenu() const { return m_menu.get(); }
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // The bitmap sub-menu at the position, null for other items.
    CBitmapMenu* GetSubMenu(int position) const;
    QAction* GetAction(int position) const;
    const CBitmapMenuData* GetRecord(int position) const;

    bool AppendItem(const QString& text, std::uint32_t flags, std::uint32_t command, const CImageList* images = nullptr,
                    int index = 0);
    CBitmapMenu* AppendPopup(const QString& text);
    // At a position (kMenuByPosition; -1 appends) or before the item of a
    // command anywhere in the tree; false when that command is not held.
    bool InsertItem(int positionOrCommand, const QString& text, std::uint32_t flags, std::uint32_t command,
                    const CImageList* images = nullptr, int index = 0);
    // Every item of the command anywhere in the tree takes the text (unless
    // null) and image `index` of the list (none without a list); false when
    // the command is not held.
    bool ModifyItem(const QString* text, std::uint32_t command, const CImageList* images, int index);
    // By position (kMenuByPosition) or by command anywhere in the tree; a
    // popup takes its whole sub-tree with it.
    bool RemoveMenu(int positionOrCommand, std::uint32_t flags);
    bool DeleteMenu(int positionOrCommand, std::uint32_t flags) { return RemoveMenu(positionOrCommand, flags); }
    // Removes the item with that text and, with neighbour mode 1 or 2, the
    // one before it, with mode 3 the two before it; its position or -1.
    int RemoveItemByText(const QString& text, int neighbourMode);
    int DeleteItemByText(const QString& text, int neighbourMode) { return RemoveItemByText(text, neighbourMode); }
    // The position of the first item of this level with the text, -1.
    int GetItemPosition(const QString& text) const;
    bool GetItemText(int positionOrCommand, QString& text, std::uint32_t flags) const;
    bool SetItemText(int positionOrCommand, const QString& text, std::uint32_t flags);
    // The menu holding the command (bitmap sub-menus searched first, in
    // position order) and its position there; null and -1 when none does.
    CBitmapMenu* FindCommand(std::uint32_t command, int& position);
    CBitmapMenuData* FindItem(std::uint32_t command);
    // As FindCommand, passing over the (menu, position) pairs already visited.
    CBitmapMenu* FindNextCommand(std::uint32_t command, int& position,
                                 const std::vector<std::pair<CBitmapMenu*, int>>& visited);
    // Bitmap sub-menus are searched where they stand; at the first other item
    // all records of this level are compared (case-sensitive).
    CBitmapMenuData* FindItemByText(const QString& text);
    // The sub-menu of the first item with that caption; null when there is
    // none or that item opens no sub-menu.
    CBitmapMenu* GetSubMenuByCaption(const QString& caption) const;
    // The item found by text takes the new text (unless null) and the image;
    // false when no item has the text.
    bool ModifyItemByText(const QString* newText, const QString& findText, const CImageList* images, int index);
    bool EnableMenuItem(std::uint32_t command, bool enable);
    bool CheckMenuItem(std::uint32_t command, bool check);
    // The position of the first item whose text holds "&" and the character
    // in either case, -1 when none does.
    int FindShortcut(QChar character) const;

    // The other forms of the editing operations: the text narrow (the
    // program's UTF-8) or wide (UTF-16), the image as a bitmap resource id
    // (-1 none; the whole strip, at the command's image number when the
    // toolbar resource of that id has a button for it), an image list with
    // an index (null none) or a bitmap (null none; masked with the
    // transparent colour when one is set, else white).
    bool AppendItem(const char* text, std::uint32_t flags, std::uint32_t command, int bitmapId);
    bool AppendItem(const char16_t* text, std::uint32_t flags, std::uint32_t command, int bitmapId);
    bool AppendItem(const char* text, std::uint32_t flags, std::uint32_t command, const CImageList* images = nullptr,
                    int index = 0);
    bool AppendItem(const char16_t* text, std::uint32_t flags, std::uint32_t command,
                    const CImageList* images = nullptr, int index = 0);
    bool AppendMenu(std::uint32_t flags, std::uint32_t command, const char* text, int bitmapId);
    bool AppendMenu(std::uint32_t flags, std::uint32_t command, const char* text, const CImageList* images, int index);
    bool AppendMenu(std::uint32_t flags, std::uint32_t command, const char* text, const QImage* bitmap);
    bool AppendMenu(std::uint32_t flags, std::uint32_t command, const char16_t* text, int bitmapId);
    bool AppendMenu(std::uint32_t flags, std::uint32_t command, const char16_t* text, const CImageList* images,
                    int index);
    bool AppendMenu(std::uint32_t flags, std::uint32_t command, const char16_t* text, const QImage* bitmap);
    CBitmapMenu* AppendPopup(const char* text);
    CBitmapMenu* AppendPopup(const char16_t* text);
    bool InsertItem(int positionOrCommand, const char* text, std::uint32_t flags, std::uint32_t command, int bitmapId);
    bool InsertItem(int positionOrCommand, const char16_t* text, std::uint32_t flags, std::uint32_t command,
                    int bitmapId);
    bool InsertItem(int positionOrCommand, const char* text, std::uint32_t flags, std::uint32_t command,
                    const CImageList* images = nullptr, int index = 0);
    bool InsertItem(int positionOrCommand, const char16_t* text, std::uint32_t flags, std::uint32_t command,
                    const CImageList* images = nullptr, int index = 0);
    bool InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char* text, int bitmapId);
    bool InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char* text,
                    const CImageList* images, int index);
    bool InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char* text,
                    const QImage* bitmap);
    bool InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char16_t* text,
                    int bitmapId);
    bool InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char16_t* text,
                    const CImageList* images, int index);
    bool InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char16_t* text,
                    const QImage* bitmap);
    // No new text: the null literal picks these.
    bool ModifyItem(std::nullptr_t, std::uint32_t command, const CImageList* images, int index)
    {
        return ModifyItem(static_cast<const QString*>(nullptr), command, images, index);
    }
    bool ModifyItem(std::nullptr_t, std::uint32_t command, int bitmapId)
    {
        return ModifyItem(static_cast<const char*>(nullptr), command, bitmapId);
    }
    bool ModifyItem(std::nullptr_t, std::uint32_t command, const QImage* bitmap)
    {
        return ModifyItem(static_cast<const char*>(nullptr), command, bitmap);
    }
    bool ModifyItem(const char* text, std::uint32_t command, int bitmapId);
    bool ModifyItem(const char16_t* text, std::uint32_t command, int bitmapId);
    bool ModifyItem(const char* text, std::uint32_t command, const CImageList* images, int index);
    bool ModifyItem(const char* text, std::uint32_t command, const QImage* bitmap);
    bool ModifyItem(const char16_t* text, std::uint32_t command, const QImage* bitmap);
    // A colour swatch as the items' image: a rectangle framed in one colour
    // and filled with another (solid for hatch -1, else hatch styles 0-5),
    // centred on the menu background when its size (the image size without
    // one) is not the image size. Colours are 0x00BBGGRR words.
    QImage MakeSwatchBitmap(std::uint32_t fill, std::uint32_t frame, int hatch, const QSize* size) const;
    bool ModifyItemSwatch(const char* text, std::uint32_t command, std::uint32_t fill, std::uint32_t frame, int hatch,
                          const QSize* size);
    bool ModifyItemSwatch(const char16_t* text, std::uint32_t command, std::uint32_t fill, std::uint32_t frame,
                          int hatch, const QSize* size);
    bool ModifyItemByText(const char* newText, const char* findText, int bitmapId);
    bool ModifyItemByText(const char16_t* newText, const char16_t* findText, int bitmapId);
    int RemoveItemByText(const char* text, int neighbourMode);
    int RemoveItemByText(const char16_t* text, int neighbourMode);
    int DeleteItemByText(const char* text, int neighbourMode) { return RemoveItemByText(text, neighbourMode); }
    int DeleteItemByText(const char16_t* text, int neighbourMode) { return RemoveItemByText(text, neighbourMode); }
    int GetItemPosition(const char* text) const;
    int GetItemPosition(const char16_t* text) const;
    bool GetItemText(int positionOrCommand, std::string& text, std::uint32_t flags) const;
    bool SetItemText(int positionOrCommand, const char* text, std::uint32_t flags);
    CBitmapMenuData* FindItemByText(const char16_t* text);
    static CBitmapMenu* GetSubMenuByCaption(const CBitmapMenu* menu, const QString& caption);
    // The mask colour of bitmaps given as objects or resource ids.
    void SetTransparentColor(std::uint32_t rgb);
    void ClearTransparentColor() { m_useTransparentColor = false; }
    // The image number of the command's button in a toolbar resource; the
    // index is left alone for number 0. False without the toolbar or button.
    static bool GetToolbarImageIndex(std::uint32_t command, unsigned toolbarId, int& index);

    void SetImageSize(int width, int height);
    int GetImageWidth() const { return m_imageWidth; }
    int GetImageHeight() const { return m_imageHeight; }
    // 0: disabled images by the mask method, 1: by the bitmap-section method.
    void SetDisabledImageStyle() { m_disabledImageStyle = 1; }
    void ResetDisabledImageStyle() { m_disabledImageStyle = 0; }
    int GetDisabledImageStyle() const { return m_disabledImageStyle; }

    // Check images for checked items without an image of their own: image 0
    // normally, image 1 when the item is selected. Nothing happens unless
    // both ids are above 0; when either bitmap is missing the menu has none.
    // Sub-menus made afterwards share the list of their parent.
    void SetCheckImages(int checkId, int selectedCheckId);
    const CImageList* GetCheckImages() const { return m_checkImages.get(); }
    int GetCheckImageId() const { return m_checkImageId; }
    int GetSelectedCheckImageId() const { return m_selectedCheckImageId; }

    // Lists of item images hold, in the flat style with image effects, a
    // faded and a shadow copy of image 0 after their images: a strip of n
    // images gets them as n and n + 1, a single image as 1 and 2.
    static bool UsesImageVariants();
    // The bitmap strip of a resource id (cut into this menu's image size)
    // appended to the list, with the variants; false when it is missing.
    bool AddResourceBitmap(CImageList& list, int bitmapId) const;
    // The target becomes a list of the source's image at the index (and its
    // variants) at the source's size; false for a null list or bad index.
    static bool AddImageFromList(const CImageList* source, int index, CImageList* target);
    // A bitmap resource drawn with the standard colours of 16-colour images
    // (black, dark grey, light grey, white) mapped to the button colours of
    // the system palette; a null image when it is missing or holds a colour
    // outside the 16 standard ones.
    static QImage LoadMappedBitmap(int bitmapId);
    // The image at this menu's image size on button face, so that its
    // transparent parts become button face.
    QImage ImageToBitmap(const CImageList& list, int index) const;
    // Images of a bitmap strip to the commands of a toolbar's buttons: the
    // first item of each command the tree holds takes the whole strip at the
    // button's image number (none when the strip cannot be read).
    void LoadFromToolBar(const Rux::UI::Customizable::CDynamicToolBar& toolbar, int bitmapId);
    // Pads the part before the tab of every text with spaces until it is at
    // least as wide, in the font, as the widest such part plus one space, so
    // that plain-text renderings line the accelerators up as well.
    void AlignAcceleratorTexts(const QFont& font);
    // Loaded menus only: how many items others put in front of the records
    // (the first item whose caption is the text of a record fixes it).
    int GetPositionOffset() const;
    // Loaded menus only: the captions of the popups from their records.
    void RefreshPopupTexts();
    bool IsLoadedFromResource() const { return m_loadedFromResource; }

    // The record of an action of this level; null when it has none.
    const CBitmapMenuData* GetRecordOfAction(const QAction* action) const;
    // Width and height of an item in a font, by this menu's image size.
    void MeasureItem(const CBitmapMenuData& record, const QFont& font, int& width, int& height) const;

    // Brings the records in line with the menu's items as they stand now
    // (items that others added, removed or re-texted): matched records keep
    // their images, new ones have none, records without an item go.
    void SynchroniseItems();

    // The process-wide popup registry: every sub-menu appended or inserted
    // as a popup, loaded ones included, until it is removed or destroyed.
    static bool IsBitmapPopup(const QMenu* menu);
    static bool IsBitmapPopupHandle(quintptr handle);
    static int PopupRegistryCount(const QMenu* menu);
    // The bitmap menu that shows a QMenu; null for any other.
    static CBitmapMenu* FromMenu(const QMenu* menu);
    // Before a bitmap popup opens: its records are synchronised.
    static void UpdatePopup(QMenu* menu);
    // A key pressed in an open popup: the first item whose text holds "&" and
    // the character (either case), as position | (2 << 16) so that it is
    // chosen at once; 0 when the menu is not a bitmap menu, the flags lack
    // the popup flag, or no item has it.
    static long FindShortcut(QChar character, std::uint32_t flags, QMenu* menu);
    static constexpr long kMenuCharExecute = 2;

private:
    struct Entry
    {
        CBitmapMenuData data;
        QAction* action = nullptr;
        std::unique_ptr<CBitmapMenu> subMenu;
    };
    bool InsertAt(int position, const QString& text, std::uint32_t flags, std::uint32_t command,
                  std::unique_ptr<CBitmapMenu> subMenu, const CImageList* images, int index);
    void AppendResourceItems(const std::vector<sMenuResourceItem>& items);
    void ApplyIcon(Entry& entry);
    void CollectCommand(std::uint32_t command, std::vector<std::pair<CBitmapMenu*, int>>& found);
    // The bitmap strip of a resource id cut into this menu's image size.
    bool StripOfBitmap(int bitmapId, CImageList& strip) const;
    bool ImageOfBitmap(const QImage* bitmap, CImageList& list) const;
    // Gives the records of the command the strip of a bitmap id.
    void SetBitmapOfCommand(std::uint32_t command, int bitmapId);
    void SetBitmapOfRecord(Entry& entry, int bitmapId);
    bool RemoveAt(int position);

    std::unique_ptr<QMenu> m_menu;
    std::vector<Entry> m_items;
    int m_imageWidth = 16;
    int m_imageHeight = 15;
    int m_disabledImageStyle = 0;
    std::uint32_t m_transparentColor = 0xC0C0C0u;
    bool m_useTransparentColor = false;
    bool m_loadedFromResource = false;
    int m_checkImageId = -1;
    int m_selectedCheckImageId = -1;
    std::shared_ptr<CImageList> m_checkImages;
    bool m_checkImagesShared = false;
};

// What a window that shows bitmap menus does with its popups: before one
// opens its records are synchronised, and a key pressed in it chooses the
// item of that mnemonic at once. Attach each popup the window shows.
class CBitmapMenuRouting
{
public:
    // The popup's item that opens a bitmap sub-menu is measured by the
    // window's own bitmap menu; false for other items (default handling).
    static bool MeasureItem(const CBitmapMenu& windowMenu, const QMenu* subMenu, const CBitmapMenuData& record,
                            const QFont& font, int& width, int& height);
    // Popup initialisation: nothing for the system menu or other menus.
    static void InitMenuPopup(QMenu* menu, bool systemMenu);
    // Connects the popup's opening and its key presses; nothing for a menu
    // that is not a bitmap popup.
    static bool Attach(QMenu* menu);
};
