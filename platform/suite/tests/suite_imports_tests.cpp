// The key hook, pulse time and window docking stand-ins have the effects
// their callers rely on.
#include "platform/suite/KeyHook.h"
#include "platform/suite/PpsTime.h"
#include "platform/suite/WindowDocking.h"
#include "platform/win32/NamedEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(SuiteKeyHook, HotKeysSetTheControllersKeyEventOnlyWhileHooked)
{
    char tmpl[] = "/tmp/rux-suite-hook-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    ::setenv("RUX_IPC_DIR", (std::string(tmpl) + "/objects").c_str(), 1);
    Rux::Win32::NamedEvent keyEvent("EVT_KEY_" + std::to_string(::getpid()), true, false);

    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), Rux::Suite::kNoHotKey);
    EXPECT_FALSE(Rux::Suite::PressHotKey(Rux::Suite::kHotKeyManualFix, 42)) << "not installed";
    Rux::Suite::InstallHook(nullptr);
    EXPECT_FALSE(Rux::Suite::IsHookEnabled());
    EXPECT_FALSE(Rux::Suite::PressHotKey(Rux::Suite::kHotKeyManualFix, 42)) << "not enabled";
    Rux::Suite::EnableHook(1);
    EXPECT_TRUE(Rux::Suite::IsHookEnabled());
    EXPECT_FALSE(Rux::Suite::PressHotKey(65, 42)) << "not a hot key";
    EXPECT_FALSE(keyEvent.IsSet());

    EXPECT_TRUE(Rux::Suite::PressHotKey(Rux::Suite::kHotKeyManOverBoard, 4242));
    EXPECT_TRUE(keyEvent.IsSet());
    EXPECT_FALSE(Rux::Suite::TakeGlobalHotKey()) << "nothing more waits";
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), 119u);
    EXPECT_EQ(Rux::Suite::GetGlobalProcessId(), 4242u);

    // The document's own hot-key commands store the key and process id.
    Rux::Suite::SetGlobalProcessId(static_cast<unsigned long>(::getpid()));
    EXPECT_TRUE(Rux::Suite::SetGlobalHotKeyCode(Rux::Suite::kHotKeyManualFix));
    Rux::Suite::TakeGlobalHotKey();
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), 120u);
    EXPECT_EQ(Rux::Suite::GetGlobalProcessId(), static_cast<unsigned long>(::getpid()));
    // A take that finds nothing leaves no key in hand.
    EXPECT_FALSE(Rux::Suite::TakeGlobalHotKey());
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), Rux::Suite::kNoHotKey);

    keyEvent.Reset();
    Rux::Suite::RemoveHook();
    EXPECT_FALSE(Rux::Suite::IsHookEnabled());
    EXPECT_FALSE(Rux::Suite::PressHotKey(Rux::Suite::kHotKeyManualFix, 1));
    EXPECT_FALSE(keyEvent.IsSet());
    std::system((std::string("rm -rf ") + tmpl).c_str());
}

namespace
{
struct TakenPress
{
    unsigned long key;
    unsigned long processId;
    bool operator==(const TakenPress&) const = default;
};

// An installed, enabled hook in a private folder of named objects.
struct HookedFixture
{
    HookedFixture()
    {
        ::setenv("RUX_IPC_DIR", (std::string(dir) + "/objects").c_str(), 1);
        keyEvent = std::make_unique<Rux::Win32::NamedEvent>("EVT_KEY_" + std::to_string(::getpid()), true, false);
        Rux::Suite::InstallHook(nullptr);
        Rux::Suite::EnableHook(1);
    }
    ~HookedFixture()
    {
        while (Rux::Suite::TakeGlobalHotKey())
        {}
        Rux::Suite::RemoveHook();
        std::system((std::string("rm -rf ") + dir).c_str());
    }

    // The next press as the worker takes it: reset the event, take, keep the
    // event set while more wait.
    TakenPress Take()
    {
        keyEvent->Reset();
        if (Rux::Suite::TakeGlobalHotKey())
            keyEvent->Set();
        return {Rux::Suite::GetGlobalHotKeyCode(), Rux::Suite::GetGlobalProcessId()};
    }

