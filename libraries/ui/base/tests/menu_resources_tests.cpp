/*
 * Checks how menu and toolbar descriptions written as text become item trees and command lists,
 * and how they are loaded by resource number. One menu text serves twice: it is parsed directly,
 * and later it is registered as a resource and fetched through the loader. Malformed input must
 * give false, an empty menu and an error that names a line. The last test adds a resource that
 * later lookups depend on, so registration has to come before loading.
 */
#include "libraries/ui/base/MenuResources.h"

#include "libraries/util/ProgramEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// In a raw string \t stays a backslash and a letter, so the parser has to decode the escapes
// itself. The first line checks that comments are skipped.
const char* const kEditMenuText = R"(// context menu of a page
POPUP "&Edit"
    MENUITEM "&Copy\tCtrl+C", 32800
    MENUITEM SEPARATOR
    MENUITEM "&Paste", 32801, GRAYED, CHECKED
    POPUP "More"
        MENUITEM "Say \"hi\"\\", 32802
    END
END
POPUP "Last"
    MENUITEM "Quit", 57665
END
)";

TEST(MenuResources, ReadsNestedPopupsItemsAndOptions)
{
    std::vector<sMenuResourceItem> menu;
    std::string error;
    ASSERT_TRUE(ParseMenuResource(kEditMenuText, menu, &error)) << error;
    ASSERT_EQ(menu.size(), 2u);
    const sMenuResourceItem& edit = menu[0];
    EXPECT_EQ(edit.text, "&Edit");
    EXPECT_EQ(edit.flags, kMenuPopup);
    ASSERT_EQ(edit.items.size(), 4u);
    // The parser has turned \t into a real tab, while the & stays in the text.
    EXPECT_EQ(edit.items[0].text, "&Copy\tCtrl+C");
    EXPECT_EQ(edit.items[0].command, 32800u);
    EXPECT_EQ(edit.items[1].flags, kMenuSeparator);
    // Separators carry command 0, which is why an ordinary item with that number is refused in the
    // next test.
    EXPECT_EQ(edit.items[1].command, 0u);
    EXPECT_EQ(edit.items[2].flags, kMenuGrayed | kMenuChecked);
    ASSERT_EQ(edit.items[3].items.size(), 1u);
    EXPECT_EQ(edit.items[3].items[0].text, "Say \"hi\"\\");
    EXPECT_EQ(menu[1].items.at(0).command, 57665u);
}

TEST(MenuResources, RejectsMalformedText)
{
    const char* const bad[] = {
        "POPUP \"a\"\n MENUITEM \"x\", 1\n", // END missing
        "END\n",                             // END without popup
        "MENUITEM \"x\"\n",                  // no command
        "MENUITEM \"x\", 0\n",               // command 0 is a separator's
        "MENUITEM \"x\", 4294967296\n",      // beyond 32 bits
        "MENUITEM \"x\", 5, BOLD\n",         // unknown option
        "MENUITEM \"open\n",                 // string not closed
        "MENUITEM \"a\\q\", 5\n",            // unknown escape
        "ITEM \"x\", 5\n",
        "MENUITEM \"x\", 5 ;\n",
    };
    for (const char* text : bad)
    {
        // The list starts with one item, so finding it empty afterwards proves that a failed parse
        // clears it.
        std::vector<sMenuResourceItem> menu{sMenuResourceItem{}};
        std::string error;
        EXPECT_FALSE(ParseMenuResource(text, menu, &error)) << text;
        EXPECT_TRUE(menu.empty()) << text;
        EXPECT_NE(error.find("line "), std::string::npos) << text;
    }
    std::string deep;
    // Both loops run kMenuResourceMaxDepth + 1 times, one level more than allowed. Each POPUP has
    // its END, so the depth is the only reason for the refusal.
    for (int i = 0; i <= kMenuResourceMaxDepth; ++i)
        deep += "POPUP \"p\"\n";
    for (int i = 0; i <= kMenuResourceMaxDepth; ++i)
        deep += "END\n";
    std::vector<sMenuResourceItem> menu;
    EXPECT_FALSE(ParseMenuResource(deep, menu));
}

TEST(MenuResources, ToolbarsAndRegisteredResources)
{
    sToolbarResource toolbar;
    ASSERT_TRUE(ParseToolbarResource("TOOLBAR 24, 24\n BUTTON 32800\n SEPARATOR\n BUTTON 32801\n", toolbar));
    EXPECT_EQ(toolbar.imageWidth, 24);
    EXPECT_EQ(toolbar.imageHeight, 24);
    // A separator is kept as 0 between the commands, so the list preserves the positions on the
    // bar.
    EXPECT_EQ(toolbar.commands, (std::vector<std::uint32_t>{32800, 0, 32801}));
    // In turn: a zero width, a missing comma, a button without a toolbar, a button without a
    // command, a button with the separator's 0, and a width that is too large.
    for (const char* bad : {"TOOLBAR 0, 15\n", "TOOLBAR 16 15\n", "BUTTON 5\n", "TOOLBAR 16, 15\n BUTTON\n",
                            "TOOLBAR 16, 15\n BUTTON 0\n", "TOOLBAR 300, 15\n"})
        EXPECT_FALSE(ParseToolbarResource(bad, toolbar)) << bad;

    const std::string text = kEditMenuText;
    Rux::RegisterResource("", "MENU", 61001, std::vector<BYTE>(text.begin(), text.end()));
    std::vector<sMenuResourceItem> menu;
    ASSERT_TRUE(LoadMenuResource(61001, menu));
    EXPECT_EQ(menu.size(), 2u);
    EXPECT_FALSE(LoadMenuResource(61002, menu));
    // The low 16 bits of this number are 61001, so a loader that simply cut the id down would find
    // the menu registered above.
    EXPECT_FALSE(LoadMenuResource(0x10000 + 61001, menu)) << "ids are 16 bits";
    EXPECT_FALSE(LoadToolbarResource(61001, toolbar)) << "a menu is not a toolbar";
}
} // namespace
