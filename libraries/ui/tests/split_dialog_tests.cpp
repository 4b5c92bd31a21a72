// Split dialogs offscreen: the session-setup pane tree laid out, dragged and
// resized; its settings written to a store file, read back by an independent
// script, and reopened as the operator left them.
#include "libraries/ui/tests/temp_registry_store.h"
#include "libraries/ui/SplitDialog.h"

#include "libraries/ui/ShortcutBarCtrl.h"

#include "libraries/core/RUXRegistry.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/Registry.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
std::tuple<int, int, int, int> SplitBox(const QWidget& w)
{
    const QRect g = w.geometry();
    return {g.left(), g.top(), g.x() + g.width(), g.y() + g.height()};
}
using SplitRect = std::tuple<int, int, int, int>;

constexpr UINT kSplitTestDialogId = 4711;
const char* const kSplitTestKey = "Software\\RUX\\DORVu\\8.0\\Core\\Controller\\Session Setup\\Dia4711\\Settings";

// The session setup's frame: a shortcut bar left, a property page right,
// buttons in a free strip at the bottom.
class SessionLikeDialog : public CQSplitDialog
{
public:
    CShortcutBarCtrl* bar = new CShortcutBarCtrl(this);
    QWidget* page = new QWidget(this);
    int panesChanged = 0;

    explicit SessionLikeDialog(int w = 600, int h = 400) : CQSplitDialog(kSplitTestDialogId, 2, 1, "Session Setup")
    {
        resize(w, h);
        bar->setGeometry(0, 0, 150, 300); // template sizes
        page->setGeometry(0, 0, 300, 300);
        InitDialog(0, 0);
        bar->RemoveAllGroups();
        for (int g = 0; g < 2; ++g)
        {
            bar->SetGroupId(bar->AddGroup(g ? "Output" : "Input", nullptr, nullptr, CBarGroup::StyleSelectFrame),
                            7 + g);
            for (int i = 0; i < 3; ++i)
                bar->GetGroup(g)->InsertItem(-1, "Page", -1, i, 0);
        }
        CDialogSettings* s = GetSettings();
        s->GetPaneSettings(0)->node = CreatePane(1, nullptr, 0);
        s->GetPaneSettings(1)->node = CreatePane(0, s->GetPaneNode(0), 1);
        s->GetPaneSettings(2)->node = CreatePane(1, s->GetPaneNode(0), 2);
        AttachControl(s->GetPaneSettings(1), bar);
        AttachControl(s->GetPaneSettings(2), page);
        RecalcLayout();
        SetTopMargin(10);
        SetBottomMargin(40);
        s->RestoreDialog(this, bar, CString());
    }
    ~SessionLikeDialog() override { GetSettings()->SaveDialog(this, bar, CString()); }
    void OnPanesChanged() override { ++panesChanged; }
};

class SplitDialogStore : public TempRegistryStore
{
protected:
    SplitDialogStore() : TempRegistryStore("rux_split_") {}
    std::string StoreValues() const { return StoreValuesOf(kSplitTestKey); }
    static void WriteValue(const char* name, DWORD type, const void* data, DWORD size)
    {
        CRUXRegistry reg(DialogSettingsAppName(), "Session Setup\\Dia4711", 2, 1);
        reg.SetValue(name, type, static_cast<const BYTE*>(data), size);
    }
};
} // namespace

