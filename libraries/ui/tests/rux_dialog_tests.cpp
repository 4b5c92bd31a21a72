// The dialog base offscreen: rectangle and placement stored, read back by an
// independent script and restored by the dialog's placement rules; system-menu items,
// transparency, size grip and hover.
#include "libraries/ui/tests/temp_registry_store.h"
#include "libraries/ui/RuxDialog.h"

#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/SplitDialog.h"
#include "platform/win32/Registry.h"

#include <QCursor>
#include <QMenu>
#include <QSizeGrip>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// The key that SetRegistryKey leads to in HoverDialog. It has to agree with that call and with
// Write, or the tests would look at a key that nothing fills.
const char* const kRuxDialogKey =
    "Software\\RUX\\DORVu\\8.0\\Core\\Controller\\Display Management\\Main dialog\\Settings";

class HoverDialog : public Rux::QDialog
{
public:
    // Each hook adds one word, so the string shows both the order and the number of calls.
    std::string events;
    HoverDialog() : Rux::QDialog(nullptr, true) { SetRegistryKey(2, 1, "Display Management\\Main dialog"); }
    void OnMouseEnter() override { events += "enter "; }
    void OnMouseLeave() override { events += "leave "; }
};

class RuxDialogStore : public TempRegistryStore
{
protected:
    RuxDialogStore() : TempRegistryStore("rux_dialog_") {}
    std::string StoreValues() const { return StoreValuesOf(kRuxDialogKey); }
    // Stores values behind the dialog's back, so a test can leave a version or a size that the
    // dialog itself does not save.
    static void Write(const char* name, DWORD type, const void* data, DWORD size)
    {
        CRUXRegistry reg(DialogSettingsAppName(), "Display Management\\Main dialog", 2, 1);
        reg.SetValue(name, type, static_cast<const BYTE*>(data), size);
    }
};
} // namespace

TEST_F(RuxDialogStore, RectangleRoundTripAndRestoreRules)
{
    {
        HoverDialog dlg;
        EXPECT_FALSE(dlg.RestoreWindowRect()); // nothing stored yet
        dlg.setGeometry(100, 120, 420, 300);
        dlg.SaveWindowRect();
        dlg.setGeometry(0, 0, 1920, 1000);
        dlg.setWindowState(Qt::WindowMaximized);
        dlg.SaveWindowRect(); // maximised: the last normal rectangle stays
    }
    // Right and bottom are stored, not width and height: 100 + 420 = 520 and 120 + 300 = 420.
    EXPECT_EQ(StoreValues(), "Dialog Rectangle binary: 100 120 520 420\nVersion dword: 1\n");
    HoverDialog dlg;
    ASSERT_TRUE(dlg.RestoreWindowRect());
    EXPECT_EQ(dlg.geometry(), QRect(100, 120, 420, 300));

    struct RectCase
    {
        const char* name;
        DWORD version;
        // Five values leave room for the 20-byte case; size decides how many bytes are written,
        // and 16 covers the first four.
        std::array<LONG, 5> rect;
        DWORD size;
        // Tells that the stored value was accepted, not that the window moved: the empty rectangle
        // gives true and leaves the geometry alone.
        bool restored;
        QRect want;
    } const cases[] = {
        {"other version", 2, {1, 2, 300, 400}, 16, false, QRect(5, 5, 200, 100)},
        {"empty rectangle", 1, {50, 50, 50, 90}, 16, true, QRect(5, 5, 200, 100)},
        {"larger value", 1, {1, 2, 300, 400, 9}, 20, false, QRect(5, 5, 200, 100)},
        {"shorter value", 1, {1, 2, 300, 400}, 12, false, QRect(5, 5, 200, 100)},
        // Saved on a monitor that is gone: shifted onto the 1920 x 1080 screen.
        {"lost monitor", 1, {2500, 900, 2900, 1300}, 16, true, QRect(1520, 680, 400, 400)},
    };
    // In the last case the 400 x 400 size stays and the position moves: 1920 − 400 = 1520 and 1080
    // − 400 = 680.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write("Version", REG_DWORD, &c.version, sizeof c.version);
        Write("Dialog Rectangle", REG_BINARY, c.rect.data(), c.size);
        HoverDialog d;
        d.setGeometry(5, 5, 200, 100);
        EXPECT_EQ(d.RestoreWindowRect(), c.restored);
        EXPECT_EQ(d.geometry(), c.want);
    }
}

