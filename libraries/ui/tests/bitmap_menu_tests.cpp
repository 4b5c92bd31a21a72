// Menus with images: loading from resources, toolbar images, editing.
#include "libraries/ui/BitmapMenu.h"
#include "libraries/ui/BitmapMenuStyle.h"

#include "libraries/ui/base/BitmapResources.h"
#include "libraries/util/ProgramEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace
{
// Two top-level popups. In "Page" the positions are copy 0, paste 1, separator 2, "&More" 3 and
// delete 4, and the tests below rely on them. Command 41001 stands both in the page and in its
// sub-menu, so one command has two items. In a raw string \t stays a backslash and a letter, so
// the loader has to turn it into a tab.
const char* const kPageMenuText = R"(
POPUP "Page"
    MENUITEM "&Copy\tCtrl+C", 41001
    MENUITEM "&Paste\tCtrl+V", 41002, GRAYED
    MENUITEM SEPARATOR
    POPUP "&More"
        MENUITEM "Co&py again", 41001
        MENUITEM "&Show grid", 41003, CHECKED
    END
    MENUITEM "&Delete", 41004
END
POPUP "Other"
    MENUITEM "Only here", 41005
END
)";

// A strip whose image i is one solid colour (white would be transparent).
void RegisterMenuStrip(unsigned id, int width, int height, int images)
{
    // Image i gets the grey 0x101010 x (i + 1): x / width is 0 for the first image and 1 for the
    // second, giving 0x101010 and 0x202020. Fifteen images fit this scheme; a sixteenth would
    // reach 0x1010100 and leave the 24-bit range.
    sBitmapResource strip{width * images, height, {}};
    strip.rgb.resize(std::size_t(strip.width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < strip.width; ++x)
            strip.rgb[std::size_t(y) * strip.width + x] = 0x101010u * std::uint32_t(x / width + 1);
    RegisterBitmapResource(id, strip);
}

void RegisterMenuText(const char* type, unsigned id, const std::string& text)
{
    // The bytes are stored without a terminating zero, so a reader has to go by the size. WORD
    // keeps 16 bits of the id, which the ids used here (about 41000) fit into.
    Rux::RegisterResource("", type, WORD(id), std::vector<BYTE>(text.begin(), text.end()));
}

// Registers in its constructor and has no destructor, so the resources stay registered after a
// test; the next fixture registers the same content under the same ids. A test has to create it
// before it loads menu 41000 or one of the toolbars.
struct MenuResourcesFixture
{
    MenuResourcesFixture()
    {
        RegisterMenuText("MENU", 41000, kPageMenuText);
        // Three toolbars: 16 x 15 for copy and paste, 24 for delete, 8 for more.
        RegisterMenuText("TOOLBAR", 41100, "TOOLBAR 16, 15\n BUTTON 41002\n SEPARATOR\n BUTTON 41001\n");
        RegisterMenuStrip(41100, 16, 15, 2);
        // Command 49999 is in no menu, but its button takes image 0, which makes delete use image
        // 1 of this strip.
        RegisterMenuText("TOOLBAR", 41101, "TOOLBAR 24, 24\n BUTTON 49999\n BUTTON 41004\n");
        RegisterMenuStrip(41101, 24, 24, 2);
        RegisterMenuText("TOOLBAR", 41102, "TOOLBAR 8, 8\n BUTTON 41003\n");
        RegisterMenuStrip(41102, 8, 8, 1);
        RegisterMenuText("TOOLBAR", 41103, "TOOLBAR 16, 15\n BUTTON 41005\n"); // no bitmap
    }
};

std::uint32_t MenuImageColour(const CBitmapMenuData* record)
{
    // A record without an image yields 0. That cannot be mistaken for a colour of the strips,
    // whose opaque pixels have 0xFF in the top byte. One pixel is enough because each strip image
    // is a single colour.
    if (record == nullptr || !record->imageList || record->imageIndex < 0)
        return 0;
    return record->imageList->GetImage(record->imageIndex).at(0);
}

TEST(BitmapMenu, LoadsResourceWithPopupsStatesAndAccelerators)
{
    MenuResourcesFixture fx;
    CBitmapMenu menu;
    // Nothing is registered under 41999, so this checks the failure on a menu that is still empty;
    // the same call is made again below on a loaded one.
    EXPECT_FALSE(menu.LoadMenu(41999));
    ASSERT_TRUE(menu.LoadMenu(41000));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    CBitmapMenu* page = menu.GetSubMenu(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(menu.GetAction(0)->text(), "Page");
    ASSERT_EQ(page->GetMenuItemCount(), 5);
    EXPECT_EQ(page->GetAction(0)->text(), "&Copy\tCtrl+C");
    EXPECT_FALSE(page->GetAction(1)->isEnabled());
    EXPECT_TRUE(page->GetAction(2)->isSeparator());
    CBitmapMenu* more = page->GetSubMenu(3);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->GetAction(1)->isChecked());
    // The Qt menu holds the same five entries as the records, separator and sub-menu included.
    EXPECT_EQ(page->GetMenu()->actions().size(), 5);

    // A missing resource keeps what was loaded.
    EXPECT_FALSE(menu.LoadMenu(41999));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    // Loading again replaces the content.
    ASSERT_TRUE(menu.LoadMenu(41000));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
}

TEST(BitmapMenu, ToolbarImagesGoToEveryItemOfTheirCommand)
{
    MenuResourcesFixture fx;
    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenu(41000));
    // An empty list of toolbars counts as success and leaves the image size at its 16 x 15 start
    // value.
    EXPECT_TRUE(menu.LoadToolbars(nullptr, 0));
    EXPECT_EQ(menu.GetImageWidth(), 16);
    EXPECT_EQ(menu.GetImageHeight(), 15);
    EXPECT_EQ(MenuImageColour(menu.FindItem(41001)), 0u);

    const unsigned toolbars[] = {41100, 41101, 41102};
    // The sizes are 16 x 15, 24 x 24 and 8 x 8. The largest wins for the whole tree, and the
    // 8-pixel toolbar at the end does not shrink it again.
    ASSERT_TRUE(menu.LoadToolbars(toolbars, 3));
    EXPECT_EQ(menu.GetImageWidth(), 24) << "the 24-pixel toolbar enlarges the images";
    EXPECT_EQ(menu.GetImageHeight(), 24);
    CBitmapMenu* page = menu.GetSubMenu(0);
    CBitmapMenu* more = page->GetSubMenu(3);
    EXPECT_EQ(more->GetImageWidth(), 24);
    // Image numbers count the buttons, separators left out.
    EXPECT_EQ(MenuImageColour(page->GetRecord(1)), 0xFF101010u); // paste: image 0
    EXPECT_EQ(MenuImageColour(page->GetRecord(0)), 0xFF202020u); // copy: image 1
    EXPECT_EQ(MenuImageColour(more->GetRecord(0)), 0xFF202020u) << "copy again, in the sub-menu";
    EXPECT_EQ(MenuImageColour(page->GetRecord(4)), 0xFF202020u); // delete: image 1 of the 24s
    // The record's list keeps the size of its own toolbar.
    EXPECT_EQ(page->GetRecord(4)->imageList->GetWidth(), 24);
    EXPECT_EQ(MenuImageColour(more->GetRecord(1)), 0xFF101010u);
    EXPECT_FALSE(page->GetAction(0)->icon().isNull());
    EXPECT_TRUE(page->GetAction(2)->icon().isNull());

    // A toolbar without its bitmap, or missing, fails; the others still count.
    const unsigned mixed[] = {41103, 41104, 41102};
    // One toolbar has a text but no strip and one has neither. Together they make the result false
    // although the last one, 41102, is complete.
    EXPECT_FALSE(menu.LoadToolbars(mixed, 3));
    EXPECT_EQ(MenuImageColour(menu.GetSubMenu(1)->GetRecord(0)), 0u);
}

