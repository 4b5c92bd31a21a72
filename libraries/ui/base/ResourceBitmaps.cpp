#include "libraries/ui/base/ResourceBitmaps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>

struct RuxIcon
{
    RegisteredIcons id = 0;
};

namespace
{
// The dialog icons and the display manager's task-panel icons, the further
// icons of the controller's command table (its toolbars, menus and context
// menus), then those of the setup dialogs' icon sets.
const std::vector<RegisteredIcons> kResourceIconIds = {
    1003,  1006,  7009,  7019,  7026,  7061,  7110,  10101, 10107, 10109, 10110, 10113, 10114, 10116, 1000,
    1002,  1008,  4005,  5000,  5003,  6000,  7000,  7007,  7024,  7027,  7033,  7054,  7057,  7075,  7091,
    7098,  7133,  7156,  8003,  8005,  8007,  8011,  8304,  8805,  8806,  8807,  8808,  8809,  8810,  8811,
    10100, 10102, 10103, 10105, 10117, 10121, 10122, 10123, 10124, 10125, 10129, 10128, 7093,  7149,  10127,
    7151,  7131,  7148,  7132,  7073,  7142,  7136,  8700,  7150,  7147,  7146,  1500,  1502,  10013, 10012,
    7159,  7144,  7145,  8250,  8252,  8253,  8251,  8254,  1501,  7139,  7143,  7140,  7141,  1012,  1013,
};

constexpr int kIconEdge = 32;

struct ResourceLibraryState
{
    std::mutex guard;
    std::set<RuxIcon*> icons;
    std::set<CImageList*> lists;
};

ResourceLibraryState& ResourceState()
{
    static ResourceLibraryState state;
    return state;
}

std::uint32_t ResourceArgb(int a, int r, int g, int b)
{
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// One icon at any size: a shape chosen by the id (disc, square, diamond,
// triangle) in a colour of its own with a dark border, and a bar pattern
// inside (count and height from the id) so that neighbouring ids stay apart.
std::vector<std::uint32_t> DrawResourceIcon(RegisteredIcons id, int w, int h, int mode, int palette)
{
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0);
    const unsigned seed = static_cast<unsigned>(id) * 2654435761u;
    int r = 60 + static_cast<int>(seed >> 8 & 0x7f);
    int g = 60 + static_cast<int>(seed >> 16 & 0x7f);
    int b = 60 + static_cast<int>(seed >> 24 & 0x7f);
    const int shape = static_cast<int>((seed >> 4) % 4);
    const int bars = 1 + id % 4;
    // The bars stand high, in the middle or low, so that ids of the same
    // shape and bar count stay apart also in grey.
    const double band = (id / 4 % 3 - 1) * 0.3;
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const double rx = w / 2.0 - 0.5, ry = h / 2.0 - 0.5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const double u = (x - cx) / rx, v = (y - cy) / ry; // -1 .. 1
            double d = 0;                                      // > 1 outside, near 1 on the border
            switch (shape)
            {
            case 0: d = std::sqrt(u * u + v * v); break;
            case 1: d = std::max(std::fabs(u), std::fabs(v)) * 1.05; break;
            case 2: d = std::fabs(u) + std::fabs(v); break;
            default: d = std::max((v + 1) / 1.9, std::fabs(u) * 2 / std::max(v + 1.05, 0.05)); break;
            }
            if (d > 1.0)
                continue;
            int pr = r, pg = g, pb = b;
            const double edge = 2.0 / std::min(w, h);
            if (d > 1.0 - edge * 1.5)
                pr = pg = pb = 30;
            else if (std::fabs(v - band) < 0.35 && static_cast<int>((u * 0.6 + 1) * 4) % 2 == 0 &&
                     static_cast<int>((u * 0.6 + 1) * 4) / 2 - 1 < bars)
                pr = pg = pb = 245;
            if (mode == ImageListHot)
            {
                pr = std::min(255, pr + 50);
                pg = std::min(255, pg + 50);
                pb = std::min(255, pb + 50);
            }
            int alpha = 255;
            if (palette == Palette1)
            {
                pr = (pr + 255) / 2;
                pg = (pg + 255) / 2;
                pb = (pb + 255) / 2;
            }
            else if (palette == Palette2 || mode == ImageListDisabled)
                pr = pg = pb = (pr * 30 + pg * 59 + pb * 11) / 100;
            else if (palette == Palette3)
            {
                pr = pr > 127 ? 255 : 0;
                pg = pg > 127 ? 255 : 0;
                pb = pb > 127 ? 255 : 0;
            }
            if (mode == ImageListDisabled)
                alpha = 128;
            px[static_cast<std::size_t>(y) * w + x] = ResourceArgb(alpha, pr, pg, pb);
        }
    return px;
}
} // namespace

