#include "Core/shell/tests/shell_test_environment.h"
#include "Core/app/tests/doc_access.h"
#include "Core/session/ProjectSettings.h"
#include "Core/shell/ui/FrameIcons.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/MainFrame.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/marine/Anchors.h"
#include "libraries/ipc/SettingsBroadcaster.h"
#include "libraries/ui/ScreenService.h"
#include "libraries/ui/base/BitmapResources.h"
#include "libraries/util/ProgramEnvironment.h"
#include "libraries/util/S52Colours.h"
#include "platform/suite/qt/QtTestApplication.h"
#include "platform/suite/qt/ToolbarCustomizer.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace
{
const auto* g_frameHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);

using Rux::Shell::CMainFrame;
using Rux::UI::Customizable::ToolbarLayout;
using Rux::Worker::WorkerRequest;
namespace Cmd = Rux::Shell::Cmd;
constexpr std::uint32_t kFrameSep = Rux::UI::Customizable::kToolbarSeparator;

// An application object with its program registry under a name of the
// test's own, so that each test starts with an empty store.
struct FrameHarness
{
    explicit FrameHarness(const char* registryName)
    {
        app.m_programRegistry = std::make_unique<CRUXRegistry>(registryName, 2, 1);
        frame = std::make_unique<CMainFrame>(app);
        EXPECT_TRUE(frame->Create(app.Document()));
    }
    Rux::Shell::CControllerApp app;
    std::unique_ptr<CMainFrame> frame;
};

class FrameBoxCapture
{
public:
    explicit FrameBoxCapture(int answer = IDOK) : m_answer(answer)
    {
        Rux::SetMessageBoxService(std::make_shared<Capture>(*this));
    }
    ~FrameBoxCapture() { Rux::SetMessageBoxService(nullptr); }
    std::vector<std::string> texts;

private:
    struct Capture : Rux::IMessageBoxService
    {
        explicit Capture(FrameBoxCapture& owner) : owner(owner) {}
        int Show(const Rux::MessageBoxRequest& r) override
        {
            owner.texts.push_back(r.text);
            return (r.style & 0xF) == MB_OK ? IDOK : owner.m_answer;
        }
        FrameBoxCapture& owner;
    };
    int m_answer;
};

ToolbarLayout FrameButtons(CMainFrame& frame, int toolbarId)
{
    ToolbarLayout commands;
    auto* toolbar = frame.ToolBars().GetToolbar(toolbarId);
    EXPECT_EQ(toolbar->GetControlId(), toolbarId);
    // Separators are buttons of command 0.
    for (int i = 0; i < toolbar->GetButtonCount(); ++i)
        commands.push_back(toolbar->GetButtonCommand(i) == 0 ? kFrameSep : toolbar->GetButtonCommand(i));
    return commands;
}
// Stores `stored` as the frame's normal place, then opens the frame again
// as the next start does: where it is shown and its title bar's height.
struct sShownPlace
{
    QRect shown;
    int titleBar = 0;
};

sShownPlace OpenAtStoredPlace(const char* harness, const QRect& stored)
{
    {
        FrameHarness h(harness);
        sDisplaySettings settings{};
        settings.placement.length = sizeof(WINDOWPLACEMENT);
        settings.placement.showCmd = 1;
        settings.placement.rcNormalPosition = {stored.left(), stored.top(), stored.left() + stored.width(),
                                               stored.top() + stored.height()};
        settings.words[1] = 1;
        settings.words[2] = 1;
        h.app.m_programRegistry->WriteDisplaySettings(settings);
    }
    FrameHarness h(harness);
    CMainFrame& frame = *h.frame;
    frame.ActivateFrame();
    return {frame.geometry(), frame.style()->pixelMetric(QStyle::PM_TitleBarHeight)};
}
} // namespace

TEST(MainFrame, BuildsMenusToolbarsAndStatusBar)
{
    FrameHarness h("FrameTestBuild");
    CMainFrame& frame = *h.frame;
    frame.show();
    QStringList menus;
    for (QAction* a : frame.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus,
              QStringList({"&File", "&View", "&Settings", "S&ession", "&Calibrations", "&Options", "&Reset", "&Help"}));
    for (unsigned id : {Cmd::Exit, Cmd::AlwaysOnTop, Cmd::ToolbarComputation, 33028u, Cmd::Record, 57664u})
        EXPECT_NE(frame.MenuAction(id), nullptr) << id;

    // With an empty store the five toolbars carry their default lists.
    EXPECT_EQ(FrameButtons(frame, 128), (ToolbarLayout{32829, 57664, kFrameSep, 57669}));
    EXPECT_EQ(FrameButtons(frame, 135),
              (ToolbarLayout{32800, 32924, 32935, kFrameSep, 3200, kFrameSep, 33012, kFrameSep, 33184, 33191}));
    EXPECT_EQ(FrameButtons(frame, 136), (ToolbarLayout{3223, 3222, 3221, 3220, kFrameSep, 3214, kFrameSep, 3213}));
    EXPECT_EQ(FrameButtons(frame, 137), (ToolbarLayout{32825, 33008}));
    EXPECT_EQ(FrameButtons(frame, 138), (ToolbarLayout{33009, 33010}));
    const Rux::Shell::sCommandState state = frame.CommandState();
    EXPECT_EQ(state.toolbarVisible, (std::array<bool, 5>{false, true, true, true, false}));
    // A toolbar toggled through its menu command.
    EXPECT_TRUE(frame.RunCommand(Cmd::ToolbarMain));
    EXPECT_TRUE(frame.CommandState().toolbarVisible[0]);
    EXPECT_TRUE(frame.MenuAction(Cmd::ToolbarMain)->isChecked());

    EXPECT_EQ(frame.StatusBar()->GetBitmap(), Rux::Shell::kBitmapIdle);
    // The bare percentage beside the indicator says what it is.
    EXPECT_EQ(frame.StatusBar()->GetPaneToolTip(Rux::Shell::kIndicatorText).toStdString(), "CPU load of this computer");
    for (unsigned id : {117, 124, 147, 148})
        EXPECT_TRUE(frame.IsTimerRunning(Rux::Worker::NotificationFromId(id))) << id;
    // Commands the rules do not offer stay greyed in the menu.
    frame.UpdateCommandUi();
    EXPECT_FALSE(frame.MenuAction(Cmd::Record)->isEnabled());
    EXPECT_TRUE(frame.MenuAction(Cmd::Exit)->isEnabled());
}

