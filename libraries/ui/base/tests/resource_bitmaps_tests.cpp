// The resource library: every registered icon drawn at each size class,
// mode and palette, lists in the order asked for, handles paired.
#include "libraries/ui/base/ResourceBitmaps.h"

#include <gtest/gtest.h>

#include <set>

TEST(ResourceBitmaps, EveryIconAtEverySizeModeAndPalette)
{
    const auto& ids = CRuxResourceBitmaps::GetRegisteredIcons();
    // The dialog icons and the display manager's thirteen task-panel icons.
    for (int id : {10101, 10109, 7026, 1003, 1006, 7110, 7019, 10114, 10110, 10116, 10107, 10113, 7061, 7009})
        EXPECT_TRUE(CRuxResourceBitmaps::IsRegisteredIcon(id)) << id;
    const int want[5][2] = {{16, 15}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    for (int size = 0; size < 5; ++size)
        for (int mode = 0; mode < 3; ++mode)
            for (int palette = 0; palette < 4; ++palette)
            {
                CImageList* list = CRuxResourceBitmaps::CreateImageList(ids, size, mode, palette, nullptr);
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->GetWidth(), want[size][0]);
                EXPECT_EQ(list->GetHeight(), want[size][1]);
                ASSERT_EQ(list->GetImageCount(), static_cast<int>(ids.size()));
                std::set<std::vector<std::uint32_t>> distinct;
                for (int i = 0; i < list->GetImageCount(); ++i)
                {
                    const auto& px = list->GetImage(i);
                    int opaque = 0;
                    for (auto p : px)
                        opaque += (p >> 24) != 0;
                    EXPECT_GT(opaque, static_cast<int>(px.size()) / 4) << ids[i] << " size " << size;
                    distinct.insert(px);
                }
                // No two icons look alike, except in the eight colours of palette 3.
                if (palette != 3)
                {
                    EXPECT_EQ(distinct.size(), ids.size()) << size << " " << mode << " " << palette;
                }
                EXPECT_TRUE(CRuxResourceBitmaps::FreeImageList(list));
            }
    EXPECT_EQ(CRuxResourceBitmaps::GetOpenImageListCount(), 0);
    EXPECT_EQ(CRuxResourceBitmaps::CreateImageList(ids, 5, 0, 0), nullptr);
    EXPECT_EQ(CRuxResourceBitmaps::CreateImageList(ids, 0, 3, 0), nullptr);
}

TEST(ResourceBitmaps, ListOrderModesAndUnknownIds)
{
    CImageList* ab = CRuxResourceBitmaps::CreateImageList({10101, 99999, 10109}, 2, 0, 0);
    CImageList* ba = CRuxResourceBitmaps::CreateImageList({10109, 10101}, 2, 0, 0);
    CImageList* hot = CRuxResourceBitmaps::CreateImageList({10101}, 2, 1, 0);
    CImageList* off = CRuxResourceBitmaps::CreateImageList({10101}, 2, 2, 0);
    ASSERT_TRUE(ab && ba && hot && off);
    EXPECT_EQ(ab->GetImage(0), ba->GetImage(1));
    EXPECT_EQ(ab->GetImage(2), ba->GetImage(0));
    for (auto p : ab->GetImage(1))
        EXPECT_EQ(p, 0u); // unknown id: a transparent place keeps the order
    EXPECT_NE(hot->GetImage(0), ab->GetImage(0));
    EXPECT_NE(off->GetImage(0), ab->GetImage(0));
    for (CImageList* l : {ab, ba, hot, off})
        EXPECT_TRUE(CRuxResourceBitmaps::FreeImageList(l));
    CImageList foreign;
    EXPECT_FALSE(CRuxResourceBitmaps::FreeImageList(&foreign));
}

// The other library's list 10503: one image per system type, each its own
// picture, released like the icon lists; other numbers give nothing.
TEST(ResourceBitmaps, SystemTypeImageList)
{
    EXPECT_EQ(LoadResourceImageList(10502), nullptr);
    CImageList* types = LoadResourceImageList(kSystemTypeImageList);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->GetImageCount(), kSystemTypeImageCount);
    EXPECT_EQ(types->GetWidth(), 16);
    EXPECT_EQ(types->GetHeight(), 15);
    // Neighbouring types (single- and multibeam echosounders, 1 and 20) and
    // a magnetometer (35) are told apart.
    EXPECT_NE(types->GetImage(1), types->GetImage(2));
    EXPECT_NE(types->GetImage(20), types->GetImage(35));
    EXPECT_EQ(CRuxResourceBitmaps::GetOpenImageListCount(), 1);
    EXPECT_TRUE(CRuxResourceBitmaps::FreeImageList(types));
    EXPECT_EQ(CRuxResourceBitmaps::GetOpenImageListCount(), 0);
}

TEST(ResourceBitmaps, IconHandlesArePairedAndRendered)
{
    HICON icon = nullptr;
    EXPECT_FALSE(CRuxResourceBitmaps::GetIcon(icon, 12345));
    EXPECT_EQ(icon, nullptr);
    ASSERT_TRUE(CRuxResourceBitmaps::GetIcon(icon, 10101));
    HICON second = nullptr;
    ASSERT_TRUE(CRuxResourceBitmaps::GetIcon(second, 10109));
    EXPECT_EQ(CRuxResourceBitmaps::GetOpenIconCount(), 2);

    std::vector<std::uint32_t> bitmap;
    const std::uint32_t magenta = 0xffff00ffu;
    ASSERT_TRUE(CRuxResourceBitmaps::CreateIconBitmap(&icon, bitmap, 20, 10, &magenta));
    ASSERT_EQ(bitmap.size(), 200u);
    EXPECT_EQ(bitmap[0], magenta); // the corner lies outside every shape
    EXPECT_NE(bitmap[5 * 20 + 10], magenta);
    EXPECT_FALSE(CRuxResourceBitmaps::CreateIconBitmap(&icon, bitmap, 0, 10, &magenta));
    EXPECT_FALSE(CRuxResourceBitmaps::CreateIconBitmap(nullptr, bitmap, 10, 10, &magenta));

    EXPECT_TRUE(CRuxResourceBitmaps::DeleteIcon(icon));
    EXPECT_FALSE(CRuxResourceBitmaps::DeleteIcon(icon)); // a second release is refused
    EXPECT_TRUE(CRuxResourceBitmaps::GetIconPixels(icon).empty());
    EXPECT_TRUE(CRuxResourceBitmaps::DeleteIcon(second));
    EXPECT_EQ(CRuxResourceBitmaps::GetOpenIconCount(), 0);
}
