// Menus with images: the popup registry, synchronising records with items
// others changed, mnemonic routing, and the optional owner-drawn look.
#include "libraries/ui/BitmapMenu.h"
#include "libraries/ui/BitmapMenuStyle.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

// A list of one solid image of the colour (opaque ARGB).
CImageList RoutingSolidImage(std::uint32_t argb, int width = 16, int height = 15)
{
    CImageList list;
    list.Create(width, height);
    // One ARGB word per pixel. Widening width first makes the whole product a size_t; the default
    // 16 x 15 gives 240 words.
    list.Add(std::vector<std::uint32_t>(std::size_t(width) * height, argb));
    return list;
}

} // namespace

TEST(BitmapMenuRouting, RegistryFollowsPopupsAppendedAndRemoved)
{
    // Declared outside the block so that the addresses outlive the menu. After the block they
    // point at destroyed menus and serve purely as values to look up, not as objects to use.
    const QMenu* inner = nullptr;
    const QMenu* outer = nullptr;
    {
        CBitmapMenu menu;
        CBitmapMenu* sub = menu.AppendPopup("&View");
        CBitmapMenu* subSub = sub->AppendPopup("&Zoom");
        outer = sub->GetMenu();
        inner = subSub->GetMenu();
        EXPECT_TRUE(CBitmapMenu::IsBitmapPopup(outer));
        EXPECT_TRUE(CBitmapMenu::IsBitmapPopupHandle(reinterpret_cast<quintptr>(inner)));
        EXPECT_FALSE(CBitmapMenu::IsBitmapPopup(menu.GetMenu())); // the top level is no popup
        EXPECT_EQ(CBitmapMenu::FromMenu(inner), subSub);

        CBitmapMenu* extra = menu.AppendPopup("Extra");
        // Fetched while the popup is still in the tree, since the check after the removal needs
        // its address.
        const QMenu* extraMenu = extra->GetMenu();
        // "&View" took position 0, so "Extra" stands at 1. Removing it must unregister that popup
        // alone and leave its sibling registered.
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
    // Positions matter below: copy 0, separator 1, paste 2, delete 3. Copy is the one item with an
    // image, which shows later whether its record was kept or built anew.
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
    // The change goes straight to the QMenu, past the CBitmapMenu, so the records still list paste
    // until UpdatePopup runs.
    q->removeAction(paste);
    QAction* added = q->addAction("&Rename");
    // The action's data carries the command id as a quint32; the new record takes its commandId
    // from there.
    added->setData(QVariant::fromValue<quint32>(41006));
    added->setEnabled(false);

    CBitmapMenu::UpdatePopup(q);
    // Four items less paste plus rename is four again, so the count alone proves little; the
    // checks by position below tell the two states apart. Delete has moved from 3 to 2.
    ASSERT_EQ(popup->GetMenuItemCount(), 4);
    const CBitmapMenuData* copy = popup->GetRecord(0);
    EXPECT_EQ(copy->text, "&Copy 3 rows");
    EXPECT_TRUE(copy->flags & kMenuChecked);
    ASSERT_TRUE(copy->imageList.has_value()); // a matched record keeps its image
    EXPECT_EQ(copy->imageList->GetImage(copy->imageIndex).at(0), 0xFFFF0000u);
    EXPECT_TRUE(popup->GetRecord(1)->flags & kMenuSeparator);
    EXPECT_EQ(popup->GetRecord(2)->commandId, 41004u);
    const CBitmapMenuData* rename = popup->GetRecord(3);
    EXPECT_EQ(rename->commandId, 41006u);
    EXPECT_EQ(rename->text, "&Rename");
    EXPECT_TRUE(rename->flags & kMenuGrayed);
    EXPECT_FALSE(rename->imageList.has_value());
    EXPECT_EQ(popup->GetAction(3), added);
    // QMenu::removeAction detaches an action without deleting it, so the test frees paste itself
    // once the last check is done.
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
    // A hit has 2 in the high word and the item's position in the low word. 'd' finds "&Delete" at
    // 1, giving 0x20001, although "&Duplicate" shares the letter. 'c' finds position 0, giving
    // 0x20000, which still differs from the 0 of a miss. Without kMenuPopup in the flags the
    // answer is 0 even for a letter that exists.
    const Case cases[] = {
        {'d', kMenuPopup, (2L << 16) | 1}, {'D', kMenuPopup, (2L << 16) | 1}, {'c', kMenuPopup, 2L << 16},
        {'x', kMenuPopup, 0},              {'d', 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBitmapMenu::FindShortcut(c.key, c.flags, q), c.expected) << c.key.toLatin1() << c.flags;
    // The letter matches here, yet the answer is 0, because a plain QMenu is not a registered
    // popup.
    QMenu plain;
    plain.addAction("&Delete");
    EXPECT_EQ(CBitmapMenu::FindShortcut('d', kMenuPopup, &plain), 0);

    // An item added by someone else is found after the records catch up.
    QAction* extra = q->addAction("E&xport");
    extra->setData(QVariant::fromValue<quint32>(41008));
    // No UpdatePopup call comes before this: the lookup itself brings the records up to date, and
    // export is found at position 3.
    EXPECT_EQ(CBitmapMenu::FindShortcut('x', kMenuPopup, q), (2L << 16) | 3);

    // Routed: the key press in the open popup triggers the item.
    ASSERT_TRUE(CBitmapMenuRouting::Attach(q));
    EXPECT_FALSE(CBitmapMenuRouting::Attach(q)); // once
    EXPECT_FALSE(CBitmapMenuRouting::Attach(&plain));
    QSignalSpy deleted(popup->GetAction(1), &QAction::triggered);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    // sendEvent delivers the key before it returns, so the spy can be read at once and the popup
    // need not be shown.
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
    popup->GetAction(0)->setText("&Copy all");
    // Emitting the signal by hand stands in for opening the popup, so the handler connected by
    // Attach runs without a window on the screen.
    emit q->aboutToShow();
    EXPECT_EQ(popup->GetRecord(0)->text, "&Copy all");
    // The system menu and foreign menus are left alone.
    popup->GetAction(0)->setText("changed");
    // With true as the second argument the records are not synchronised: the action now reads
    // "changed" while the record keeps the text of the last opening.
    CBitmapMenuRouting::InitMenuPopup(q, true);
    EXPECT_EQ(popup->GetRecord(0)->text, "&Copy all");

    int width = 0, height = 0;
    CBitmapMenuData record;
    record.text = "&Zoom\tCtrl+Z";
    EXPECT_TRUE(CBitmapMenuRouting::MeasureItem(menu, q, record, QApplication::font(), width, height));
    EXPECT_GE(height, 22); // 15 + 7 at least
    QMenu plain;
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
    CBitmapMenuStyle::Install(menu, &style);
    QMenu* q = popup->GetMenu();
    // The menu is not shown, so polishing and sizing are forced here; the item rectangles read
    // below then come from the installed style.
    q->ensurePolished();
    q->adjustSize();

    const QRect copyRect = q->actionGeometry(popup->GetAction(0));
    const QRect separatorRect = q->actionGeometry(popup->GetAction(1));
    EXPECT_GE(copyRect.height(), 22);
    // Half of the font height plus 4, but no less than 11: a font height of 15 gives 19 / 2 = 9,
    // raised to 11, and a height of 20 gives 12.
    EXPECT_EQ(separatorRect.height(), std::max((QFontMetrics(q->font()).height() + 4) / 2, 11));

    const QImage picture = q->grab().toImage();
    const auto colours = CBitmapMenuStyle::ColoursOf(q->palette());
    const bool themed = Rux::UI::MenuDraw::IsThemedMenuStyle();
    const auto column = themed ? colours.buttonFace : Rux::UI::MenuDraw::BlendTowardsWhite(colours.buttonFace, 0.25);
    // These colour words hold red in the lowest byte, while qRgb takes red first: 0x000000FF
    // becomes qRgb(255, 0, 0).
    auto rgb = [](std::uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    // The column beside the image, the image itself (faded only with variants).
    EXPECT_EQ(picture.pixel(copyRect.left() + 2, copyRect.top() + 2), rgb(column));
    // Centres the 15-pixel image in the row, rounding half up: a row of 22 leaves 7, and 3.5 + 0.5
    // puts the image 4 pixels down. Adding 8 and 7 then samples near its middle.
    const int y0 = copyRect.top() + std::max(0, int((copyRect.height() - 15) * 0.5 + 0.5));
    EXPECT_EQ(picture.pixel(copyRect.left() + 4 + 8, y0 + 7), qRgb(255, 0, 0));
    // The check cell of the checked item, framed in the highlight colour.
    const QRect gridRect = q->actionGeometry(popup->GetAction(2));
    const int cx = gridRect.left() + 4; // (23 - 16) / 2 rounded
    const int cy = gridRect.top() + std::max(0, int((gridRect.height() - 16) * 0.5 + 0.5));
    EXPECT_EQ(picture.pixel(cx, cy + 8), rgb(colours.highlight));
    EXPECT_EQ(picture.pixel(cx + 5, cy + 4 + 2), rgb(colours.menuText)); // first stroke of the mark
    // The disabled image is no longer red.
    const QRect pasteRect = q->actionGeometry(popup->GetAction(3));
    const int py = pasteRect.top() + std::max(0, int((pasteRect.height() - 15) * 0.5 + 0.5));
    EXPECT_NE(picture.pixel(pasteRect.left() + 4 + 8, py + 7), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(pasteRect.left() + 4 + 8, py + 7), rgb(colours.buttonShadow));
}
