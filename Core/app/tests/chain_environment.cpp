// Every test process gets its own object folder, so that the chains the
// tests start in parallel never meet.
#include "libraries/ipc/tests/ipc_test_folder.h"

namespace
{
const auto* g_chainIpcEnv = ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment);
} // namespace