TEST(BitmapMenu, EditingAppendInsertModifyAndLookups)
{
    MenuResourcesFixture fx;
    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenu(41000));
    CBitmapMenu* page = menu.GetSubMenu(0);
    CBitmapMenu* more = page->GetSubMenu(3);

    // A start value that is neither a position nor the -1 of a failed search, so each check below
    // proves that the call wrote to it.
    int position = -7;
    // The result is the menu that directly holds the command, and the position counts within that
    // menu, not within the tree.
    EXPECT_EQ(menu.FindCommand(41003, position), more);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(menu.FindCommand(41001, position), page) << "first occurrence in position order";
    EXPECT_EQ(position, 0);
    EXPECT_EQ(menu.FindCommand(777, position), nullptr);
    EXPECT_EQ(position, -1);

    // Command 0 makes a separator whatever text and flags were given.
    ASSERT_TRUE(page->AppendItem("ignored", kMenuChecked, 0));
    EXPECT_TRUE(page->GetAction(5)->isSeparator());
    // The flags are replaced as a whole, so the given kMenuChecked is gone too.
    EXPECT_EQ(page->GetRecord(5)->flags, kMenuSeparator);

    // Insert before a command found in a sub-menu.
    CImageList images;
    images.Create(16, 15);
    images.Add(std::vector<std::uint32_t>(16 * 15, 0xFFAA0000u));
    images.Add(std::vector<std::uint32_t>(16 * 15, 0xFF00BB00u));
    EXPECT_FALSE(menu.InsertItem(777, "x", 0, 41010));
    // "&New" takes position 1 of the sub-menu and pushes "&Show grid" to 2. Image index 1 selects
    // the second colour, 0xFF00BB00.
    ASSERT_TRUE(menu.InsertItem(41003, "&New", 0, 41010, &images, 1));
    ASSERT_EQ(more->GetMenuItemCount(), 3);
    EXPECT_EQ(more->GetAction(1)->text(), "&New");
    EXPECT_EQ(MenuImageColour(more->GetRecord(1)), 0xFF00BB00u);
    // With kMenuByPosition the first argument is a position instead of a command. The insertion
    // moves all of the page's items down by one: copy is now 1, paste 2, "&More" 4, delete 5. The
    // checks below use these numbers.
    ASSERT_TRUE(page->InsertItem(0, "Top", kMenuByPosition, 41011));
    EXPECT_EQ(page->GetMenu()->actions().front()->text(), "Top");

    // Modify reaches both items of a command.
    const QString renamed = "C&lone";
    ASSERT_TRUE(menu.ModifyItem(&renamed, 41001, &images, 0));
    EXPECT_EQ(page->GetAction(1)->text(), "C&lone");
    EXPECT_EQ(more->GetAction(0)->text(), "C&lone");
    EXPECT_EQ(MenuImageColour(more->GetRecord(0)), 0xFFAA0000u);
    EXPECT_FALSE(menu.ModifyItem(&renamed, 777, &images, 0));

    // Texts by command and by position.
    QString text;
    // Flags of 0 mean that 41003 is a command, searched through the tree from the top-level menu;
    // it is found in the sub-menu.
    ASSERT_TRUE(menu.GetItemText(41003, text, 0));
    EXPECT_EQ(text, "&Show grid");
    ASSERT_TRUE(menu.SetItemText(41003, "&Hide grid", 0));
    EXPECT_EQ(more->GetAction(2)->text(), "&Hide grid");
    // 99 lies past the last item, and the call reports that with false.
    EXPECT_FALSE(page->GetItemText(99, text, kMenuByPosition));
    EXPECT_EQ(menu.GetItemPosition("Page"), -1) << "every top-level item opens a sub-menu";

    // States reach every item of the command.
    ASSERT_TRUE(menu.EnableMenuItem(41001, false));
    EXPECT_FALSE(more->GetAction(0)->isEnabled());
    ASSERT_TRUE(menu.CheckMenuItem(41004, true));
    // Delete, at 4 when loaded, stands at 5 since "Top" was inserted.
    EXPECT_TRUE(page->GetAction(5)->isChecked());

    // Mnemonics: the first item with "&" and the letter, in either case.
    EXPECT_EQ(page->FindShortcut('C'), -1) << "\"C&lone\" has &l; \"&Copy\" is gone";
    EXPECT_EQ(page->FindShortcut('L'), 1);
    EXPECT_EQ(page->FindShortcut('p'), 2);
    ASSERT_TRUE(page->AppendItem("&Paste special", 0, 41012));
    EXPECT_EQ(page->FindShortcut('P'), 2) << "a later item with the same letter is never chosen";
    // An item that opens a sub-menu has a mnemonic as well; "&More" is found at its shifted
    // position.
    EXPECT_EQ(page->FindShortcut('M'), 4);
    EXPECT_EQ(page->FindShortcut('z'), -1);
}

TEST(BitmapMenu, RemovingItemsPopupsAndNeighbours)
{
    MenuResourcesFixture fx;
    struct Case
    {
        int mode;
        std::vector<QString> left;
    };
    // What is left when "&Delete" at position 4 is removed. Mode 0 takes that item alone, modes 1
    // and 2 also take "&More" before it, and mode 3 takes the separator before that as well.
    const Case cases[] = {
        {0, {"&Copy\tCtrl+C", "&Paste\tCtrl+V", "", "&More"}},
        {1, {"&Copy\tCtrl+C", "&Paste\tCtrl+V", ""}},
        {2, {"&Copy\tCtrl+C", "&Paste\tCtrl+V", ""}},
        {3, {"&Copy\tCtrl+C", "&Paste\tCtrl+V"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Loaded afresh for each mode, because the removal changes the menu.
        CBitmapMenu menu;
        ASSERT_TRUE(menu.LoadMenu(41000));
        CBitmapMenu* page = menu.GetSubMenu(0);
        // The result is the position at which the text was found, 4 in all modes, however many
        // neighbours go with it.
        EXPECT_EQ(page->RemoveItemByText("&Delete", c.mode), 4);
        std::vector<QString> left;
        for (int p = 0; p < page->GetMenuItemCount(); ++p)
            left.push_back(page->GetRecord(p)->text);
        EXPECT_EQ(left, c.left);
        // The Qt menu has to lose the same entries as the records; otherwise positions in the two
        // would no longer agree.
        EXPECT_EQ(page->GetMenu()->actions().size(), qsizetype(c.left.size()));
        EXPECT_EQ(page->RemoveItemByText("absent", c.mode), -1);
        EXPECT_EQ(page->GetMenuItemCount(), int(c.left.size()));
    }

    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenu(41000));
    // Removing the popup takes its sub-tree: its commands are gone.
    ASSERT_TRUE(menu.GetSubMenu(0)->RemoveMenu(3, kMenuByPosition));
    int position = 0;
    EXPECT_EQ(menu.FindCommand(41003, position), nullptr);
    // Copy had a second item in the removed sub-menu; the one in the page itself must still be
    // found.
    EXPECT_NE(menu.FindCommand(41001, position), nullptr);
    // By command, anywhere in the tree.
    ASSERT_TRUE(menu.DeleteMenu(41005, 0));
    // "Other" has lost its one item but remains as an empty popup, so GetSubMenu(1) still finds
    // it.
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemCount(), 0);
    EXPECT_FALSE(menu.RemoveMenu(41005, 0));
}
} // namespace

