#include "libraries/ui/base/BitmapResources.h"

#include <map>
#include <mutex>

namespace
{
std::mutex g_bitmapResourcesLock;
std::map<unsigned, sBitmapResource>& BitmapResourceTable()
{
    static std::map<unsigned, sBitmapResource> table;
    return table;
}

constexpr int kStripImageWidth = 16;
constexpr std::uint32_t kMaskWhite = 0x00FFFFFFu;

// Adds every 16-pixel image of the strip; the index of the first, or -1.
int AddMaskedStrip(CImageList& list, const sBitmapResource& bitmap)
{
    const int images = bitmap.width / kStripImageWidth;
    if (images <= 0 || bitmap.height != list.GetHeight())
        return -1;
    int first = -1;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kStripImageWidth) *
                                    static_cast<std::size_t>(bitmap.height));
    for (int image = 0; image < images; ++image)
    {
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < kStripImageWidth; ++x)
            {
                const std::uint32_t rgb =
                    bitmap.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) +
                               static_cast<std::size_t>(image * kStripImageWidth + x)] &
                    0x00FFFFFFu;
                argb[static_cast<std::size_t>(y * kStripImageWidth + x)] = rgb == kMaskWhite ? 0u : (0xFF000000u | rgb);
            }
        const int index = list.Add(argb);
        if (index < 0)
            return -1;
        if (first < 0)
            first = index;
    }
    return first;
}
} // namespace

void RegisterBitmapResource(unsigned id, sBitmapResource bitmap)
{
    std::lock_guard lock(g_bitmapResourcesLock);
    BitmapResourceTable()[id] = std::move(bitmap);
}

void UnregisterBitmapResource(unsigned id)
{
    std::lock_guard lock(g_bitmapResourcesLock);
    BitmapResourceTable().erase(id);
}

bool LoadBitmapResource(unsigned id, sBitmapResource& bitmap)
{
    std::lock_guard lock(g_bitmapResourcesLock);
    const auto found = BitmapResourceTable().find(id);
    if (found == BitmapResourceTable().end())
        return false;
    const sBitmapResource& b = found->second;
    // A registration whose pixels do not cover its size is no bitmap.
    if (b.width <= 0 || b.height <= 0 ||
        b.rgb.size() < static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height))
        return false;
    bitmap = b;
    return true;
}

bool CreateImageListFromBitmaps(CImageList& list, unsigned* ids, int count)
{
    if (!ids || count <= 0)
        return false;
    sBitmapResource bitmap;
    if (!LoadBitmapResource(ids[0], bitmap) || !list.Create(kStripImageWidth, bitmap.height))
        return false;
    list.RemoveAll();
    if (AddMaskedStrip(list, bitmap) < 0)
        return false;
    ids[0] = 0;
    for (int i = 1; i < count; ++i)
    {
        if (!LoadBitmapResource(ids[i], bitmap))
            return false;
        const int first = AddMaskedStrip(list, bitmap);
        if (first < 0)
            return false;
        ids[i] = static_cast<unsigned>(first);
    }
    return true;
}
