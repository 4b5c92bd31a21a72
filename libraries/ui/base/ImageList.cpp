/*
 * Stores pixel copies that all have the size given to Create, which must come first: both adding
 * methods return -1 while there is no size. Images of another size are resampled on entry.
 */
#include "libraries/ui/base/ImageList.h"

bool CImageList::Create(int width, int height)
{
    // Icons are small; a size beyond this is a damaged request.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return false;
    m_width = width;
    m_height = height;
    // Old images go with the old size; a refused size leaves the list as it was.
    m_images.clear();
    return true;
}

int CImageList::Add(const std::vector<std::uint32_t>& argb)
{
    const auto need = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    if (!IsCreated() || argb.size() < need)
        return -1;
    m_images.emplace_back(argb.begin(), argb.begin() + static_cast<std::ptrdiff_t>(need));
    return GetImageCount() - 1;
}

int CImageList::AddScaled(const std::vector<std::uint32_t>& argb, int width, int height)
{
    if (!IsCreated() || width <= 0 || height <= 0 ||
        argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return -1;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
        {
            // Integer division picks the source pixel: from width 32 to 16, x = 15 reads column
            // 30. As x stays below m_width, sx stays below width.
            int sx = x * width / m_width, sy = y * height / m_height;
            out[static_cast<std::size_t>(y * m_width + x)] = argb[static_cast<std::size_t>(sy * width + sx)];
        }
    m_images.push_back(std::move(out));
    return GetImageCount() - 1;
}

int CopyImageListIcons(const CImageList& source, CImageList& destination)
{
    for (int i = 0; i < source.GetImageCount(); ++i)
        destination.AddScaled(source.GetImage(i), source.GetWidth(), source.GetHeight());
    return 1;
}