#include "libraries/ui/ToolbarDefinition.h"

namespace
{
TEST(BitmapMenu, CommandImagesFromToolbarDefinitions)
{
    MenuResourcesFixture fx;
    namespace cz = Rux::UI::Customizable;
    cz::CCommandSetBase commands;
    const auto& icons = CRuxResourceBitmaps::GetRegisteredIcons();
    commands.AddCommand(41001, "Copy", icons.at(0), cz::CCommandSetBase::Button, 0);
    commands.AddCommand(41004, "Delete", icons.at(1), cz::CCommandSetBase::Button, 0);
    commands.AddCommand(41099, "Not in the menu", icons.at(2), cz::CCommandSetBase::Button, 0);
    cz::CToolbarDefinitionRuxResource defs(&commands, "Toolbars");
    // The layout ends with 0. The separator takes no image, so the images are numbered 41099,
    // 41004, 41001 as 0, 1, 2, and the checks below compare with 1 for delete and 2 for copy.
    const std::uint32_t layout[] = {41099, cz::kToolbarSeparator, 41004, 41001, 0};
    defs.DefineToolbar(128, layout);
    const int ids[] = {128, 0};
    std::vector<std::uint32_t> listed;
    // Fills listed with the commands that belong to the images; the two are handed on together
    // below, so that each image reaches its command.
    CImageList* images = defs.CreateImageListForToolbars(ids, listed);
    ASSERT_NE(images, nullptr);

    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenu(41000));
    // Command 41099 is listed but has no item in the menu, and that does not make the call fail.
    ASSERT_TRUE(cz::ApplyCommandImagesToMenu(menu, listed, *images));
    CBitmapMenu* page = menu.GetSubMenu(0);
    EXPECT_EQ(page->GetRecord(4)->imageList->GetImage(0), images->GetImage(1)); // delete
    EXPECT_EQ(page->GetRecord(0)->imageList->GetImage(0), images->GetImage(2)); // copy
    EXPECT_EQ(page->GetSubMenu(3)->GetRecord(0)->imageList->GetImage(0), images->GetImage(2));
    EXPECT_EQ(page->GetAction(0)->text(), "&Copy\tCtrl+C") << "texts unchanged";
    EXPECT_EQ(menu.GetImageHeight(), 15);
    // The list came from defs and goes back to it. This has to be the last step, since the
    // comparisons above read from it.
    defs.FreeImageList(images);
}
} // namespace

namespace
{
TEST(BitmapMenu, LookupsByTextCaptionAndNextCommand)
{
    MenuResourcesFixture fx;
    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenu(41000));
    CBitmapMenu* page = menu.GetSubMenu(0);
    CBitmapMenu* more = page->GetSubMenu(3);

    EXPECT_EQ(menu.GetSubMenuByCaption("Other"), menu.GetSubMenu(1));
    EXPECT_EQ(menu.GetSubMenuByCaption("other"), nullptr) << "case-sensitive";
    EXPECT_EQ(page->GetSubMenuByCaption("&Delete"), nullptr) << "that item opens no sub-menu";

    // The page's own records are searched at its first plain item, before
    // the "More" sub-menu that stands later.
    EXPECT_EQ(menu.FindItemByText("&Show grid"), more->GetRecord(1));
    EXPECT_EQ(menu.FindItemByText("&Delete"), page->GetRecord(4));
    EXPECT_EQ(menu.FindItemByText("absent"), nullptr);

    // The search keeps no state of its own: the caller collects the pairs of menu and position
    // already seen, and the next call skips them. Forgetting to add a pair would return the same
    // item again.
    std::vector<std::pair<CBitmapMenu*, int>> visited;
    int position = -1;
    CBitmapMenu* first = menu.FindNextCommand(41001, position, visited);
    ASSERT_EQ(first, page);
    visited.emplace_back(first, position);
    EXPECT_EQ(menu.FindNextCommand(41001, position, visited), more);
    EXPECT_EQ(position, 0);
    visited.emplace_back(more, 0);
    // Both items of 41001 are now listed, so the walk ends with a null menu and position -1.
    EXPECT_EQ(menu.FindNextCommand(41001, position, visited), nullptr);
    EXPECT_EQ(position, -1);

    CImageList images;
    images.Create(16, 15);
    images.Add(std::vector<std::uint32_t>(16 * 15, 0xFF0000CCu));
    const QString shown = "&Hide grid";
    EXPECT_FALSE(menu.ModifyItemByText(&shown, "absent", &images, 0));
    // The second argument is the text to search for and the first is its replacement, so from here
    // on the item can be found by "&Hide grid" alone.
    ASSERT_TRUE(menu.ModifyItemByText(&shown, "&Show grid", &images, 0));
    EXPECT_EQ(more->GetAction(1)->text(), "&Hide grid");
    EXPECT_EQ(MenuImageColour(more->GetRecord(1)), 0xFF0000CCu);
}
} // namespace

// The popup registry, synchronising records with items others changed,
// mnemonic routing, and the optional owner-drawn look.
namespace
{

// A list of one solid image of the colour (opaque ARGB).
CImageList RoutingSolidImage(std::uint32_t argb, int width = 16, int height = 15)
{
    CImageList list;
    list.Create(width, height);
    // The image has to match the size given to Create: width x height words, 240 by default, all
    // of them the same opaque colour.
    list.Add(std::vector<std::uint32_t>(std::size_t(width) * height, argb));
    return list;
}

} // namespace

