#pragma once
// Bitmap resources by number, as the resource modules of the suite held them:
// the program registers its compiled-in bitmaps at start-up, and image lists
// are built from them by number. A bitmap strip holds images side by side,
// 16 pixels wide each, white marking the transparent pixels.

#include <cstdint>
#include <vector>

#include "libraries/ui/base/ImageList.h"

struct sBitmapResource
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb; // 0x00RRGGBB, row by row
};

void RegisterBitmapResource(unsigned id, sBitmapResource bitmap);
void UnregisterBitmapResource(unsigned id);
// A copy of the registered bitmap; false when there is none (or it is empty).
bool LoadBitmapResource(unsigned id, sBitmapResource& bitmap);

// Creates the list from the bitmap ids[0] cut into 16-pixel-wide images with
// white as the mask colour (false when that bitmap cannot be loaded); ids[0]
// becomes 0. Each further bitmap ids[i] is added the same way and ids[i]
// becomes the index of its first image; one that cannot be loaded ends the
// call with false, the earlier entries keeping their indices.
bool CreateImageListFromBitmaps(CImageList& list, unsigned* ids, int count);
