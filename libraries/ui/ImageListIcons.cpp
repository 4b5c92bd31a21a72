/*
 * Builds one icon per image, in list order, so the indexes match.
 */
#include "libraries/ui/ImageListIcons.h"

#include <QImage>
#include <QPixmap>

std::vector<QIcon> ImageListToIcons(const CImageList& list)
{
    std::vector<QIcon> icons;
    icons.reserve(static_cast<std::size_t>(list.GetImageCount()));
    for (int i = 0; i < list.GetImageCount(); ++i)
    {
        const auto& px = list.GetImage(i);
        // The image only borrows the list's pixels, four bytes each, so it is copied before use.
        QImage img(reinterpret_cast<const uchar*>(px.data()), list.GetWidth(), list.GetHeight(), list.GetWidth() * 4,
                   QImage::Format_ARGB32);
        icons.emplace_back(QPixmap::fromImage(img.copy()));
    }
    return icons;
}