TEST(BitmapMenuRouting, RegistryFollowsPopupsAppendedAndRemoved)
{
    const QMenu* inner = nullptr;
    const QMenu* outer = nullptr;
    {
        CBitmapMenu menu;
        CBitmapMenu* sub = menu.AppendPopup("&View");
        CBitmapMenu* subSub = sub->AppendPopup("&Zoom");
        outer = sub->GetMenu();
        inner = subSub->GetMenu();
        EXPECT_TRUE(CBitmapMenu::IsBitmapPopup(outer));
        // The same question asked with the menu's address as an integer instead of a pointer.
        EXPECT_TRUE(CBitmapMenu::IsBitmapPopupHandle(reinterpret_cast<quintptr>(inner)));
        EXPECT_FALSE(CBitmapMenu::IsBitmapPopup(menu.GetMenu())); // the top level is no popup
        // The registry leads from a QMenu back to the CBitmapMenu that owns it, also for a popup
        // two levels down.
        EXPECT_EQ(CBitmapMenu::FromMenu(inner), subSub);

        CBitmapMenu* extra = menu.AppendPopup("Extra");
        const QMenu* extraMenu = extra->GetMenu();
        EXPECT_TRUE(menu.RemoveMenu(1, kMenuByPosition));
        EXPECT_FALSE(CBitmapMenu::IsBitmapPopup(extraMenu));
        EXPECT_TRUE(CBitmapMenu::IsBitmapPopup(outer));
    }
    // Destroying the menu takes every popup of its tree out of the registry.
    EXPECT_FALSE(CBitmapMenu::IsBitmapPopup(outer));
    EXPECT_FALSE(CBitmapMenu::IsBitmapPopup(inner));
    EXPECT_EQ(CBitmapMenu::FromMenu(inner), nullptr);
    EXPECT_FALSE(CBitmapMenu::IsBitmapPopup(nullptr));
}

TEST(BitmapMenuRouting, SynchroniseTakesItemsOthersChanged)
{
    CBitmapMenu menu;
    CBitmapMenu* popup = menu.AppendPopup("Page");
    const CImageList red = RoutingSolidImage(0xFFFF0000u);
    ASSERT_TRUE(popup->AppendItem("&Copy", 0, 41001, &red, 0));
    ASSERT_TRUE(popup->AppendItem("", 0, 0));
    ASSERT_TRUE(popup->AppendItem("&Paste", 0, 41002));
    ASSERT_TRUE(popup->AppendItem("&Delete", 0, 41004));
    QMenu* q = popup->GetMenu();

    // The command update re-texts and checks copy, someone removes paste and
    // adds an item of their own.
    popup->GetAction(0)->setText("&Copy 3 rows");
    popup->GetAction(0)->setCheckable(true);
    popup->GetAction(0)->setChecked(true);
    QAction* paste = popup->GetAction(2);
    q->removeAction(paste);
    QAction* added = q->addAction("&Rename");
    added->setData(QVariant::fromValue<quint32>(41006));
    added->setEnabled(false);

    CBitmapMenu::UpdatePopup(q);
    ASSERT_EQ(popup->GetMenuItemCount(), 4);
    const CBitmapMenuData* copy = popup->GetRecord(0);
    EXPECT_EQ(copy->text, "&Copy 3 rows");
    EXPECT_TRUE(copy->flags & kMenuChecked);
    ASSERT_TRUE(copy->imageList.has_value()); // a matched record keeps its image
    // The image is read through the record's own index, so this proves that list and index still
    // belong together after the update.
    EXPECT_EQ(copy->imageList->GetImage(copy->imageIndex).at(0), 0xFFFF0000u);
    EXPECT_TRUE(popup->GetRecord(1)->flags & kMenuSeparator);
    // Delete was added at position 3 and closes the gap that paste left at 2.
    EXPECT_EQ(popup->GetRecord(2)->commandId, 41004u);
    const CBitmapMenuData* rename = popup->GetRecord(3);
    EXPECT_EQ(rename->commandId, 41006u);
    EXPECT_EQ(rename->text, "&Rename");
    EXPECT_TRUE(rename->flags & kMenuGrayed);
    EXPECT_FALSE(rename->imageList.has_value());
    // The update takes over the very action that the other party added; it does not put one of its
    // own in its place.
    EXPECT_EQ(popup->GetAction(3), added);
    delete paste;
}

