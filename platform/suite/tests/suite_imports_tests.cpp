// The key hook, pulse time and window docking stand-ins have the effects
// their callers rely on.
#include "platform/suite/KeyHook.h"
#include "platform/suite/PpsTime.h"
#include "platform/suite/WindowDocking.h"
#include "platform/win32/NamedEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <unistd.h>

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
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), 119u);
    EXPECT_EQ(Rux::Suite::GetGlobalProcessId(), 4242u);

    // The document's own hot-key commands store the key and process id.
    Rux::Suite::SetGlobalHotKeyCode(Rux::Suite::kHotKeyManualFix);
    Rux::Suite::SetGlobalProcessId(static_cast<unsigned long>(::getpid()));
    EXPECT_EQ(Rux::Suite::GetGlobalHotKeyCode(), 120u);
    EXPECT_EQ(Rux::Suite::GetGlobalProcessId(), static_cast<unsigned long>(::getpid()));

    keyEvent.Reset();
    Rux::Suite::RemoveHook();
    EXPECT_FALSE(Rux::Suite::IsHookEnabled());
    EXPECT_FALSE(Rux::Suite::PressHotKey(Rux::Suite::kHotKeyManualFix, 1));
    EXPECT_FALSE(keyEvent.IsSet());
    std::system((std::string("rm -rf ") + tmpl).c_str());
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
