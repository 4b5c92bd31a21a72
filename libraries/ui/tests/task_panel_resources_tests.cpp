// Task panel built from menu resources, link images from toolbar resources.
#include "libraries/ui/WndDirectUI.h"

#include "libraries/ui/base/BitmapResources.h"
#include "libraries/util/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Top-level entries after the first plain command are not groups.
const char* const kTaskPanelMenuText = R"(
POPUP "Tasks"
    MENUITEM "Open", 42301
    MENUITEM "Save\tCtrl+S", 42302
    MENUITEM SEPARATOR
    MENUITEM "Hidden", 42303
END
POPUP "Leading separator"
    MENUITEM SEPARATOR
    MENUITEM "Never", 42304
END
POPUP "More"
    MENUITEM "Close", 42305
END
MENUITEM "Top command", 42306
POPUP "After"
    MENUITEM "Not reached", 42307
END
)";

constexpr unsigned kTaskPanelMenu = 42300;
constexpr unsigned kTaskPanelToolbar = 42310;        // strip of its own id
constexpr unsigned kTaskPanelToolbarNoStrip = 42311; // no bitmap of its id
constexpr unsigned kTaskPanelBitmap = 42320;         // a separate 40 x 10 bitmap

void RegisterTaskPanelText(const char* type, unsigned id, const std::string& text)
{
    Rux::RegisterResource("", type, WORD(id), std::vector<BYTE>(text.begin(), text.end()));
}

struct TaskPanelResources
{
    TaskPanelResources()
    {
        RegisterTaskPanelText("MENU", kTaskPanelMenu, kTaskPanelMenuText);
        RegisterTaskPanelText("TOOLBAR", kTaskPanelToolbar,
                              "TOOLBAR 16, 15\n BUTTON 42302\n SEPARATOR\n BUTTON 42301\n BUTTON 42305\n"
                              " BUTTON 42301\n");
        RegisterTaskPanelText("TOOLBAR", kTaskPanelToolbarNoStrip, "TOOLBAR 16, 15\n BUTTON 42301\n");
        // Toolbar strip: image i is grey 0x101010 * (i + 1); each image's
        // top-left pixel is white, the toolbar's transparent colour.
        sBitmapResource strip{16 * 4, 15, {}};
        strip.rgb.resize(std::size_t(strip.width) * strip.height);
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < strip.width; ++x)
                strip.rgb[std::size_t(y) * strip.width + x] =
                    (x % 16 == 0 && y == 0) ? 0xFFFFFFu : 0x101010u * std::uint32_t(x / 16 + 1);
        RegisterBitmapResource(kTaskPanelToolbar, strip);
        // Separate bitmap: column 0 red (the mask colour asked for), column 1
        // blue, white elsewhere (not transparent here).
        sBitmapResource bitmap{40, 10, {}};
        bitmap.rgb.resize(std::size_t(bitmap.width) * bitmap.height);
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                bitmap.rgb[std::size_t(y) * bitmap.width + x] = x == 0 ? 0xFF0000u : x == 1 ? 0x0000FFu : 0xFFFFFFu;
        RegisterBitmapResource(kTaskPanelBitmap, bitmap);
    }
};

struct TaskPanelExpectedLink
{
    const char* text;
    int command;
};

std::uint32_t TaskPanelPixel(const CImageList& list, int image, int x, int y)
{
    return list.GetImage(image).at(std::size_t(y) * list.GetWidth() + x);
}

constexpr COLORREF kTaskPanelRed = 0x0000FFu; // RGB(255, 0, 0)
} // namespace

TEST(TaskPanelResources, BuildFromMenuMakesGroupsOfLinks)
{
    TaskPanelResources resources;
    CWndDirectUI panel;
    panel.AddGroup("Old");
    ASSERT_TRUE(panel.BuildFromMenu(kTaskPanelMenu));

    const struct
    {
        const char* caption;
        std::vector<TaskPanelExpectedLink> links;
    } expected[] = {
        {"Tasks", {{"Open", 42301}, {"Save\tCtrl+S", 42302}}}, // stops at the separator
        {"Leading separator", {}},                             // a leading separator leaves it empty
        {"More", {{"Close", 42305}}},
    };
    ASSERT_EQ(panel.GetGroupCount(), int(std::size(expected))); // the old group is gone, "After" not reached
    for (int g = 0; g < panel.GetGroupCount(); ++g)
    {
        SCOPED_TRACE(expected[g].caption);
        const CDirectUIGroup* group = panel.GetGroup(g);
        EXPECT_EQ(panel.GetGroupCaption(g).str(), expected[g].caption);
        EXPECT_TRUE(panel.IsGroupExpanded(g));
        ASSERT_EQ(group->GetItemCount(), int(expected[g].links.size()));
        for (int i = 0; i < group->GetItemCount(); ++i)
        {
            const CDirectUIItem* item = group->GetItem(i);
            EXPECT_EQ(item->GetText().str(), expected[g].links[std::size_t(i)].text);
            EXPECT_EQ(item->GetCommandId(), expected[g].links[std::size_t(i)].command);
            EXPECT_EQ(item->GetImageIndex(), -1);
            EXPECT_EQ(item->GetNotifyWindow(), nullptr);
        }
    }

    // An unknown menu: false, and the groups were cleared first.
    EXPECT_FALSE(panel.BuildFromMenu(42399));
    EXPECT_EQ(panel.GetGroupCount(), 0);
}

