// A replay in the real program with the stand-in modules, as the operator
// starts it: Play pressed on the main window, the status view read as it is
// drawn.
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/app/RunState.h"
#include "Core/app/WorkerExchange.h"
#include "Core/worker/DocumentMutex.h"

#include "Core/shell/ui/MainView.h"
#include "Core/shell/ui/StatusViewModel.h"
#include "libraries/database/DbEventSummary.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/RUXDatabase.h"

#include <QTest>

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

namespace controller_replay
{
// The numbers the view's events row showed, in the order it showed them.
std::vector<int> EventNumbers(const std::vector<std::string>& views)
{
    const std::string label = Rux::Shell::StatusText(20401) + " | ";
    std::vector<int> numbers;
    for (const std::string& view : views)
    {
        const size_t at = view.find(label);
        if (at == std::string::npos)
            continue;
        const std::string value = view.substr(at + label.size(), view.find('\n', at) - at - label.size());
        if (!value.empty() && std::isdigit(static_cast<unsigned char>(value.front())) &&
            (numbers.empty() || numbers.back() != std::stoi(value)))
            numbers.push_back(std::stoi(value));
    }
    return numbers;
}

// The first and last fix number the recording holds, read from its fix
// chain straight from the file.
bool RecordedFixRange(const std::string& path, int32_t& first, int32_t& last)
{
    CHdrList header;
    CRUXDatabase loader;
    loader.Attach(&header, nullptr, nullptr);
    if (!loader.LoadFile(path.c_str(), false, 0, 0))
        return false;
    CRUXDatabase file;
    if (!file.Open(path.c_str(), true, false, 0))
        return false;
    SYSTEMTIME firstTime{}, lastTime{};
    return ReadCycleEventRange(file, header, &first, &firstTime, &last, &lastTime);
}
} // namespace controller_replay

// Play on the demonstration's recording: the view turns to playing with the
// replay's speed (as fast as possible, the demonstration's cycle setting) and
// a growing progress bar, its events row follows the recording's fixes, and
// it turns to stopped with the whole recording played once the recording
// ends.
TEST(ControllerReplay, TheViewShowsTheReplayRunningAndItsEnd)
{
    controller_in_process::RunningController run("replay-view", false, {}, {}, true);
    ASSERT_TRUE(run.started);
    int32_t firstFix = 0, lastFix = 0;
    ASSERT_TRUE(controller_replay::RecordedFixRange(run.project.Recording(), firstFix, lastFix));
    ASSERT_LT(firstFix, lastFix);
    std::vector<std::string> seen;
    auto sample = [&] {
        const std::string text = controller_in_process::ViewText(*run.frame);
        if (seen.empty() || seen.back() != text)
            seen.push_back(text);
    };
    ASSERT_TRUE(controller_in_process::RunUntil([&] {
        sample();
        return run.Doc().RunState().IsStarted();
    }));
    // F3 as the operator presses it, through the global hot key.
    Rux::SpawnOptions options;
    options.program = RUX_REMOTE_TOOL;
    options.args = {"key", std::to_string(::getpid()), "0x72"};
    Rux::Process tool = Rux::Process::Spawn(options);
    bool played = false;
    EXPECT_TRUE(controller_in_process::RunUntil([&] {
        sample();
        played = played || run.Doc().RunState().IsPlaying();
        return played && !run.Doc().RunState().IsPlaying();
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
    // The end reads as the end, not as a Stop the operator gave.
    const std::string end = seen.back();
    EXPECT_TRUE(shows(end, std::string("Run State: | Replay - ") + Rux::Shell::kStatusReplayEnded)) << all;
    EXPECT_FALSE(shows(end, "Replay - Stopped")) << all;
    EXPECT_TRUE(shows(end, "[progress 9") || shows(end, "[progress 100")) << all;

    // The events row shows the recorded fixes as they are played: numbers of
    // the recording only, rising, up to its last fix.
    const std::vector<int> events = controller_replay::EventNumbers(seen);
    ASSERT_FALSE(events.empty()) << all;
    EXPECT_TRUE(std::is_sorted(events.begin(), events.end())) << all;
    EXPECT_GE(events.front(), firstFix) << all;
    EXPECT_EQ(events.back(), lastFix) << all;

    // Played again and stopped by F3 before its end: that reads as a Stop.
    // The second run is paced at the recording's own time (its five minutes
    // outlast every wait below), so the Stop comes before the end however
    // slowly the key reaches the program; the worker takes the pace when
    // Play starts the run.
    {
        Rux::App::CDocumentLock lock(run.Doc().Mutex(), false);
        ASSERT_TRUE(lock.Owns());
        run.Doc().Exchange().Requests().replayCycle = 1000;
    }
    const auto press = [] {
        Rux::SpawnOptions key;
        key.program = RUX_REMOTE_TOOL;
        key.args = {"key", std::to_string(::getpid()), "0x72"};
        Rux::Process sent = Rux::Process::Spawn(key);
        controller_in_process::RunUntil([&] { return !sent.IsRunning(); }, std::chrono::seconds(20));
    };
    press();
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return run.Doc().RunState().IsPlaying(); }));
    press();
    ASSERT_TRUE(controller_in_process::RunUntil([&] { return !run.Doc().RunState().IsPlaying(); }));
    seen.clear();
    controller_in_process::RunUntil(
        [&] {
            sample();
            return false;
        },
        std::chrono::seconds(2));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(shows(seen.back(), "Run State: | Replay - Stopped")) << seen.back();
    EXPECT_FALSE(shows(seen.back(), Rux::Shell::kStatusReplayEnded)) << seen.back();
}
