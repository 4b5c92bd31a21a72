#pragma once
// A registry store of the test's own in a temporary folder, and the values
// under one key as an independent script (testdata/store_values.py) reads
// them back from the store file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/win32/Registry.h"

// The standard output of a shell command.
inline std::string RunForOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer{};
        while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
            out += buffer.data();
        pclose(pipe);
    }
    return out;
}

class TempRegistryStore : public ::testing::Test
{
protected:
    explicit TempRegistryStore(std::string prefix) : m_prefix(std::move(prefix)) {}
    std::filesystem::path dir;
    void SetUp() override
    {
        dir =
            std::filesystem::temp_directory_path() / (m_prefix + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::filesystem::remove_all(dir);
    }
    std::string StoreValuesOf(const std::string& key) const
    {
        return RunForOutput(std::string("python3 '") + RUX_TESTDATA_DIR + "/store_values.py' '" +
                            (dir / "user.db").string() + "' '" + key + "'");
    }

private:
    std::string m_prefix;
};
