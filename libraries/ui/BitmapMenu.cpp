#include "libraries/ui/BitmapMenu.h"

#include "libraries/ui/base/BitmapResources.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <algorithm>

namespace {
// A toolbar's bitmap strip cut into images of the toolbar's size; white is
// the transparent colour of the strips.
bool ToolbarStripImages(unsigned bitmapId, int width, int height, CImageList& list)
{
    sBitmapResource strip;
    if (!LoadBitmapResource(bitmapId, strip) || strip.height < height || strip.width < width)
        return false;
    list.Create(width, height);
    for (int i = 0; (i + 1) * width <= strip.width; ++i) {
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t rgb = strip.rgb[static_cast<std::size_t>(y) * strip.width + i * width + x] & 0xFFFFFFu;
                argb[static_cast<std::size_t>(y) * width + x] = rgb == 0xFFFFFFu ? 0u : (0xFF000000u | rgb);
            }
        list.Add(argb);
    }
    return true;
}
} // namespace

CBitmapMenu::CBitmapMenu() : m_menu(std::make_unique<QMenu>()) {}

CBitmapMenu::~CBitmapMenu()
{
    DestroyMenu();
}

void CBitmapMenu::DestroyMenu()
{
    while (!m_items.empty())
        RemoveAt(GetMenuItemCount() - 1);
    m_menu->clear();
}

bool CBitmapMenu::LoadMenu(unsigned resourceId)
{
    std::vector<sMenuResourceItem> items;
    if (!LoadMenuResource(resourceId, items))
        return false;
    DestroyMenu();
    AppendResourceItems(items);
    return true;
}

void CBitmapMenu::AppendResourceItems(const std::vector<sMenuResourceItem>& items)
{
    for (const sMenuResourceItem& item : items) {
        const QString text = QString::fromStdString(item.text);
        if (item.flags & kMenuPopup) {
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
    for (int i = 0; toolbarIds != nullptr && i < count; ++i)
        all = LoadToolbar(toolbarIds[i]) && all;
    return all;
}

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
    for (std::uint32_t command : toolbar.commands) {
        if (command == 0)
            continue; // separators have no image
        const int number = image++;
        int position = -1;
        if (FindCommand(command, position) != nullptr && number < strip.GetImageCount())
            ModifyItem(nullptr, command, &strip, number);
    }
    return true;
}

CBitmapMenu* CBitmapMenu::GetSubMenu(int position) const
{
    return position >= 0 && position < GetMenuItemCount() ? m_items[std::size_t(position)].subMenu.get() : nullptr;
}

QAction* CBitmapMenu::GetAction(int position) const
{
    return position >= 0 && position < GetMenuItemCount() ? m_items[std::size_t(position)].action : nullptr;
}

const CBitmapMenuData* CBitmapMenu::GetRecord(int position) const
{
    return position >= 0 && position < GetMenuItemCount() ? &m_items[std::size_t(position)].data : nullptr;
}

void CBitmapMenu::ApplyIcon(Entry& entry)
{
    if (entry.action == nullptr)
        return;
    if (!entry.data.imageList || entry.data.imageIndex < 0 ||
        entry.data.imageIndex >= entry.data.imageList->GetImageCount()) {
        entry.action->setIcon(QIcon());
        return;
    }
    const CImageList& list = *entry.data.imageList;
    const auto& px = list.GetImage(entry.data.imageIndex);
    QImage img(reinterpret_cast<const uchar*>(px.data()), list.GetWidth(), list.GetHeight(), list.GetWidth() * 4,
               QImage::Format_ARGB32);
    entry.action->setIcon(QIcon(QPixmap::fromImage(img.copy())));
}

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
    entry.data.commandId = subMenu ? 0 : command;
    QAction* before = position < GetMenuItemCount() ? m_items[std::size_t(position)].action : nullptr;
    if (subMenu) {
        entry.data.flags |= kMenuPopup;
        subMenu->m_menu->setTitle(text);
        entry.action = subMenu->m_menu->menuAction();
        m_menu->insertAction(before, entry.action);
        subMenu->SetImageSize(m_imageWidth, m_imageHeight);
        entry.subMenu = std::move(subMenu);
    } else if (flags & kMenuSeparator) {
        entry.action = new QAction(m_menu.get());
        entry.action->setSeparator(true);
        m_menu->insertAction(before, entry.action);
    } else {
        entry.action = new QAction(text, m_menu.get());
        entry.action->setData(QVariant::fromValue<quint32>(command));
        entry.action->setEnabled((flags & kMenuGrayed) == 0);
        if (flags & kMenuChecked) {
            entry.action->setCheckable(true);
            entry.action->setChecked(true);
        }
        m_menu->insertAction(before, entry.action);
    }
    if (images != nullptr && index >= 0 && index < images->GetImageCount()) {
        CImageList one;
        one.Create(images->GetWidth(), images->GetHeight());
        one.Add(images->GetImage(index));
        entry.data.imageList = std::move(one);
        entry.data.imageIndex = 0;
        entry.data.bitmapId = 0;
    }
    ApplyIcon(entry);
    m_items.insert(m_items.begin() + position, std::move(entry));
    return true;
}

bool CBitmapMenu::AppendItem(const QString& text, std::uint32_t flags, std::uint32_t command,
                             const CImageList* images, int index)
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

bool CBitmapMenu::InsertItem(int positionOrCommand, const QString& text, std::uint32_t flags, std::uint32_t command,
                             const CImageList* images, int index)
{
    if ((flags & kMenuByPosition) == 0) {
        int position = -1;
        CBitmapMenu* holder = FindCommand(static_cast<std::uint32_t>(positionOrCommand), position);
        if (holder == nullptr)
            return false;
        return holder->InsertAt(position, text, flags, command, nullptr, images, index);
    }
    return InsertAt(positionOrCommand, text, flags, command, nullptr, images, index);
}