// Every button of the five toolbars shows its command's image: an icon with
// drawn (not transparent) pixels, at each button size, in colour or grey as
// the project's icon style (its colour scheme) asks. The combos stand over
// the buttons of 33008 and 33010 and are left out.
TEST(MainFrame, ToolbarButtonsShowTheirCommandsImages)
{
    for (const auto& [scheme, coloured] : {std::pair{1, true}, std::pair{0, false}})
    {
        auto project = std::make_shared<CProjectSettings>();
        project->SetColourScheme(scheme);
        Rux::SetProjectFolders(project);
        FrameHarness h("FrameTestImages");
        CMainFrame& frame = *h.frame;
        frame.ActivateFrame();
        for (unsigned sizeCommand : {Cmd::ButtonSmall, Cmd::ButtonSmall + 3})
        {
            frame.RunCommand(sizeCommand);
            for (int id : {128, 135, 136, 137, 138})
            {
                auto* toolbar = frame.ToolBars().GetToolbar(id);
                ASSERT_EQ(toolbar->GetControlId(), id);
                for (int i = 0; i < toolbar->GetButtonCount(); ++i)
                {
                    const std::uint32_t command = toolbar->GetButtonCommand(i);
                    if (command == 0 || command == 33008 || command == 33010)
                        continue;
                    QAction* action = toolbar->GetButtonAction(i);
                    ASSERT_NE(action, nullptr) << command;
                    ASSERT_FALSE(action->icon().isNull()) << command;
                    const QImage image = action->icon().pixmap(toolbar->iconSize()).toImage();
                    bool drawn = false, colour = false;
                    for (int y = 0; y < image.height(); ++y)
                        for (int x = 0; x < image.width(); ++x)
                        {
                            const QRgb p = image.pixel(x, y);
                            drawn = drawn || qAlpha(p) > 0;
                            colour = colour || (qAlpha(p) > 0 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)));
                        }
                    EXPECT_TRUE(drawn) << "toolbar " << id << " command " << command << " size " << sizeCommand;
                    EXPECT_EQ(colour, coloured) << "toolbar " << id << " command " << command << " scheme " << scheme;
                }
            }
        }
        h.frame.reset();
        Rux::SetProjectFolders(nullptr);
    }
}

// Button size and width: the same value again changes nothing, another one
// rebuilds the toolbars with their layout kept.
TEST(MainFrame, ButtonSizeRebuildsOnlyOnChange)
{
    FrameHarness h("FrameTestSize");
    CMainFrame& frame = *h.frame;
    auto* before = frame.ToolBars().GetToolbar(136);
    EXPECT_TRUE(frame.RunCommand(33022)); // Medium, already set
    EXPECT_EQ(frame.ToolBars().GetToolbar(136), before);
    EXPECT_TRUE(frame.RunCommand(33024));
    EXPECT_EQ(frame.ToolBars().m_buttonSize, 3);
    EXPECT_EQ(FrameButtons(frame, 136), (ToolbarLayout{3223, 3222, 3221, 3220, kFrameSep, 3214, kFrameSep, 3213}));
    EXPECT_TRUE(frame.MenuAction(33024)->isChecked());
    EXPECT_FALSE(frame.MenuAction(33022)->isChecked());
    EXPECT_TRUE(frame.RunCommand(33028));
    EXPECT_EQ(frame.ToolBars().m_buttonWidth, 200);
}

TEST(MainFrame, WindowStateIsStoredAndRestored)
{
    {
        FrameHarness h("FrameTestState");
        CMainFrame& frame = *h.frame;
        frame.ActivateFrame(); // no stored state: the default placement
        // At (100, 100), or further left where the screen is too narrow for
        // the toolbars' row from there.
        EXPECT_EQ(frame.geometry().top(), 100);
        EXPECT_LE(frame.geometry().left(), 100);
        EXPECT_GE(frame.geometry().left(), 0);
        EXPECT_EQ(frame.geometry().height(), 385);
        EXPECT_GE(frame.geometry().width(), 450);
        // Wide enough for every button of the toolbars shown: none behind
        // a toolbar's extension arrow.
        QApplication::processEvents();
        for (auto* toolbar : frame.ToolBars().Toolbars())
        {
            if (toolbar->isHidden())
                continue;
            const auto* more = toolbar->findChild<QToolButton*>("qt_toolbar_ext_button");
            EXPECT_TRUE(more == nullptr || !more->isVisible()) << toolbar->GetControlId();
        }
        EXPECT_TRUE(frame.StatusBar()->isVisible());
        // As on a desktop, where the window's place is its own.
        frame.m_keepsWindowPlace = true;
        frame.setGeometry(QRect(120, 90, 500, 380));
        EXPECT_TRUE(frame.RunCommand(Cmd::AlwaysOnTop));
        EXPECT_TRUE(frame.RunCommand(33023));
        frame.StatusBar()->hide();
        frame.SaveWindowState();
    }
    FrameHarness h("FrameTestState");
    CMainFrame& frame = *h.frame;
    frame.ActivateFrame();
    // The size exactly; the place up to the window frame the platform adds.
    EXPECT_EQ(frame.geometry().size(), QSize(500, 380));
    EXPECT_NEAR(frame.geometry().left(), 120, 4);
    EXPECT_NEAR(frame.geometry().top(), 90, 4);
    EXPECT_TRUE(frame.AlwaysOnTop());
    EXPECT_TRUE(frame.MenuAndTitle());
    EXPECT_EQ(frame.ToolBars().m_buttonSize, 2);
    EXPECT_FALSE(frame.StatusBar()->isVisible());
    sDisplaySettings stored{};
    ASSERT_TRUE(h.app.m_programRegistry->ReadDisplaySettings(stored));
    EXPECT_EQ(stored.placement.length, 44u);
    EXPECT_EQ(stored.words[3], 1u);
}

// View > Customize Main Toolbar while the Main toolbar is hidden (as it is by
// default): the dialog says so and offers to show it; with the offer taken,
// OK shows the toolbar with the button added, and a restart keeps both. With
// the offer declined the toolbar stays hidden. A toolbar on view gets no note.
TEST(MainFrame, CustomizingTheHiddenMainToolbarOffersToShowIt)
{
    for (const bool show : {false, true})
    {
        SCOPED_TRACE(show ? "shown with OK" : "left hidden");
        const char* name = show ? "FrameTestCustomizeShown" : "FrameTestCustomizeHidden";
        QString note, offer;
        bool noteShown = false, offerShown = false, offerTicked = false;
        std::uint32_t added = 0;
        {
            FrameHarness h(name);
            CMainFrame& frame = *h.frame;
            frame.ActivateFrame();
            frame.show();
            ASSERT_TRUE(frame.ToolBars().GetToolbar(128)->isHidden());
            const ToolbarLayout before = FrameButtons(frame, 128);
            QTimer::singleShot(0, [&] {
                auto* dialog =
                    qobject_cast<Rux::UI::Customizable::CToolbarCustomizer*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
                note = dialog->HiddenNote()->text();
                noteShown = dialog->HiddenNote()->isVisible();
                offer = dialog->ShowToolbarBox()->text();
                offerShown = dialog->ShowToolbarBox()->isVisible();
                offerTicked = dialog->ShowToolbarBox()->isChecked();
                QListWidget* available = dialog->AvailableList();
                ASSERT_GT(available->count(), 0);
                QListWidgetItem* item = available->item(0);
                added = item->data(Qt::UserRole + 1).toUInt();
                QTest::mouseClick(available->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  available->visualItemRect(item).center());
                QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
                if (!show)
                    QTest::mouseClick(dialog->ShowToolbarBox(), Qt::LeftButton, Qt::NoModifier,
                                      QPoint(8, dialog->ShowToolbarBox()->height() / 2));
                auto* box = dialog->findChild<QDialogButtonBox*>();
                ASSERT_NE(box, nullptr);
                QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            ASSERT_TRUE(frame.RunCommand(Cmd::CustomizeMain));
            EXPECT_TRUE(noteShown);
            EXPECT_NE(note.indexOf("The Main toolbar is hidden (View > Toolbars > Main)"), -1) << note.toStdString();
            EXPECT_TRUE(offerShown);
            EXPECT_TRUE(offerTicked);
            EXPECT_EQ(offer, "&Show the Main toolbar");
            ASSERT_NE(added, 0u);
            const ToolbarLayout after = FrameButtons(frame, 128);
            EXPECT_EQ(std::count(after.begin(), after.end(), added), 1) << "the button was not added";
            EXPECT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(frame.ToolBars().GetToolbar(128)->isHidden(), !show);
            EXPECT_EQ(frame.MenuAction(32943) != nullptr && frame.ToolBars().GetToolbar(128)->isVisible(), show);
            frame.SaveWindowState();
        }
        FrameHarness h(name);
        h.frame->ActivateFrame();
        h.frame->show();
        const ToolbarLayout again = FrameButtons(*h.frame, 128);
        EXPECT_EQ(std::count(again.begin(), again.end(), added), 1);
        EXPECT_EQ(h.frame->ToolBars().GetToolbar(128)->isHidden(), !show);
    }
    // The Setup toolbar is on view: its dialog has no note and no offer.
    FrameHarness h("FrameTestCustomizeShown");
    h.frame->ActivateFrame();
    h.frame->show();
    ASSERT_FALSE(h.frame->ToolBars().GetToolbar(135)->isHidden());
    bool noteShown = true, offerShown = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Rux::UI::Customizable::CToolbarCustomizer*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        noteShown = dialog->HiddenNote()->isVisible();
        offerShown = dialog->ShowToolbarBox()->isVisible();
        dialog->reject();
    });
    EXPECT_FALSE(h.frame->ToolBars().Customize(135));
    EXPECT_FALSE(noteShown);
    EXPECT_FALSE(offerShown);
}