TEST(BitmapMenuRouting, MnemonicChoosesTheFirstItemAtOnce)
{
    CBitmapMenu menu;
    CBitmapMenu* popup = menu.AppendPopup("Page");
    popup->AppendItem("&Copy", 0, 41001);
    popup->AppendItem("&Delete", 0, 41004);
    popup->AppendItem("&Duplicate", 0, 41007);
    QMenu* q = popup->GetMenu();
    struct Case
    {
        QChar key;
        std::uint32_t flags;
        long expected;
    };
    // Expected values are 2 shifted into the high word plus the position: "&Delete" at 1 gives
    // 131073 and "&Copy" at 0 gives 131072. A plain 0 means no match, so the high word is what
    // sets position 0 apart from a miss.
    const Case cases[] = {
        {'d', kMenuPopup, (2L << 16) | 1},
        {'D', kMenuPopup, (2L << 16) | 1},
        {'c', kMenuPopup, 2L << 16},
        {'x', kMenuPopup, 0},
        {'d', 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBitmapMenu::FindShortcut(c.key, c.flags, q), c.expected) << c.key.toLatin1() << c.flags;
    QMenu plain;
    plain.addAction("&Delete");
    EXPECT_EQ(CBitmapMenu::FindShortcut('d', kMenuPopup, &plain), 0);

    // An item added by someone else is found after the records catch up.
    QAction* extra = q->addAction("E&xport");
    extra->setData(QVariant::fromValue<quint32>(41008));
    EXPECT_EQ(CBitmapMenu::FindShortcut('x', kMenuPopup, q), (2L << 16) | 3);

    // Routed: the key press in the open popup triggers the item.
    ASSERT_TRUE(CBitmapMenuRouting::Attach(q));
    // Attach answers false for a popup that is already attached and for a menu that is no
    // registered popup, so a caller can tell these from a first attachment.
    EXPECT_FALSE(CBitmapMenuRouting::Attach(q)); // once
    EXPECT_FALSE(CBitmapMenuRouting::Attach(&plain));
    QSignalSpy deleted(popup->GetAction(1), &QAction::triggered);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    QApplication::sendEvent(q, &press);
    EXPECT_EQ(deleted.count(), 1);
}

TEST(BitmapMenuRouting, OpeningAPopupSynchronisesIt)
{
    CBitmapMenu menu;
    CBitmapMenu* popup = menu.AppendPopup("Page");
    popup->AppendItem("&Copy", 0, 41001);
    QMenu* q = popup->GetMenu();
    ASSERT_TRUE(CBitmapMenuRouting::Attach(q));
    // Changes the action alone; the record still reads "&Copy" until the popup is about to be
    // shown.
    popup->GetAction(0)->setText("&Copy all");
    emit q->aboutToShow();
    EXPECT_EQ(popup->GetRecord(0)->text, "&Copy all");
    // The system menu and foreign menus are left alone.
    popup->GetAction(0)->setText("changed");
    CBitmapMenuRouting::InitMenuPopup(q, true);
    EXPECT_EQ(popup->GetRecord(0)->text, "&Copy all");

    int width = 0, height = 0;
    // A record that stands by itself and is in no menu: it supplies the text to measure, while the
    // menu arguments decide whether the measuring takes place.
    CBitmapMenuData record;
    record.text = "&Zoom\tCtrl+Z";
    EXPECT_TRUE(CBitmapMenuRouting::MeasureItem(menu, q, record, QApplication::font(), width, height));
    EXPECT_GE(height, 22); // 15 + 7 at least
    QMenu plain;
    // For a menu that is no registered popup the call returns false, so a caller can leave the
    // measuring to someone else.
    EXPECT_FALSE(CBitmapMenuRouting::MeasureItem(menu, &plain, record, QApplication::font(), width, height));
}

TEST(BitmapMenuRouting, OwnerDrawnStyleMeasuresAndPaints)
{
    CBitmapMenu menu;
    CBitmapMenu* popup = menu.AppendPopup("Page");
    const CImageList red = RoutingSolidImage(0xFFFF0000u);
    popup->AppendItem("&Copy\tCtrl+C", 0, 41001, &red, 0);
    popup->AppendItem("", 0, 0);
    popup->AppendItem("&Grid", kMenuChecked, 41003);
    popup->AppendItem("&Paste", kMenuGrayed, 41002, &red, 0);
    CBitmapMenuStyle style(QStyleFactory::create("Fusion"));
    // Installed at the top level, yet the popup below is drawn with it. The popup is appended
    // first, so that it is part of the tree by then.
    CBitmapMenuStyle::Install(menu, &style);
    QMenu* q = popup->GetMenu();
    q->ensurePolished();
    // Without a size the item rectangles would not yet reflect the style, and the pixel positions
    // below are all derived from them.
    q->adjustSize();

    const QRect copyRect = q->actionGeometry(popup->GetAction(0));
    const QRect separatorRect = q->actionGeometry(popup->GetAction(1));
    EXPECT_GE(copyRect.height(), 22);
    EXPECT_EQ(separatorRect.height(), std::max((QFontMetrics(q->font()).height() + 4) / 2, 11));

    // Renders the menu into an image without showing it, so that single pixels can be compared.
    const QImage picture = q->grab().toImage();
    const auto colours = CBitmapMenuStyle::ColoursOf(q->palette());
    const bool themed = Rux::UI::MenuDraw::IsThemedMenuStyle();
    const auto column = themed ? colours.buttonFace : Rux::UI::MenuDraw::BlendTowardsWhite(colours.buttonFace, 0.25);
    // Takes red from the lowest byte of the colour word and blue from the third: 0x00FF0000
    // becomes qRgb(0, 0, 255).
    auto rgb = [](std::uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    // The column beside the image, the image itself (faded only with variants).
    EXPECT_EQ(picture.pixel(copyRect.left() + 2, copyRect.top() + 2), rgb(column));
    const int y0 = copyRect.top() + std::max(0, int((copyRect.height() - 15) * 0.5 + 0.5));
    // Red faded by 0.3 towards white: 255, 76, 76.
    EXPECT_EQ(picture.pixel(copyRect.left() + 4 + 8, y0 + 7),
              CBitmapMenu::UsesImageVariants() ? qRgb(255, 76, 76) : qRgb(255, 0, 0));
    // The check cell of the checked item, framed in the highlight colour.
    const QRect gridRect = q->actionGeometry(popup->GetAction(2));
    const int cx = gridRect.left() + 4; // (23 - 16) / 2 rounded
    // The check cell is 16 high: a row of 22 leaves 6, and 3 + 0.5 is cut to 3. Eight rows further
    // down, cx lies on the left edge of the frame, away from its corners.
    const int cy = gridRect.top() + std::max(0, int((gridRect.height() - 16) * 0.5 + 0.5));
    EXPECT_EQ(picture.pixel(cx, cy + 8), rgb(colours.highlight));
    EXPECT_EQ(picture.pixel(cx + 5, cy + 4 + 2), rgb(colours.menuText)); // first stroke of the mark
    // The disabled image is no longer red.
    const QRect pasteRect = q->actionGeometry(popup->GetAction(3));
    const int py = pasteRect.top() + std::max(0, int((pasteRect.height() - 15) * 0.5 + 0.5));
    EXPECT_NE(picture.pixel(pasteRect.left() + 4 + 8, py + 7), qRgb(255, 0, 0));
    // The image of a grayed item is painted as a silhouette in the shadow colour, so its own red
    // plays no part.
    EXPECT_EQ(picture.pixel(pasteRect.left() + 4 + 8, py + 7), rgb(colours.buttonShadow));
}

// The narrow and wide text forms and the bitmap-id and bitmap forms of the
// images reach the same records.
TEST(BitmapMenuForms, TextAndImageFormsReachTheSameRecords)
{
    MenuResourcesFixture fx; // toolbar 41100: 41002 image 0, separator, 41001 image 1
    CBitmapMenu menu;
    CBitmapMenu* popup = menu.AppendPopup(u"P\u00e4ge");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(menu.GetAction(0)->text(), QString::fromUtf8("P\xc3\xa4ge"));
    // The last argument is a bitmap id here and not an image list. The image number is looked up
    // in the toolbar of the same id, by the command of the item.
    ASSERT_TRUE(popup->AppendItem(u"&Copy", 0, 41001, 41100)); // the bitmap id of a toolbar strip
    ASSERT_TRUE(popup->AppendMenu(0, 41002, "&Paste \xc3\xa9", 41100));
    // A bitmap that cannot be found does not stop the item from being added; its record gets -1
    // for both bitmap id and image index, as checked below.
    ASSERT_TRUE(popup->AppendItem("&Rename", 0, 41006, 49999)); // no such bitmap: no image
    const CBitmapMenuData* copy = popup->GetRecord(0);
    ASSERT_TRUE(copy->imageList.has_value());
    EXPECT_EQ(copy->bitmapId, 41100);
    // The whole strip, then the faded and shadow copies of image 0.
    EXPECT_EQ(copy->imageList->GetImageCount(), CBitmapMenu::UsesImageVariants() ? 4 : 2);
    EXPECT_EQ(copy->imageIndex, 1); // the command's image number in toolbar 41100
    EXPECT_EQ(MenuImageColour(copy), 0xFF000000u | 0x202020u);
    EXPECT_EQ(popup->GetRecord(1)->imageIndex, 0); // number 0 leaves the index at 0
    EXPECT_EQ(popup->GetRecord(1)->text, QString::fromUtf8("&Paste \xc3\xa9"));
    EXPECT_EQ(popup->GetRecord(2)->imageIndex, -1);
    EXPECT_EQ(popup->GetRecord(2)->bitmapId, -1);

    // Any value but 0 and 1 would do: the calls below show that the lookup for image number 0
    // succeeds without writing to it.
    int index = 7;
    EXPECT_TRUE(CBitmapMenu::GetToolbarImageIndex(41002, 41100, index));
    EXPECT_EQ(index, 7); // image number 0: unchanged
    EXPECT_TRUE(CBitmapMenu::GetToolbarImageIndex(41001, 41100, index));
    EXPECT_EQ(index, 1);
    // False has two causes here: 41009 is no button of toolbar 41100, and there is no toolbar
    // 41999.
    EXPECT_FALSE(CBitmapMenu::GetToolbarImageIndex(41009, 41100, index));
    EXPECT_FALSE(CBitmapMenu::GetToolbarImageIndex(41001, 41999, index));

    // A bitmap object: the transparent colour (or white) becomes see-through.
    QImage bitmap(16, 15, QImage::Format_RGB32);
    bitmap.fill(QColor(0, 128, 0));
    bitmap.setPixelColor(0, 0, QColor(255, 0, 255));
    // Set before the insertion, which converts the bitmap. The magenta corner pixel turns into 0
    // and its green neighbour becomes opaque. Magenta has equal red and blue, so the byte order of
    // this word does not show.
    popup->SetTransparentColor(0x00FF00FFu);
    // Goes in before command 41006, so it takes position 2 and "&Rename" moves to 3, where the
    // text lookups below expect it.
    ASSERT_TRUE(popup->InsertMenu(41006, 0, 41007, u"&Before rename", &bitmap));
    const CBitmapMenuData* before = popup->GetRecord(2);
    EXPECT_EQ(before->commandId, 41007u);
    ASSERT_TRUE(before->imageList.has_value());
    EXPECT_EQ(before->imageList->GetImage(0).at(0), 0u);
    EXPECT_EQ(before->imageList->GetImage(0).at(1), 0xFF008000u);
    // The cast chooses the overload for bitmap objects. There is no command 49998 to insert
    // before, and the call returns false.
    EXPECT_FALSE(popup->InsertMenu(49998, 0, 41008, "missing", static_cast<const QImage*>(nullptr)));

    // Modify and the text lookups in both forms.
    EXPECT_TRUE(popup->ModifyItem(nullptr, 41006, 41100));
    EXPECT_EQ(popup->FindItem(41006)->bitmapId, 41100);
    // A bitmap id of -1 takes the image away again, and the image index falls back to -1.
    EXPECT_TRUE(popup->ModifyItem(u"&Rename all", 41006, -1));
    EXPECT_EQ(popup->FindItem(41006)->imageIndex, -1);
    EXPECT_EQ(popup->GetItemPosition(u"&Rename all"), 3);
    EXPECT_EQ(popup->GetItemPosition("&Rename all"), 3);
    std::string narrow;
    ASSERT_TRUE(popup->GetItemText(1, narrow, kMenuByPosition));
    // The narrow form returns UTF-8: the accented letter comes back as the same two bytes that
    // were given to AppendMenu.
    EXPECT_EQ(narrow, "&Paste \xc3\xa9");
    ASSERT_TRUE(popup->SetItemText(41001, "&Copy twice", 0));
    EXPECT_NE(popup->FindItemByText(u"&Copy twice"), nullptr);
    // New text first, searched text second. The image number is looked up by the item's command
    // again, which gives 1 for 41001.
    EXPECT_TRUE(popup->ModifyItemByText(u"&Copy once", u"&Copy twice", 41100));
    EXPECT_EQ(popup->FindItem(41001)->text, "&Copy once");
    EXPECT_EQ(popup->FindItem(41001)->imageIndex, 1);
    EXPECT_EQ(CBitmapMenu::GetSubMenuByCaption(&menu, QString::fromUtf8("P\xc3\xa4ge")), popup);
    EXPECT_EQ(CBitmapMenu::GetSubMenuByCaption(nullptr, "x"), nullptr);
    // Returns the position the item had. The second call no longer finds the text and returns -1.
    EXPECT_EQ(popup->DeleteItemByText(u"&Rename all", 0), 3);
    EXPECT_EQ(popup->RemoveItemByText("&Rename all", 0), -1);
}

TEST(BitmapMenuForms, SwatchImages)
{
    CBitmapMenu menu;
    ASSERT_TRUE(menu.AppendItem("&Red", 0, 41010));
    // Red is in the lowest byte of these words, so 0x000000FF is red and 0x00FF0000 is blue. The
    // first colour fills the swatch and the second frames it; -1 stands for a solid fill without a
    // hatch.
    const std::uint32_t red = 0x000000FFu, blue = 0x00FF0000u;
    const QSize small(10, 9);
    const QImage centred = menu.MakeSwatchBitmap(red, blue, -1, &small);
    ASSERT_EQ(centred.size(), QSize(16, 15));
    EXPECT_EQ(centred.pixelColor(3, 3), QColor(0, 0, 255)); // frame at ((16 - 10) / 2, (15 - 9) / 2)
    // The far corner of the frame: 3 + 10 - 1 = 12 across and 3 + 9 - 1 = 11 down.
    EXPECT_EQ(centred.pixelColor(12, 11), QColor(0, 0, 255));
    EXPECT_EQ(centred.pixelColor(6, 6), QColor(255, 0, 0));
    EXPECT_NE(centred.pixelColor(1, 1), QColor(255, 0, 0)); // the menu background around it
    // Without a size the swatch covers all 16 x 15 pixels, so its frame starts in the corner.
    const QImage whole = menu.MakeSwatchBitmap(red, blue, -1, nullptr);
    EXPECT_EQ(whole.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(whole.pixelColor(8, 7), QColor(255, 0, 0));
    // A hatch leaves gaps.
    const QImage hatched = menu.MakeSwatchBitmap(red, blue, 4, nullptr);
    int gaps = 0;
    // Leaves out the outermost pixels, because the blue frame would otherwise count as gaps in the
    // red hatch.
    for (int y = 1; y < 14; ++y)
        for (int x = 1; x < 15; ++x)
            gaps += hatched.pixelColor(x, y) != QColor(255, 0, 0);
    EXPECT_GT(gaps, 0);
    ASSERT_TRUE(menu.ModifyItemSwatch(u"&Red fill", 41010, red, blue, -1, nullptr));
    const CBitmapMenuData* record = menu.FindItem(41010);
    EXPECT_EQ(record->text, "&Red fill");
    ASSERT_TRUE(record->imageList.has_value());
    // Pixel (8, 7) in row order, 7 x 16 + 8 = 120. The list stores ARGB, so the red that was
    // passed in the lowest byte now stands in the third.
    EXPECT_EQ(record->imageList->GetImage(0).at(8 + 7 * 16), 0xFFFF0000u); // ARGB red
    EXPECT_FALSE(menu.ModifyItemSwatch("x", 49000, red, blue, -1, nullptr));
}

#include "libraries/ui/DynamicToolBar.h"
#include "libraries/ui/SysColor.h"
#include "libraries/ui/base/BitmapMenuDraw.h"

#include <QFontMetrics>

namespace
{
// A 16 x 15 bitmap: white (transparent) but for a 4 x 4 block of one colour.
void RegisterMenuBlockBitmap(unsigned id, std::uint32_t rgb)
{
    sBitmapResource bitmap{16, 15, std::vector<std::uint32_t>(16 * 15, 0xFFFFFFu)};
    // The block covers 6 to 9 in both directions. Pixel (7, 7), used by the tests below, lies
    // inside it, and pixel (0, 0) lies in the transparent part.
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x)
            bitmap.rgb[std::size_t(y) * 16 + x] = rgb;
    RegisterBitmapResource(id, bitmap);
}

std::uint32_t MenuVariantArgb(std::uint32_t word)
{
    // Swaps red and blue and sets full opacity, to compare a system colour word with ARGB pixels:
    // 0x00112233 becomes 0xFF332211.
    return 0xFF000000u | ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}

TEST(BitmapMenuImages, ListsHoldFadedAndShadowVariants)
{
    RegisterMenuBlockBitmap(41200, 0x102030u);
    CBitmapMenu menu;
    ASSERT_TRUE(menu.AppendItem("&Copy", 0, 41001, 41200));
    const CBitmapMenuData* record = menu.GetRecord(0);
    ASSERT_TRUE(record->imageList.has_value());
    const CImageList& list = *record->imageList;
    // Without image effects the list holds the plain image alone, and there are no variants to
    // check.
    if (!CBitmapMenu::UsesImageVariants())
    {
        EXPECT_EQ(list.GetImageCount(), 1);
        GTEST_SKIP() << "no image effects in this draw style";
    }
    ASSERT_EQ(list.GetImageCount(), 3);
    // Index of pixel (7, 7), that is 119, inside the coloured block.
    const std::size_t centre = 7 * 16 + 7;
    EXPECT_EQ(list.GetImage(0).at(centre), 0xFF102030u);
    // Each channel c + (255 - c) x 0.3, truncated: 0x10 -> 87, 0x20 -> 98, 0x30 -> 110.
    EXPECT_EQ(list.GetImage(1).at(centre), 0xFF000000u | (87u << 16) | (98u << 8) | 110u);
    namespace md = Rux::UI::MenuDraw;
    // Chosen the same way as the drawing does it: the shadow colour as it is in the themed look,
    // otherwise blended halfway to white.
    const std::uint32_t shadowWord =
        md::IsThemedMenuStyle() ? SysColor(COLOR_BTNSHADOW) : md::BlendTowardsWhite(SysColor(COLOR_BTNSHADOW), 0.5);
    EXPECT_EQ(list.GetImage(2).at(centre), MenuVariantArgb(shadowWord));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.GetImage(i).at(0), 0u) << "transparent parts stay transparent in image " << i;

    // One image taken from a list: 0 normal, 1 faded, 2 shadow; bad input refused.
    CImageList taken;
    EXPECT_FALSE(CBitmapMenu::AddImageFromList(nullptr, 0, &taken));
    EXPECT_FALSE(CBitmapMenu::AddImageFromList(&list, -1, &taken));
    EXPECT_FALSE(CBitmapMenu::AddImageFromList(&list, 3, &taken));
    ASSERT_TRUE(CBitmapMenu::AddImageFromList(&list, 0, &taken));
    // A single image was taken, yet three arrive: the target gets the faded and shadow copies
    // along with it. The index 3 refused above is the first one past the end of the source list.
    EXPECT_EQ(taken.GetImageCount(), 3);
    EXPECT_EQ(taken.GetImage(1), list.GetImage(1));
    UnregisterBitmapResource(41200);
}

TEST(BitmapMenuImages, CheckImagesAreTwoAndSharedWithSubMenus)
{
    RegisterMenuBlockBitmap(41201, 0x0000FFu);
    RegisterMenuBlockBitmap(41202, 0x00FF00u);
    CBitmapMenu menu;
    // An id of 0 makes the whole call ineffective although 41202 exists; neither list nor id is
    // set.
    menu.SetCheckImages(0, 41202); // both ids must be above 0
    EXPECT_EQ(menu.GetCheckImages(), nullptr);
    EXPECT_EQ(menu.GetCheckImageId(), -1);
    menu.SetCheckImages(41201, 41202);
    const CImageList* checks = menu.GetCheckImages();
    ASSERT_NE(checks, nullptr);
    // Exactly two images, whatever the image effects: 1 is the selected one.
    ASSERT_EQ(checks->GetImageCount(), 2);
    // Bitmap data is written as 0xRRGGBB, so 0x0000FF comes out as blue, unlike the system colour
    // words with red in the lowest byte.
    EXPECT_EQ(checks->GetImage(0).at(7 * 16 + 7), 0xFF0000FFu);
    EXPECT_EQ(checks->GetImage(1).at(7 * 16 + 7), 0xFF00FF00u);
    CBitmapMenu* popup = menu.AppendPopup("&More");
    // The very same list and not a copy, so the pointer stays valid only as long as the top-level
    // menu keeps its check images.
    EXPECT_EQ(popup->GetCheckImages(), checks);
    EXPECT_EQ(popup->GetSelectedCheckImageId(), 41202);
    CBitmapMenu* second = menu.AppendPopup("&Second");
    second->DestroyMenu(); // a shared list stays with its owner
    EXPECT_EQ(menu.GetCheckImages(), checks);
    ASSERT_EQ(checks->GetImageCount(), 2);

    // The style draws check image 0 for a checked item without an image of its own.
    popup->AppendItem("&Grid", kMenuChecked, 41003);
    CBitmapMenuStyle style(QStyleFactory::create("Fusion"));
    CBitmapMenuStyle::Install(menu, &style);
    QMenu* q = popup->GetMenu();
    q->ensurePolished();
    q->adjustSize();
    const QImage picture = q->grab().toImage();
    const QRect gridRect = q->actionGeometry(popup->GetAction(0));
    // Counts pure blue over the whole row of the item, which does not tie the test to the place of
    // the check cell. The block has 4 x 4 pixels, so 16 also means that the image is drawn once
    // and unscaled.
    int blue = 0;
    for (int y = gridRect.top(); y <= gridRect.bottom(); ++y)
        for (int x = gridRect.left(); x <= gridRect.right(); ++x)
            blue += picture.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
    EXPECT_EQ(blue, 16) << "the 4 x 4 block of the check image";

    // The first bitmap still exists, but a pair with one half missing also discards the images set
    // before.
    menu.SetCheckImages(41201, 49998); // a missing bitmap: no check images at all
    EXPECT_EQ(menu.GetCheckImages(), nullptr);
    UnregisterBitmapResource(41201);
    UnregisterBitmapResource(41202);
}

TEST(BitmapMenuImages, MappedBitmapsAndImagesOnButtonFace)
{
    // The four standard colours take the button colours; other standard ones stay.
    RegisterBitmapResource(41210, sBitmapResource{5, 1, {0x000000u, 0x808080u, 0xC0C0C0u, 0xFFFFFFu, 0x800000u}});
    const QImage mapped = CBitmapMenu::LoadMappedBitmap(41210);
    ASSERT_FALSE(mapped.isNull());
    // One row per pixel of the 5 x 1 bitmap. The system colours pass through MenuVariantArgb
    // because QImage pixels have red in the third byte; the last value, dark red, is expected
    // unchanged.
    const struct
    {
        int x;
        QRgb expected;
    } cases[] = {{0, MenuVariantArgb(SysColor(COLOR_BTNTEXT))},
                 {1, MenuVariantArgb(SysColor(COLOR_BTNSHADOW))},
                 {2, MenuVariantArgb(SysColor(COLOR_BTNFACE))},
                 {3, MenuVariantArgb(SysColor(COLOR_BTNHIGHLIGHT))},
                 {4, 0xFF800000u}};
    for (const auto& c : cases)
        EXPECT_EQ(mapped.pixel(c.x, 0), c.expected) << "pixel " << c.x;
    RegisterBitmapResource(41211, sBitmapResource{1, 1, {0x123456u}}); // not a 16-colour image
    // Two ways to get a null image: a colour outside the 16 standard ones, and an id without a
    // bitmap.
    EXPECT_TRUE(CBitmapMenu::LoadMappedBitmap(41211).isNull());
    EXPECT_TRUE(CBitmapMenu::LoadMappedBitmap(49997).isNull());
    UnregisterBitmapResource(41210);
    UnregisterBitmapResource(41211);

    CImageList list;
    list.Create(16, 15);
    std::vector<std::uint32_t> image(16 * 15, 0u);
    image[7 * 16 + 7] = 0xFF00FF00u;
    list.Add(image);
    CBitmapMenu menu;
    const QImage bitmap = menu.ImageToBitmap(list, 0);
    EXPECT_EQ(bitmap.size(), QSize(16, 15));
    // The transparent pixels are filled with the button face colour, since the result has no
    // see-through parts; the opaque pixel keeps its green.
    EXPECT_EQ(bitmap.pixel(0, 0), MenuVariantArgb(SysColor(COLOR_BTNFACE)));
    EXPECT_EQ(bitmap.pixel(7, 7), 0xFF00FF00u);
}

TEST(BitmapMenuImages, ImagesFromAToolbarObject)
{
    MenuResourcesFixture fx;
    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenu(41000));
    namespace cz = Rux::UI::Customizable;
    cz::CDynamicToolBar toolbar;
    // The image number 1 comes from the toolbar object. The toolbar text registered under 41100
    // does not list delete at all, so the object's own numbering must be the one used.
    toolbar.AddButton(41004, cz::CDynamicToolBar::StyleButton, 1, "Delete", false);
    toolbar.AddButton(0, cz::CDynamicToolBar::StyleSeparator, 0, "", false);
    toolbar.AddButton(49999, cz::CDynamicToolBar::StyleButton, 0, "Not in the menu", false);
    menu.LoadFromToolBar(toolbar, 41100);
    const CBitmapMenuData* del = menu.FindItem(41004);
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->bitmapId, 41100);
    EXPECT_EQ(del->imageIndex, 1);
    EXPECT_EQ(MenuImageColour(del), 0xFF202020u);
    EXPECT_EQ(menu.FindItem(49999), nullptr) << "no record is made for a command the menu lacks";
    // A strip that cannot be read takes the image away.
    menu.LoadFromToolBar(toolbar, 49996);
    // The pointer from the first load is still in use: the record is changed in place, not
    // replaced.
    EXPECT_EQ(del->bitmapId, -1);
    EXPECT_EQ(del->imageIndex, -1);
    EXPECT_FALSE(del->imageList.has_value());
}

