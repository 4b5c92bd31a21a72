// The shortcut bar offscreen: geometry by the bar's layout measures, mouse
// sequences against the notifications they must give, selection rules and
// the "SC:*" state in the dialog's key.
#include "libraries/ui/tests/temp_registry_store.h"
#include "libraries/ui/ShortcutBarCtrl.h"

#include "libraries/core/RUXRegistry.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A shown bar with three groups, ids 10, 20 and 30; group 0 alone has selection frames and
// dragging. The bar's signals go into log as words, so a test can compare a whole sequence. The
// image lists stand before the bar and so outlive it, as AddGroup gets their addresses.
struct ShortcutFixtureBar
{
    CImageList small;
    CImageList large;
    CShortcutBarCtrl bar;
    std::vector<std::string> log;

    explicit ShortcutFixtureBar(int items0 = 5, int w = 200, int h = 300)
    {
        small.Create(16, 16);
        small.Add(std::vector<std::uint32_t>(16 * 16, 0xff336699u));
        large.Create(32, 32);
        large.Add(std::vector<std::uint32_t>(32 * 32, 0xff996633u));
        const int ids[] = {10, 20, 30};
        for (int g = 0; g < 3; ++g)
        {
            const int index = bar.AddGroup(CString("Group ") + CString(std::to_string(g).c_str()), &small, &large,
                                           g == 0 ? CBarGroup::StyleSelectFrame | CBarGroup::StyleDragItems : 0);
            bar.SetGroupId(index, ids[g]);
            // Item ids (100 + i) and data (1000 + i) start afresh in each group, so a lookup needs
            // the group as well.
            for (int i = 0; i < (g == 0 ? items0 : 3); ++i)
                bar.GetGroup(index)->InsertItem(-1, CString("Item ") + CString(std::to_string(i).c_str()), 0, 100 + i,
                                                1000 + i);
        }
        // Without a group index all three groups switch to small icons.
        bar.SetSmallIcons(TRUE);
        QObject::connect(&bar, &CShortcutBarCtrl::itemSelected, [this](int g, int i) {
            log.push_back("select " + std::to_string(g) + " " + std::to_string(i));
        });
        QObject::connect(&bar, &CShortcutBarCtrl::itemMoved, [this](int g, int a, int b) {
            log.push_back("move " + std::to_string(g) + " " + std::to_string(a) + " " + std::to_string(b));
        });
        QObject::connect(&bar, &CShortcutBarCtrl::groupOpened,
                         [this](int g) { log.push_back("open " + std::to_string(g)); });
        QObject::connect(&bar, &CShortcutBarCtrl::rightButtonUp,
                         [this](int hit) { log.push_back("right " + std::to_string(hit)); });
        bar.resize(w, h);
        bar.show();
        (void)QTest::qWaitForWindowExposed(&bar);
        (void)bar.grab(); // one paint: scroll buttons known
    }
    // Works on the open group and is computed at call time: after a move or a scroll the same
    // index gives the place where that item is now.
    QPoint ItemCentre(int item) const
    {
        const RECT r = bar.GetItemRect(bar.GetOpenGroup(), item);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    QPoint HeaderCentre(int group) const
    {
        RECT r{};
        bar.GetHeaderRect(group, r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // With small icons an item ends at the width of its icon and caption, so x = 150 is beside
    // item 0 but still inside the item area. Moving there with an item pressed is what starts a
    // drag.
    QPoint OffItems() const { return QPoint(150, ItemCentre(0).y()); }
};

// One notch of a wheel is 120. The event is sent, not posted, so the bar has handled it on return.
void ShortcutWheel(QWidget& w, int delta)
{
    QWheelEvent e(QPointF(50, 100), w.mapToGlobal(QPointF(50, 100)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(ShortcutBar, GeometryFromTheMeasures)
{
    ShortcutFixtureBar f;
    const int h = f.bar.GetHeaderHeight();
    // Group 0 open: its header on top, groups 1 and 2 at the bottom.
    RECT area = f.bar.GetItemArea();
    // Headers at the top sit one pixel up: with group 1 open, its header runs from h − 1 to 2h − 1
    // and the area starts at that edge. Headers at the bottom end exactly at the client edge.
    EXPECT_EQ(area.top, h - 1);
    EXPECT_EQ(area.bottom, 300 - 2 * h);
    RECT r{};
    ASSERT_TRUE(f.bar.GetHeaderRect(2, r));
    EXPECT_EQ(r.top, 300 - h);
    EXPECT_EQ(r.bottom, 300);
    f.bar.OpenGroup(1);
    area = f.bar.GetItemArea();
    EXPECT_EQ(area.top, 2 * h - 1);
    EXPECT_EQ(area.bottom, 300 - h);
    ASSERT_TRUE(f.bar.GetHeaderRect(1, r));
    EXPECT_EQ(r.top, h - 1);
    EXPECT_EQ(r.bottom, 2 * h - 1);
    EXPECT_FALSE(f.bar.GetHeaderRect(3, r));
    f.bar.OpenGroup(0);
    area = f.bar.GetItemArea();

    // Small icons: item i starts at area top + 5 + i * (whole height + 10).
    const SIZE whole = f.bar.GetItemSize(0, 1, CShortcutBarCtrl::PartWhole);
    const SIZE caption = f.bar.GetItemSize(0, 1, CShortcutBarCtrl::PartCaption);
    EXPECT_EQ(whole.cx, 4 + caption.cx + 16);
    EXPECT_EQ(whole.cy, std::max<LONG>(caption.cy, 16));
    const RECT item2 = f.bar.GetItemRect(0, 2);
    // With a caption no higher than the 16-pixel icon, the height is 16 and the pitch 26, so item
    // 2 starts 5 + 52 = 57 below the top of the area.
    EXPECT_EQ(item2.top, area.top + 5 + 2 * (whole.cy + 10));
    EXPECT_EQ(item2.left, 5);
    EXPECT_EQ(item2.right, whole.cx);
    int index = -1;
    EXPECT_EQ(f.bar.HitTest(f.ItemCentre(2), index), CShortcutBarCtrl::HitItem);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(f.bar.HitTest(f.HeaderCentre(1), index), CShortcutBarCtrl::HitHeader);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(f.bar.HitTest(f.OffItems(), index), CShortcutBarCtrl::HitNothing);
    // Insertion marks: before item 0, between items (moved 8 down with small
    // icons), after the last.
    RECT mark{};
    // The result names the kind of mark: 0 before the first item, 1 between two, 2 after the last,
    // which with five items is position 5.
    EXPECT_EQ(f.bar.GetInsertMarkRect(0, mark), 0);
    EXPECT_EQ(mark.top, f.bar.GetItemRect(0, 0).top - 4 + 2);
    EXPECT_EQ(f.bar.GetInsertMarkRect(2, mark), 1);
    EXPECT_EQ(mark.bottom, item2.top - 4 + 8);
    EXPECT_EQ(f.bar.GetInsertMarkRect(5, mark), 2);
    EXPECT_EQ(mark.top, f.bar.GetItemRect(0, 4).bottom + 6);
    EXPECT_EQ(mark.left, 2);

    // Large icons: item height 8 + 3 + caption + icon, full width.
    f.bar.SetSmallIcons(FALSE);
    const SIZE big = f.bar.GetItemSize(0, 0, CShortcutBarCtrl::PartWhole);
    // Large icons stand apart from their captions vertically, so the two heights add up; with
    // small ones, side by side, the larger height counts.
    EXPECT_EQ(big.cy, 8 + 3 + f.bar.GetItemSize(0, 0, CShortcutBarCtrl::PartCaption).cy + 32);
    EXPECT_EQ(f.bar.GetItemRect(0, 1).right, 200);
    EXPECT_EQ(f.bar.HitTest(f.ItemCentre(1), index), CShortcutBarCtrl::HitItem);
    EXPECT_EQ(index, 1);

    // No headers on the first group: the items use the whole client area.
    f.bar.GetGroup(0)->m_dwStyle |= CBarGroup::StyleNoHeaders;
    area = f.bar.GetItemArea();
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.bottom, 300);
}

TEST(ShortcutBar, MouseSequences)
{
    // Each case gets a fresh bar, and the whole log is compared, so a notification too many fails
    // just like a missing one.
    struct MouseCase
    {
        const char* name;
        std::function<void(ShortcutFixtureBar&)> act;
        std::vector<std::string> want;
    };
    const MouseCase cases[] = {
        {"click selects",
         [](ShortcutFixtureBar& f) { QTest::mouseClick(&f.bar, Qt::LeftButton, {}, f.ItemCentre(1)); },
         {"select 0 1"}},
        {"release on another item selects nothing",
         [](ShortcutFixtureBar& f) {
             QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.ItemCentre(1));
             // Going straight from one item to another starts no drag, so nothing is moved either;
             // the drag cases below first leave the items through OffItems.
             QTest::mouseMove(&f.bar, f.ItemCentre(2));
             QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.ItemCentre(2));
         },
         {}},
        {"header click opens",
         [](ShortcutFixtureBar& f) { QTest::mouseClick(&f.bar, Qt::LeftButton, {}, f.HeaderCentre(2)); },
         {"open 2"}},
        {"press one header, release on another",
         [](ShortcutFixtureBar& f) {
             // For headers the place of the release counts, not the one pressed. Items differ:
             // there a release elsewhere selects nothing.
             QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.HeaderCentre(1));
             QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.HeaderCentre(2));
         },
         {"open 2"}},
        {"open group header does nothing",
         [](ShortcutFixtureBar& f) { QTest::mouseClick(&f.bar, Qt::LeftButton, {}, f.HeaderCentre(0)); },
         {}},
        {"drag down reorders",
         [](ShortcutFixtureBar& f) {
             QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.ItemCentre(0));
             QTest::mouseMove(&f.bar, f.OffItems());
             QTest::mouseMove(&f.bar, f.ItemCentre(3));
             // The mark counts places before the move, the notification gives the index after it:
             // taking item 0 out turns place 3 into index 2, which leaves the order 1, 2, 0, 3, 4.
             EXPECT_EQ(f.bar.GetInsertMarkPosition(), 3);
             QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.ItemCentre(3));
         },
         {"move 0 0 2"}},
        {"drag up and drag to the end",
         [](ShortcutFixtureBar& f) {
             QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.ItemCentre(3));
             QTest::mouseMove(&f.bar, f.OffItems());
             QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.ItemCentre(1));
             // Measured after the first move. A release below the last item means place 5, less
             // one for the item taken out from above it: index 4.
             const RECT last = f.bar.GetItemRect(0, 4);
             QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.ItemCentre(0));
             QTest::mouseMove(&f.bar, f.OffItems());
             QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(20, last.bottom + 20));
         },
         {"move 0 3 1", "move 0 0 4"}},
        {"drag released on itself moves nothing",
         [](ShortcutFixtureBar& f) {
             QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.ItemCentre(2));
             QTest::mouseMove(&f.bar, f.OffItems());
             QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.ItemCentre(2));
         },
         {}},
        {"right button",
         [](ShortcutFixtureBar& f) {
             QTest::mouseClick(&f.bar, Qt::RightButton, {}, f.ItemCentre(2));
             // The signal tells what kind of place was hit; which item it was comes from
             // GetContextItem, and a hit on a header resets that to −1.
             EXPECT_EQ(f.bar.GetContextItem(), 2);
             QTest::mouseClick(&f.bar, Qt::RightButton, {}, f.HeaderCentre(1));
             EXPECT_EQ(f.bar.GetContextItem(), -1);
             QTest::mouseClick(&f.bar, Qt::RightButton, {}, f.OffItems());
         },
         {"right 1", "right 0", "right -1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShortcutFixtureBar f;
        c.act(f);
        EXPECT_EQ(f.log, c.want);
    }
    // The moved item really moved.
    ShortcutFixtureBar f;
    // The pointer is not moved to the target before the release: the release position alone
    // decides where the item goes.
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.ItemCentre(0));
    QTest::mouseMove(&f.bar, f.OffItems());
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.ItemCentre(3));
    EXPECT_EQ(f.bar.GetItemId(0, 2), 100);
    EXPECT_EQ(f.bar.GetItemId(0, 0), 101);
}