// Help > About Controller: the box is wide enough for its title whole, as a
// title bar shows it beside the icon and the buttons ("About ...troller"
// otherwise).
TEST(MainFrame, TheAboutBoxShowsItsTitleWhole)
{
    FrameHarness h("FrameTestAbout");
    h.frame->ActivateFrame();
    h.frame->show();
    QString title;
    int width = 0, needed = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        title = box->windowTitle();
        width = box->width();
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // The icon and three buttons of a title bar, and some margin.
        needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * titleBar + 8;
        box->accept();
    });
    ASSERT_TRUE(h.frame->RunCommand(57664));
    EXPECT_EQ(title, "About Controller");
    EXPECT_GE(width, needed);
}

// Without windows (this platform) the place and size are the platform's: the
// place an on-screen run stored stays for the next start, and a fresh store
// gets no place at all, never the windowless one nor a fixed one. The next
// start then opens the window where a start on a fresh store opens it, wide
// enough for the toolbars' row, with what else the block holds restored.
TEST(MainFrame, AWindowlessRunKeepsTheStoredPlace)
{
    QRect fresh;
    {
        FrameHarness h("FrameTestWindowlessNone");
        h.frame->m_keepsWindowPlace = true;
        h.frame->ActivateFrame();
        fresh = h.frame->geometry();
    }
    for (const bool storedBefore : {true, false})
    {
        SCOPED_TRACE(storedBefore ? "a place stored on a desktop" : "a fresh store");
        const char* name = storedBefore ? "FrameTestWindowlessStored" : "FrameTestWindowlessFresh";
        RECT expected{0, 0, 0, 0};
        if (storedBefore)
        {
            FrameHarness h(name);
            h.frame->ActivateFrame();
            h.frame->m_keepsWindowPlace = true;
            h.frame->setGeometry(QRect(300, 200, 520, 400));
            h.frame->SaveWindowState();
            expected = RECT{300, 200, 820, 600};
        }
        {
            FrameHarness h(name);
            ASSERT_FALSE(h.frame->m_keepsWindowPlace) << "this test runs without windows";
            h.frame->ActivateFrame();
            h.frame->setGeometry(QRect(2, 2, 640, 480));
            h.frame->StatusBar()->hide();
            h.frame->SaveWindowState();
        }
        FrameHarness h(name);
        sDisplaySettings stored{};
        ASSERT_TRUE(h.app.m_programRegistry->ReadDisplaySettings(stored));
        const RECT& r = stored.placement.rcNormalPosition;
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.top, expected.top);
        EXPECT_EQ(r.right, expected.right);
        EXPECT_EQ(r.bottom, expected.bottom);

        // The next start, as on a screen.
        h.frame->m_keepsWindowPlace = true;
        h.frame->ActivateFrame();
        if (storedBefore)
        {
            EXPECT_EQ(h.frame->geometry().size(), QSize(520, 400));
        }
        else
        {
            EXPECT_EQ(h.frame->geometry(), fresh);
            EXPECT_GT(fresh.width(), 450) << "the toolbars' row is wider than the default place";
        }
        EXPECT_FALSE(h.frame->StatusBar()->isVisible());
    }
}

// A stored place whose title bar cannot be reached on the screen is not
// taken: the window opens with its title bar whole on the screen (its size
// kept where the screen has room for it); a place whose title bar shows
// enough of itself to be taken hold of is taken as stored.
TEST(MainFrame, AStoredPlaceOffTheScreenIsNotTaken)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    struct Case
    {
        const char* name;
        QRect stored;
        bool taken;
    };
    const Case cases[] = {
        {"the windowless run's place, title bar above the screen", QRect(2, 2, 400, 300), false},
        {"above the screen", QRect(area.left() + 40, area.top() - 200, 400, 300), false},
        {"left of the screen", QRect(area.left() - 900, area.top() + 80, 400, 300), false},
        {"right of the screen", QRect(area.right() + 50, area.top() + 80, 400, 300), false},
        {"far below and right", QRect(area.right() + 3000, area.bottom() + 3000, 400, 300), false},
        {"its title bar across the right edge", QRect(area.right() - 100, area.top() + 80, 400, 300), true},
        {"hanging over the left edge", QRect(area.left() - 100, area.top() + 80, 400, 300), true},
        {"only a sliver of its title bar on the screen", QRect(area.right() - 20, area.top() + 80, 400, 300), false},
        {"on the screen", QRect(area.left() + 60, area.top() + 70, 400, 300), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto [shown, room] = OpenAtStoredPlace("FrameTestOffScreen", c.stored);
        EXPECT_EQ(shown.size(), c.stored.size());
        if (c.taken)
        {
            EXPECT_EQ(shown.topLeft(), c.stored.topLeft());
            continue;
        }
        // Room above the client area for a title bar, all of it on the screen.
        EXPECT_GE(shown.top() - room, area.top()) << shown.top();
        EXPECT_TRUE(area.contains(shown.topLeft())) << shown.left() << "," << shown.top();
        EXPECT_TRUE(area.contains(QPoint(shown.right(), shown.top()))) << shown.right();
    }
}

