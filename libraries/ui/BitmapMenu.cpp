/*
 * Keeps a list of records (text, flags, command, image, owned popup) in step with the actions of a
 * QMenu, so that items can be edited by position, command or text. Text and bitmap-id overloads
 * reduce to a few QString and image-list forms; insertion ends in InsertAt and removal by
 * position, command or text in RemoveAt. Two process-wide tables link QMenus to their CBitmapMenu
 * and mark which ones are popups. When an attached popup is about to show, SynchroniseItems
 * rebuilds its records from the actions, because other code may have changed the QMenu directly.
 */
#include "libraries/ui/BitmapMenu.h"

#include "libraries/ui/DynamicToolBar.h"
#include "libraries/ui/SysColor.h"

#include "libraries/ui/base/BitmapMenuDraw.h"
#include "libraries/ui/base/BitmapResources.h"
#include "libraries/ui/base/MenuResources.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <algorithm>
#include <map>

namespace
{

// Popups of every bitmap menu, one entry per append or insert (a popup may
// appear more than once), and the bitmap menu behind each QMenu.
std::vector<const QMenu*>& BitmapPopupRegistry()
{
    // A function-local static is built on first use, so a menu created during static
    // initialisation elsewhere still finds the registry ready.
    static std::vector<const QMenu*> registry;
    return registry;
}
std::map<const QMenu*, CBitmapMenu*>& BitmapMenuObjects()
{
    // Holds every live CBitmapMenu, top-level menus included, whereas the registry above holds
    // only menus that were inserted as popups. The constructor adds the entry and the destructor
    // takes it out.
    static std::map<const QMenu*, CBitmapMenu*> objects;
    return objects;
}
// Drops every entry of the menu at once, however often it was registered. It must run before the
// QMenu is destroyed, or a later menu at the same address would pass for a bitmap popup.
void ForgetBitmapPopup(const QMenu* menu)
{
    auto& registry = BitmapPopupRegistry();
    registry.erase(std::remove(registry.begin(), registry.end(), menu), registry.end());
}

// A toolbar's bitmap strip cut into images of the toolbar's size; white is
// the transparent colour of the strips.
bool ToolbarStripImages(unsigned bitmapId, int width, int height, CImageList& list)
{
    sBitmapResource strip;
    if (!LoadBitmapResource(bitmapId, strip) || strip.height < height || strip.width < width)
        return false;
    list.Create(width, height);
    // Only whole images are cut: a strip 50 pixels wide with 16-pixel images gives three, and the
    // last two columns are ignored. Rows below the image height are ignored too.
    for (int i = 0; (i + 1) * width <= strip.width; ++i)
    {
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const std::uint32_t rgb =
                    strip.rgb[static_cast<std::size_t>(y) * strip.width + i * width + x] & 0xFFFFFFu;
                // Opaque pixels get full alpha and white becomes 0, so a later test of the alpha
                // byte alone tells whether a pixel is transparent.
                argb[static_cast<std::size_t>(y) * width + x] = rgb == 0xFFFFFFu ? 0u : (0xFF000000u | rgb);
            }
        list.Add(argb);
    }
    return true;
}

// System colours come as 0x00BBGGRR words, image pixels as 0xAARRGGBB.
std::uint32_t MenuVariantRgbOfWord(std::uint32_t word)
{
    // Swaps the outer two bytes and leaves green in place: 0x00112233 becomes 0x00332211. Applying
    // it twice gives the original word back.
    return ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}

// The faded and the shadow copy of an image, worked out on button face (its
// transparent pixels read as button face) and masked with button face again.
void AppendMenuImageVariants(CImageList& list, int source)
{
    // A source index outside the list adds nothing, so the list then grows by no variants.
    // Otherwise it grows by exactly two images, faded first and shadow second.
    if (source < 0 || source >= list.GetImageCount())
        return;
    const std::uint32_t face = MenuVariantRgbOfWord(SysColor(COLOR_BTNFACE));
    const std::uint32_t shadow = MenuVariantRgbOfWord(SysColor(COLOR_BTNSHADOW));
    // Works on a copy, so the source image in the list keeps its own transparency.
    std::vector<std::uint32_t> onFace = list.GetImage(source);
    for (std::uint32_t& p : onFace)
        p = (p >> 24) == 0 ? face : (p & 0xFFFFFFu);
    // Any pixel that comes out exactly in the button-face colour turns transparent, including one
    // that was opaque in the source. All others become fully opaque, since the drawing helpers are
    // given pixels without alpha.
    const auto masked = [face](std::vector<std::uint32_t> image) {
        for (std::uint32_t& p : image)
            p = (p & 0xFFFFFFu) == face ? 0u : (0xFF000000u | (p & 0xFFFFFFu));
        return image;
    };
    namespace md = Rux::UI::MenuDraw;
    list.Add(masked(md::FadedImage(onFace, face)));
    list.Add(masked(md::ShadowImage(onFace, face, shadow, md::IsThemedMenuStyle())));
}
} // namespace

// Tells whether stored images carry a faded and a shadow copy. The answer is taken when an image
// is stored, and lists stored earlier are not rebuilt if the menu style changes later.
bool CBitmapMenu::UsesImageVariants()
{
    namespace md = Rux::UI::MenuDraw;
    return md::kImageEffects && md::IsFlatDrawStyle(md::IsThemedMenuStyle());
}

// Appends all images of the bitmap to the list, followed by variants of the first appended image
// only. With five icons in an empty list the icons are 0 to 4, the faded copy 5 and the shadow 6.
// Code that picks an icon by number must leave those last two out of its range.
bool CBitmapMenu::AddResourceBitmap(CImageList& list, int bitmapId) const
{
    CImageList strip;
    if (!StripOfBitmap(bitmapId, strip))
        return false;
    // An empty list simply takes over the strip's image size; only a list that already holds
    // images can refuse.
    if (!list.IsCreated() || list.GetWidth() != strip.GetWidth() || list.GetHeight() != strip.GetHeight())
    {
        if (list.GetImageCount() > 0)
            return false; // a list of another size rejects the bitmap
        list.Create(strip.GetWidth(), strip.GetHeight());
    }
    const int first = list.GetImageCount();
    CopyImageListIcons(strip, list);
    if (UsesImageVariants())
        AppendMenuImageVariants(list, first);
    return true;
}

// Extracts one image into a list of its own: index 0 is the plain image and, when variants are in
// use, 1 is the faded and 2 the shadow copy. Records filled from here therefore use image index 0.
// On a bad argument the target stays as it was.
bool CBitmapMenu::AddImageFromList(const CImageList* source, int index, CImageList* target)
{
    if (source == nullptr || target == nullptr || index < 0 || index >= source->GetImageCount())
        return false;
    // The result is built aside and moved in at the end, so source and target may be the same
    // list.
    CImageList one;
    one.Create(source->GetWidth(), source->GetHeight());
    one.Add(source->GetImage(index));
    if (UsesImageVariants())
        AppendMenuImageVariants(one, 0);
    *target = std::move(one);
    return true;
}

// Builds a two-image list: index 0 for the check mark and index 1 for the selected check mark. Ids
// of zero or below are ignored and leave the current images alone. Popups receive the list when
// they are inserted, so those already in the menu keep the one they were given.
void CBitmapMenu::SetCheckImages(int checkId, int selectedCheckId)
{
    if (checkId <= 0 || selectedCheckId <= 0)
        return;
    m_checkImageId = checkId;
    m_selectedCheckImageId = selectedCheckId;
    // Only the first image of each bitmap: variants here would move the
    // selected check image away from index 1.
    CImageList check;
    CImageList selected;
    // A new list is made instead of changing the old one, because popups may still share the old
    // one through their own pointers.
    auto list = std::make_shared<CImageList>();
    list->Create(m_imageWidth, m_imageHeight);
    if (!StripOfBitmap(checkId, check) || !StripOfBitmap(selectedCheckId, selected))
    {
        m_checkImages.reset();
        m_checkImagesShared = false;
        return;
    }
    list->Add(check.GetImage(0));
    list->Add(selected.GetImage(0));
    m_checkImages = std::move(list);
    m_checkImagesShared = false;
}