TEST(ShortcutBar, ScrollButtonsRepeatAndWheel)
{
    // 30 items at a pitch of at least 26 need 780 pixels, more than the 300 of the bar.
    ShortcutFixtureBar f(30);
    EXPECT_FALSE(f.bar.IsScrollUpShown());
    ASSERT_TRUE(f.bar.IsScrollDownShown());
    // Wheel: one item per message, not past the top.
    ShortcutWheel(f.bar, 120); // no scroll up at the top
    EXPECT_EQ(f.bar.GetFirstVisibleItem(), 0);
    ShortcutWheel(f.bar, -360);
    EXPECT_EQ(f.bar.GetFirstVisibleItem(), 1);
    (void)f.bar.grab();
    // The buttons are worked out when the bar is painted, so the grab has to come before this
    // check.
    EXPECT_TRUE(f.bar.IsScrollUpShown());

    // Holding the down button scrolls every 300 ms until the end.
    const RECT button = f.bar.GetScrollDownRect();
    const QPoint in((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, in);
    QTest::qWait(1000);
    // Three ticks fit into 1000 ms, so from item 1 about 4 is expected; the range allows one
    // either way for timer delays.
    const int held = f.bar.GetFirstVisibleItem();
    EXPECT_GE(held, 3);
    EXPECT_LE(held, 5);
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, in);
    EXPECT_EQ(f.bar.GetFirstVisibleItem(), held + 1); // one more step on release inside
    // Held long enough, the list ends and the interaction with it.
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, in);
    // Each wait is a little longer than one tick and fewer than 30 steps are left, so the limit of
    // 40 is not reached unless scrolling stalls, and then the check below fails.
    for (int i = 0; i < 40 && f.bar.IsScrollDownShown(); ++i)
        QTest::qWait(320);
    (void)f.bar.grab();
    EXPECT_FALSE(f.bar.IsScrollDownShown());
    const int last = f.bar.GetFirstVisibleItem();
    ShortcutWheel(f.bar, -120);
    EXPECT_EQ(f.bar.GetFirstVisibleItem(), last);
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, in);
}