bool CRuxResourceBitmaps::IsRegisteredIcon(RegisteredIcons id)
{
    return std::find(kResourceIconIds.begin(), kResourceIconIds.end(), id) != kResourceIconIds.end();
}

const std::vector<RegisteredIcons>& CRuxResourceBitmaps::GetRegisteredIcons()
{
    return kResourceIconIds;
}

void CRuxResourceBitmaps::GetImageSize(int size, int& width, int& height)
{
    static constexpr int edges[] = {16, 24, 32, 48, 64};
    if (size < 0 || size > ButtonSize64)
    {
        width = height = 0;
        return;
    }
    width = edges[size];
    height = size == ButtonSize16 ? 15 : edges[size];
}

CImageList* CRuxResourceBitmaps::CreateImageList(const std::vector<RegisteredIcons>& ids, int size, int mode,
                                                 int palette, void*)
{
    int w = 0, h = 0;
    GetImageSize(size, w, h);
    if (w == 0 || mode < ImageListNormal || mode > ImageListDisabled || palette < Palette0 || palette > Palette3)
        return nullptr;
    auto list = std::make_unique<CImageList>();
    list->Create(w, h);
    for (RegisteredIcons id : ids)
        list->Add(IsRegisteredIcon(id) ? DrawResourceIcon(id, w, h, mode, palette)
                                       : std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0));
    auto& state = ResourceState();
    std::lock_guard<std::mutex> lock(state.guard);
    state.lists.insert(list.get());
    return list.release();
}

CImageList* LoadResourceImageList(int id)
{
    if (id != kSystemTypeImageList)
        return nullptr;
    int w = 0, h = 0;
    CRuxResourceBitmaps::GetImageSize(ButtonSize16, w, h);
    auto list = std::make_unique<CImageList>();
    list->Create(w, h);
    // Drawn like the icons, from ids of their own so that no system type
    // looks like a registered icon.
    for (int type = 0; type < kSystemTypeImageCount; ++type)
        list->Add(DrawResourceIcon(id * 1000 + type, w, h, ImageListNormal, Palette0));
    auto& state = ResourceState();
    std::lock_guard<std::mutex> lock(state.guard);
    state.lists.insert(list.get());
    return list.release();
}

bool CRuxResourceBitmaps::FreeImageList(CImageList* list)
{
    auto& state = ResourceState();
    std::lock_guard<std::mutex> lock(state.guard);
    if (!state.lists.erase(list))
        return false;
    delete list;
    return true;
}

bool CRuxResourceBitmaps::GetIcon(HICON& icon, RegisteredIcons id)
{
    if (!IsRegisteredIcon(id))
        return false;
    icon = new RuxIcon{id};
    auto& state = ResourceState();
    std::lock_guard<std::mutex> lock(state.guard);
    state.icons.insert(icon);
    return true;
}

bool CRuxResourceBitmaps::DeleteIcon(HICON icon)
{
    auto& state = ResourceState();
    std::lock_guard<std::mutex> lock(state.guard);
    if (!state.icons.erase(icon))
        return false;
    delete icon;
    return true;
}

std::vector<std::uint32_t> CRuxResourceBitmaps::GetIconPixels(HICON icon)
{
    RegisteredIcons id = 0;
    {
        auto& state = ResourceState();
        std::lock_guard<std::mutex> lock(state.guard);
        if (!state.icons.count(icon))
            return {};
        id = icon->id;
    }
    return DrawResourceIcon(id, kIconEdge, kIconEdge, ImageListNormal, Palette0);
}

bool CRuxResourceBitmaps::CreateIconBitmap(const HICON* icon, std::vector<std::uint32_t>& bitmap, int width, int height,
                                           const std::uint32_t* background)
{
    if (!icon || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return false;
    if (GetIconPixels(*icon).empty())
        return false;
    const std::vector<std::uint32_t> image = DrawResourceIcon((*icon)->id, width, height, ImageListNormal, Palette0);
    const std::uint32_t back = background ? *background : 0;
    bitmap.assign(static_cast<std::size_t>(width) * height, back);
    for (std::size_t i = 0; i < image.size(); ++i)
        if (image[i] >> 24)
            bitmap[i] = image[i];
    return true;
}

int CRuxResourceBitmaps::GetOpenIconCount()
{
    auto& state = ResourceState();
    std::lock_guard<std::mutex> lock(state.guard);
    return static_cast<int>(state.icons.size());
}

int CRuxResourceBitmaps::GetOpenImageListCount()
{
    auto& state = ResourceState();
    std::lock_guard<std::mutex> lock(state.guard);
    return static_cast<int>(state.lists.size());
}