// Loads a bitmap whose grey, black and white pixels are to follow the system colours. It returns a
// null image for a negative id, a bitmap that fails to load, or a single pixel outside the sixteen
// standard colours, so callers must check for null.
QImage CBitmapMenu::LoadMappedBitmap(int bitmapId)
{
    sBitmapResource bitmap;
    if (bitmapId < 0 || !LoadBitmapResource(static_cast<unsigned>(bitmapId), bitmap))
        return {};
    static constexpr std::uint32_t kStandard16[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                    0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                                    0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    const std::pair<std::uint32_t, int> mapped[] = {{0x000000u, COLOR_BTNTEXT},
                                                    {0x808080u, COLOR_BTNSHADOW},
                                                    {0xC0C0C0u, COLOR_BTNFACE},
                                                    {0xFFFFFFu, COLOR_BTNHIGHLIGHT}};
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
        {
            std::uint32_t rgb = bitmap.rgb[static_cast<std::size_t>(y) * bitmap.width + x] & 0xFFFFFFu;
            if (std::find(std::begin(kStandard16), std::end(kStandard16), rgb) == std::end(kStandard16))
                return {};
            for (const auto& [from, index] : mapped)
                if (rgb == from)
                    rgb = MenuVariantRgbOfWord(SysColor(index));
            image.setPixel(x, y, 0xFF000000u | rgb);
        }
    return image;
}

// Draws one image over button face, which shows through its transparent pixels, and scales it to
// this menu's image size if the list has another. An index outside the list gives a plain
// button-face bitmap, not a null one.
QImage CBitmapMenu::ImageToBitmap(const CImageList& list, int index) const
{
    QImage bitmap(m_imageWidth, m_imageHeight, QImage::Format_RGB32);
    bitmap.fill(QColor(QRgb(0xFF000000u | MenuVariantRgbOfWord(SysColor(COLOR_BTNFACE)))));
    if (index >= 0 && index < list.GetImageCount())
    {
        const auto& px = list.GetImage(index);
        // This QImage only wraps the list's pixels without copying them; that is enough because it
        // is used and dropped within this block.
        const QImage img(reinterpret_cast<const uchar*>(px.data()), list.GetWidth(), list.GetHeight(),
                         list.GetWidth() * 4, QImage::Format_ARGB32);
        QPainter painter(&bitmap);
        painter.drawImage(QRect(0, 0, m_imageWidth, m_imageHeight), img);
    }
    return bitmap;
}

// Gives menu items the images of the toolbar buttons with the same command. Each matching item
// receives its own list with the whole strip and the button's image number as index into it. Only
// the first item of a command is reached, through FindCommand; buttons with command 0 or without a
// menu item are skipped.
void CBitmapMenu::LoadFromToolBar(const Rux::UI::Customizable::CDynamicToolBar& toolbar, int bitmapId)
{
    for (int i = 0; i < toolbar.GetButtonCount(); ++i)
    {
        const std::uint32_t command = toolbar.GetButtonCommand(i);
        int position = -1;
        CBitmapMenu* holder = command != 0 ? FindCommand(command, position) : nullptr;
        if (holder == nullptr)
            continue;
        Entry& e = holder->m_items[std::size_t(position)];
        CImageList list;
        list.Create(m_imageWidth, m_imageHeight);
        if (AddResourceBitmap(list, bitmapId))
        {
            e.data.imageList = std::move(list);
            e.data.bitmapId = bitmapId;
            e.data.imageIndex = toolbar.GetButtonImage(i);
        }
        else
        {
            // If the bitmap can't be loaded, the item loses any earlier image instead of keeping
            // an outdated one.
            e.data.imageList.reset();
            e.data.bitmapId = -1;
            e.data.imageIndex = -1;
        }
        holder->ApplyIcon(e);
    }
}

// Lines up the shortcut texts after the tab by padding the labels with spaces. The target is the
// widest label plus one space, and labels without a tab count towards it although they are not
// padded. With labels of 40 and 62 pixels and a 4-pixel space the target is 66: the first gets
// seven spaces (68), the second one (66).
void CBitmapMenu::AlignAcceleratorTexts(const QFont& font)
{
    const QFontMetrics metrics(font);
    int target = 0;
    for (const Entry& e : m_items)
        target = std::max(target,
                          metrics.horizontalAdvance(e.data.text.section(QLatin1Char('\t'), 0, 0) + QLatin1Char(' ')));
    for (Entry& e : m_items)
    {
        const int tab = e.data.text.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        QString label = e.data.text.left(tab);
        while (metrics.horizontalAdvance(label) < target)
            label += QLatin1Char(' ');
        e.data.text = label + e.data.text.mid(tab);
        // Popups and separators only have their record changed here; the action text is set for
        // command items alone.
        if (e.action != nullptr && !e.subMenu && !e.action->isSeparator())
            e.action->setText(e.data.text);
    }
}

// Finds how many actions stand in front of the first recorded item, for a menu loaded from a
// resource to which actions were added directly. The first action whose caption equals a record's
// text decides: action 2 matching record 0 gives 2. No match, or an action that stands before its
// record, gives 0.
int CBitmapMenu::GetPositionOffset() const
{
    if (!m_loadedFromResource)
        return 0;
    const QList<QAction*> actions = m_menu->actions();
    for (int n = 0; n < actions.size(); ++n)
    {
        const QString caption = actions[n]->text();
        if (caption.isEmpty())
            continue;
        for (int i = 0; i < GetMenuItemCount(); ++i)
            if (m_items[std::size_t(i)].data.text == caption)
                return n >= i ? n - i : 0;
    }
    return 0;
}

// Writes the recorded captions back to the popup actions of a menu loaded from a resource; other
// menus are left alone. Action p belongs to record p minus the offset, so with an offset of 2
// action 3 takes its caption from record 1. Actions beyond the last record are skipped.
void CBitmapMenu::RefreshPopupTexts()
{
    if (!m_loadedFromResource)
        return;
    const QList<QAction*> actions = m_menu->actions();
    const int records = GetMenuItemCount();
    for (int p = GetPositionOffset(), i = 0; p < actions.size(); ++p, ++i)
    {
        if (i >= records || actions[p]->menu() == nullptr)
            continue;
        Entry& e = m_items[std::size_t(i)];
        // Replaces the whole flag word, so other flags of a popup record do not survive this call.
        e.data.flags = kMenuPopup;
        actions[p]->setText(e.data.text);
    }
}

CBitmapMenu::CBitmapMenu() : m_menu(std::make_unique<QMenu>())
{
    BitmapMenuObjects()[m_menu.get()] = this;
}

// The table entry goes while m_menu still exists, because its address is the key. The QMenu itself
// is destroyed afterwards with the members.
CBitmapMenu::~CBitmapMenu()
{
    DestroyMenu();
    BitmapMenuObjects().erase(m_menu.get());
}

void CBitmapMenu::DestroyMenu()
{
    ForgetBitmapPopup(m_menu.get());
    // Removing from the end keeps the remaining positions valid and avoids shifting records.
    // RemoveAt also takes the popups down with all their levels.
    while (!m_items.empty())
        RemoveAt(GetMenuItemCount() - 1);
    m_menu->clear();
    // A popup that was handed its parent's check images keeps its pointer here; only a menu with
    // its own list lets go of it.
    if (!m_checkImagesShared)
        m_checkImages.reset();
}

// The resource is read before the old content is destroyed, so a failed load leaves the menu
// unchanged. A successful load replaces everything.
bool CBitmapMenu::LoadMenu(unsigned resourceId)
{
    std::vector<sMenuResourceItem> items;
    if (!LoadMenuResource(resourceId, items))
        return false;
    DestroyMenu();
    m_loadedFromResource = true;
    AppendResourceItems(items);
    return true;
}

void CBitmapMenu::AppendResourceItems(const std::vector<sMenuResourceItem>& items)
{
    for (const sMenuResourceItem& item : items)
    {
        const QString text = QString::fromStdString(item.text);
        if (item.flags & kMenuPopup)
        {
            // The popup joins the menu empty and is filled afterwards. The pointer stays valid
            // meanwhile because the new record owns the popup through a unique_ptr, which doesn't
            // move the object when records move.
            CBitmapMenu* sub = AppendPopup(text);
            sub->AppendResourceItems(item.items);
            continue;
        }
        AppendItem(text, item.flags, item.command);
    }
}

bool CBitmapMenu::LoadToolbars(const unsigned* toolbarIds, int count)
{
    bool all = true;
    // LoadToolbar stands before the && so that it runs for each id even after one has failed. The
    // result is true only if all succeeded; a null array or a count of zero loads nothing and
    // gives true.
    for (int i = 0; toolbarIds != nullptr && i < count; ++i)
        all = LoadToolbar(toolbarIds[i]) && all;
    return all;
}

// Gives the items of this menu and its popups the images of a toolbar resource, whose bitmap has
// the same id. Images are numbered over the buttons only: with commands 10, 0, 11 the items take
// images 0 and 1. Commands that are not in the menu still use up a number.
bool CBitmapMenu::LoadToolbar(unsigned toolbarId)
{
    sToolbarResource toolbar;
    if (!LoadToolbarResource(toolbarId, toolbar))
        return false;
    // A larger toolbar enlarges the menu's images before they are taken.
    SetImageSize(std::max(m_imageWidth, toolbar.imageWidth), std::max(m_imageHeight, toolbar.imageHeight));
    CImageList strip;
    if (!ToolbarStripImages(toolbarId, toolbar.imageWidth, toolbar.imageHeight, strip))
        return false;
    int image = 0;
    for (std::uint32_t command : toolbar.commands)
    {
        if (command == 0)
            continue; // separators have no image
        const int number = image++;
        int position = -1;
        // The cast picks the QString form of ModifyItem. A null text keeps the captions, and all
        // items with this command get the image.
        if (FindCommand(command, position) != nullptr && number < strip.GetImageCount())
            ModifyItem(static_cast<const QString*>(nullptr), command, &strip, number);
    }
    return true;
}

// The popup remains owned by its record; the pointer is null for a plain item or a bad position
// and ends with the item's removal.
CBitmapMenu* CBitmapMenu::GetSubMenu(int position) const
{
    return position >= 0 && position < GetMenuItemCount() ? m_items[std::size_t(position)].subMenu.get() : nullptr;
}

QAction* CBitmapMenu::GetAction(int position) const
{
    return position >= 0 && position < GetMenuItemCount() ? m_items[std::size_t(position)].action : nullptr;
}

// Points into the record vector, so it must not be kept across an insertion, a removal or a
// synchronisation of this level.
const CBitmapMenuData* CBitmapMenu::GetRecord(int position) const
{
    return position >= 0 && position < GetMenuItemCount() ? &m_items[std::size_t(position)].data : nullptr;
}

// Brings the action's icon in line with the record. Every change to a record's list or index must
// be followed by this call, since the action holds its own copy. A missing list or an index out of
// range clears the icon.
void CBitmapMenu::ApplyIcon(Entry& entry)
{
    if (entry.action == nullptr)
        return;
    if (!entry.data.imageList || entry.data.imageIndex < 0 ||
        entry.data.imageIndex >= entry.data.imageList->GetImageCount())
    {
        entry.action->setIcon(QIcon());
        return;
    }
    const CImageList& list = *entry.data.imageList;
    const auto& px = list.GetImage(entry.data.imageIndex);
    QImage img(reinterpret_cast<const uchar*>(px.data()), list.GetWidth(), list.GetHeight(), list.GetWidth() * 4,
               QImage::Format_ARGB32);
    // The copy detaches the pixels from the list, whose buffer the QImage above merely borrows and
    // which may be replaced later.
    entry.action->setIcon(QIcon(QPixmap::fromImage(img.copy())));
}

// The one place where records and actions are added together, keeping record order equal to action
// order. A position below zero or past the end means append, which is how the append functions use
// -1.
bool CBitmapMenu::InsertAt(int position, const QString& text, std::uint32_t flags, std::uint32_t command,
                           std::unique_ptr<CBitmapMenu> subMenu, const CImageList* images, int index)
{
    if (position < 0 || position > GetMenuItemCount())
        position = GetMenuItemCount();
    Entry entry;
    entry.data.text = text;
    // Command 0 (not a popup) always gives a separator, whatever was asked.
    if (command == 0 && !subMenu)
        flags = kMenuSeparator;
    entry.data.flags = flags & ~kMenuByPosition;
    // Popups are stored with command 0, so a command search never takes one for an item.
    entry.data.commandId = subMenu ? 0 : command;
    // The action now at this position is looked up before the record goes in. Qt inserts in front
    // of it, and a null pointer makes Qt append.
    QAction* before = position < GetMenuItemCount() ? m_items[std::size_t(position)].action : nullptr;
    if (subMenu)
    {
        entry.data.flags |= kMenuPopup;
        subMenu->m_menu->setTitle(text);
        // A popup's action belongs to its own QMenu, unlike the other two cases, where a new
        // action is created. RemoveAt depends on this difference when it cleans up.
        entry.action = subMenu->m_menu->menuAction();
        m_menu->insertAction(before, entry.action);
        // The popup adopts this menu's image size and check images at insertion. Later size
        // changes are passed down by SetImageSize.
        subMenu->SetImageSize(m_imageWidth, m_imageHeight);
        subMenu->m_checkImageId = m_checkImageId;
        subMenu->m_selectedCheckImageId = m_selectedCheckImageId;
        subMenu->m_checkImages = m_checkImages;
        subMenu->m_checkImagesShared = true;
        BitmapPopupRegistry().push_back(subMenu->m_menu.get());
        // Ownership moves last, because subMenu is empty after this line and the steps above still
        // need it.
        entry.subMenu = std::move(subMenu);
    }
    else if (flags & kMenuSeparator)
    {
        entry.action = new QAction(m_menu.get());
        entry.action->setSeparator(true);
        m_menu->insertAction(before, entry.action);
    }
    else
    {
        entry.action = new QAction(text, m_menu.get());
        entry.action->setData(QVariant::fromValue<quint32>(command));
        entry.action->setEnabled((flags & kMenuGrayed) == 0);
        if (flags & kMenuChecked)
        {
            entry.action->setCheckable(true);
            entry.action->setChecked(true);
        }
        m_menu->insertAction(before, entry.action);
    }
    if (images != nullptr && index >= 0 && index < images->GetImageCount())
    {
        // Only the chosen image is copied, so the caller's list need not outlive the call and the
        // record's index is 0.
        CImageList one;
        AddImageFromList(images, index, &one);
        entry.data.imageList = std::move(one);
        entry.data.imageIndex = 0;
        entry.data.bitmapId = 0;
    }
    ApplyIcon(entry);
    m_items.insert(m_items.begin() + position, std::move(entry));
    return true;
}

bool CBitmapMenu::AppendItem(const QString& text, std::uint32_t flags, std::uint32_t command, const CImageList* images,
                             int index)
{
    return InsertAt(-1, text, flags, command, nullptr, images, index);
}

CBitmapMenu* CBitmapMenu::AppendPopup(const QString& text)
{
    auto sub = std::make_unique<CBitmapMenu>();
    CBitmapMenu* raw = sub.get();
    InsertAt(-1, text, kMenuPopup, 0, std::move(sub), nullptr, 0);
    return raw;
}

// Without kMenuByPosition the first argument is a command, and the new item goes in front of the
// first item with that command, in whichever popup holds it. The call fails if the command isn't
// found. With the flag the argument is a position in this level.
bool CBitmapMenu::InsertItem(int positionOrCommand, const QString& text, std::uint32_t flags, std::uint32_t command,
                             const CImageList* images, int index)
{
    if ((flags & kMenuByPosition) == 0)
    {
        int position = -1;
        CBitmapMenu* holder = FindCommand(static_cast<std::uint32_t>(positionOrCommand), position);
        if (holder == nullptr)
            return false;
        return holder->InsertAt(position, text, flags, command, nullptr, images, index);
    }
    return InsertAt(positionOrCommand, text, flags, command, nullptr, images, index);
}

// Gathers every item with the command, depth first in menu order, each as its holding menu and its
// position there. Popups are searched but never reported. Command 0 finds nothing, which keeps
// separators from matching.
void CBitmapMenu::CollectCommand(std::uint32_t command, std::vector<std::pair<CBitmapMenu*, int>>& found)
{
    for (int p = 0; p < GetMenuItemCount(); ++p)
    {
        Entry& e = m_items[std::size_t(p)];
        if (e.subMenu)
            e.subMenu->CollectCommand(command, found);
        else if (command != 0 && e.data.commandId == command)
            found.emplace_back(this, p);
    }
}

// The position counts within the returned menu, not within this one, so the two results must be
// used together. If nothing is found the position is -1 and the result null.
CBitmapMenu* CBitmapMenu::FindCommand(std::uint32_t command, int& position)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    if (found.empty())
    {
        position = -1;
        return nullptr;
    }
    position = found.front().second;
    return found.front().first;
}