TEST(TaskPanelResources, LoadToolbarImagesSetsImagesAndIndexes)
{
    TaskPanelResources resources;
    CWndDirectUI panel;
    ASSERT_TRUE(panel.BuildFromMenu(kTaskPanelMenu));
    const int absent = panel.AddGroup("Extra");
    panel.AddItem(absent, new CDirectUIItem("Not on the toolbar", 42399, 3, nullptr));

    // Images are numbered without the separator; a command on the toolbar
    // twice takes its first button's image; a command not on it gets -1.
    const struct
    {
        int group, item, image;
    } indexes[] = {
        {0, 0, 1}, // Open
        {0, 1, 0}, // Save: the first image is a real one
        {2, 0, 2}, // Close
        {3, 0, -1},
    };

    // The toolbar's own strip at the toolbar's size, white transparent.
    ASSERT_TRUE(panel.LoadToolbarImages(kTaskPanelToolbar, -1, 8, kTaskPanelRed, 99));
    const CImageList& own = panel.GetImageList();
    ASSERT_EQ(own.GetImageCount(), 4);
    EXPECT_EQ(own.GetWidth(), 16);
    EXPECT_EQ(own.GetHeight(), 15);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(TaskPanelPixel(own, i, 0, 0), 0u) << i;
        EXPECT_EQ(TaskPanelPixel(own, i, 1, 0), 0xFF000000u | (0x101010u * std::uint32_t(i + 1))) << i;
    }
    for (const auto& c : indexes)
        EXPECT_EQ(panel.GetGroup(c.group)->GetItem(c.item)->GetImageIndex(), c.image) << c.group << "/" << c.item;

    // A separate bitmap: images of the given width and the bitmap's height
    // (40 / 16 gives two), the mask colour transparent and nothing else.
    panel.GetGroup(3)->GetItem(0)->SetImageIndex(3);
    ASSERT_TRUE(panel.LoadToolbarImages(kTaskPanelToolbar, int(kTaskPanelBitmap), 8, kTaskPanelRed, 16));
    const CImageList& separate = panel.GetImageList();
    ASSERT_EQ(separate.GetImageCount(), 2);
    EXPECT_EQ(separate.GetWidth(), 16);
    EXPECT_EQ(separate.GetHeight(), 10);
    EXPECT_EQ(TaskPanelPixel(separate, 0, 0, 5), 0u);
    EXPECT_EQ(TaskPanelPixel(separate, 0, 1, 5), 0xFF0000FFu);
    EXPECT_EQ(TaskPanelPixel(separate, 1, 0, 5), 0xFFFFFFFFu);
    for (const auto& c : indexes)
        EXPECT_EQ(panel.GetGroup(c.group)->GetItem(c.item)->GetImageIndex(), c.image) << c.group << "/" << c.item;
}

TEST(TaskPanelResources, LoadToolbarImagesFailures)
{
    TaskPanelResources resources;
    CWndDirectUI panel;
    ASSERT_TRUE(panel.BuildFromMenu(kTaskPanelMenu));
    CImageList before;
    before.Create(16, 16);
    before.Add(std::vector<std::uint32_t>(256, 0xFF0000FFu));
    panel.SetImageList(before);
    panel.GetGroup(0)->GetItem(0)->SetImageIndex(0);

    // An unknown toolbar changes nothing.
    EXPECT_FALSE(panel.LoadToolbarImages(42398, -1, 8, kTaskPanelRed, 16));
    EXPECT_EQ(panel.GetImageList().GetImageCount(), 1);
    EXPECT_EQ(panel.GetImageList().GetWidth(), 16);
    EXPECT_EQ(panel.GetGroup(0)->GetItem(0)->GetImageIndex(), 0);

    // The toolbar loads but its images cannot: the list is emptied and the
    // items keep their indexes (links then draw without images).
    const struct
    {
        const char* what;
        unsigned toolbar;
        int bitmap;
        int width;
    } failures[] = {
        {"no strip of the toolbar's id", kTaskPanelToolbarNoStrip, -1, 16},
        {"unknown bitmap", kTaskPanelToolbar, 42397, 16},
        {"image wider than the bitmap", kTaskPanelToolbar, int(kTaskPanelBitmap), 41},
        {"no image width", kTaskPanelToolbar, int(kTaskPanelBitmap), 0},
    };
    for (const auto& f : failures)
    {
        SCOPED_TRACE(f.what);
        panel.SetImageList(before);
        EXPECT_FALSE(panel.LoadToolbarImages(f.toolbar, f.bitmap, 8, kTaskPanelRed, f.width));
        EXPECT_EQ(panel.GetImageList().GetImageCount(), 0);
        EXPECT_EQ(panel.GetGroup(0)->GetItem(0)->GetImageIndex(), 0);
    }
}
