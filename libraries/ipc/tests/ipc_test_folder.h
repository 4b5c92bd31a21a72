#pragma once
// A private folder of named objects for one test process, so that parallel
// tests never meet. Register it once per test program with
// ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace IpcTest
{

class IpcFolderEnvironment : public ::testing::Environment
{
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

private:
    std::string m_dir;
};

} // namespace IpcTest
