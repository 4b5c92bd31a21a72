// A replay in the real program with the stand-in modules, as the operator
// starts it: Play pressed on the main window, the status view read as it is
// drawn.
#include "Core/shell/ui/tests/controller_in_process.h"

#include "Core/shell/ui/MainView.h"
#include "Core/shell/ui/StatusViewModel.h"

#include <QTest>

#include <gtest/gtest.h>

namespace controller_replay
{
// The texts of the status view's rows as it draws them now, one a line.
std::string ViewText(Rux::Shell::CMainFrame& frame)
{
    Rux::Shell::CControllerView* view = frame.View();
    std::string text;
    for (const Rux::Shell::sStatusRow& row : Rux::Shell::BuildBuiltInRows(view->Items(), view->Inputs()))
    {
        for (const auto& part : row.label)
            text += part.text;
        text += " | ";
        for (const auto& part : row.value)
            text += part.text;
        if (row.kind == Rux::Shell::eRowKind::Progress)
            text += "[progress " + std::to_string(row.progress) + (row.fillProgress ? " filled]" : "]");
        text += "\n";
    }
    return text;
}
} // namespace controller_replay

// Play on the demonstration's recording: the view turns to playing with the
// replay's speed (as fast as possible, the demonstration's cycle setting) and
// a growing progress bar, and to stopped with the whole recording played
// once the recording ends.
TEST(ControllerReplay, TheViewShowsTheReplayRunningAndItsEnd)
{
    controller_in_process::RunningController run("replay-view", false, {}, {}, true);
    ASSERT_TRUE(run.started);
    std::vector<std::string> seen;
    auto sample = [&] {
        const std::string text = controller_replay::ViewText(*run.frame);
        if (seen.empty() || seen.back() != text)
            seen.push_back(text);
    };
    ASSERT_TRUE(controller_in_process::RunUntil([&] {
        sample();
        return run.Doc().IsStarted();
    }));
    // F3 as the operator presses it, through the global hot key.
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"key", std::to_string(::getpid()), "0x72"};
    Rux::Process tool = Rux::Process::Spawn(options);
    bool played = false;
    EXPECT_TRUE(controller_in_process::RunUntil([&] {
        sample();
        played = played || run.Doc().IsPlaying();
        return played && !run.Doc().IsPlaying();
    })) << "the replay did not end";
    tool.Wait(20000);
    // Let the view draw what the end left.
    controller_in_process::RunUntil(
        [&] {
            sample();
            return false;
        },
        std::chrono::seconds(2));

    std::string all;
    for (const std::string& s : seen)
        all += s + "----\n";
    const auto shows = [](const std::string& view, const std::string& part) {
        return view.find(part) != std::string::npos;
    };
    bool playingWithProgress = false;
    for (const std::string& view : seen)
        playingWithProgress =
            playingWithProgress || (shows(view, "Run State: | Replay - Playing") && shows(view, " filled]") &&
                                    shows(view, "Replay Entire Database - Fastest Possible ("));
    EXPECT_TRUE(playingWithProgress) << all;
    const std::string& end = seen.back();
    EXPECT_TRUE(shows(end, "Run State: | Replay - Stopped")) << all;
    EXPECT_TRUE(shows(end, "[progress 9") || shows(end, "[progress 100")) << all;
}