CBitmapMenuData* CBitmapMenu::FindItem(std::uint32_t command)
{
    int position = -1;
    CBitmapMenu* holder = FindCommand(command, position);
    return holder ? &holder->m_items[std::size_t(position)].data : nullptr;
}

// Changes all items with the command, in all levels, and returns false only if there are none. A
// null text keeps the caption. A null list or an index outside it removes the item's image, so a
// call meant to change only the text also clears the icon.
bool CBitmapMenu::ModifyItem(const QString* text, std::uint32_t command, const CImageList* images, int index)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (auto [holder, position] : found)
    {
        Entry& e = holder->m_items[std::size_t(position)];
        if (text != nullptr)
        {
            e.data.text = *text;
            e.action->setText(*text);
        }
        if (images != nullptr && index >= 0 && index < images->GetImageCount())
        {
            CImageList one;
            AddImageFromList(images, index, &one);
            e.data.imageList = std::move(one);
            e.data.imageIndex = 0;
            e.data.bitmapId = 0;
            holder->SetImageSize(m_imageWidth, m_imageHeight);
        }
        else
        {
            e.data.imageList.reset();
            e.data.imageIndex = -1;
            e.data.bitmapId = -1;
        }
        ApplyIcon(e);
    }
    return !found.empty();
}

bool CBitmapMenu::RemoveAt(int position)
{
    if (position < 0 || position >= GetMenuItemCount())
        return false;
    // The record is moved out first, which keeps the action and the popup alive until the vector
    // and the QMenu no longer refer to them.
    Entry e = std::move(m_items[std::size_t(position)]);
    m_items.erase(m_items.begin() + position);
    m_menu->removeAction(e.action);
    if (e.subMenu)
    {
        ForgetBitmapPopup(e.subMenu->m_menu.get());
        // The popup's action dies with its QMenu here. Deleting it as well, as is done for plain
        // items, would free it twice.
        e.subMenu.reset(); // its own records and menu go with it
    }
    else
        delete e.action;
    return true;
}

