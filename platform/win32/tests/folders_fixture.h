/*
 * Gives a test its own directory to write in and lets it override environment variables. SetUp
 * makes the directory, the helpers resolve relative names under it and create what they need, and
 * TearDown first puts the environment back from savedEnv and then deletes the tree. Variables have
 * to be changed through SetEnv, since only that records the value to restore.
 */
#pragma once
// A temporary folder tree per test, removed afterwards, and environment
// variables set for the test only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace rux_test
{

class TempTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters inside this buffer, so pattern holds the real path
        // once the call succeeds.
        std::string pattern = (std::filesystem::temp_directory_path() / "rux-files-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        root = pattern;
    }

    void TearDown() override
    {
        for (auto& [name, old] : savedEnv)
        {
            // An empty optional means the variable did not exist before the test, which differs
            // from one set to an empty string.
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        std::error_code ec;
        // Give back write permission so that read-only leftovers can go.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        {
            // permissions follows symlinks, so changing one could alter a file outside the tree.
            if (!it->is_symlink())
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(root, ec);
    }

    void SetEnv(const std::string& name, const std::optional<std::string>& value)
    {
        // Only the first change of a name is recorded; a second SetEnv would otherwise save the
        // test's own value as the one to restore.
        if (!savedEnv.count(name))
        {
            const char* old = std::getenv(name.c_str());
            savedEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    std::string Path(const std::string& rel) const { return (root / rel).string(); }

    std::string Write(const std::string& rel, const std::string& content = "x")
    {
        std::filesystem::path p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    std::string MakeDir(const std::string& rel)
    {
        std::filesystem::create_directories(root / rel);
        return (root / rel).string();
    }

    std::filesystem::path root;
    std::map<std::string, std::optional<std::string>> savedEnv;
};

} // namespace rux_test
