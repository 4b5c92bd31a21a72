/*
 * Registers small bitmap strips under test ids, builds image lists from them and checks the images
 * and the id array that comes back. The registry is shared by the whole process, so each test must
 * remove the ids it added, through the fixture struct or by hand. Strips are cut into images 16
 * pixels wide.
 */
#include <gtest/gtest.h>

#include "libraries/ui/base/BitmapResources.h"

namespace
{
// A strip of n images, each filled with its own colour but for a white
// (transparent) top-left pixel.
sBitmapResource StripOf(int images, int height, std::uint32_t colour)
{
    sBitmapResource b;
    b.width = 16 * images;
    b.height = height;
    b.rgb.assign(static_cast<std::size_t>(b.width * height), colour);
    // Index 16 * i is the first pixel of image i in the top row.
    for (int i = 0; i < images; ++i)
        b.rgb[static_cast<std::size_t>(16 * i)] = 0xFFFFFF;
    return b;
}

// The destructor clears the registry even when a failed ASSERT leaves the test early.
struct BitmapResourceIds
{
    BitmapResourceIds()
    {
        RegisterBitmapResource(9101, StripOf(2, 15, 0x102030));
        RegisterBitmapResource(9102, StripOf(3, 15, 0x405060));
        RegisterBitmapResource(9104, StripOf(1, 16, 0x708090)); // another height: cannot join
    }
    ~BitmapResourceIds()
    {
        for (unsigned id : {9101u, 9102u, 9104u})
            UnregisterBitmapResource(id);
    }
};
} // namespace

TEST(BitmapResources, ImageListsFromStrips)
{
    BitmapResourceIds resources;
    struct Case
    {
        std::vector<unsigned> ids;
        bool ok;
        // A bitmap that was added has its id replaced by the index of its first image: strips of
        // 3, 2 and 3 images give 0, 3 and 5.
        std::vector<unsigned> after;
        int images;
    } const cases[] = {
        {{9101, 9102}, true, {0, 2}, 5},
        {{9102, 9101, 9102}, true, {0, 3, 5}, 8},
        // The second bitmap is missing: failure, the first entry already 0,
        // the third unchanged.
        {{9101, 9103, 9102}, false, {0, 9103, 9102}, 2},
        {{9103, 9101}, false, {9103, 9101}, 0},
        {{9101, 9104}, false, {0, 9104}, 2},
    };
    for (const Case& c : cases)
    {
        CImageList list;
        // A copy, because the call writes into the array.
        std::vector<unsigned> ids = c.ids;
        EXPECT_EQ(CreateImageListFromBitmaps(list, ids.data(), static_cast<int>(ids.size())), c.ok);
        EXPECT_EQ(ids, c.after);
        EXPECT_EQ(list.GetImageCount(), c.images);
    }
}

TEST(BitmapResources, WhiteIsTransparent)
{
    BitmapResourceIds resources;
    CImageList list;
    unsigned ids[] = {9101};
    ASSERT_TRUE(CreateImageListFromBitmaps(list, ids, 1));
    EXPECT_EQ(list.GetWidth(), 16);
    EXPECT_EQ(list.GetHeight(), 15);
    const std::vector<std::uint32_t>& image = list.GetImage(1);
    EXPECT_EQ(image[0], 0u);
    // Other pixels get full alpha in the top byte.
    EXPECT_EQ(image[1], 0xFF102030u);
    sBitmapResource short_pixels;
    short_pixels.width = 32;
    short_pixels.height = 2;
    // Ten pixels where 32 * 2 = 64 are needed, so loading must fail although an entry was
    // registered.
    short_pixels.rgb.resize(10);
    RegisterBitmapResource(9105, short_pixels);
    sBitmapResource loaded;
    EXPECT_FALSE(LoadBitmapResource(9105, loaded));
    UnregisterBitmapResource(9105);
}
