// The session setup on the screen that shows it, in the running program:
// the Controller started in this process online and in Process mode on the
// demonstration project, its session setup opened with Ctrl+L and every page
// of the bar visited, then opened again at the size it kept. Each case runs
// in a child run of this program whose offscreen screen has the case's size
// (1280 x 900 and 800 x 600), so that the dialog meets a real screen of that
// size. Whatever the pages need, the dialog lies whole on the screen with OK
// and Cancel in it, a page needing more room than that scrolls (scrolled to
// its end its last control shows), every shown page lays its controls out
// inside itself, a stored size the screen cannot hold is not taken, and
// Return in a table presses OK.
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/shell/ui/SessionSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/cut_texts.h"
#include "Core/shell/ui/tests/setup_bar_pages.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/SplitDialog.h"
#include "platform/win32/Process.h"
#include "Core/app/RunState.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
const auto* g_screensHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using controller_in_process::ReadText;
using controller_in_process::RunUntil;
using Rux::SessionSetup::CDiaSessionSetup;

// The demonstration's survey as scripts/demo writes it (a multibeam, so
// that the storage group has its sounding-grid and DTM pages).
const std::vector<std::string> kScreenDemoArgs = {"--multibeam", "3", "--module-data", "5"};

// What the child run is told: the screen it should have and the mode.
constexpr const char* kScreenSizeVariable = "RUX_SETUP_SCREEN";
constexpr const char* kScreenModeVariable = "RUX_SETUP_SCREEN_MODE";

// "where: ..." for everything of the shown dialog that is not on its
// screen: the dialog's frame outside the screen's free area, OK or Cancel
// hidden or outside the dialog, the page host outside the dialog, a shown
// control outside its page, and a page larger than the host's view that
// cannot be scrolled to its end (scrolled there, its last control shows).
std::string OffTheScreen(CDiaSessionSetup& d, const std::string& where)
{
    QApplication::processEvents();
    std::ostringstream out;
    const QRect area = d.screen()->availableGeometry();
    if (!area.contains(d.frameGeometry()))
        out << where << ": the dialog " << d.frameGeometry().width() << " x " << d.frameGeometry().height() << " at "
            << d.frameGeometry().x() << "," << d.frameGeometry().y() << " is not inside the screen's " << area.width()
            << " x " << area.height() << "\n";
    for (int id : {IDOK, IDCANCEL})
    {
        auto* button = d.findChild<QPushButton*>(QString::number(id));
        if (!button || !button->isVisible() || !d.rect().contains(button->geometry()))
            out << where << ": " << (id == IDOK ? "OK" : "Cancel") << " is not shown inside the dialog\n";
    }
    Rux::SessionSetup::CSessionProperty& host = d.Property();
    if (!d.rect().contains(host.geometry()))
        out << where << ": the page host ends at " << host.geometry().bottom() << "/" << host.geometry().right()
            << " outside the dialog's " << d.height() << " x " << d.width() << "\n";
    QWidget* content = host.GetContent();
    if (!content)
        return out.str();
    out << cut_texts::ControlsOutside(*content, where);
    if (QWidget* page = host.Page(); page && page != content)
        out << cut_texts::ControlsOutside(*page, where);
    // The view: the host less the scroll bars it shows.
    const int viewWidth =
        host.width() - (host.VerticalScrollBar()->isVisible() ? host.VerticalScrollBar()->width() : 0);
    const int viewHeight =
        host.height() - (host.HorizontalScrollBar()->isVisible() ? host.HorizontalScrollBar()->height() : 0);
    QScrollBar* bars[] = {host.VerticalScrollBar(), host.HorizontalScrollBar()};
    for (QScrollBar* bar : bars)
        bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QRect shown = content->geometry();
    if (shown.bottom() >= viewHeight || shown.right() >= viewWidth)
        out << where << ": the page scrolled to its end ends at " << shown.bottom() << "/" << shown.right()
            << " beyond the view's " << viewHeight << " x " << viewWidth << "\n";
    for (QScrollBar* bar : bars)
        bar->setValue(0);
    return out.str();
}