namespace
{
// Set in the child run of the two-screen test: the screens it runs on.
constexpr const char* kTwoScreensVariable = "RUX_FRAME_TWO_SCREENS";

// The stored places, on a screen of 1920 x 1080 and one of 1280 x 1024
// right of it: where the window opens, and whether as stored.
void CheckPlacesOnTwoScreens()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    // The program's screen service reports these screens, not the one
    // screen the environment knows without a window system.
    Rux::UI::InstallScreenService();
    ASSERT_EQ(Rux::GetScreenService()->Monitors().size(), 2u);
    EXPECT_TRUE(IsPointOnMonitor(POINT{2200, 100}));
    RECT second{2200, 100, 2600, 400};
    FitRectToScreen(second);
    EXPECT_EQ(std::tie(second.left, second.top), std::make_tuple(LONG(2200), LONG(100)));
    struct Case
    {
        const char* name;
        QRect stored;
        bool taken;
        int onScreen; // where a moved window goes: -1 on any
    };
    const Case cases[] = {
        {"across both screens", QRect(1700, 100, 600, 400), true, -1},
        {"on the second screen, over its right edge", QRect(3100, 100, 400, 300), true, -1},
        {"on the second screen", QRect(2200, 150, 400, 300), true, -1},
        {"on the second screen, its title bar above it", QRect(2100, -10, 400, 300), false, 1},
        {"below both screens", QRect(300, 1300, 400, 300), false, -1},
        {"right of the second screen", QRect(3300, 100, 400, 300), false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto [shown, room] = OpenAtStoredPlace("FrameTestTwoScreens", c.stored);
        EXPECT_EQ(shown.size(), c.stored.size());
        if (c.taken)
        {
            EXPECT_EQ(shown.topLeft(), c.stored.topLeft());
            continue;
        }
        // Moved: its title bar whole on one screen.
        bool onOne = false;
        for (const QScreen* screen : screens)
        {
            const QRect area = screen->availableGeometry();
            onOne = onOne || (area.contains(QPoint(shown.left(), shown.top() - room)) &&
                              area.contains(QPoint(shown.right(), shown.top())));
        }
        EXPECT_TRUE(onOne) << shown.left() << "," << shown.top();
        if (c.onScreen >= 0)
        {
            const QRect area = screens[c.onScreen]->availableGeometry();
            EXPECT_TRUE(area.contains(QPoint(shown.left(), shown.top() - room))) << shown.left() << "," << shown.top();
        }
    }
}
} // namespace

