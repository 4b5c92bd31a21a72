#pragma once
// An image list: images of one size as 32-bit ARGB pixels, row by row. The
// document and the worker build them without Qt; the user interface turns
// them into icons.

#include <cstdint>
#include <vector>

class CImageList
{
public:
    bool Create(int width, int height);
    bool IsCreated() const { return m_width > 0 && m_height > 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // Appends an image of the list's size; its index, or -1 when the list
    // has no size or the pixels are too few.
    int Add(const std::vector<std::uint32_t>& argb);
    // Appends an image of another size, scaled to the list's (nearest pixel).
    int AddScaled(const std::vector<std::uint32_t>& argb, int width, int height);
    const std::vector<std::uint32_t>& GetImage(int i) const { return m_images.at(static_cast<std::size_t>(i)); }
    void RemoveAll() { m_images.clear(); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::vector<std::uint32_t>> m_images;
};

// Appends every image of the source to the destination; 1.
int CopyImageListIcons(const CImageList& source, CImageList& destination);
