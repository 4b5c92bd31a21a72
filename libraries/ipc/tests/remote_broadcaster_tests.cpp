// The settings broadcast: the event is set and the registered message reaches
// the receivers of this program.
#include "libraries/ipc/SettingsBroadcaster.h"
#include "platform/win32/NamedEvent.h"

#include <gtest/gtest.h>

TEST(SettingsBroadcaster, SetsTheEventAndDeliversTheMessage)
{
    const UINT message = Rux::RegisterWindowMessage("_RUXMESSAGE_PS");
    EXPECT_GE(message, 0xC000u);
    EXPECT_EQ(Rux::RegisterWindowMessage("_ruxmessage_ps"), message);
    EXPECT_NE(Rux::RegisterWindowMessage("OTHER"), message);

    int sent = 0, posted = 0;
    const int token = Rux::WindowMessageService::Instance().AddReceiver([&](UINT m, WPARAM w, LPARAM l, bool isPost) {
        EXPECT_EQ(m, message);
        EXPECT_EQ(w, 5u);
        EXPECT_EQ(l, -6);
        ++(isPost ? posted : sent);
    });
    Rux::Win32::NamedEvent listener("Console_Global_Settings", true, false);
    listener.Reset();
    {
        CSettingsBroadcaster broadcaster;
        EXPECT_EQ(broadcaster.GetMessage(), message);
        EXPECT_TRUE(broadcaster.BroadcastAndWait(5, -6));
        EXPECT_TRUE(listener.IsSet());
        listener.Reset();
        EXPECT_TRUE(broadcaster.BroadcastPost(5, -6));
        EXPECT_TRUE(listener.IsSet()); // the broadcaster never resets it
    }
    Rux::WindowMessageService::Instance().RemoveReceiver(token);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(posted, 1);

    CSettingsBroadcaster alone; // nobody listening: still success
    EXPECT_TRUE(alone.BroadcastPost(0, 0));
}
