/*
 * Gives each test its own pair of registry root files, user.db and machine.db, in a folder created
 * before the test body and deleted after it.
 */
#pragma once
// Points the registry roots and the XDG folders at a temporary folder for the
// length of one test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/win32/Registry.h"

class SettingsTempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart; suite and test name keep the tests of one
        // process apart.
        dir = std::filesystem::temp_directory_path() /
              ("settings_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // A folder left by an earlier run with the same process id would bring old values into the
        // test.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string());
    }
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, "");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};