bool CBitmapMenu::RemoveMenu(int positionOrCommand, std::uint32_t flags)
{
    if (flags & kMenuByPosition)
        return RemoveAt(positionOrCommand);
    int position = -1;
    CBitmapMenu* holder = FindCommand(static_cast<std::uint32_t>(positionOrCommand), position);
    return holder != nullptr && holder->RemoveAt(position);
}

// Removes the item with this text and, depending on the mode, items in front of it: one for modes
// 1 and 2, two for mode 3, none otherwise. Returns the position the item had, or -1 if the text
// isn't found.
int CBitmapMenu::RemoveItemByText(const QString& text, int neighbourMode)
{
    const int i = GetItemPosition(text);
    if (i < 0)
        return -1;
    RemoveAt(i);
    const int more = neighbourMode == 1 || neighbourMode == 2 ? 1 : neighbourMode == 3 ? 2 : 0;
    for (int k = 0; k < more; ++k)
        RemoveAt(i - 1 - k);
    return i;
}

// Searches this level only, passes over popups and compares the full text, including any ampersand
// and the shortcut after the tab.
int CBitmapMenu::GetItemPosition(const QString& text) const
{
    for (int p = 0; p < GetMenuItemCount(); ++p)
        if (!m_items[std::size_t(p)].subMenu && m_items[std::size_t(p)].data.text == text)
            return p;
    return -1;
}

bool CBitmapMenu::GetItemText(int positionOrCommand, QString& text, std::uint32_t flags) const
{
    if ((flags & kMenuByPosition) == 0)
    {
        int position = -1;
        // FindCommand is not const because it hands out menus that can be changed; here it is only
        // used to look. The found position is then read with kMenuByPosition, which ends the
        // recursion after one step.
        CBitmapMenu* holder = const_cast<CBitmapMenu*>(this)->FindCommand(std::uint32_t(positionOrCommand), position);
        return holder != nullptr && holder->GetItemText(position, text, kMenuByPosition);
    }
    const CBitmapMenuData* record = GetRecord(positionOrCommand);
    if (record == nullptr)
        return false;
    text = record->text;
    return true;
}

bool CBitmapMenu::SetItemText(int positionOrCommand, const QString& text, std::uint32_t flags)
{
    if ((flags & kMenuByPosition) == 0)
    {
        int position = -1;
        CBitmapMenu* holder = FindCommand(std::uint32_t(positionOrCommand), position);
        return holder != nullptr && holder->SetItemText(position, text, kMenuByPosition);
    }
    if (positionOrCommand < 0 || positionOrCommand >= GetMenuItemCount())
        return false;
    Entry& e = m_items[std::size_t(positionOrCommand)];
    e.data.text = text;
    // For a popup the title is set, which also gives its menu action the new text.
    if (e.subMenu)
        e.subMenu->m_menu->setTitle(text);
    else
        e.action->setText(text);
    return true;
}

// Affects every item with the command in all levels and updates action and flag word together, so
// that a record read later agrees with what is shown.
bool CBitmapMenu::EnableMenuItem(std::uint32_t command, bool enable)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (auto [holder, position] : found)
    {
        Entry& e = holder->m_items[std::size_t(position)];
        e.action->setEnabled(enable);
        e.data.flags = enable ? (e.data.flags & ~kMenuGrayed) : (e.data.flags | kMenuGrayed);
    }
    return !found.empty();
}

bool CBitmapMenu::CheckMenuItem(std::uint32_t command, bool check)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (auto [holder, position] : found)
    {
        Entry& e = holder->m_items[std::size_t(position)];
        // A QAction shows a check mark only when it is checkable, and plain items are created
        // without that property. It stays checkable after the mark is removed.
        e.action->setCheckable(true);
        e.action->setChecked(check);
        e.data.flags = check ? (e.data.flags | kMenuChecked) : (e.data.flags & ~kMenuChecked);
    }
    return !found.empty();
}