TEST(ShortcutBar, SelectionRules)
{
    ShortcutFixtureBar f;
    f.bar.GetGroup(2)->m_items.clear();
    f.bar.SelectItem(2, 1); // empty group: item 0 reported
    // Group 2 has no selection style either; it still reports an item in the calls around this one
    // because it is empty.
    f.bar.SelectItem(1, 1); // no selection style: opened only
    f.bar.SelectItem(9, 3); // clamped to the last group
    // −1 is taken as item 0. This call and the next both log "open 0", though the next finds the
    // group open already; a click on an open group's header logs nothing.
    f.bar.SelectItem(0, -1);
    f.bar.SelectItem(0, 3);
    EXPECT_EQ(f.log, (std::vector<std::string>{"open 2", "select 2 0", "open 1", "open 2", "select 2 0", "open 0",
                                               "select 0 0", "open 0", "select 0 3"}));
    EXPECT_EQ(f.bar.GetSelectedItem(), 3);
    EXPECT_EQ(f.bar.FindGroupById(30), 2);
    EXPECT_EQ(f.bar.FindGroup("Group 1"), 1);
    EXPECT_EQ(f.bar.FindItemByData(0, 1002), 2);
    // An unknown group gives −1 here, while GetItemCount falls back on the open group, so a count
    // does not prove that the group exists.
    EXPECT_EQ(f.bar.FindItemById(7, 100), -1);
    EXPECT_EQ(f.bar.GetItemCount(7), 5); // out of range: the open group
    // No large list: small icons whatever the style.
    EXPECT_EQ(f.bar.AddGroup("Small", &f.small, nullptr, 0), 3);
    EXPECT_TRUE(f.bar.IsSmallIcons(3));
    // The selected item of a framed group never gets a hover frame.
    QTest::mouseMove(&f.bar, f.ItemCentre(3));
    EXPECT_EQ(f.bar.GetHotItem(), -1);
    QTest::mouseMove(&f.bar, f.ItemCentre(1));
    EXPECT_EQ(f.bar.GetHotItem(), 1);
}