TEST(BitmapMenuTexts, AcceleratorTextsLineUp)
{
    CBitmapMenu menu;
    menu.AppendItem(QStringLiteral("&Copy\tCtrl+C"), 0, 41001);
    menu.AppendItem(QStringLiteral("A much longer label\tF5"), 0, 41002);
    menu.AppendItem(QStringLiteral("No tab at all, and longest of them"), 0, 41003);
    const QFont font;
    // The alignment gets the same font that the metrics below measure with; with another font the
    // widths would not be comparable.
    menu.AlignAcceleratorTexts(font);
    const QFontMetrics metrics(font);
    // The widest label plus one space sets the column. The third item has no tab, but its label
    // still counts towards the width.
    const int target = metrics.horizontalAdvance(QStringLiteral("No tab at all, and longest of them "));
    for (int i = 0; i < 2; ++i)
    {
        const QString text = menu.GetRecord(i)->text;
        const int tab = text.indexOf(QLatin1Char('\t'));
        ASSERT_GT(tab, 0);
        // Labels are padded with spaces before the tab until they reach the target; without the
        // last space they fall short of it, so the padding is the smallest that will do.
        EXPECT_GE(metrics.horizontalAdvance(text.left(tab)), target);
        EXPECT_LT(metrics.horizontalAdvance(text.left(tab - 1)), target) << "no more spaces than needed";
        EXPECT_EQ(menu.GetAction(i)->text(), text);
    }
    EXPECT_TRUE(menu.GetRecord(0)->text.endsWith(QStringLiteral("\tCtrl+C")));
    EXPECT_EQ(menu.GetRecord(2)->text, QStringLiteral("No tab at all, and longest of them"));
}