// More than one screen: a place is kept while its title bar can be reached
// on the screens there are, across both of them or hanging over an edge,
// and moved only when it cannot. The places are tried in a child run of this
// test on two offscreen screens side by side.
TEST(MainFrame, APlaceAcrossTwoScreensIsKept)
{
    if (std::getenv(kTwoScreensVariable) != nullptr)
    {
        CheckPlacesOnTwoScreens();
        return;
    }
    const std::string dir = shell_test::PrivateHome::Dir() + "/two-screens";
    std::filesystem::create_directories(dir);
    const std::string config = dir + "/screens.json";
    std::ofstream(config) << "{\"screens\": [{\"name\": \"left\", \"x\": 0, \"y\": 0, \"width\": 1920, "
                             "\"height\": 1080, \"logicalDpi\": 96}, {\"name\": \"right\", \"x\": 1920, \"y\": 0, "
                             "\"width\": 1280, \"height\": 1024, \"logicalDpi\": 96}]}";
    std::vector<std::string> env = Rux::CurrentEnvironment();
    Rux::SetEnvironmentEntry(env, "QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    Rux::SetEnvironmentEntry(env, kTwoScreensVariable, "1");
    Rux::SpawnOptions options;
    options.program = std::filesystem::read_symlink("/proc/self/exe").string();
    options.args = {"--gtest_filter=MainFrame.APlaceAcrossTwoScreensIsKept"};
    options.environment = env;
    options.output_log = dir + "/output.txt";
    Rux::Process child = Rux::Process::Spawn(options);
    ASSERT_TRUE(child.Valid());
    ASSERT_TRUE(child.Wait(120000));
    std::ifstream in(options.output_log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(child.ExitCode().value_or(99), 0u) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// When the program may close, and what it says when it may not.
TEST(MainFrame, CloseRules)
{
    struct Case
    {
        const char* name;
        int runMode;
        bool started, recording, paused, askBeforeClose;
        int answer;
        bool closes;
        std::vector<std::string> texts;
    };
    using namespace Rux::Shell::FrameText;
    // Refusals are told through the log's message box (errors and notices
    // are logged at the program's default level).
    const int previousLevel = QLog::SetLevel(2);
    const bool previousBoxes = QLog::MessageBoxesEnabled();
    QLog::EnableMessageBoxes(true);
    const std::vector<Case> cases = {
        {"online idle, confirmed", 2, true, false, false, true, IDOK, true, {kEndOnline}},
        {"online idle, cancelled", 2, true, false, false, true, IDCANCEL, false, {kEndOnline}},
        {"replay idle, confirmed", 1, true, false, false, true, IDOK, true, {kEndReplay}},
        {"online recording", 2, true, true, false, true, IDOK, false, {kStopRecording}},
        {"online paused", 2, true, false, true, true, IDOK, false, {kStopRecording}},
        {"replay with recording flag", 1, true, true, false, true, IDOK, true, {kEndReplay}},
        {"told to close without a question", 2, true, true, false, false, IDCANCEL, true, {}},
        // Before the modules run (or a start that hangs) the operator may
        // still end the program, after the same question.
        {"before the processing loop, confirmed", 2, false, false, false, true, IDOK, true, {kEndOnline}},
        {"before the processing loop, cancelled", 2, false, false, false, true, IDCANCEL, false, {kEndOnline}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FrameHarness h("FrameTestClose");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(c.runMode);
        DocAccess::started(doc) = c.started;
        doc.RunState().SetRecording(c.recording);
        doc.RunState().SetPaused(c.paused);
        DocAccess::askBeforeClose(doc) = c.askBeforeClose;
        FrameBoxCapture boxes(c.answer);
        h.frame->show();
        EXPECT_EQ(h.frame->close(), c.closes);
        EXPECT_EQ(boxes.texts, c.texts);
        EXPECT_EQ(h.frame->IsTimerRunning(Rux::Worker::NotificationFromId(124)), !c.closes);
    }
    QLog::SetLevel(previousLevel);
    QLog::EnableMessageBoxes(previousBoxes);
}

// After a Stop on a full disk the stopped recording still waits to be
// written: a close asks first, naming that recording, and goes on only when
// the operator accepts to lose it.
TEST(MainFrame, CloseAsksWhileTheStoppedRecordingWaits)
{
    using namespace Rux::Shell::FrameText;
    const std::string unwritten = "/vessel/project/Database/Survey - 0001.db";
    std::string question = kRecordingNotWritten;
    question.replace(question.find("%s"), 2, unwritten);
    const struct
    {
        const char* name;
        int error, answer;
        bool closes;
        std::vector<std::string> texts;
    } cases[] = {
        {"waits, closed all the same", ENOSPC, IDOK, true, {question, kEndOnline}},
        {"waits, kept running", ENOSPC, IDCANCEL, false, {question}},
        {"written", 0, IDOK, true, {kEndOnline}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FrameHarness h("FrameTestCloseWaiting");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(2);
        DocAccess::started(doc) = true;
        DocAccess::askBeforeClose(doc) = true;
        doc.RunState().SetStorageWriteError(c.error);
        doc.RunState().SetUnwrittenRecording(c.error ? unwritten : std::string());
        FrameBoxCapture boxes(c.answer);
        h.frame->show();
        EXPECT_EQ(h.frame->close(), c.closes);
        EXPECT_EQ(boxes.texts, c.texts);
        doc.RunState().SetStorageWriteError(0);
    }
}

// A sent notification waits until the frame has handled it; once the
// worker is being ended, a send no longer waits for a frame that does not
// answer.
TEST(MainFrame, SentNotificationsWaitUnlessTheWorkerEnds)
{
    FrameHarness h("FrameTestSend");
    CMainFrame& frame = *h.frame;
    std::atomic<bool> returned{false};
    std::thread worker([&]() {
        frame.Send(int(NotificationId(Rux::Worker::eFrameNotification::CycleStarted)));
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(returned);
    EXPECT_FALSE(DocAccess::started(h.app.Document()));
    for (int i = 0; i < 200 && !returned; ++i)
    {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(DocAccess::started(h.app.Document()));

    std::promise<void> done;
    auto finished = done.get_future();
    std::thread blocked([&]() {
        frame.Send(999);
        done.set_value();
    });
    EXPECT_EQ(finished.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    frame.WorkerEnding(); // no event processing: only the end releases it
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    blocked.join();
    frame.Send(998); // after the end a send returns at once
    QApplication::processEvents();
}

TEST(BMPStatusBar, PaneDrawingAndRepaints)
{
    sBitmapResource bitmap;
    bitmap.width = 4;
    bitmap.height = 10;
    bitmap.rgb.assign(40, 0x00FFFF);
    bitmap.rgb[0] = 0x102030;
    RegisterBitmapResource(39901, bitmap);
    const QColor face(200, 201, 202);
    struct Case
    {
        int paneHeight;
        int top;
    };
    for (const Case& c : {Case{16, 3}, Case{10, 0}, Case{8, 0}, Case{13, 1}})
    {
        const QImage image = Rux::Shell::CBMPStatusBar::RenderPane(39901, 4, c.paneHeight, face);
        EXPECT_EQ(image.pixel(0, c.top), qRgb(0x10, 0x20, 0x30)) << c.paneHeight;
        EXPECT_EQ(image.pixel(1, c.top), face.rgb()) << "cyan keyed, pane " << c.paneHeight;
        if (c.top > 0)
        {
            EXPECT_EQ(image.pixel(0, 0), face.rgb());
        }
    }

    Rux::Shell::RegisterRecordingIndicatorBitmaps();
    Rux::Shell::CBMPStatusBar bar;
    bar.SetIndicators({Rux::Shell::kIndicatorRecording, Rux::Shell::kIndicatorText, 0});
    EXPECT_FALSE(bar.SetPaneBitmap(12345, 140));
    ASSERT_TRUE(bar.SetPaneBitmap(Rux::Shell::kIndicatorRecording, 140));
    EXPECT_EQ(bar.GetBitmapPane(), 0);
    bar.show();
    QApplication::processEvents();
    const int paints = bar.BitmapPaints();
    bar.SetBitmap(140); // the same id: nothing to repaint
    QApplication::processEvents();
    EXPECT_EQ(bar.BitmapPaints(), paints);
    bar.SetBitmap(141);
    QApplication::processEvents();
    EXPECT_GT(bar.BitmapPaints(), paints);
    EXPECT_EQ(bar.GetBitmap(), 141);
}

// Stored toolbar lists: a list naming only known commands replaces the
// default; one naming an unknown command is ignored as a whole.
TEST(ToolbarDefinitions, StoredListsAndTheirChecks)
{
    // A store of the test's own: the lists it leaves are no other test's.
    const shell_test::ScopedSettingsStore ownStore(shell_test::PrivateHome::Dir() + "/toolbar-definitions");
    Rux::Shell::CCommandSet commands;
    CRUXRegistry store(GetProgramName().GetString(), Rux::Shell::CToolbarDefinitions::kSection, 2, 1);
    auto storeIds = [&](const std::vector<int32_t>& ids) {
        store.WriteBinary("Toolbar_136", reinterpret_cast<const BYTE*>(ids.data()), UINT(ids.size() * 4));
    };
    struct Case
    {
        const char* name;
        std::vector<int32_t> stored;
        ToolbarLayout expected;
    };
    const ToolbarLayout defaults{3223, 3222, 3221, 3220, kFrameSep, 3214, kFrameSep, 3213};
    const std::vector<Case> cases = {
        {"play, separator, record", {3223, -1, 3220, 0}, {3223, kFrameSep, 3220}},
        {"unknown command", {3223, 12345, 0}, defaults},
        {"empty list", {0}, {}},
        {"ids after the terminator are not read", {3213, 0, 3223}, {3213}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        storeIds(c.stored);
        Rux::Shell::CToolbarDefinitions definitions(&commands);
        ToolbarLayout current;
        ASSERT_TRUE(definitions.GetToolbar(136, current));
        EXPECT_EQ(current, c.expected);
    }
    Rux::Shell::CToolbarDefinitions definitions(&commands);
    ASSERT_TRUE(definitions.SaveToolbar(135, {}));
    BYTE raw[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    DWORD type = 0, size = sizeof raw;
    ASSERT_TRUE(store.QueryValue("Toolbar_135", type, raw, size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(raw[0] | raw[1] | raw[2] | raw[3], 0);
}

// The document closes the program without the question (automatic end of a
// batch, a remote command) through the frame, also from the worker thread.
TEST(MainFrame, DocumentClosesTheWindowWithoutAQuestion)
{
    FrameHarness h("FrameTestDocClose");
    Rux::App::CControllerDoc& doc = h.app.Document();
    doc.SetRunMode(2);
    DocAccess::started(doc) = true;
    FrameBoxCapture boxes(IDCANCEL);
    h.frame->show();
    std::thread([&doc]() { doc.CloseWithoutConfirmation(); }).join();
    EXPECT_TRUE(h.frame->isVisible()); // queued to the user-interface thread
    QApplication::processEvents();
    EXPECT_FALSE(h.frame->isVisible());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(h.frame->IsTimerRunning(Rux::Worker::NotificationFromId(124)));
}

// In replay the survey-line check stops its own timer at its first tick.
TEST(MainFrame, SurveyLineCheckStopsOutsideOnline)
{
    for (int runMode : {1, 2})
    {
        FrameHarness h(runMode == 1 ? "FrameTestLineReplay" : "FrameTestLineOnline");
        h.app.Document().SetRunMode(runMode);
        ASSERT_TRUE(h.frame->IsTimerRunning(Rux::Worker::NotificationFromId(147)));
        h.frame->OnTimer(147);
        EXPECT_EQ(h.frame->IsTimerRunning(Rux::Worker::NotificationFromId(147)), runMode == 2) << runMode;
    }
}

// The frame shuts the computer down at its end only when a remote command
// set the document's flag (the command itself is a stand-in here).
TEST(MainFrame, ShutsTheComputerDownAtItsEndOnlyWhenAsked)
{
    for (const bool asked : {false, true})
    {
        FrameHarness h(asked ? "FrameTestShutDownAsked" : "FrameTestShutDownNot");
        Rux::App::CControllerDoc& doc = h.app.Document();
        const std::string marker = shell_test::PrivateHome::Dir() + (asked ? "/down-asked" : "/down-not");
        DocAccess::shutDownCommand(doc) = {"/usr/bin/touch", marker};
        DocAccess::operations(doc).shutDownAtExit = asked;
        doc.SetRunMode(2);
        DocAccess::started(doc) = true;
        h.frame->show();
        doc.CloseWithoutConfirmation();
        QApplication::processEvents();
        EXPECT_FALSE(h.frame->isVisible());
        EXPECT_EQ(std::filesystem::exists(marker), asked);
    }
}

// The frame reads the process-wide option flags when it is made and writes
// them back when it goes.
TEST(MainFrame, ReadsTheOptionFlagsWhenMadeAndWritesThemWhenDestroyed)
{
    Rux::Shell::CControllerApp app;
    app.m_programRegistry = std::make_unique<CRUXRegistry>("FrameOptionFlagsProgram", 2, 1);
    app.m_commonRegistry = std::make_unique<CRUXRegistry>("FrameOptionFlagsCommon", 2, 1);
    app.m_commonRegistry->WriteInt("Suppress Message Boxes", 1);
    app.m_commonRegistry->WriteInt("Advanced User Support", 1);
    {
        CMainFrame frame(app);
        ASSERT_TRUE(frame.Create(app.Document()));
        EXPECT_EQ(app.m_options.suppressMessageBoxes, 1);
        EXPECT_EQ(app.m_options.advancedUserSupport, 1);
        EXPECT_EQ(app.m_options.continueOnMissingComPorts, 1); // follows advanced user support
        app.m_options.computeAttitudeSupport = 0;
    }
    int value = -1;
    EXPECT_TRUE(app.m_commonRegistry->ReadInt("Compute Attitude Support", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(app.m_commonRegistry->ReadInt("Continue on Missing Com Ports ", value));
    EXPECT_EQ(value, 1);
}

// The storage naming is kept with the project's session: what the operator
// chose is what the next start names its recordings with, also once a
// session is stored (the older stored keys are read only without one).
TEST(MainFrame, StorageNamingSurvivesARestart)
{
    Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(
        CString((shell_test::PrivateHome::Dir() + "/NamingProject").c_str())));
    {
        FrameHarness h("FrameTestNaming");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(2);
        DocAccess::naming(doc).namingType = 5;
        DocAccess::naming(doc).userDefinedName = "Survey";
        DocAccess::naming(doc).prefixSequence = 7;
        h.frame->LoadSettings(); // nothing stored yet: the older keys, none
        EXPECT_EQ(DocAccess::naming(doc).namingType, 5);
        h.frame->SaveSettings();
    }
    for (int start = 0; start < 2; ++start)
    {
        FrameHarness h("FrameTestNaming");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(2);
        h.frame->LoadSettings();
        EXPECT_EQ(DocAccess::naming(doc).namingType, 5) << start;
        EXPECT_EQ(DocAccess::naming(doc).userDefinedName, "Survey") << start;
        EXPECT_EQ(DocAccess::naming(doc).prefixSequence, 7) << start;
        h.frame->SaveSettings();
    }
    Rux::SetProjectFolders(nullptr);
}

// Every two seconds online the frame checks the steered position against the
// current line: with selection by position the nearest selected line becomes
// current; with the bearing rule by position a line the vessel is not on is
// reversed. Nothing happens while recording, without a steered node or with
// a position of a status that is not good.
TEST(MainFrame, SurveyLineCheckFollowsTheSteeredPosition)
{
    struct Case
    {
        const char* name;
        int32_t status;
        double e, n;
        bool recording, steered;
        int32_t nextLineSel, bearingType;
        const char* current;
        bool reversed, hinted;
    };
    const Case cases[] = {
        {"nearest line", 0, 48, 50, false, true, 2, 0, "Line 2", false, true},
        {"status bit", 0x10000003, 48, 50, false, true, 2, 0, "Line 2", false, true},
        {"bad status", 2, 48, 50, false, true, 2, 0, "Line 1", false, false},
        {"recording", 0, 48, 50, true, true, 2, 0, "Line 1", false, false},
        {"no steered node", 0, 48, 50, false, false, 2, 0, "Line 1", false, false},
        {"beyond the end", 1, 0, 150, false, true, 1, 2, "Line 1", true, true},
        {"on the line", 1, 0, 50, false, true, 1, 2, "Line 1", false, false},
    };
    for (const Case& c : cases)
    {
        FrameHarness h("FrameTestSurveyLineCheck");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(2);
        for (const auto& [name, e] : {std::pair{"Line 1", 0.0}, std::pair{"Line 2", 50.0}})
        {
            CSurveyLine line(
                sLineInfo{"demo.pro", name, CSurveyLine::SingleLine, int32_t(doc.Session().GetLineCount() + 1), 0});
            line.SetSection(e, 0, 0, e, 100, 0, 0, 100, 0, 0, 0);
            doc.Session().AddLine(line, 1000);
        }
        doc.Session().AutoSurvey.NextLineSelType = c.nextLineSel;
        doc.Session().AutoSurvey.LineBearingType = c.bearingType;
        doc.RunState().SetRecording(c.recording);
        DocAccess::steeredObject(doc) = DocAccess::steeredNode(doc) = c.steered ? 1 : 0;
        doc.Exchange().Results().currentPosition.status = c.status;
        doc.Exchange().Results().currentPosition.easting = c.e;
        doc.Exchange().Results().currentPosition.northing = c.n;
        std::vector<int> hints;
        h.frame->m_notificationHooks.updateViews = [&hints](int hint) { hints.push_back(hint); };
        h.frame->CheckSurveyLine();
        CSurveyLine* current = doc.Session().GetCurrentLine();
        ASSERT_NE(current, nullptr) << c.name;
        EXPECT_EQ(current->GetLineName(), c.current) << c.name;
        EXPECT_EQ(current->GetStartNorthing(CSurveyLine::First) > current->GetEndNorthing(CSurveyLine::Last),
                  c.reversed)
            << c.name;
        EXPECT_EQ(hints == std::vector<int>{104}, c.hinted) << c.name;
    }
}

// The document's commands without a dialog are handled by the frame: beep on
// fix and the message-box switch toggle, a calibration is offered only with
// a tool to start, and Save Settings Now without a database saves nothing.
TEST(MainFrame, DocumentCommandsWithoutADialogHaveHandlers)
{
    FrameHarness h("FrameTestDocCommands");
    CMainFrame& frame = *h.frame;
    auto& doc = h.app.Document();
    for (unsigned id : {Cmd::SaveSettingsNow, Cmd::AutoSaveSettings, Cmd::SplitStorage, Cmd::BeepOnFix, Cmd::ManualFix,
                        Cmd::ManOverBoard, Cmd::SuppressMessageBoxes, Cmd::CalibrationPositionFix})
        EXPECT_TRUE(frame.Router().Has(id)) << id;

    const int flags = doc.Session().FixDef.m_nFlags;
    EXPECT_TRUE(frame.RunCommand(Cmd::BeepOnFix));
    EXPECT_EQ(doc.Session().FixDef.m_nFlags, flags ^ 0x10);
    EXPECT_EQ(frame.CommandState().fixOptions & 0x10, uint32_t(flags ^ 0x10) & 0x10);

    const int suppressed = h.app.m_options.suppressMessageBoxes;
    EXPECT_TRUE(frame.RunCommand(Cmd::SuppressMessageBoxes));
    EXPECT_NE(h.app.m_options.suppressMessageBoxes != 0, suppressed != 0);
    EXPECT_TRUE(frame.RunCommand(Cmd::SuppressMessageBoxes));
    EXPECT_EQ(h.app.m_options.suppressMessageBoxes != 0, suppressed != 0);

    DocAccess::started(doc) = true;
    DocAccess::calibrationTools(doc).clear();
    EXPECT_FALSE(frame.RunCommand(Cmd::CalibrationPositionFix));
    Rux::App::sCalibrationTool tool;
    tool.executable = "/opt/tools/FixTool";
    tool.calibrationType = 1;
    DocAccess::calibrationTools(doc).push_back(tool);
    doc.RunState().TakeRequests();
    EXPECT_TRUE(frame.RunCommand(Cmd::CalibrationPositionFix));
    EXPECT_EQ(doc.Exchange().Requests().calibration.program, "/opt/tools/FixTool");
    EXPECT_EQ(doc.RunState().TakeRequests() & WorkerRequest::Calibrations, WorkerRequest::Calibrations);

    EXPECT_TRUE(frame.RunCommand(Cmd::SaveSettingsNow)); // offered, but no database to write

    // "Reset 'Don't Tell Again' Flag" is offered while a question is muted.
    DocAccess::operations(doc).doNotTellAgainFlag = 0;
    EXPECT_FALSE(frame.RunCommand(Cmd::ResetDontTellAgain));
    DocAccess::operations(doc).doNotTellAgainFlag = 0x30;
    EXPECT_TRUE(frame.RunCommand(Cmd::ResetDontTellAgain));
    EXPECT_EQ(DocAccess::operations(doc).doNotTellAgainFlag, 0u);
    DocAccess::started(doc) = false;
}

// A change of the global project settings announced by another program
// reaches the document: it re-reads the line references and the views are
// told (hint 103), a moment after the broadcast.
TEST(MainFrame, ProjectSettingsMessageReachesTheDocument)
{
    struct CountingTools : Rux::App::IDocumentTools
    {
        void UpdateAllViews(int hint) override { hints.push_back(hint); }
        std::vector<int> hints;
    } tools;
    FrameHarness h("FrameTestProjectMessage");
    auto& doc = h.app.Document();
    DocAccess::tools(doc) = &tools;
    EXPECT_TRUE(h.frame->m_notificationHooks.checkLineDatabaseFiles); // the worker's line-database note
    const UINT message = Rux::RegisterWindowMessage(CSettingsBroadcaster::kMessageName);
    Rux::WindowMessageService::Instance().Send(message ^ 0x1, 0, 0); // another message: not ours
    Rux::WindowMessageService::Instance().Send(message, 0, 0);
    EXPECT_TRUE(tools.hints.empty()) << "handled on the window's thread, later";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (tools.hints.empty() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(tools.hints, (std::vector<int>{103}));
    DocAccess::tools(doc) = &Rux::App::DefaultDocumentTools();
}

// Another program switches the project to the monochrome scheme: when its
// message arrives the toolbars' images follow, without a restart.
TEST(MainFrame, ProjectSettingsMessageRecoloursTheToolbars)
{
    auto project = std::make_shared<CProjectSettings>();
    project->SetColourScheme(1);
    Rux::SetProjectFolders(project);
    FrameHarness h("FrameTestProjectColours");
    CMainFrame& frame = *h.frame;
    frame.ActivateFrame();
    const auto coloured = [&] {
        auto* toolbar = frame.ToolBars().GetToolbar(128);
        for (int i = 0; i < toolbar->GetButtonCount(); ++i)
            if (QAction* action = toolbar->GetButtonAction(i); action && !action->icon().isNull())
            {
                const QImage image = action->icon().pixmap(toolbar->iconSize()).toImage();
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                    {
                        const QRgb p = image.pixel(x, y);
                        if (qAlpha(p) > 0 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)))
                            return true;
                    }
            }
        return false;
    };
    ASSERT_TRUE(coloured());
    project->SetColourScheme(0);
    Rux::WindowMessageService::Instance().Send(Rux::RegisterWindowMessage(CSettingsBroadcaster::kMessageName), 0, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (coloured() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(coloured());
    h.frame.reset();
    Rux::SetProjectFolders(nullptr);
}

// The colour of an icon's badge, by which the operator tells controllers
// apart: read at its left edge, clear of the emblem.
std::string BadgeColour(const QIcon& icon)
{
    const QImage image = icon.pixmap(32, 32).toImage().scaled(32, 32);
    const QColor c = image.pixelColor(4, 16);
    if (c.alpha() < 200)
        return "none";
    if (c.red() > 150 && c.green() > 150 && c.blue() < 100)
        return "yellow";
    if (c.blue() > c.red() + 80 && c.blue() > c.green() + 80)
        return "blue";
    if (c.green() > c.red() + 80 && c.green() > c.blue() + 80)
        return "green";
    if (c.red() > c.green() + 80 && c.red() > c.blue() + 80)
        return "red";
    return "other";
}

// The stored icon colour choice gives the window its icon when it is first
// shown, and the project-settings message sets it again.
TEST(MainFrame, WindowIconFollowsTheIconColourChoice)
{
    const struct
    {
        const char* stored; // null: nothing stored
        const char* badge;
    } cases[] = {
        {nullptr, "red"}, {"Blue", "blue"}, {"LIGHT GREEN", "green"}, {"yellow-green", "yellow"}, {"purple", "red"},
    };
    for (const auto& c : cases)
    {
        FrameHarness h("FrameTestIcon");
        CRUXRegistry& registry = *h.app.m_programRegistry;
        registry.DeleteValue("Controller Icon Color");
        if (c.stored)
            registry.WriteString("Controller Icon Color", CString(c.stored));
        h.frame->ActivateFrame();
        EXPECT_EQ(BadgeColour(h.frame->windowIcon()), c.badge) << (c.stored ? c.stored : "(none)");
        if (!c.stored)
        {
            CString written;
            EXPECT_TRUE(registry.ReadString("Controller Icon Color", written));
            EXPECT_EQ(std::string(written.GetString()), "red");
        }
        // Something else took the window's icon: the message gives it back.
        h.frame->setWindowIcon(QIcon());
        Rux::WindowMessageService::Instance().Send(Rux::RegisterWindowMessage(CSettingsBroadcaster::kMessageName), 0,
                                                   0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (BadgeColour(h.frame->windowIcon()) != c.badge && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(BadgeColour(h.frame->windowIcon()), c.badge) << (c.stored ? c.stored : "(none)");
    }
    // The four icon resources are the program's own, by number.
    for (int id : {128, 203, 204, 205})
        EXPECT_FALSE(Rux::Shell::LoadIconResource(id).isNull()) << id;
    EXPECT_TRUE(Rux::Shell::LoadIconResource(206).isNull());
}

// The window takes the dimming of the stored colour scheme when it is first
// shown, and of the new scheme when the session setup saved the project
// settings (the frame reloads its copy, announces the change and tells the
// views, hint 103); the day scheme gives the window its own colours back.
TEST(MainFrame, WindowColourFollowsTheStoredColourScheme)
{
    struct CountingTools : Rux::App::IDocumentTools
    {
        void UpdateAllViews(int hint) override { hints.push_back(hint); }
        std::vector<int> hints;
    } tools;
    const std::string file = shell_test::PrivateHome::Dir() + "/WindowColour/Project.jlc";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const auto store = [&](int scheme) {
        CProjectSettings settings(false);
        settings.SetColourScheme(scheme);
        ASSERT_EQ(settings.SaveProjectFile(CString(file.c_str()), true), 1);
    };
    // The S-52 colours the dimmed palette shows: Light Gray, White, Black.
    const auto rgb = [](std::uint32_t index, std::uint32_t scheme) {
        const std::uint32_t c = GetS52ColorRGB(index, scheme);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    store(2);
    auto project = std::make_shared<CProjectSettings>(false);
    Rux::SetProjectFolders(project);
    FrameHarness h("FrameTestWindowColour");
    CMainFrame& frame = *h.frame;
    const QColor own = frame.palette().color(QPalette::Window);
    DocAccess::tools(h.app.Document()) = &tools;
    frame.ActivateFrame();
    EXPECT_EQ(frame.palette().color(QPalette::Window), rgb(18, 2));
    EXPECT_EQ(frame.palette().color(QPalette::Base), rgb(1, 2));
    EXPECT_EQ(frame.palette().color(QPalette::WindowText), rgb(0, 2));
    EXPECT_EQ(tools.hints, (std::vector<int>{103}));

    // Each scheme in turn, saved as the session setup saves and announces it.
    const struct
    {
        int scheme;
        std::optional<std::uint32_t> shownScheme; // none: the window's own colours
    } steps[] = {{0, 0u}, {3, 3u}, {3, 3u}, {1, std::nullopt}, {2, 2u}};
    int shown = 2;
    for (const auto& step : steps)
    {
        tools.hints.clear();
        store(step.scheme);
        frame.SessionSetup()->BroadcastProjectSettingsChanged();
        // A changed colour tells the views at once, the announcement a moment later.
        const int shownNow = step.shownScheme ? int(*step.shownScheme) : -1;
        const size_t hints = shownNow != shown ? 2 : 1;
        shown = shownNow;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (tools.hints.size() < hints && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(tools.hints, std::vector<int>(hints, 103)) << step.scheme;
        EXPECT_EQ(frame.palette().color(QPalette::Window), step.shownScheme ? rgb(18, *step.shownScheme) : own)
            << step.scheme;
        if (step.shownScheme)
            EXPECT_EQ(frame.palette().color(QPalette::Base), rgb(1, *step.shownScheme)) << step.scheme;
        else
            EXPECT_EQ(frame.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    }
    DocAccess::tools(h.app.Document()) = &Rux::App::DefaultDocumentTools();
    h.frame.reset();
    Rux::SetProjectFolders(nullptr);
}

// With a dredging system the frame reads the project's material file and the
// session's dredging setup when it reads its settings, keeps the emergency
// hoist's line data file read-only while its source is in use, and writes
// the materials and the setup back when it saves.
TEST(MainFrame, DredgingMaterialsSetupAndHoistFile)
{
    const std::string project = shell_test::PrivateHome::Dir() + "/DredgingProject";
    Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(CString(project.c_str())));
    const std::string zones = project + "/zones.ylm";
    std::filesystem::create_directories(project);
    std::ofstream(zones) << "zones";
    auto writable = [&] {
        return (std::filesystem::status(zones).permissions() & std::filesystem::perms::owner_write) !=
               std::filesystem::perms::none;
    };
    {
        FrameHarness h("FrameTestDredging");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(2);
        const std::string path = doc.Marine().MaterialsPath();
        // The fixed project folders keep the support kind in the project folder.
        EXPECT_EQ(path,
                  (std::filesystem::path(Rux::GetProjectFolders()->GetFolder(kProjectFolderSupport, false).str()) /
                   "DredgingMaterials.xml")
                      .string());
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Rux::Dredging::CMaterialCollection stored;
        stored.AddOrReplace(Rux::Dredging::CMaterial("Silt"));
        ASSERT_TRUE(Rux::Dredging::CMaterialCollectionXml(&stored).Write(path.c_str()));

        // Without a dredging system nothing is read or written.
        h.frame->LoadSettings();
        EXPECT_TRUE(doc.Marine().Materials().empty());

        DocAccess::echosounders(doc).dredgingPresent = true;
        doc.Marine().DredgingSetup().EMHoist.GetProvider(1).FileName = zones.c_str();
        doc.Marine().DredgingSetup().EMHoist.GetProvider(1).Enabled = 1;
        doc.Marine().DredgingSetup().Various.Spill = 0.5;
        h.frame->LoadSettings(); // no stored setup yet: the document's stays
        ASSERT_EQ(doc.Marine().Materials().size(), 2u);
        EXPECT_EQ(doc.Marine().Materials().count("Silt"), 1u);
        EXPECT_EQ(doc.Marine().Materials().count("Undefined"), 1u); // the material being dumped
        EXPECT_FALSE(writable());

        DocAccess::materials(doc).AddOrReplace(Rux::Dredging::CMaterial("Rock"));
        // The imported pairs' databases are remembered with the project.
        Rux::Dredging::CDredgeHeadPair imported;
        imported.Location = zones.c_str();
        doc.Marine().ImportedDredgeHeadPairs().Pairs = {imported, imported};
        h.frame->SaveSettings();
        CRUXRegistry section("Projects\\DredgingProject", Rux::Shell::kFrameRegistryProduct,
                             Rux::Shell::kFrameRegistryComponent);
        int count = 0;
        EXPECT_TRUE(section.ReadInt("Dredge Head Models External Db Count", count));
        EXPECT_EQ(count, 1);
        Rux::Dredging::CMaterialCollection read;
        ASSERT_TRUE(Rux::Dredging::CMaterialCollectionXml(&read).Read(path.c_str()));
        EXPECT_EQ(read.size(), 3u);
        EXPECT_EQ(read.count("Rock"), 1u);
    }
    // The document's end gives the file back; the next start reads the setup.
    EXPECT_TRUE(writable());
    {
        FrameHarness h("FrameTestDredging");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(2);
        DocAccess::echosounders(doc).dredgingPresent = true;
        h.frame->LoadSettings();
        EXPECT_EQ(doc.Marine().DredgingSetup().Various.Spill, 0.5);
        EXPECT_EQ(doc.Marine().DredgingSetup().EMHoist.GetProvider(1).FileName, zones.c_str());
        EXPECT_FALSE(writable());
        doc.Marine().SetHoistSettingsWritable(true);
        EXPECT_TRUE(writable());
    }
    Rux::SetProjectFolders(nullptr);
}

// Online the anchor-handling setup is kept in the program registry under the
// project's name and the database's; it comes back from the project's first,
// or from the database's first when "StoreAnchorSetupPerProject" is 0.
TEST(MainFrame, AnchorSetupSurvivesARestart)
{
    Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(
        CString((shell_test::PrivateHome::Dir() + "/AnchorProject").c_str())));
    ::setenv("Database", "/data/Anchor Survey.db", 1);
    const auto stored = [](const char* subname) {
        CRUXRegistry program("FrameTestAnchors", 2, 1);
        CAnchors anchors;
        return anchors.LoadFromRegistry(program, subname) ? anchors.NameCounter : -1;
    };
    const auto store = [](const char* subname, int counter) {
        CRUXRegistry program("FrameTestAnchors", 2, 1);
        CAnchors anchors;
        anchors.NameCounter = counter;
        anchors.ProjectFile = "anchors.pro";
        anchors.SaveToRegistry(program, subname);
    };
    {
        FrameHarness h("FrameTestAnchors");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(Rux::App::RunModeOnline);
        h.frame->LoadSettings(); // nothing stored: the document's setup stays
        EXPECT_EQ(doc.AnchorHandling().Anchors().NameCounter, CAnchors().NameCounter);
        DocAccess::anchors(doc).NameCounter = 41;
        DocAccess::anchors(doc).ProjectFile = "anchors.pro";
        h.frame->SaveSettings();
    }
    EXPECT_EQ(stored("AnchorProject"), 41);
    EXPECT_EQ(stored("Anchor Survey.db"), 41);
    for (int perProject : {1, 0})
    {
        SCOPED_TRACE(perProject);
        store("AnchorProject", 41);
        store("Anchor Survey.db", 7);
        CRUXRegistry("FrameTestAnchors", 2, 1).WriteInt("StoreAnchorSetupPerProject", perProject);
        FrameHarness h("FrameTestAnchors");
        Rux::App::CControllerDoc& doc = h.app.Document();
        doc.SetRunMode(Rux::App::RunModeOnline);
        h.frame->LoadSettings();
        EXPECT_EQ(doc.AnchorHandling().Anchors().NameCounter, perProject ? 41 : 7);
    }
    ::unsetenv("Database");
    Rux::SetProjectFolders(nullptr);
}