TEST_F(SplitDialogStore, LayoutDragResizeAndRoundTrip)
{
    {
        SessionLikeDialog dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // Hand layout: tree at (0, 10) 600 x 350; the bar keeps its template
        // width, the page takes the rest after the 5-pixel bar.
        EXPECT_EQ(SplitBox(*dlg.bar), SplitRect(0, 10, 150, 360));
        EXPECT_EQ(SplitBox(*dlg.page), SplitRect(155, 10, 600, 360));
        // Minimum: (100 + 5) + (100 + 5) + 5 wide, 105 + 5 high, plus margins.
        EXPECT_EQ(dlg.minimumSize(), QSize(215, 160));

        QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(152, 100));
        EXPECT_TRUE(dlg.IsDragging());
        QTest::mouseMove(&dlg, QPoint(202, 100));
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(202, 100));
        EXPECT_FALSE(dlg.IsDragging());
        EXPECT_EQ(SplitBox(*dlg.bar), SplitRect(0, 10, 202, 360));
        EXPECT_EQ(SplitBox(*dlg.page), SplitRect(207, 10, 600, 360));

        // Dragging past the page's minimum stops where the page keeps 100 + 5.
        QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(204, 100));
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(590, 100));
        EXPECT_EQ(SplitBox(*dlg.bar), SplitRect(0, 10, 495, 360));
        QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(497, 100));
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(202, 100));

        // Enlarging lets the page grow; the bar keeps its width.
        dlg.resize(800, 500);
        EXPECT_EQ(SplitBox(*dlg.bar), SplitRect(0, 10, 202, 460));
        EXPECT_EQ(SplitBox(*dlg.page), SplitRect(207, 10, 800, 460));
        // (The test's screen is 800 wide: the dialog lies on it whole.)
        dlg.setGeometry(0, 50, 800, 500);
        dlg.bar->SelectItem(1, 2);
    }
    const std::string values = StoreValues();
    EXPECT_EQ(values, "Pane00 binary: 0 0\n"
                      "Pane01 binary: 202 450\n"
                      "Pane02 binary: 593 450\n"
                      "Pane03 binary: 0 0\nPane04 binary: 0 0\nPane05 binary: 0 0\n"
                      "Pane06 binary: 0 0\nPane07 binary: 0 0\nPane08 binary: 0 0\n"
                      "Rect binary: 0 50 800 550\n"
                      "SC:Group 7 Flag binary: 257\nSC:Group 7 Item dword: 4294967295\n"
                      "SC:Group 8 Flag binary: 257\nSC:Group 8 Item dword: 2\n"
                      "SC:Group Data binary: 8\nSC:Version dword: 2\n"
                      "Version dword: 1\n");

    SessionLikeDialog again;
    EXPECT_EQ(again.geometry(), QRect(0, 50, 800, 500));
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(SplitBox(*again.bar), SplitRect(0, 10, 202, 460));
    EXPECT_EQ(SplitBox(*again.page), SplitRect(207, 10, 800, 460));
    EXPECT_EQ(again.bar->GetOpenGroup(), 1);
    EXPECT_EQ(again.bar->GetGroup(1)->m_nSelectedItem, 2);
}

TEST_F(SplitDialogStore, FirstOpeningKeepsTemplateAndOtherVersionIsDeleted)
{
    {
        SessionLikeDialog dlg;
        EXPECT_EQ(dlg.geometry().size(), QSize(600, 400));
        EXPECT_EQ(SplitBox(*dlg.bar), SplitRect(0, 10, 150, 360));
    }
    const DWORD two = 2;
    WriteValue("Version", REG_DWORD, &two, sizeof two);
    const RECT stored{10, 10, 900, 900};
    WriteValue("Rect", REG_BINARY, &stored, sizeof stored);
    CDialogSettings settings(kSplitTestDialogId, 2, 1, "Session Setup");
    EXPECT_TRUE(IsRectEmpty(settings.GetRect()));
    EXPECT_EQ(StoreValues(), "no key\n");
}

TEST_F(SplitDialogStore, StoredValuesAreUsedOnlyAtTheirExactSize)
{
    const DWORD one = 1;
    WriteValue("Version", REG_DWORD, &one, sizeof one);
    const std::array<LONG, 5> longRect{10, 20, 300, 400, 7};
    WriteValue("Rect", REG_BINARY, longRect.data(), 20);
    const std::array<LONG, 1> shortPane{250};
    WriteValue("Pane01", REG_BINARY, shortPane.data(), 4);
    const SIZE page{333, 222};
    WriteValue("Pane02", REG_BINARY, &page, sizeof page);
    CDialogSettings settings(kSplitTestDialogId, 2, 1, "Session Setup");
    EXPECT_TRUE(IsRectEmpty(settings.GetRect()));
    EXPECT_EQ(settings.GetPaneSize(1).cx, 0);
    EXPECT_EQ(settings.GetPaneSize(2).cx, 333);
    EXPECT_EQ(settings.GetPaneSize(2).cy, 222);
    EXPECT_EQ(settings.GetPaneSize(9).cx, 0);
    EXPECT_EQ(settings.GetPaneSettings(-1), nullptr);
    // Geometry no desktop holds is taken as missing.
    const RECT huge{-2147483647, 0, 2147483647, 100};
    WriteValue("Rect", REG_BINARY, &huge, sizeof huge);
    const SIZE negative{-5, 100};
    WriteValue("Pane02", REG_BINARY, &negative, sizeof negative);
    CDialogSettings implausible(kSplitTestDialogId, 2, 1, "Session Setup");
    EXPECT_TRUE(IsRectEmpty(implausible.GetRect()));
    EXPECT_EQ(implausible.GetPaneSize(2).cx, 0);
    // A four-byte version of another type still reads; a wider one does not.
    const std::array<DWORD, 2> wide{1, 0};
    WriteValue("Version", REG_BINARY, wide.data(), 8);
    CDialogSettings stale(kSplitTestDialogId, 2, 1, "Session Setup");
    EXPECT_EQ(stale.GetPaneSize(2).cx, 0);
    EXPECT_EQ(StoreValues(), "no key\n");
}