// Every page of the bar, each checked.
std::string VisitEveryPage(CDiaSessionSetup& d, int opening, int& pages, int& scrolled)
{
    std::string off;
    setup_bar::ForEachPage(d.ShortcutBar(), [&] {
        ++pages;
        scrolled += d.Property().VerticalScrollBar()->isVisible() ? 1 : 0;
        off += OffTheScreen(d, "opening " + std::to_string(opening) + " " + d.windowTitle().toStdString());
        return true;
    });
    return off;
}

// A shown table of the dialog's page to press Return in: the first page
// of the bar that has one, shown.
QGridCtrl* ShowAPageWithATable(CDiaSessionSetup& d)
{
    QGridCtrl* found = nullptr;
    setup_bar::ForEachPage(d.ShortcutBar(), [&] {
        if (QWidget* page = d.Property().Page())
            for (QGridCtrl* grid : page->findChildren<QGridCtrl*>())
                if (grid->isVisibleTo(&d) && grid->GetRowCount() > grid->GetFixedRowCount())
                    found = grid;
        return found == nullptr;
    });
    return found;
}

// Runs the body below in a child run of this program on an offscreen screen
// of the given size; its output when it fails.
std::string RunOnScreen(int width, int height, const char* mode)
{
    const std::string dir =
        shell_test::PrivateHome::Dir() + "/screen-" + std::to_string(width) + "x" + std::to_string(height) + "-" + mode;
    std::filesystem::create_directories(dir);
    const std::string config = dir + "/screen.json";
    std::ofstream(config) << "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " << width
                          << ", \"height\": " << height << ", \"logicalDpi\": 96}]}";
    std::vector<std::string> env = Rux::CurrentEnvironment();
    Rux::SetEnvironmentEntry(env, "QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    Rux::SetEnvironmentEntry(env, kScreenSizeVariable, std::to_string(width) + "x" + std::to_string(height));
    Rux::SetEnvironmentEntry(env, kScreenModeVariable, mode);
    Rux::SpawnOptions options;
    options.program = std::filesystem::read_symlink("/proc/self/exe").string();
    options.args = {"--gtest_filter=SessionSetupOnScreen.*", "--gtest_also_run_disabled_tests"};
    options.environment = env;
    options.output_log = dir + "/output.txt";
    Rux::Process child = Rux::Process::Spawn(options);
    if (!child.Valid())
        return "the child run could not start";
    if (!child.Wait(240000))
    {
        child.Terminate();
        return "the child run did not end:\n" + ReadText(options.output_log);
    }
    const std::string output = ReadText(options.output_log);
    if (child.ExitCode().value_or(99) == 0 && output.find("[  PASSED  ] 1 test") != std::string::npos)
        return {};
    // What the child's test said, without the platform's notes.
    std::istringstream lines(output);
    std::string told;
    for (std::string line; std::getline(lines, line);)
        if (line.find("This plugin does not support") == std::string::npos)
            told += line + "\n";
    return told;
}
} // namespace

