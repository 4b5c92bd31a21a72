#pragma once
// A private folder of named objects for one test process, so that parallel
// tests never meet. Register it once per test program with
// ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment).
// RefusedGrowth makes the folder refuse a buffer's moves to new mappings, as
// a full folder refuses them.
#include "libraries/ipc/IpcBuffer.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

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

// While it lives, the buffer of that name cannot move to a new mapping (grow,
// shrink, add or remove a block) past its next `allowed` moves: a folder
// stands where each following generation would be made, so its making fails
// as on a full folder of named objects.
class RefusedGrowth
{
public:
    explicit RefusedGrowth(const std::string& name, uint32_t allowed = 0)
    {
        const uint32_t now = CIpcBuffer(CString(name.c_str()), 0).GetBuffer().GetGeneration();
        for (uint32_t g = now + 1 + allowed; g <= now + allowed + 8; ++g)
        {
            m_folders.push_back(Rux::Win32::ObjectPath("map", name + "_" + std::to_string(g)));
            std::filesystem::create_directory(m_folders.back());
        }
    }
    ~RefusedGrowth()
    {
        for (const std::string& folder : m_folders)
            std::filesystem::remove(folder);
    }
    RefusedGrowth(const RefusedGrowth&) = delete;
    RefusedGrowth& operator=(const RefusedGrowth&) = delete;

private:
    std::vector<std::string> m_folders;
};

} // namespace IpcTest
