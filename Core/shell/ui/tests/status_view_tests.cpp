// The status view widget offscreen: painting by state, clickable notices,
// the context menu's checks and the settings kept between runs.
#include "Core/shell/ui/StatusView.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace
{

// Gives a test its own folder, registry file and layout template, so that settings stored by one
// test cannot change the defaults another one expects.
class StatusViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep the folders apart when several test processes run
        // at the same time.
        dir =
            std::filesystem::temp_directory_path() / ("status_view_" + std::to_string(::getpid()) + "_" + info->name());
        // Process ids are reused, so a folder left by an aborted run may still be there with old
        // settings in it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Has to come before a view or a settings object is created, so that what they read and
        // write goes to this file.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        layout = std::make_unique<Rux::Shell::CStatusLayoutTemplate>((dir / "ControllerView.xml").string(), "");
    }
    void TearDown() override
    {
        // Takes SetUp apart in reverse, with the folder last because the layout and the registry
        // file live in it. Views are locals of the test body and are gone by now.
        layout.reset();
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::filesystem::remove_all(dir);
    }

    // The view gets a bare pointer to the fixture's layout and must not outlive it. The fixed 800
    // by 480 is what the pixel checks count on. Tests that do not store settings pass none.
    std::unique_ptr<Rux::Shell::CControllerStatusView> MakeView(ISettingsProvider* settings = nullptr)
    {
        auto view = std::make_unique<Rux::Shell::CControllerStatusView>(settings, nullptr, layout.get());
        view->Items() = Rux::Shell::BuiltInStatusItems();
        view->resize(800, 480);
        return view;
    }

    // The checked and enabled states of a context-menu command.
    static QAction* StatusMenuAction(QMenu* menu, unsigned id)
    {
        // The search goes down into submenus. An entry that opens a submenu is skipped, so that it
        // is not returned in place of a command.
        for (QAction* action : menu->findChildren<QAction*>())
            if (action->data().toUInt() == id && !action->menu())
                return action;
        return nullptr;
    }

    std::filesystem::path dir;
    std::unique_ptr<Rux::Shell::CStatusLayoutTemplate> layout;
};

QPoint StatusRectCentre(const Rux::Shell::sViewRect& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

QRgb StatusExpected(std::uint32_t bgr)
{
    // The model packs red into the low byte, while qRgb takes red first and sets full opacity, so
    // comparing the raw numbers would swap red and blue.
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

TEST_F(StatusViewFixture, BackgroundFollowsTheDisplayState)
{
    auto view = MakeView();
    for (int state = 0; state < Rux::Shell::kDisplayStateCount; ++state)
    {
        view->Inputs().state = state;
        // States 0 to 3 belong to online and the later ones to replay, so the flag is kept in step
        // with the state.
        view->Inputs().onlineColouring = state < 4;
        view->Redraw();
        const QImage& image = view->OffscreenImage();
        ASSERT_EQ(image.size(), QSize(800, 480));
        const auto expected = Rux::Shell::LoadStatusColours(state, 1).background;
        // The bottom right corner, the last valid pixel of the 800 by 480 image, is expected to be
        // free of text and so shows the background.
        EXPECT_EQ(image.pixel(799, 479), StatusExpected(expected)) << state;
    }
}

TEST_F(StatusViewFixture, NoticesAreClickable)
{
    auto view = MakeView();
    auto& in = view->Inputs();
    in.autoSurveySet = true;
    in.autoSurveyName = "Line based";
    in.echosounder = true; // no sounding grid file: the grid notice shows
    // The clickable rectangles are read after a redraw, because the drawing determines where the
    // notices end up.
    view->Redraw();
    ASSERT_FALSE(view->AutoNoticeRect().Empty());
    ASSERT_FALSE(view->GridNoticeRect().Empty());
    ASSERT_FALSE(view->GridCloseRect().Empty());
    // The notice boxes are painted in their fill colours.
    const QPoint grid = StatusRectCentre(view->GridNoticeRect());
    // Two pixels in from the left edge, so that the fill is sampled and not a letter.
    EXPECT_EQ(view->OffscreenImage().pixel(view->GridNoticeRect().left + 2, grid.y()), qRgb(127, 127, 255));

    QSignalSpy relayed(view.get(), &Rux::Shell::CControllerStatusView::uiCommandRequested);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, StatusRectCentre(view->AutoNoticeRect()));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(view->GridNoticeRect().left + 20, grid.y()));
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(5, 5)); // nothing there
    // Three clicks, two signals: the one at 5, 5 must send nothing. The ASSERT protects the two
    // lookups below.
    ASSERT_EQ(relayed.count(), 2);
    EXPECT_EQ(relayed.at(0).at(0).toUInt(), 33228u);
    EXPECT_EQ(relayed.at(1).at(0).toUInt(), 3207u);

    // The close box hides the notice for good; its place no longer answers.
    const QPoint close = StatusRectCentre(view->GridCloseRect());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, close);
    EXPECT_FALSE(view->IsSoundingGridNoticeShown());
    EXPECT_TRUE(view->GridNoticeRect().Empty());
    // Uses the height saved before the dismissal, as the notice's own rectangle is empty by now.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(view->width() / 2, grid.y()));
    EXPECT_EQ(relayed.count(), 2);
    // The echosounder input is still set, so a fresh drawing would bring the notice back if the
    // dismissal were not remembered.
    view->Redraw();
    EXPECT_TRUE(view->GridNoticeRect().Empty());
}

