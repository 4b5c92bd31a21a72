// Every test process gets its own object folder, so that parallel tests never meet.
#include "libraries/ipc/tests/ipc_test_folder.h"

namespace
{
const auto* g_env = ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment);
} // namespace