TEST_F(RuxDialogStore, PlacementRoundTripAndSmallerRule)
{
    {
        HoverDialog dlg;
        dlg.setGeometry(200, 100, 500, 400);
        dlg.SaveWindowPlacement();
    }
    // length 44, flags 0, show normal, min and max positions -1, normal rectangle.
    EXPECT_EQ(StoreValues(), "Version dword: 1\nWindow binary: 44 0 1 -1 -1 -1 -1 200 100 700 500\n");
    {
        HoverDialog dlg;
        // The stored width is 700 − 200 = 500, so with false the restore is refused, as it would
        // make the window smaller, and the geometry stays.
        dlg.setGeometry(0, 0, 501, 400);
        EXPECT_FALSE(dlg.RestoreWindowPlacement(false)); // one pixel narrower than the template
        EXPECT_EQ(dlg.geometry(), QRect(0, 0, 501, 400));
        EXPECT_TRUE(dlg.RestoreWindowPlacement(true));
        EXPECT_EQ(dlg.geometry(), QRect(200, 100, 500, 400));
        EXPECT_FALSE(dlg.isMaximized());
    }
    // Show command 3 is SW_SHOWMAXIMIZED. The normal rectangle, 300 wide, lies off the screen, so
    // its left edge moves to 1920 − 300 = 1620, while the top of 10 fits and stays.
    WINDOWPLACEMENT maximised{44, 0, 3, {-1, -1}, {-1, -1}, {3000, 10, 3300, 210}};
    Write("Window", REG_BINARY, &maximised, sizeof maximised);
    HoverDialog dlg;
    ASSERT_TRUE(dlg.RestoreWindowPlacement(true));
    EXPECT_TRUE(dlg.isMaximized());
    EXPECT_EQ(dlg.normalGeometry().topLeft(), QPoint(1620, 10));
}

// Without a SetRegistryKey call OpenRegistry(false) fails, yet the rectangle is not lost: the save
// falls back on a key without a dialog part.
TEST_F(RuxDialogStore, SaveWithoutKeyGoesUnderApplicationKey)
{
    Rux::QDialog dlg;
    dlg.setGeometry(1, 2, 300, 200);
    EXPECT_FALSE(dlg.OpenRegistry(false));
    dlg.SaveWindowRect();
    EXPECT_EQ(StoreValuesOf("Software\\RUX\\Controller\\Settings"),
              "Dialog Rectangle binary: 1 2 301 202\nVersion dword: 1\n");
}

TEST(RuxDialog, SystemMenuTransparencyGripAndHover)
{
    HoverDialog dlg;
    // Only the first entry becomes a command, with the text of 5076 and the command id 16. Text id
    // 0, an unknown text id and command id 0 each yield none.
    dlg.InitDialog({{{5076, 16, true}, {0, 17, true}, {999999, 18, true}, {5076, 0, true}}});
    const auto actions = dlg.SystemMenu()->actions();
    ASSERT_EQ(actions.size(), 2); // one separator and "Advanced User"
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), "Advanced User");
    EXPECT_EQ(actions[1]->data().toUInt(), 16u);

    struct Alpha
    {
        int percent;
        double opacity;
    } const alphas[] = {{0, 1.0}, {50, 128 / 255.0}, {100, 1 / 255.0}, {-5, 1.0}, {150, 1 / 255.0}};
    // 50 percent gives alpha 128 of 255. 100 percent stops at 1, so the window does not vanish
    // wholly, and −5 and 150 are taken as 0 and 100.
    for (const auto& a : alphas)
    {
        EXPECT_TRUE(dlg.SetTransparency(a.percent));
        EXPECT_NEAR(dlg.windowOpacity(), a.opacity, 1e-3) << a.percent;
    }
    // Changed past SetTransparency, so that a second write would show: the opacity would fall back
    // to 1/255.
    dlg.setWindowOpacity(0.25);
    EXPECT_TRUE(dlg.SetTransparency(150)); // same value: the window is not touched
    EXPECT_NEAR(dlg.windowOpacity(), 0.25, 0.005);

    dlg.resize(300, 200);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    RECT grip{};
    dlg.GetSizeGripRect(grip);
    EXPECT_EQ(grip.right, 300);
    EXPECT_EQ(grip.bottom, 200);
    EXPECT_GT(grip.right - grip.left, 0);
    EXPECT_EQ(dlg.SizeGrip()->geometry(), QRect(grip.left, grip.top, grip.right - grip.left, grip.bottom - grip.top));

    dlg.ShowCaption(false);
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg.size(), QSize(300, 200));
    dlg.ShowCaption(true);
    EXPECT_FALSE(dlg.windowFlags() & Qt::FramelessWindowHint);

    // Timer ticks of any id drive the hover check; each change calls one hook.
    QCursor::setPos(dlg.frameGeometry().center());
    // Four ticks, two changes: the first finds the pointer inside and the third finds it outside,
    // while the second and fourth find nothing new.
    dlg.OnTimer(7);
    dlg.OnTimer(1);
    QCursor::setPos(dlg.frameGeometry().bottomRight() + QPoint(50, 50));
    dlg.OnTimer(1);
    dlg.OnTimer(99);
    EXPECT_EQ(dlg.events, "enter leave ");
}
