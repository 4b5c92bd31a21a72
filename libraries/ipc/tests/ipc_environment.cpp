// Every test process gets its own object folder, so that parallel tests never meet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
class IpcFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/rux-ipc-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        setenv("RUX_IPC_DIR", (m_dir + "/objects").c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string m_dir;
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new IpcFolderEnvironment);
} // namespace