// Returns the first item whose text has an ampersand before the character, ignoring case: 'S' and
// 's' both find "&Save" and "E&xit" answers to 'x'. Popups count too, but their contents are not
// searched.
int CBitmapMenu::FindShortcut(QChar character) const
{
    const QString key = QStringLiteral("&") + character.toLower();
    for (int p = 0; p < GetMenuItemCount(); ++p)
        if (m_items[std::size_t(p)].data.text.toLower().contains(key))
            return p;
    return -1;
}

// Stores the size for this menu and all popups below it. Images already stored are not rescaled or
// cut again; the size applies to bitmaps taken afterwards.
void CBitmapMenu::SetImageSize(int width, int height)
{
    m_imageWidth = width;
    m_imageHeight = height;
    for (Entry& e : m_items)
        if (e.subMenu)
            e.subMenu->SetImageSize(width, height);
}

// Steps through several items with one command. The caller adds each returned menu and position to
// the visited list and calls again until null comes back. Positions are compared as they stand, so
// the menu must not be edited between the calls.
CBitmapMenu* CBitmapMenu::FindNextCommand(std::uint32_t command, int& position,
                                          const std::vector<std::pair<CBitmapMenu*, int>>& visited)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (const auto& hit : found)
        if (std::find(visited.begin(), visited.end(), hit) == visited.end())
        {
            position = hit.second;
            return hit.first;
        }
    position = -1;
    return nullptr;
}

CBitmapMenuData* CBitmapMenu::FindItemByText(const QString& text)
{
    for (Entry& e : m_items)
    {
        if (e.subMenu)
        {
            if (CBitmapMenuData* hit = e.subMenu->FindItemByText(text))
                return hit;
            continue;
        }
        for (Entry& r : m_items)
            if (r.data.text == text)
                return &r.data;
    }
    return nullptr;
}

// The first record with the caption decides: if that is a plain item the result is null, even if a
// popup with the same caption follows. Deeper levels are not searched.
CBitmapMenu* CBitmapMenu::GetSubMenuByCaption(const QString& caption) const
{
    for (const Entry& e : m_items)
        if (e.data.text == caption)
            return e.subMenu.get();
    return nullptr;
}

// Changes a single record, the first that FindItemByText reports, whereas ModifyItem changes every
// match. A null text keeps the caption, and a null list or bad index keeps the present image.
bool CBitmapMenu::ModifyItemByText(const QString* newText, const QString& findText, const CImageList* images, int index)
{
    // The record belongs to one of the levels; find the entry that holds it.
    CBitmapMenuData* record = FindItemByText(findText);
    if (record == nullptr)
        return false;
    std::vector<CBitmapMenu*> levels{this};
    // Goes through the levels breadth first, with popups added to the list during the walk. The
    // outer loop uses an index because an append may reallocate the vector.
    for (std::size_t l = 0; l < levels.size(); ++l)
        for (Entry& e : levels[l]->m_items)
        {
            if (e.subMenu)
                levels.push_back(e.subMenu.get());
            // The record is recognised by its address, not its text, so another item with the same
            // caption isn't changed by mistake.
            if (&e.data != record)
                continue;
            if (newText != nullptr)
            {
                e.data.text = *newText;
                if (e.subMenu)
                    e.subMenu->m_menu->setTitle(*newText);
                else
                    e.action->setText(*newText);
            }
            if (images != nullptr && index >= 0 && index < images->GetImageCount())
            {
                CImageList one;
                AddImageFromList(images, index, &one);
                e.data.imageList = std::move(one);
                e.data.imageIndex = 0;
                e.data.bitmapId = 0;
            }
            ApplyIcon(e);
            return true;
        }
    return false;
}

const CBitmapMenuData* CBitmapMenu::GetRecordOfAction(const QAction* action) const
{
    for (const Entry& e : m_items)
        if (e.action == action)
            return &e.data;
    return nullptr;
}

// Measures with the text as stored, in the given font, and leaves the rules for separators, image
// and flat style to MeasureMenuItem. A font 15 pixels high gives a menu height of 19.
void CBitmapMenu::MeasureItem(const CBitmapMenuData& record, const QFont& font, int& width, int& height) const
{
    namespace md = Rux::UI::MenuDraw;
    const bool themed = md::IsThemedMenuStyle();
    const bool flat = md::IsFlatDrawStyle(themed);
    // The system menu height is one line of the menu font with its margins.
    const QFontMetrics metrics(font);
    const int menuHeight = metrics.height() + 4;
    const int textWidth = metrics.horizontalAdvance(record.text);
    const auto size = md::MeasureMenuItem((record.flags & kMenuSeparator) != 0, m_imageWidth, m_imageHeight, flat,
                                          md::kImageEffects, menuHeight, textWidth);
    width = size.width;
    height = size.height;
}

// Rebuilds the records in the order of the QMenu's actions. Popups are matched by their QMenu,
// separators by order and commands by their id; a matched record keeps its images. Actions without
// a record get a new one, and records without an action are dropped.
void CBitmapMenu::SynchroniseItems()
{
    std::vector<bool> matched(m_items.size(), false);
    // Each record can be taken once, so with two separators the first action gets the first record
    // and the second the next. The matched test comes first, which also keeps records already
    // moved from out of the comparison.
    auto take = [&](auto&& fits) -> int {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (!matched[i] && fits(m_items[i]))
            {
                matched[i] = true;
                return static_cast<int>(i);
            }
        return -1;
    };
    std::vector<Entry> result;
    for (QAction* action : m_menu->actions())
    {
        Entry entry;
        int found = -1;
        QString caption;
        std::uint32_t flags = 0;
        std::uint32_t command = 0;
        if (QMenu* popup = action->menu())
        {
            found = take([popup](const Entry& e) { return e.subMenu && e.subMenu->m_menu.get() == popup; });
            caption = action->text();
            flags = kMenuPopup;
        }
        else if (action->isSeparator())
        {
            found = take([](const Entry& e) { return !e.subMenu && (e.data.flags & kMenuSeparator); });
            flags = kMenuSeparator;
        }
        else
        {
            command = action->data().toUInt();
            found = take([command](const Entry& e) {
                return !e.subMenu && !(e.data.flags & kMenuSeparator) && e.data.commandId == command;
            });
            caption = action->text();
            flags = (action->isEnabled() ? 0 : kMenuGrayed) | (action->isChecked() ? kMenuChecked : 0);
        }
        if (found >= 0)
        {
            entry = std::move(m_items[std::size_t(found)]);
            // An action without text does not wipe the recorded caption. Separators pass through
            // here with an empty caption as well.
            if (!caption.isEmpty())
                entry.data.text = caption;
            if (!(flags & (kMenuPopup | kMenuSeparator)))
                entry.data.flags = (entry.data.flags & ~(kMenuGrayed | kMenuChecked)) | flags;
        }
        else
        {
            entry.data.text = caption;
            entry.data.flags = flags;
            entry.data.commandId = command;
        }
        entry.action = action;
        result.push_back(std::move(entry));
    }
    // Records whose item is gone: only the record goes, the item's action
    // belongs to whoever removed it.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (!matched[i] && m_items[i].subMenu)
        {
            // A popup whose action has vanished is destroyed by the assignment below, so its
            // registry entries must go first.
            ForgetBitmapPopup(m_items[i].subMenu->m_menu.get());
            m_menu->removeAction(m_items[i].subMenu->m_menu->menuAction());
        }
    m_items = std::move(result);
}