TEST_F(StatusViewFixture, ContextMenuChecksAndEnables)
{
    auto view = MakeView();
    view->SetFontSize(7); // a stored size outside the scale: no size item checked
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
    for (unsigned id : {33204u, 32928u, 32929u, 32930u, 33205u, 32931u, 33206u})
    {
        QAction* action = StatusMenuAction(menu.get(), id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_FALSE(action->isChecked()) << id;
    }
    EXPECT_FALSE(StatusMenuAction(menu.get(), 33219)->isEnabled()); // no user-defined template
    EXPECT_TRUE(StatusMenuAction(menu.get(), 33217)->isChecked());  // Normal
    EXPECT_FALSE(StatusMenuAction(menu.get(), 32936)->isChecked());

    EXPECT_TRUE(view->OnViewCommand(32931)); // Large
    EXPECT_TRUE(view->OnViewCommand(32936)); // Show Full Paths
    EXPECT_EQ(view->GetFontSize(), 4);
    // The check marks are looked up again in a new menu, as the first one was made before the
    // commands ran.
    menu.reset(view->CreateContextMenu(nullptr));
    EXPECT_TRUE(StatusMenuAction(menu.get(), 32931)->isChecked());
    EXPECT_TRUE(StatusMenuAction(menu.get(), 32936)->isChecked());
    EXPECT_FALSE(view->OnViewCommand(12345));
}

TEST_F(StatusViewFixture, FullPathToggleRedrawsAtOnce)
{
    auto view = MakeView();
    view->Items() = {{8, 1}};
    view->Inputs().storagePath = "/a/very/long/folder/name/for/the/storage/Storage_0001.db";
    view->Redraw();
    // A deep copy is needed: the view hands out a reference to its image, and the next drawing
    // changes what that refers to.
    const QImage shortPath = view->OffscreenImage().copy();
    view->OnViewCommand(32936);
    // There is no Redraw call in between, so the command itself has to repaint.
    EXPECT_NE(view->OffscreenImage(), shortPath);
    view->OnViewCommand(32936);
    EXPECT_EQ(view->OffscreenImage(), shortPath);
}

TEST_F(StatusViewFixture, SettingsAreKeptBetweenRuns)
{
    {
        // The block closes the first run before the second starts, so the values read later must
        // come from the store. The view is declared after the settings and is therefore destroyed
        // while they still exist.
        CRUXRegistry settings("Controller", 1, 0);
        auto view = MakeView(&settings);
        EXPECT_EQ(view->GetFontSize(), 1); // defaults
        EXPECT_FALSE(view->GetShowFullPath());
        EXPECT_TRUE(view->GetAllowMouseWheel());
        view->OnViewCommand(33206);
        view->OnViewCommand(32936);
    }
    CRUXRegistry settings("Controller", 1, 0);
    auto view = MakeView(&settings);
    EXPECT_EQ(view->GetFontSize(), 5);
    EXPECT_TRUE(view->GetShowFullPath());
}

TEST_F(StatusViewFixture, LayoutCommandsRunTheEditorAndReload)
{
    auto view = MakeView();
    std::vector<Rux::Shell::sLayoutEditorCall> calls;
    bool timerDuringEdit = false;
    // Plays the part of the editor: it records the call, notes whether the poll timer runs
    // meanwhile, and stores a template for the view to reload.
    view->SetLayoutEditor([&](const Rux::Shell::sLayoutEditorCall& call, QWidget*) {
        calls.push_back(call);
        timerDuringEdit = view->IsLayoutEditorTimerRunning();
        // Option bit 128 stores layout 4, otherwise layout 1. Compact passes 4 | 16 = 20, which
        // lacks that bit, so 1 is stored.
        Rux::Shell::sStatusLayoutContent content{4, call.options & 128 ? 4 : 1, {{4, "", 6}, {1, "", 6}}};
        ASSERT_TRUE(view->LayoutTemplate().Store(content));
    });
    QSignalSpy tide(view.get(), &Rux::Shell::CControllerStatusView::tideStrategyShownChanged);

    view->OnViewCommand(33217); // Normal while Normal: nothing
    EXPECT_TRUE(calls.empty());
    view->OnViewCommand(33215); // Compact
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].options, 4u | 16u);
    EXPECT_EQ(calls[0].templateKind, 4);
    EXPECT_EQ(calls[0].path, (dir / "ControllerView.xml").string());
    EXPECT_FALSE(timerDuringEdit);
    ASSERT_EQ(tide.count(), 1);
    EXPECT_TRUE(tide.at(0).at(0).toBool());
    EXPECT_EQ(view->LayoutTemplate().GetLayout(), 1);

    view->OnViewCommand(33219); // User defined always runs, with the poll timer
    view->OnViewCommand(33219);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].options, 128u);
    EXPECT_TRUE(timerDuringEdit);
    EXPECT_FALSE(view->IsLayoutEditorTimerRunning());
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
    // The same entry is disabled in a fresh fixture; the template stored by the editor is what
    // enables it.
    EXPECT_TRUE(StatusMenuAction(menu.get(), 33219)->isEnabled());
    EXPECT_TRUE(StatusMenuAction(menu.get(), 33219)->isChecked());
}