    char dir[32] = "/tmp/rux-suite-hook-XXXXXX";
    bool made = ::mkdtemp(dir) != nullptr;
    std::unique_ptr<Rux::Win32::NamedEvent> keyEvent;
};

constexpr TakenPress kNone{Rux::Suite::kNoHotKey, 0};
} // namespace

// A press that comes before the one in front was taken waits for its turn,
// whichever process made it.
TEST(SuiteKeyHook, PressesWaitAndAreTakenOnceInOrder)
{
    HookedFixture f;
    ASSERT_TRUE(f.made);
    const unsigned long self = static_cast<unsigned long>(::getpid());
    ASSERT_TRUE(Rux::Suite::PressHotKey(Rux::Suite::kHotKeyManualFix, self));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const bool taken = Rux::Suite::PressHotKeyIn(self, 0x72, 7) && Rux::Suite::PressHotKeyIn(self, 0x73, 8);
        std::_Exit(taken ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's presses were refused";
    Rux::Suite::SetGlobalProcessId(self);
    ASSERT_TRUE(Rux::Suite::SetGlobalHotKeyCode(Rux::Suite::kHotKeyManOverBoard));

    const std::vector<TakenPress> expected{
        {Rux::Suite::kHotKeyManualFix, self}, {0x72, 7}, {0x73, 8}, {Rux::Suite::kHotKeyManOverBoard, self}};
    for (const TakenPress& want : expected)
    {
        ASSERT_TRUE(f.keyEvent->IsSet()) << "a press waits: the event stays set";
        EXPECT_EQ(f.Take(), want);
    }
    EXPECT_FALSE(f.keyEvent->IsSet());
    EXPECT_EQ(f.Take(), kNone) << "each press is taken once";
}

// Each press from another process is answered under its own ticket: the
// one in hand names it, the answer reads back whole in the presser's
// process, an unanswered press reads as none, and an answer that later
// presses' answers took over is never read as the press's own.
TEST(SuiteKeyHook, EachPressIsAnsweredUnderItsOwnTicket)
{
    HookedFixture f;
    ASSERT_TRUE(f.made);
    const unsigned long self = static_cast<unsigned long>(::getpid());
    uint32_t tickets[2] = {};
    ASSERT_TRUE(Rux::Suite::PressHotKeyIn(self, 0x72, 7, nullptr, &tickets[0]));
    ASSERT_TRUE(Rux::Suite::PressHotKeyIn(self, 0x73, 8, nullptr, &tickets[1]));
    EXPECT_NE(tickets[0], tickets[1]);
    const std::unique_ptr<Rux::Suite::CHotKeyAnswers> answers = Rux::Suite::CHotKeyAnswers::Open(self);
    ASSERT_NE(answers, nullptr);
    EXPECT_FALSE(answers->Read(tickets[0])) << "answered before it was taken";

    const std::string refusal(400, 'r'); // longer than a slot holds: cut, terminated
    const struct
    {
        unsigned long key;
        Rux::Suite::eHotKeyAnswer state;
        std::string text;
    } cases[] = {{0x72, Rux::Suite::eHotKeyAnswer::Refused, refusal},
                 {0x73, Rux::Suite::eHotKeyAnswer::Done, "carried out"}};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(f.Take().key, cases[i].key);
        const std::optional<uint32_t> inHand = Rux::Suite::GetGlobalHotKeyTicket();
        ASSERT_TRUE(inHand);
        EXPECT_EQ(*inHand, tickets[i]);
        Rux::Suite::AnswerHotKey(*inHand, cases[i].state, cases[i].text);
    }
    // Read from another process, as the presser reads them.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const std::unique_ptr<Rux::Suite::CHotKeyAnswers> view = Rux::Suite::CHotKeyAnswers::Open(self);
        bool right = view != nullptr;
        for (size_t i = 0; right && i < 2; ++i)
        {
            const auto a = view->Read(tickets[i]);
            right = a && a->state == cases[i].state &&
                    a->text == cases[i].text.substr(0, sizeof(Rux::Suite::sHotKeyAnswerSlot::text) - 1);
        }
        std::_Exit(right ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process read other answers";

    // The slot of the first press, taken over by the answer to a press as
    // many tickets later as there are slots.
    Rux::Suite::AnswerHotKey(tickets[0] + Rux::Suite::kHotKeyAnswerSlots, Rux::Suite::eHotKeyAnswer::Done, "later");
    const auto overwritten = answers->Read(tickets[0]);
    ASSERT_TRUE(overwritten);
    EXPECT_EQ(overwritten->state, Rux::Suite::eHotKeyAnswer::NotDone) << overwritten->text;
    EXPECT_FALSE(answers->Read(tickets[1] + Rux::Suite::kHotKeyAnswerSlots)) << "a press not yet answered";
}

// A press that finds the ring full is refused and says why; it takes nothing
// from the presses already waiting.
TEST(SuiteKeyHook, AFullRingRefusesThePress)
{
    HookedFixture f;
    ASSERT_TRUE(f.made);
    for (uint32_t i = 0; i < Rux::Suite::kKeyHookSlots; ++i)
        ASSERT_TRUE(Rux::Suite::PressHotKey(0x21, i)) << i;
    std::string refusal;
    EXPECT_FALSE(Rux::Suite::PressHotKey(0x22, 99, &refusal));
    EXPECT_NE(refusal.find("already wait"), std::string::npos) << refusal;
    EXPECT_FALSE(Rux::Suite::SetGlobalHotKeyCode(Rux::Suite::kHotKeyManualFix));
    refusal.clear();
    EXPECT_FALSE(Rux::Suite::PressHotKeyIn(static_cast<unsigned long>(::getpid()), 0x22, 99, &refusal));
    EXPECT_FALSE(refusal.empty());

    EXPECT_EQ(f.Take(), (TakenPress{0x21, 0}));
    EXPECT_TRUE(Rux::Suite::PressHotKey(0x22, 99)) << "a taken press makes room";
    for (uint32_t i = 1; i < Rux::Suite::kKeyHookSlots; ++i)
        EXPECT_EQ(f.Take(), (TakenPress{0x21, i}));
    EXPECT_EQ(f.Take(), (TakenPress{0x22, 99}));
    EXPECT_EQ(f.Take(), kNone);
}

// Writers press while the taker resets the event and takes, as the worker
// does: every press is taken once, each writer's in its order, and the
// event is never left reset while a press waits.
TEST(SuiteKeyHook, PressesRacingTheTakerAreNeitherLostNorTakenTwice)
{
    HookedFixture f;
    ASSERT_TRUE(f.made);
    constexpr unsigned kWriters = 4, kPresses = 200;
    // The writers give up with the taker: a ring that loses presses or stays
    // full fails the test within its limit instead of holding it forever.
    std::atomic<bool> givenUp{false};
    std::vector<std::thread> writers;
    for (unsigned w = 0; w < kWriters; ++w)
        writers.emplace_back([w, &givenUp] {
            for (unsigned n = 0; n < kPresses && !givenUp;)
                if (Rux::Suite::PressHotKey(0x21 + (n % 2), w * kPresses + n))
                    ++n;
                else
                    std::this_thread::yield(); // full: the taker makes room
        });
    std::vector<unsigned> next(kWriters, 0);
    unsigned taken = 0, duplicatesOrGaps = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (taken < kWriters * kPresses && std::chrono::steady_clock::now() < until)
    {
        if (f.keyEvent->Wait(10'000'000) != WAIT_OBJECT_0)
            continue;
        const TakenPress p = f.Take();
        if (p == kNone)
            continue;
        const unsigned w = static_cast<unsigned>(p.processId / kPresses);
        const unsigned n = static_cast<unsigned>(p.processId % kPresses);
        if (w >= kWriters || n != next[w] || p.key != 0x21u + (n % 2))
            ++duplicatesOrGaps;
        else
            ++next[w];
        ++taken;
    }
    givenUp = true;
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(duplicatesOrGaps, 0u);
    EXPECT_EQ(taken, kWriters * kPresses) << "a press was lost with the event reset";
    EXPECT_EQ(f.Take(), kNone);
}

// Whether a controller still takes keys, as a presser in another process
// tells it from the hook's lock: while the hook is installed, also while the
// controller does not run (stopped); not once the hook is removed or the
// controller was killed; unknown for a process that never made the lock.
TEST(SuiteKeyHook, APresserTellsTheHooksHolderFromItsLock)
{
    char dir[] = "/tmp/rux-suite-holder-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    ::setenv("RUX_IPC_DIR", (std::string(dir) + "/objects").c_str(), 1);
    // A controller that installs its hook, says so, and removes it when told.
    struct sHolder
    {
        pid_t pid = -1;
        int ready[2] = {-1, -1}, go[2] = {-1, -1};
        sHolder()
        {
            if (::pipe(ready) != 0 || ::pipe(go) != 0)
                return;
            pid = ::fork();
            if (pid == 0)
            {
                Rux::Suite::InstallHook(nullptr);
                Rux::Suite::EnableHook(1);
                char c = 'r';
                (void)!::write(ready[1], &c, 1);
                (void)!::read(go[0], &c, 1);
                Rux::Suite::RemoveHook();
                (void)!::write(ready[1], &c, 1);
                (void)!::read(go[0], &c, 1);
                ::_exit(0);
            }
        }
        ~sHolder()
        {
            if (pid > 0)
            {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            for (int fd : {ready[0], ready[1], go[0], go[1]})
                if (fd >= 0)
                    ::close(fd);
        }
        bool Step()
        {
            char c = 'g';
            return pid > 0 && ::write(go[1], &c, 1) == 1;
        }
        bool Ready()
        {
            char c = 0;
            return pid > 0 && ::read(ready[0], &c, 1) == 1;
        }
    };
    {
        sHolder removes;
        ASSERT_TRUE(removes.Ready());
        const unsigned long pid = static_cast<unsigned long>(removes.pid);
        EXPECT_EQ(Rux::Suite::HookHolderRuns(pid), std::optional<bool>(true)) << "installed";
        ::kill(removes.pid, SIGSTOP);
        EXPECT_EQ(Rux::Suite::HookHolderRuns(pid), std::optional<bool>(true)) << "stopped";
        ::kill(removes.pid, SIGCONT);
        ASSERT_TRUE(removes.Step());
        ASSERT_TRUE(removes.Ready());
        EXPECT_EQ(Rux::Suite::HookHolderRuns(pid), std::optional<bool>(false)) << "removed";
    }
    {
        sHolder killed;
        ASSERT_TRUE(killed.Ready());
        ::kill(killed.pid, SIGKILL);
        ::waitpid(killed.pid, nullptr, 0);
        EXPECT_EQ(Rux::Suite::HookHolderRuns(static_cast<unsigned long>(killed.pid)), std::optional<bool>(false))
            << "killed";
        killed.pid = -1;
    }
    EXPECT_EQ(Rux::Suite::HookHolderRuns(1), std::nullopt) << "a process that never made the lock";
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(SuitePpsTime, LatestPulseIsTheLatestWholeSecond)
{
    SYSTEMTIME before{}, pulse{};
    GetSystemTime(&before);
    Rux::Suite::GetPpsTime(&pulse);
    EXPECT_EQ(pulse.wMilliseconds, 0);
    EXPECT_EQ(pulse.wYear, before.wYear);
    Rux::Suite::GetPpsTime(nullptr); // ignored
}

TEST(SuiteWindowDocking, OptionsAndInstalledFlag)
{
    EXPECT_FALSE(Rux::Suite::IsPlinxInstalled());
    Rux::Suite::SetPlinx({{"bEnablePlinx", 1}, {"bFreeze", 0}}, 77);
    EXPECT_EQ(Rux::Suite::InstallPlinx(), 1);
    EXPECT_TRUE(Rux::Suite::IsPlinxInstalled());
    EXPECT_EQ(Rux::Suite::GetPlinxOptions().at("bEnablePlinx"), 1);
    EXPECT_EQ(Rux::Suite::GetPlinxProcessId(), 77u);
    EXPECT_EQ(Rux::Suite::RemovePlinx(), 1);
    EXPECT_TRUE(Rux::Suite::GetPlinxOptions().empty());
    EXPECT_EQ(Rux::Suite::RemovePlinx(), 0);
}