// The pointer is only compared with the registry and never followed, so it may refer to a menu
// that is already gone. Null gives false.
bool CBitmapMenu::IsBitmapPopup(const QMenu* menu)
{
    const auto& registry = BitmapPopupRegistry();
    return menu && std::find(registry.begin(), registry.end(), menu) != registry.end();
}

bool CBitmapMenu::IsBitmapPopupHandle(quintptr handle)
{
    return IsBitmapPopup(reinterpret_cast<const QMenu*>(handle));
}

// Gives the number of registry entries for this menu; it is 0 again after ForgetBitmapPopup, which
// removes them all together.
int CBitmapMenu::PopupRegistryCount(const QMenu* menu)
{
    const auto& registry = BitmapPopupRegistry();
    return static_cast<int>(std::count(registry.begin(), registry.end(), menu));
}

// Works for top-level menus as well as popups and gives null for a QMenu that no CBitmapMenu owns.
CBitmapMenu* CBitmapMenu::FromMenu(const QMenu* menu)
{
    const auto& objects = BitmapMenuObjects();
    const auto it = objects.find(menu);
    return it == objects.end() ? nullptr : it->second;
}

void CBitmapMenu::UpdatePopup(QMenu* menu)
{
    if (CBitmapMenu* bitmapMenu = FromMenu(menu))
        bitmapMenu->SynchroniseItems();
}

// Returns the position in the low 16 bits and kMenuCharExecute above them, or 0 if nothing
// matches. Position 0 can be told from no match only because of the upper part.
long CBitmapMenu::FindShortcut(QChar character, std::uint32_t flags, QMenu* menu)
{
    CBitmapMenu* bitmapMenu = FromMenu(menu);
    if (!bitmapMenu || !(flags & kMenuPopup))
        return 0;
    // The position is used as an index into the QMenu's actions, so records and actions must
    // agree. Only a difference in count triggers the rebuild here.
    if (menu->actions().size() != bitmapMenu->GetMenuItemCount())
        bitmapMenu->SynchroniseItems();
    const int position = bitmapMenu->FindShortcut(character);
    return position < 0 ? 0 : (kMenuCharExecute << 16) | position;
}

bool CBitmapMenuRouting::MeasureItem(const CBitmapMenu& windowMenu, const QMenu* subMenu, const CBitmapMenuData& record,
                                     const QFont& font, int& width, int& height)
{
    // A false result leaves width and height untouched and tells the caller to measure the item in
    // another way.
    if (!CBitmapMenu::IsBitmapPopup(subMenu))
        return false;
    windowMenu.MeasureItem(record, font, width, height);
    return true;
}

void CBitmapMenuRouting::InitMenuPopup(QMenu* menu, bool systemMenu)
{
    // System menus and ordinary popups are passed over; only registered popups have records to
    // bring up to date.
    if (!systemMenu && CBitmapMenu::IsBitmapPopup(menu))
        CBitmapMenu::UpdatePopup(menu);
}

namespace
{
// Chooses the item of a pressed mnemonic in an open bitmap popup.
class BitmapMenuKeyFilter : public QObject
{
public:
    using QObject::QObject;
    // Returning true swallows the key, false leaves it to QMenu. Only keys that produce a single
    // letter or digit are considered, so arrows, Enter and Escape keep their normal behaviour.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!menu || text.size() != 1 || !text[0].isLetterOrNumber())
            return false;
        const long result = CBitmapMenu::FindShortcut(text[0], kMenuPopup, menu);
        if (result == 0)
            return false;
        const int position = static_cast<int>(result & 0xFFFF);
        const auto actions = menu->actions();
        if (position >= actions.size())
            return false;
        QAction* action = actions[position];
        if (action->menu())
        {
            // A popup is only highlighted and the key is passed on, so that QMenu itself can open
            // it.
            menu->setActiveAction(action);
            return false;
        }
        if (action->isEnabled())
        {
            // The menu closes before the command runs, so a dialog opened by the command does not
            // appear with the menu still up. A disabled item does nothing, but its key is still
            // swallowed by the return below.
            menu->close();
            action->trigger();
        }
        return true;
    }
};
} // namespace

// Connects a registered popup once. The popup must already be in a bitmap menu, otherwise the call
// returns false. The property marks it as done; without it a second call would add another filter
// and synchronise twice per opening.
bool CBitmapMenuRouting::Attach(QMenu* menu)
{
    if (!CBitmapMenu::IsBitmapPopup(menu) || menu->property("ruxBitmapRouting").toBool())
        return false;
    menu->setProperty("ruxBitmapRouting", true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { CBitmapMenuRouting::InitMenuPopup(menu, false); });
    // The menu is the filter's parent and also the context of the connection above, so both end
    // with it.
    menu->installEventFilter(new BitmapMenuKeyFilter(menu));
    return true;
}

// ---- The other text and image forms of the editing operations.

namespace
{
// Turns a null pointer into a null QString; other text is read as UTF-8.
QString MenuNarrow(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}
QString MenuWide(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}
} // namespace

// Finds a command's image number by counting the buttons before it, separators excluded: in
// commands 5, 0, 7, 9 the number of 9 is 2. For the first button the result is true but index is
// not written, so callers must set it to 0 beforehand, as SetBitmapOfRecord does.
bool CBitmapMenu::GetToolbarImageIndex(std::uint32_t command, unsigned toolbarId, int& index)
{
    sToolbarResource toolbar;
    if (!LoadToolbarResource(toolbarId, toolbar))
        return false;
    int number = 0;
    for (std::uint32_t id : toolbar.commands)
    {
        if (id == 0)
            continue;
        if (id == command)
        {
            if (number > 0)
                index = number;
            return true;
        }
        ++number;
    }
    return false;
}

// Applies to bitmaps converted from now on; until it is called white is the transparent colour.
// Images already in records are not converted again.
void CBitmapMenu::SetTransparentColor(std::uint32_t rgb)
{
    m_transparentColor = rgb & 0xFFFFFFu;
    m_useTransparentColor = true;
}

// Cuts a bitmap into images of this menu's size, counting only full widths and using only the top
// rows. With 16 by 15 images a bitmap of 40 by 16 gives two. A bitmap smaller than one image in
// either direction fails, as does a negative id.
bool CBitmapMenu::StripOfBitmap(int bitmapId, CImageList& strip) const
{
    sBitmapResource bitmap;
    if (bitmapId < 0 || !LoadBitmapResource(static_cast<unsigned>(bitmapId), bitmap) || bitmap.width < m_imageWidth ||
        bitmap.height < m_imageHeight)
        return false;
    const std::uint32_t mask = m_useTransparentColor ? m_transparentColor : 0xFFFFFFu;
    strip.Create(m_imageWidth, m_imageHeight);
    for (int i = 0; (i + 1) * m_imageWidth <= bitmap.width; ++i)
    {
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(m_imageWidth) * m_imageHeight);
        for (int y = 0; y < m_imageHeight; ++y)
            for (int x = 0; x < m_imageWidth; ++x)
            {
                const std::uint32_t rgb =
                    bitmap.rgb[static_cast<std::size_t>(y) * bitmap.width + i * m_imageWidth + x] & 0xFFFFFFu;
                argb[static_cast<std::size_t>(y) * m_imageWidth + x] = rgb == mask ? 0u : (0xFF000000u | rgb);
            }
        strip.Add(argb);
    }
    return strip.GetImageCount() > 0;
}