// A key the bar leaves alone goes up to the dialog, where Return presses the default button and
// Escape rejects. The test therefore tells from the dialog's own signals which keys the bar let
// through.
TEST(ShortcutBar, HeldHeaderDropsKeysButEscape)
{
    QDialog dialog;
    auto* bar = new CShortcutBarCtrl(&dialog);
    bar->SetGroupId(bar->AddGroup("A", nullptr, nullptr, 0), 1);
    bar->SetGroupId(bar->AddGroup("B", nullptr, nullptr, 0), 2);
    bar->setGeometry(0, 0, 150, 200);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setGeometry(160, 190, 38, 24);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(200, 220);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    RECT header{};
    ASSERT_TRUE(bar->GetHeaderRect(1, header));
    const QPoint at((header.left + header.right) / 2, (header.top + header.bottom) / 2);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QTest::keyClick(bar, Qt::Key_Return); // dropped: the default button is not pressed
    EXPECT_EQ(accepted.count(), 0);
    QTest::keyClick(bar, Qt::Key_Escape); // goes on to the dialog
    EXPECT_EQ(rejected.count(), 1);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    // Escape has hidden the dialog, so it is shown again before the last key.
    dialog.show();
    QTest::keyClick(bar, Qt::Key_Return); // released: keys reach the dialog again
    EXPECT_EQ(accepted.count(), 1);
}

