// Image lists of one size: adding, scaling and copying between lists.
#include "libraries/ui/base/ImageList.h"

#include <gtest/gtest.h>

TEST(ImageList, AddScaleAndCopy)
{
    CImageList a;
    EXPECT_EQ(a.Add({1, 2, 3, 4}), -1); // no size yet
    EXPECT_FALSE(a.Create(0, 16));
    ASSERT_TRUE(a.Create(2, 2));
    EXPECT_EQ(a.Add({1, 2, 3}), -1); // too few pixels
    EXPECT_EQ(a.Add({1, 2, 3, 4}), 0);
    CImageList big;
    ASSERT_TRUE(big.Create(4, 4));
    EXPECT_EQ(CopyImageListIcons(a, big), 1);
    ASSERT_EQ(big.GetImageCount(), 1);
    // Nearest pixel: each source pixel becomes a 2 x 2 block.
    const std::vector<std::uint32_t> want{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    EXPECT_EQ(big.GetImage(0), want);
}