// The body of one case, run by the cases below in a child run of this
// program on a screen of the case's size.
TEST(SessionSetupOnScreen, DISABLED_OpensWholeOnThisScreen)
{
    const char* size = std::getenv(kScreenSizeVariable);
    const char* mode = std::getenv(kScreenModeVariable);
    if (!size || !mode)
        GTEST_SKIP() << "run by SessionSetupScreens on a screen of its own";
    const bool process = std::string(mode) == "process";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(std::to_string(screen.width()) + "x" + std::to_string(screen.height()), size)
        << "the platform did not take the screen asked for";

    controller_in_process::RunningController c("setup-screen", false, kScreenDemoArgs, {}, process);
    ASSERT_TRUE(c.started);
    ASSERT_TRUE(RunUntil([&] { return c.Doc().RunState().IsStarted(); }));

    // A size kept from a taller screen, as an earlier run on another
    // display left it: taller than this screen, it is not taken.
    {
        CRUXRegistry store(DialogSettingsAppName(), "Dia2802", 2, 1);
        const DWORD version = 1;
        const RECT tall{40, 0, 40 + 900, 1180};
        store.SetValue("Version", REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
        store.SetValue("Rect", REG_BINARY, reinterpret_cast<const BYTE*>(&tall), sizeof tall);
    }

    std::string off;
    int pages = 0, scrolled = 0;
    // The size the first opening was closed at, on the page the second
    // opening starts on.
    QSize kept;
    for (int opening = 0; opening < 2; ++opening)
    {
        int ran = 0;
        c.frame->SessionSetup()->m_runModal = [&](CDiaSessionSetup& d) {
            ++ran;
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            off += OffTheScreen(d, "opening " + std::to_string(opening) + " as it opens");
            // That page was shown at that size: opened on it again, the
            // dialog has no cause to grow (a page laid out before the
            // dialog shows seems to need far more than it does).
            if (opening == 1 && d.size() != kept)
                off += "opening 1 on " + d.windowTitle().toStdString() + ": the dialog opened " +
                       std::to_string(d.width()) + " x " + std::to_string(d.height()) + ", it was closed at " +
                       std::to_string(kept.width()) + " x " + std::to_string(kept.height()) + "\n";
            off += VisitEveryPage(d, opening, pages, scrolled);
            if (opening == 0)
            {
                // Left on the storage group's Control page online, on its
                // sounding-grid page in Process mode, where the next
                // opening starts.
                CShortcutBarCtrl& bar = d.ShortcutBar();
                const int storage = bar.FindGroupById(Rux::SessionSetup::kGroupStorage);
                const int left = bar.FindItemById(storage, process ? 13 : 15);
                EXPECT_GE(left, 0) << "no storage page to leave the dialog on";
                bar.SelectItem(storage, left);
                off += OffTheScreen(d, "opening 0 left on " + d.windowTitle().toStdString());
                kept = d.size();
                QTest::mouseClick(d.findChild<QPushButton*>(QString::number(IDCANCEL)), Qt::LeftButton);
                return d.result();
            }
            // Return in a table presses OK, as in the dialog's other controls.
            QGridCtrl* grid = ShowAPageWithATable(d);
            EXPECT_NE(grid, nullptr) << "no page shows a table";
            auto* ok = d.findChild<QPushButton*>(QString::number(IDOK));
            int pressed = 0;
            QObject::connect(ok, &QPushButton::clicked, &d, [&pressed] { ++pressed; });
            if (grid)
            {
                grid->setFocus();
                grid->SetFocusCell(grid->GetFixedRowCount(), grid->GetFixedColumnCount());
                QTest::keyClick(grid, Qt::Key_Return);
            }
            EXPECT_EQ(pressed, 1) << "Return in the table did not press OK";
            if (d.isVisible())
                d.OnCancel();
            return d.result();
        };
        // The main window is the operator's again after the dialog.
        c.frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.frame.get()));
        QTest::keyClick(c.frame.get(), Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(ran, 1) << "Ctrl+L opens the session setup; the program told:\n" << c.Messages();
    }
    EXPECT_GT(pages, process ? 2 : 10);
    // Online, the storage control page needs more than a small screen has:
    // it scrolls there.
    if (!process && screen.height() < 700)
    {
        EXPECT_GT(scrolled, 0) << "no page scrolled on a small screen";
    }
    EXPECT_EQ(off, "");
}

// The cases: a screen of 1280 x 900 and a small one, online and in
// Process mode.
TEST(SessionSetupScreens, OnAScreenOf1280x900TheDialogAndItsPagesShowWhole)
{
    for (const char* mode : {"online", "process"})
        EXPECT_EQ(RunOnScreen(1280, 900, mode), "") << mode;
}

TEST(SessionSetupScreens, OnASmallScreenTheDialogStaysOnItAndItsPagesScroll)
{
    for (const char* mode : {"online", "process"})
        EXPECT_EQ(RunOnScreen(800, 600, mode), "") << mode;
}