void CBitmapMenu::CollectCommand(std::uint32_t command, std::vector<std::pair<CBitmapMenu*, int>>& found)
{
    for (int p = 0; p < GetMenuItemCount(); ++p) {
        Entry& e = m_items[std::size_t(p)];
        if (e.subMenu)
            e.subMenu->CollectCommand(command, found);
        else if (command != 0 && e.data.commandId == command)
            found.emplace_back(this, p);
    }
}

CBitmapMenu* CBitmapMenu::FindCommand(std::uint32_t command, int& position)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    if (found.empty()) {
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

bool CBitmapMenu::ModifyItem(const QString* text, std::uint32_t command, const CImageList* images, int index)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (auto [holder, position] : found) {
        Entry& e = holder->m_items[std::size_t(position)];
        if (text != nullptr) {
            e.data.text = *text;
            e.action->setText(*text);
        }
        if (images != nullptr && index >= 0 && index < images->GetImageCount()) {
            CImageList one;
            one.Create(images->GetWidth(), images->GetHeight());
            one.Add(images->GetImage(index));
            e.data.imageList = std::move(one);
            e.data.imageIndex = 0;
            e.data.bitmapId = 0;
            holder->SetImageSize(m_imageWidth, m_imageHeight);
        } else {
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
    Entry e = std::move(m_items[std::size_t(position)]);
    m_items.erase(m_items.begin() + position);
    m_menu->removeAction(e.action);
    if (e.subMenu)
        e.subMenu.reset(); // its own records and menu go with it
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

int CBitmapMenu::GetItemPosition(const QString& text) const
{
    for (int p = 0; p < GetMenuItemCount(); ++p)
        if (!m_items[std::size_t(p)].subMenu && m_items[std::size_t(p)].data.text == text)
            return p;
    return -1;
}

bool CBitmapMenu::GetItemText(int positionOrCommand, QString& text, std::uint32_t flags) const
{
    if ((flags & kMenuByPosition) == 0) {
        int position = -1;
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
    if ((flags & kMenuByPosition) == 0) {
        int position = -1;
        CBitmapMenu* holder = FindCommand(std::uint32_t(positionOrCommand), position);
        return holder != nullptr && holder->SetItemText(position, text, kMenuByPosition);
    }
    if (positionOrCommand < 0 || positionOrCommand >= GetMenuItemCount())
        return false;
    Entry& e = m_items[std::size_t(positionOrCommand)];
    e.data.text = text;
    if (e.subMenu)
        e.subMenu->m_menu->setTitle(text);
    else
        e.action->setText(text);
    return true;
}

bool CBitmapMenu::EnableMenuItem(std::uint32_t command, bool enable)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (auto [holder, position] : found) {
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
    for (auto [holder, position] : found) {
        Entry& e = holder->m_items[std::size_t(position)];
        e.action->setCheckable(true);
        e.action->setChecked(check);
        e.data.flags = check ? (e.data.flags | kMenuChecked) : (e.data.flags & ~kMenuChecked);
    }
    return !found.empty();
}

int CBitmapMenu::FindShortcut(QChar character) const
{
    const QString key = QStringLiteral("&") + character.toLower();
    for (int p = 0; p < GetMenuItemCount(); ++p)
        if (m_items[std::size_t(p)].data.text.toLower().contains(key))
            return p;
    return -1;
}

void CBitmapMenu::SetImageSize(int width, int height)
{
    m_imageWidth = width;
    m_imageHeight = height;
    for (Entry& e : m_items)
        if (e.subMenu)
            e.subMenu->SetImageSize(width, height);
}

CBitmapMenu* CBitmapMenu::FindNextCommand(std::uint32_t command, int& position,
                                          const std::vector<std::pair<CBitmapMenu*, int>>& visited)
{
    std::vector<std::pair<CBitmapMenu*, int>> found;
    CollectCommand(command, found);
    for (const auto& hit : found)
        if (std::find(visited.begin(), visited.end(), hit) == visited.end()) {
            position = hit.second;
            return hit.first;
        }
    position = -1;
    return nullptr;
}

CBitmapMenuData* CBitmapMenu::FindItemByText(const QString& text)
{
    for (Entry& e : m_items) {
        if (e.subMenu) {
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

CBitmapMenu* CBitmapMenu::GetSubMenuByCaption(const QString& caption) const
{
    for (const Entry& e : m_items)
        if (e.data.text == caption)
            return e.subMenu.get();
    return nullptr;
}

bool CBitmapMenu::ModifyItemByText(const QString* newText, const QString& findText, const CImageList* images,
                                   int index)
{
    // The record belongs to one of the levels; find the entry that holds it.
    CBitmapMenuData* record = FindItemByText(findText);
    if (record == nullptr)
        return false;
    std::vector<CBitmapMenu*> levels{this};
    for (std::size_t l = 0; l < levels.size(); ++l)
        for (Entry& e : levels[l]->m_items) {
            if (e.subMenu)
                levels.push_back(e.subMenu.get());
            if (&e.data != record)
                continue;
            if (newText != nullptr) {
                e.data.text = *newText;
                if (e.subMenu)
                    e.subMenu->m_menu->setTitle(*newText);
                else
                    e.action->setText(*newText);
            }
            if (images != nullptr && index >= 0 && index < images->GetImageCount()) {
                CImageList one;
                one.Create(images->GetWidth(), images->GetHeight());
                one.Add(images->GetImage(index));
                e.data.imageList = std::move(one);
                e.data.imageIndex = 0;
                e.data.bitmapId = 0;
            }
            ApplyIcon(e);
            return true;
        }
    return false;
}
