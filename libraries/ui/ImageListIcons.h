#pragma once
// Icons of an image list, for the grids and the lists that show images.

#include "libraries/ui/base/ImageList.h"

#include <QIcon>

#include <vector>

std::vector<QIcon> ImageListToIcons(const CImageList& list);