TEST_F(StatusViewFixture, StartupScreenListsTheHints)
{
    auto view = MakeView();
    // A new QImage has undefined pixels, so the comparisons below hold only if the startup screen
    // paints its background too.
    QImage empty(800, 480, QImage::Format_RGB32);
    {
        // The painter must be finished before the image is read, hence the block.
        QPainter painter(&empty);
        view->DrawStartupScreen(painter);
    }
    view->StartupHints() = {157, 158};
    QImage hinted(800, 480, QImage::Format_RGB32);
    {
        QPainter painter(&hinted);
        view->DrawStartupScreen(painter);
    }
    // The title line is the same; the two hints add text below it.
    const int ch = view->CharHeight();
    // The title takes 2 * ch and a hint line ch + 2. With ch = 16 the hints fill 32 to 68, and the
    // last comparison starts at 72, just below them.
    EXPECT_EQ(empty.copy(0, 0, 800, 2 * ch), hinted.copy(0, 0, 800, 2 * ch));
    EXPECT_NE(empty.copy(0, 2 * ch, 800, 2 * (ch + 2)), hinted.copy(0, 2 * ch, 800, 2 * (ch + 2)));
    EXPECT_EQ(empty.copy(0, 4 * ch + 8, 800, 100), hinted.copy(0, 4 * ch + 8, 800, 100));
}

// A run state longer than the view is wide (a stalled part and a module that
// did not answer, at the main window's first size and narrower) is not cut
// at the right edge: it takes the lines it needs within the view, reads
// whole across them, and the rows below move down past it. One that fits
// keeps its one line.
TEST_F(StatusViewFixture, ALongRunStateReadsWholeAtEveryWidth)
{
    auto view = MakeView();
    view->Inputs().state = Rux::Shell::kStateOnlineRecording;
    view->Inputs().stalledRecording = "Survey - 0001.db Not Growing Since 11:52:07 UTC";
    view->Inputs().unansweredModule = "DbOut did not answer command CMD_SPLIT (12) since 11:52:09 UTC";
    // The expected text comes from the model, so this test judges the breaking and not the
    // wording.
    const std::string whole = Rux::Shell::RunStateText(view->Inputs());
    int stateRow = 0, eventsRow = 0;
    for (const auto& item : view->Items())
    {
        if (item.kind == Rux::Shell::Item::RunState)
            stateRow = item.row;
        if (item.kind == Rux::Shell::Item::Events)
            eventsRow = item.row;
    }
    // A line break swallows the blank it falls on, so both sides are compared without blanks.
    const auto spaceless = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    for (int width : {2400, 800, 640, 420})
    {
        view->resize(width, 480);
        view->Redraw();
        std::vector<Rux::Shell::CControllerStatusView::sDrawnValue> state;
        // If no events row is drawn this stays -1, and the last check in the loop then fails.
        int eventsTop = -1;
        for (const auto& drawn : view->DrawnValues())
        {
            if (drawn.row == stateRow)
                state.push_back(drawn);
            if (drawn.row == eventsRow)
                eventsTop = drawn.top;
        }
        ASSERT_FALSE(state.empty()) << width;
        std::string joined;
        for (const auto& line : state)
        {
            EXPECT_LE(line.right, width - view->CharWidth()) << width << ": cut at \"" << line.text << "\"";
            joined += line.text;
        }
        EXPECT_EQ(spaceless(joined), spaceless(whole)) << width;
        // One line at 2400 and more than one at the other widths: breaking too early fails just as
        // cutting off does.
        EXPECT_EQ(state.size() == 1, width == 2400) << width << ": " << state.size() << " lines";
        EXPECT_GE(eventsTop, state.back().top + view->CharHeight()) << width << ": the next row lies over it";
    }
}