TEST(BitmapMenuTexts, PopupCaptionsOfALoadedMenu)
{
    MenuResourcesFixture fx;
    CBitmapMenu built;
    built.AppendPopup("Page");
    // The foreign action stands in front of the popup, but this menu was built by hand and still
    // reports an offset of 0. The QMenu is the parent of the action and deletes it.
    built.GetMenu()->insertAction(built.GetAction(0), new QAction(QStringLiteral("Foreign"), built.GetMenu()));
    EXPECT_EQ(built.GetPositionOffset(), 0) << "only loaded menus have an offset";

    CBitmapMenu menu;
    ASSERT_TRUE(menu.LoadMenu(41000));
    EXPECT_EQ(menu.GetPositionOffset(), 0);
    // Another party puts an item in front and re-captions the popups.
    menu.GetMenu()->insertAction(menu.GetAction(0), new QAction(QStringLiteral("Foreign"), menu.GetMenu()));
    // The offset is the number of foreign items in front of the loaded ones. With 1, record 0
    // ("Page") belongs to the Qt item at position 1.
    EXPECT_EQ(menu.GetPositionOffset(), 1);
    menu.GetSubMenu(1)->GetMenu()->menuAction()->setText(QStringLiteral("Changed"));
    menu.RefreshPopupTexts();
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenu()->menuAction()->text(), QStringLiteral("Page"));
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenu()->menuAction()->text(), QStringLiteral("Other"));
    // Without the offset the caption "Page" would have landed on this item.
    EXPECT_EQ(menu.GetMenu()->actions().at(0)->text(), QStringLiteral("Foreign"));
    // Appending by bitmap id to a loaded menu puts the captions back too.
    menu.GetSubMenu(0)->GetMenu()->menuAction()->setText(QStringLiteral("Changed"));
    // The -1 chooses the overload with a bitmap id and asks for no image; this form also restores
    // the caption changed just above.
    ASSERT_TRUE(menu.AppendItem("Extra", 0, 41050, -1));
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenu()->menuAction()->text(), QStringLiteral("Page"));
}
} // namespace
