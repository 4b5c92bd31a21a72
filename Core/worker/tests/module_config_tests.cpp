// Module programs start only from the installation folders, as an argument
// vector.
#include "Core/worker/ModuleConfig.h"
#include "Core/worker/tests/worker_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

// Builds a throw-away folder tree with an installed program, a program of the same name outside
// the installation and a plain data file, then resolves a table of commands against a
// configuration that lists only the installation folder. The log is captured from the start
// because the refusals are counted at the end.
TEST(ModuleConfig, ProgramsResolveOnlyInsideTheInstallation)
{
    worker_fixture::LogCapture log;
    char tmpl[] = "/tmp/rux-install-XXXXXX";
    const std::string root = ::mkdtemp(tmpl);
    const std::string install = root + "/bin", other = root + "/elsewhere";
    std::filesystem::create_directories(install);
    std::filesystem::create_directories(other);
    for (const std::string& path : {install + "/module", other + "/module", install + "/data.txt"})
    {
        // The unnamed stream closes the file at the end of this statement, so the file exists when
        // its mode is set; data.txt gets no execute bit, unlike the two programs.
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), path.ends_with(".txt") ? 0644 : 0755);
    }
    Rux::Worker::sModuleConfig config;
    config.installationFolders = {install};

    const struct
    {
        std::string command;
        bool resolves;
    } cases[] = {
        {"module", true},
        {"module --role X \"a b\"", true},
        {install + "/module", true},
        {other + "/module", false},
        {install + "/../elsewhere/module", false},
        {"../elsewhere/module", false},
        {"elsewhere/module", false},
        {"data.txt", false},
        {"missing", false},
        {"", false},
        {"module; rm -rf /", false},
    };
    for (const auto& c : cases)
    {
        const auto argv = Rux::Worker::ResolveProgram(config, c.command, {"1"});
        EXPECT_EQ(argv.has_value(), c.resolves) << c.command;
        if (argv)
        {
            EXPECT_EQ(argv->front(), install + "/module");
            EXPECT_EQ(argv->back(), "1");
        }
    }
    const auto quoted = Rux::Worker::ResolveProgram(config, "module --role X \"a b\"", {});
    ASSERT_TRUE(quoted);
    EXPECT_EQ(*quoted, (std::vector<std::string>{install + "/module", "--role", "X", "a b"}));
    // Eight commands in the table are refused; at least six of them must be logged with this
    // wording.
    EXPECT_GE(log.CountContaining("is not an installed program"), 6u);
    std::filesystem::remove_all(root);
}