TEST_F(SplitDialogStore, MaximisedCloseKeepsRectButStoresPanes)
{
    {
        SessionLikeDialog dlg;
        dlg.setGeometry(30, 40, 640, 480);
    }
    {
        SessionLikeDialog dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.GetSettings()->GetPaneNode(0)->SetFirstWidth(260);
        dlg.RecalcLayout();
        dlg.setWindowState(Qt::WindowMaximized);
    }
    const std::string values = StoreValues();
    EXPECT_NE(values.find("Rect binary: 30 40 670 520\n"), std::string::npos) << values;
    EXPECT_NE(values.find("Pane01 binary: 260 "), std::string::npos) << values;
}

TEST_F(SplitDialogStore, LostMonitorAndFixedBorder)
{
    // A rectangle saved on a second monitor that is gone comes back shifted
    // onto the screen, its size kept; one larger than the screen, saved on
    // a larger one, is not taken: the dialog keeps its own size.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const DWORD one = 1;
    WriteValue("Version", REG_DWORD, &one, sizeof one);
    struct Case
    {
        const char* what;
        RECT stored;
        bool taken;
        QRect shown; // where a rectangle taken shows; the dialog's own size else
    } const cases[] = {
        {"on a lost monitor", RECT{3000, 100, 3400, 500}, true, QRect(screen.right() + 1 - 400, 100, 400, 400)},
        {"partly off the screen", RECT{-50, -20, 350, 380}, true, QRect(screen.left(), screen.top(), 400, 400)},
        {"taller than the screen", RECT{0, 0, 400, screen.height() + 1}, false, QRect(0, 0, 600, 400)},
        {"wider than the screen", RECT{0, 0, screen.width() + 1, 400}, false, QRect(0, 0, 600, 400)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteValue("Rect", REG_BINARY, &c.stored, sizeof c.stored);
        SessionLikeDialog dlg;
        if (c.taken)
            EXPECT_EQ(dlg.geometry(), c.shown);
        else
            EXPECT_EQ(dlg.size(), c.shown.size());
    }
    // A fixed-size dialog never shrinks below its template.
    const RECT small{100, 100, 400, 300};
    WriteValue("Rect", REG_BINARY, &small, sizeof small);
    QDialog fixed;
    fixed.setGeometry(50, 60, 500, 350);
    fixed.setFixedSize(500, 350);
    CDialogSettings settings(kSplitTestDialogId, 2, 1, "Session Setup");
    settings.RestoreDialog(&fixed, nullptr, CString());
    EXPECT_EQ(fixed.geometry(), QRect(50, 60, 500, 350));
    // With a sizing border the stored rectangle holds.
    QDialog sizable;
    sizable.setGeometry(50, 60, 500, 350);
    settings.RestoreDialog(&sizable, nullptr, CString());
    EXPECT_EQ(sizable.geometry(), QRect(100, 100, 300, 200));
}

TEST_F(SplitDialogStore, ShowPaneNodeRelaysAndNotifies)
{
    SessionLikeDialog dlg;
    CPaneNode* left = dlg.GetSettings()->GetPaneNode(1);
    dlg.ShowPaneNode(left, FALSE);
    EXPECT_EQ(dlg.panesChanged, 1);
    EXPECT_FALSE(dlg.bar->isVisibleTo(&dlg));
    dlg.ShowPane(dlg.GetRootNode(), FALSE, 1);
    EXPECT_EQ(SplitBox(*dlg.page), SplitRect(0, 10, 600, 360));
    dlg.ShowPaneNode(left, TRUE);
    dlg.ShowPane(dlg.GetRootNode(), TRUE, 1);
    EXPECT_TRUE(dlg.bar->isVisibleTo(&dlg));
    EXPECT_EQ(SplitBox(*dlg.bar), SplitRect(0, 10, 150, 360));
    // No system-menu item without both ids or without a text.
    EXPECT_FALSE(dlg.AddSystemMenuItem(0, 16));
    EXPECT_FALSE(dlg.AddSystemMenuItem(999999, 16));
    EXPECT_TRUE(dlg.SystemMenu()->isEmpty());
}