namespace
{
// Collects the message boxes shown meanwhile.
struct ShortcutMessageLog
{
    std::vector<std::string> texts;
    ShortcutMessageLog()
    {
        // The service is global to the program and the callback holds this, so the destructor must
        // take it out again before texts is gone.
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [this](const Rux::MessageBoxRequest& r) { texts.push_back(r.text); }));
    }
    ~ShortcutMessageLog() { Rux::SetMessageBoxService(nullptr); }
};
} // namespace

TEST(ShortcutBar, GroupBitmapStretchedIntoTheItemArea)
{
    // An 8 x 8 palette picture of four coloured quarters, with Pillow's
    // reading of it (tools of the bitmap library): each quarter of the item
    // area shows one colour.
    const std::filesystem::path corpus = RUX_BMP_CORPUS_DIR;
    std::ifstream in(corpus / "quads8.rgb", std::ios::binary);
    const std::vector<unsigned char> rgb{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(rgb.size(), 8u + 3u * 64u);
    auto colour = [&](int x, int y) {
        // Three bytes per pixel, row by row after the first eight bytes: (7, 7) lies at 8 + 3 × 63
        // = 197, the last three of 200.
        const unsigned char* c = &rgb[8 + 3 * (8 * y + x)];
        return qRgb(c[0], c[1], c[2]);
    };
    ShortcutMessageLog log;
    // No items, so no caption or icon is drawn over the picture.
    ShortcutFixtureBar f(0);
    f.bar.GetGroup(0)->SetBitmap((corpus / "quads8.bmp").c_str(), TRUE);
    const QImage shot = f.bar.grab().toImage();
    const RECT area = f.bar.GetItemArea();
    const int w = area.right - area.left, h = area.bottom - area.top;
    ASSERT_GT(w, 40);
    ASSERT_GT(h, 40);
    for (int q = 0; q < 4; ++q)
    {
        // The remainder of q picks the column and the quotient the row: q = 2 is the lower left.
        // The middle of a quarter is far from the seams between the colours, where rounding could
        // matter.
        const int x = area.left + (q % 2 ? 3 * w / 4 : w / 4), y = area.top + (q / 2 ? 3 * h / 4 : h / 4);
        EXPECT_EQ(shot.pixel(x, y), colour(q % 2 ? 7 : 0, q / 2 ? 7 : 0)) << "quarter " << q;
    }
    // The corners of the area are the picture's corners, stretched.
    EXPECT_EQ(shot.pixel(area.left, area.top), colour(0, 0));
    EXPECT_EQ(shot.pixel(area.right - 1, area.bottom - 1), colour(7, 7));
    EXPECT_TRUE(log.texts.empty());
}

TEST(ShortcutBar, UnreadableBitmapReportedOncePerPath)
{
    // The process id keeps test runs at the same time from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("rux_scbar_bad_" + std::to_string(::getpid()) + ".bmp");
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("not a bitmap", f);
        fclose(f);
    }
    ShortcutMessageLog log;
    ShortcutFixtureBar f;
    f.bar.GetGroup(0)->SetBitmap(path.c_str(), TRUE);
    // True although the file holds no bitmap, so this does not tell that a picture could be read.
    EXPECT_TRUE(f.bar.IsGroupBitmapShown(0));
    for (int i = 0; i < 3; ++i)
        (void)f.bar.grab();
    // The failure is remembered for the path; otherwise each of the three paints would bring up
    // its own box.
    EXPECT_EQ(log.texts, std::vector<std::string>{"Failed to load file"});
    // A damaged file that is replaced is read (and reported) again.
    {
        FILE* fp = fopen(path.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        // Begins with the BMP signature and has 33 bytes instead of 12, so the new file differs in
        // size even if both are written within one tick of the file clock.
        fputs("BM still not a bitmap, and longer", fp);
        fclose(fp);
    }
    for (int i = 0; i < 2; ++i)
        (void)f.bar.grab();
    EXPECT_EQ(log.texts.size(), 2u);
    std::filesystem::remove(path);
}

class ShortcutBarStore : public TempRegistryStore
{
protected:
    ShortcutBarStore() : TempRegistryStore("rux_scbar_") {}
    std::string StoreValues() const
    {
        return StoreValuesOf("Software\\RUX\\DORVu\\8.0\\Core\\Controller\\Bar\\Settings");
    }
};

TEST_F(ShortcutBarStore, StateRoundTripAndStaleState)
{
    {
        ShortcutFixtureBar f;
        f.bar.SelectItem(0, 3);
        f.bar.SelectItem(1, 2); // group 1 takes no programmatic selection
        // Written directly because the SelectItem call above selects nothing in group 1. That call
        // still matters: it makes group 1 the open one, which is stored by its id, 20.
        f.bar.GetGroup(1)->m_nSelectedItem = 2;
        f.bar.SetSmallIcons(FALSE, 2);
        CRUXRegistry reg(DialogSettingsAppName(), "Bar", 2, 1);
        // Values are named by group id, not by position. No selection, −1, is stored as the dword
        // 4294967295.
        f.bar.SaveState(&reg);
    }
    // Group styles: 0x141 (frame, drag, small), 0x001, 0x000; ids 10, 20, 30.
    EXPECT_EQ(StoreValues(), "SC:Group 10 Flag binary: 321\nSC:Group 10 Item dword: 3\n"
                             "SC:Group 20 Flag binary: 1\nSC:Group 20 Item dword: 2\n"
                             "SC:Group 30 Flag binary: 0\nSC:Group 30 Item dword: 4294967295\n"
                             "SC:Group Data binary: 20\nSC:Version dword: 2\n");
    {
        ShortcutFixtureBar f;
        // Has to come before LoadState, which matches groups by id. Group 2 then keeps its small
        // icons, although the flag stored for id 30 has them off.
        f.bar.SetGroupId(2, 31); // a group that was not stored keeps its defaults
        CRUXRegistry reg(DialogSettingsAppName(), "Bar", 2, 1);
        ASSERT_TRUE(f.bar.LoadState(&reg));
        EXPECT_EQ(f.bar.GetOpenGroup(), 1);
        EXPECT_EQ(f.bar.GetGroup(0)->m_nSelectedItem, 3);
        EXPECT_EQ(f.bar.GetGroup(1)->m_nSelectedItem, 2);
        EXPECT_TRUE(f.bar.IsSmallIcons(2));
        EXPECT_EQ(f.bar.GetGroup(2)->m_nSelectedItem, -1);
    }
    {
        // The open group's id is gone: the first group opens. A stored item
        // beyond the group's items is ignored.
        CRUXRegistry reg(DialogSettingsAppName(), "Bar", 2, 1);
        // 99 matches none of the ids 10, 20 and 30, and 40 is past the five items of group 0.
        // Neither makes the load as a whole fail.
        const int gone = 99, item = 40;
        reg.SetValue("SC:Group Data", REG_BINARY, reinterpret_cast<const BYTE*>(&gone), 4);
        reg.SetValue("SC:Group 10 Item", REG_DWORD, reinterpret_cast<const BYTE*>(&item), 4);
        ShortcutFixtureBar f;
        f.bar.GetGroup(0)->m_nSelectedItem = 1;
        ASSERT_TRUE(f.bar.LoadState(&reg));
        EXPECT_EQ(f.bar.GetOpenGroup(), 0);
        EXPECT_EQ(f.bar.GetGroup(0)->m_nSelectedItem, 1);
    }
    {
        CRUXRegistry reg(DialogSettingsAppName(), "Bar", 2, 1);
        const DWORD one = 1;
        reg.SetValue("SC:Version", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
        ShortcutFixtureBar f;
        // SaveState writes version 2, so a state marked 1 is refused.
        EXPECT_FALSE(f.bar.LoadState(&reg));
        EXPECT_FALSE(f.bar.LoadState(nullptr));
    }
    // The refused load has also removed the stored state, so a later load has nothing to find.
    EXPECT_EQ(StoreValues(), "no key\n");
}
