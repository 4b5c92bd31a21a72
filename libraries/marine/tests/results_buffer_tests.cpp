#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/tests/ipc_test_folder.h"
#include "libraries/marine/tests/results_fixture.h"
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

namespace
{
const auto* g_marineIpcEnv = ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment);
} // namespace

// A set written into the anchor result buffer arrives equal in another process.
TEST(AnchorResultBuffer, SetArrivesEqualInAnotherProcess)
{
    CAnchorResultBuffer writer;
    ASSERT_TRUE(writer.OpenWriter());
    Rux::SpawnOptions o;
    o.program = RUX_ANCHOR_RESULTS_PEER;
    Rux::Process peer = Rux::Process::Spawn(o);
    ASSERT_TRUE(peer.Valid());
    ASSERT_TRUE(writer.Write(marine_test::Results(), CRUXTime(sMjdTime{60123, 1.0})));
    ASSERT_TRUE(peer.Wait(30000));
    EXPECT_EQ(peer.ExitCode().value_or(99), 0u);

    // And read back here, the change counter tells a new set from an old one.
    CAnchorResultBuffer reader;
    ASSERT_TRUE(reader.OpenReader());
    Rux::Anchor::AnchorHandlingResults set;
    bool changed = false;
    ASSERT_TRUE(reader.Read(set, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(set, marine_test::Results());
    ASSERT_TRUE(reader.Read(set, &changed));
    EXPECT_FALSE(changed);
}

// A set whose counts claim more than the buffer holds is refused and the
// reader's set stays as it was.
TEST(AnchorResultBuffer, DamagedSetIsRefused)
{
    CIpcObjectBuffer writer("PIPE_RES_BUFFER", 118, 1000, true);
    ASSERT_TRUE(writer.OpenWriter());
    std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    marine_test::PipeResults().serialize_to(archive, 0);
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(writer.WriteBytes(bytes, CRUXTime(sMjdTime{60123, 2.0})));
    CPipeResultBuffer reader;
    ASSERT_TRUE(reader.OpenReader());
    Rux::Pipe::PipeHandlingResults set;
    set.name = "kept";
    bool changed = false;
    EXPECT_FALSE(reader.Read(set, &changed));
    EXPECT_EQ(set.name, "kept");
}