// Turns a bitmap into a single image, cropped or padded at the right and bottom but never scaled.
// For 16 by 16 images a bitmap of 12 by 20 fills twelve columns, loses four rows and leaves the
// last four columns transparent. A null bitmap returns false and leaves the list alone.
bool CBitmapMenu::ImageOfBitmap(const QImage* bitmap, CImageList& list) const
{
    if (bitmap == nullptr || bitmap->isNull())
        return false;
    const QImage rgb = bitmap->convertToFormat(QImage::Format_RGB32);
    const std::uint32_t mask = m_useTransparentColor ? m_transparentColor : 0xFFFFFFu;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(m_imageWidth) * m_imageHeight, 0u);
    for (int y = 0; y < std::min(m_imageHeight, rgb.height()); ++y)
        for (int x = 0; x < std::min(m_imageWidth, rgb.width()); ++x)
        {
            const QRgb p = rgb.pixel(x, y);
            // Colour words are red in the lowest byte; QRgb has it highest.
            const std::uint32_t word =
                std::uint32_t(qRed(p)) | (std::uint32_t(qGreen(p)) << 8) | (std::uint32_t(qBlue(p)) << 16);
            argb[static_cast<std::size_t>(y) * m_imageWidth + x] = word == mask ? 0u : (0xFF000000u | (p & 0xFFFFFFu));
        }
    list.Create(m_imageWidth, m_imageHeight);
    list.Add(argb);
    return true;
}

// Gives one record the whole strip of a bitmap and picks the image belonging to its command. If
// the bitmap can't be loaded the record is left without an image.
void CBitmapMenu::SetBitmapOfRecord(Entry& e, int bitmapId)
{
    CImageList strip;
    if (!AddResourceBitmap(strip, bitmapId))
    {
        e.data.imageList.reset();
        e.data.imageIndex = -1;
        e.data.bitmapId = -1;
    }
    else
    {
        int index = 0;
        // The bitmap id also serves as the toolbar id. If there is no such toolbar, or the command
        // isn't on it, index stays 0 and the first image is used.
        GetToolbarImageIndex(e.data.commandId, static_cast<unsigned>(bitmapId), index);
        // The faded and shadow copies at the end are no icons and must not be chosen. A list of 7
        // with variants has 5 icons, so a toolbar index of 5 falls back to 0.
        const int images = strip.GetImageCount() - (UsesImageVariants() ? 2 : 0);
        e.data.imageList = std::move(strip);
        e.data.imageIndex = index < images ? index : 0;
        e.data.bitmapId = bitmapId;
    }
    ApplyIcon(e);
}

void CBitmapMenu::SetBitmapOfCommand(std::uint32_t command, int bitmapId)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (auto [holder, position] : found)
        holder->SetBitmapOfRecord(holder->m_items[std::size_t(position)], bitmapId);
}

bool CBitmapMenu::AppendItem(const char* text, std::uint32_t flags, std::uint32_t command, int bitmapId)
{
    if (!AppendItem(MenuNarrow(text), flags, command))
        return false;
    // The record just appended is the last one, so it can be addressed directly and other items
    // with the same command keep their images. Negative ids mean no bitmap, and separators take
    // none.
    if (bitmapId >= 0 && command != 0)
        SetBitmapOfRecord(m_items.back(), bitmapId);
    RefreshPopupTexts(); // loaded menus get their popup captions back
    return true;
}

bool CBitmapMenu::AppendItem(const char16_t* text, std::uint32_t flags, std::uint32_t command, int bitmapId)
{
    // The wide forms with a bitmap id pass through UTF-8 to reuse the narrow ones. The temporary
    // byte array lives until the call returns, so the pointer stays valid throughout.
    return AppendItem(MenuWide(text).toUtf8().constData(), flags, command, bitmapId);
}

bool CBitmapMenu::AppendItem(const char* text, std::uint32_t flags, std::uint32_t command, const CImageList* images,
                             int index)
{
    return AppendItem(MenuNarrow(text), flags, command, images, index);
}

bool CBitmapMenu::AppendItem(const char16_t* text, std::uint32_t flags, std::uint32_t command, const CImageList* images,
                             int index)
{
    return AppendItem(MenuWide(text), flags, command, images, index);
}

// AppendMenu and InsertMenu offer the same operations with flags and command ahead of the text, as
// in the MFC menu calls of those names.
bool CBitmapMenu::AppendMenu(std::uint32_t flags, std::uint32_t command, const char* text, int bitmapId)
{
    return AppendItem(text, flags, command, bitmapId);
}

bool CBitmapMenu::AppendMenu(std::uint32_t flags, std::uint32_t command, const char* text, const CImageList* images,
                             int index)
{
    return AppendItem(text, flags, command, images, index);
}

bool CBitmapMenu::AppendMenu(std::uint32_t flags, std::uint32_t command, const char* text, const QImage* bitmap)
{
    CImageList one;
    const bool image = ImageOfBitmap(bitmap, one);
    // A null or unusable bitmap passes a null list, so the item is still appended, only without an
    // image.
    return AppendItem(text, flags, command, image ? &one : nullptr, 0);
}

bool CBitmapMenu::AppendMenu(std::uint32_t flags, std::uint32_t command, const char16_t* text, int bitmapId)
{
    return AppendItem(text, flags, command, bitmapId);
}

bool CBitmapMenu::AppendMenu(std::uint32_t flags, std::uint32_t command, const char16_t* text, const CImageList* images,
                             int index)
{
    return AppendItem(text, flags, command, images, index);
}

bool CBitmapMenu::AppendMenu(std::uint32_t flags, std::uint32_t command, const char16_t* text, const QImage* bitmap)
{
    CImageList one;
    const bool image = ImageOfBitmap(bitmap, one);
    return AppendItem(text, flags, command, image ? &one : nullptr, 0);
}

CBitmapMenu* CBitmapMenu::AppendPopup(const char* text)
{
    return AppendPopup(MenuNarrow(text));
}

CBitmapMenu* CBitmapMenu::AppendPopup(const char16_t* text)
{
    return AppendPopup(MenuWide(text));
}

bool CBitmapMenu::InsertItem(int positionOrCommand, const char* text, std::uint32_t flags, std::uint32_t command,
                             int bitmapId)
{
    if (!InsertItem(positionOrCommand, MenuNarrow(text), flags, command))
        return false;
    if (bitmapId >= 0 && command != 0)
        SetBitmapOfCommand(command, bitmapId);
    RefreshPopupTexts();
    return true;
}

bool CBitmapMenu::InsertItem(int positionOrCommand, const char16_t* text, std::uint32_t flags, std::uint32_t command,
                             int bitmapId)
{
    return InsertItem(positionOrCommand, MenuWide(text).toUtf8().constData(), flags, command, bitmapId);
}

bool CBitmapMenu::InsertItem(int positionOrCommand, const char* text, std::uint32_t flags, std::uint32_t command,
                             const CImageList* images, int index)
{
    return InsertItem(positionOrCommand, MenuNarrow(text), flags, command, images, index);
}

bool CBitmapMenu::InsertItem(int positionOrCommand, const char16_t* text, std::uint32_t flags, std::uint32_t command,
                             const CImageList* images, int index)
{
    return InsertItem(positionOrCommand, MenuWide(text), flags, command, images, index);
}

bool CBitmapMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char* text,
                             int bitmapId)
{
    return InsertItem(positionOrCommand, text, flags, command, bitmapId);
}

bool CBitmapMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char* text,
                             const CImageList* images, int index)
{
    return InsertItem(positionOrCommand, text, flags, command, images, index);
}

bool CBitmapMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char* text,
                             const QImage* bitmap)
{
    CImageList one;
    const bool image = ImageOfBitmap(bitmap, one);
    return InsertItem(positionOrCommand, text, flags, command, image ? &one : nullptr, 0);
}

bool CBitmapMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char16_t* text,
                             int bitmapId)
{
    return InsertItem(positionOrCommand, text, flags, command, bitmapId);
}

bool CBitmapMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char16_t* text,
                             const CImageList* images, int index)
{
    return InsertItem(positionOrCommand, text, flags, command, images, index);
}

bool CBitmapMenu::InsertMenu(int positionOrCommand, std::uint32_t flags, std::uint32_t command, const char16_t* text,
                             const QImage* bitmap)
{
    CImageList one;
    const bool image = ImageOfBitmap(bitmap, one);
    return InsertItem(positionOrCommand, text, flags, command, image ? &one : nullptr, 0);
}

bool CBitmapMenu::ModifyItem(const char* text, std::uint32_t command, int bitmapId)
{
    const QString newText = MenuNarrow(text);
    // This call sets the text and clears the images of all matches; the bitmap is assigned
    // afterwards. A negative or unknown bitmap id thus leaves the items without an image.
    if (!ModifyItem(text ? &newText : nullptr, command, static_cast<const CImageList*>(nullptr), 0))
        return false;
    SetBitmapOfCommand(command, bitmapId);
    return true;
}

bool CBitmapMenu::ModifyItem(const char16_t* text, std::uint32_t command, int bitmapId)
{
    const QByteArray narrow = MenuWide(text).toUtf8();
    // The null test must look at the original pointer: constData() of an empty array is not null,
    // and passing it on would blank the caption instead of keeping it.
    return ModifyItem(text ? narrow.constData() : nullptr, command, bitmapId);
}

bool CBitmapMenu::ModifyItem(const char* text, std::uint32_t command, const CImageList* images, int index)
{
    const QString newText = MenuNarrow(text);
    return ModifyItem(text ? &newText : nullptr, command, images, index);
}

bool CBitmapMenu::ModifyItem(const char* text, std::uint32_t command, const QImage* bitmap)
{
    CImageList one;
    const bool image = ImageOfBitmap(bitmap, one);
    // Without a usable bitmap the list is null, which removes the items' present image.
    return ModifyItem(text, command, image ? &one : nullptr, 0);
}

bool CBitmapMenu::ModifyItem(const char16_t* text, std::uint32_t command, const QImage* bitmap)
{
    const QByteArray narrow = MenuWide(text).toUtf8();
    return ModifyItem(text ? narrow.constData() : nullptr, command, bitmap);
}

bool CBitmapMenu::ModifyItemByText(const char* newText, const char* findText, int bitmapId)
{
    // The record is looked up before the text changes, because afterwards the old text would no
    // longer find it. The pointer stays valid since no record is added or removed in between.
    CBitmapMenuData* record = FindItemByText(MenuNarrow(findText));
    if (record == nullptr)
        return false;
    const QString replacement = MenuNarrow(newText);
    if (!ModifyItemByText(newText ? &replacement : nullptr, MenuNarrow(findText), nullptr, 0))
        return false;
    // The record found by the text takes the strip of the bitmap id.
    std::vector<CBitmapMenu*> menus{this};
    // The same walk by address as in the QString form, needed because SetBitmapOfRecord must be
    // called on the menu that holds the record, whose image size and transparent colour it uses.
    for (std::size_t m = 0; m < menus.size(); ++m)
        for (Entry& e : menus[m]->m_items)
        {
            if (e.subMenu)
                menus.push_back(e.subMenu.get());
            if (&e.data == record)
            {
                menus[m]->SetBitmapOfRecord(e, bitmapId);
                return true;
            }
        }
    return true;
}

bool CBitmapMenu::ModifyItemByText(const char16_t* newText, const char16_t* findText, int bitmapId)
{
    const QByteArray narrowNew = MenuWide(newText).toUtf8();
    const QByteArray narrowFind = MenuWide(findText).toUtf8();
    return ModifyItemByText(newText ? narrowNew.constData() : nullptr, narrowFind.constData(), bitmapId);
}

int CBitmapMenu::RemoveItemByText(const char* text, int neighbourMode)
{
    return RemoveItemByText(MenuNarrow(text), neighbourMode);
}

int CBitmapMenu::RemoveItemByText(const char16_t* text, int neighbourMode)
{
    return RemoveItemByText(MenuWide(text), neighbourMode);
}

int CBitmapMenu::GetItemPosition(const char* text) const
{
    return GetItemPosition(MenuNarrow(text));
}

int CBitmapMenu::GetItemPosition(const char16_t* text) const
{
    return GetItemPosition(MenuWide(text));
}

// Delivers the text as UTF-8 and leaves the caller's string unchanged on failure.
bool CBitmapMenu::GetItemText(int positionOrCommand, std::string& text, std::uint32_t flags) const
{
    QString wide;
    if (!GetItemText(positionOrCommand, wide, flags))
        return false;
    text = wide.toStdString();
    return true;
}

bool CBitmapMenu::SetItemText(int positionOrCommand, const char* text, std::uint32_t flags)
{
    return SetItemText(positionOrCommand, MenuNarrow(text), flags);
}

CBitmapMenuData* CBitmapMenu::FindItemByText(const char16_t* text)
{
    return FindItemByText(MenuWide(text));
}

CBitmapMenu* CBitmapMenu::GetSubMenuByCaption(const CBitmapMenu* menu, const QString& caption)
{
    return menu ? menu->GetSubMenuByCaption(caption) : nullptr;
}

// Draws a framed colour sample of the menu's image size. Fill and frame are 0x00BBGGRR words;
// hatch 0 to 5 selects a pattern and any other value a solid fill. A null size lets the sample
// cover the whole image.
QImage CBitmapMenu::MakeSwatchBitmap(std::uint32_t fill, std::uint32_t frame, int hatch, const QSize* size) const
{
    auto colour = [](std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    QImage bitmap(m_imageWidth, m_imageHeight, QImage::Format_RGB32);
    const QSize swatch = size ? *size : QSize(m_imageWidth, m_imageHeight);
    QRect box(0, 0, m_imageWidth, m_imageHeight);
    if (swatch != box.size())
    {
        const QPalette palette = m_menu->palette();
        // The margin around a smaller sample needs a background, since a new QImage starts with
        // undefined pixels. A full-size sample covers them all itself.
        bitmap.fill(Rux::UI::MenuDraw::IsThemedMenuStyle() ? palette.color(QPalette::Button)
                                                           : palette.color(QPalette::Window));
        // Centres the sample: 10 by 9 in an image of 16 by 15 starts at column 3, row 3.
        box = QRect((m_imageWidth - swatch.width()) / 2, (m_imageHeight - swatch.height()) / 2, swatch.width(),
                    swatch.height());
    }
    static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                  Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    QPainter painter(&bitmap);
    if (hatch >= 0 && hatch < 6)
    {
        // A hatch brush paints its gaps in the context's background colour, white.
        painter.fillRect(box, Qt::white);
        painter.setBrush(QBrush(colour(fill), kHatches[hatch]));
    }
    else
    {
        painter.setBrush(colour(fill));
    }
    painter.setPen(colour(frame));
    if (box.width() > 0 && box.height() > 0)
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    return bitmap;
}

bool CBitmapMenu::ModifyItemSwatch(const char* text, std::uint32_t command, std::uint32_t fill, std::uint32_t frame,
                                   int hatch, const QSize* size)
{
    const QImage swatch = MakeSwatchBitmap(fill, frame, hatch, size);
    // The sample takes the ordinary bitmap route, so it replaces the image of every item with this
    // command, and pixels in the transparent colour drop out as in any other bitmap. A null text
    // keeps the captions.
    return ModifyItem(text, command, &swatch);
}

bool CBitmapMenu::ModifyItemSwatch(const char16_t* text, std::uint32_t command, std::uint32_t fill, std::uint32_t frame,
                                   int hatch, const QSize* size)
{
    const QImage swatch = MakeSwatchBitmap(fill, frame, hatch, size);
    return ModifyItem(text, command, &swatch);
}
