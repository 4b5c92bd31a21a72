// The sanitizer build's leak check at a program's end, with a loaded
// library's thread-local block in a chunk 16 bytes into a page, where the
// runtime's guess at an old C library's block header would read the
// allocator's chunk header instead (cmake/sanitizer_options.cpp). The check
// must run to its end: no leak in what the block holds, a real leak still
// reported.
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
struct sEnd
{
    std::optional<uint32_t> exitCode;
    std::string said;
};

sEnd RunBlockProgram(const std::string& use)
{
    std::vector<std::string> env = Rux::CurrentEnvironment();
    const char* inherited = std::getenv("ASAN_OPTIONS");
    // The leak check on, and a freed chunk handed out again at once, so that
    // the program can place the block.
    Rux::SetEnvironmentEntry(env, "ASAN_OPTIONS",
                             std::string(inherited ? inherited : "") +
                                 ":detect_leaks=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
    Rux::SpawnOptions options;
    options.program = RUX_TLS_BLOCK_PROGRAM;
    options.args = {RUX_TLS_BLOCK_LIBRARY, use};
    options.environment = env;
    std::FILE* output = std::tmpfile();
    options.stdout_fd = options.stderr_fd = ::fileno(output);
    Rux::Process program = Rux::Process::Spawn(options);
    sEnd end;
    if (program.Valid() && program.Wait(60000))
        end.exitCode = program.ExitCode();
    std::rewind(output);
    for (int c; (c = std::fgetc(output)) != EOF;)
        end.said.push_back(char(c));
    std::fclose(output);
    return end;
}
} // namespace

TEST(SanitizerExitLeakCheck, RunsToItsEndWithAThreadLocalBlockAtAPagesSixteenthByte)
{
    const struct
    {
        const char* use;
        bool leak;
    } cases[] = {{"empty", false}, {"holds", false}, {"leaks", true}};
    for (const auto& c : cases)
    {
        const sEnd end = RunBlockProgram(c.use);
        // The program's first line, before anything the runtime says at its end.
        ASSERT_EQ(end.said.rfind("placed\n", 0), 0u) << c.use << ": the block was not placed\n" << end.said;
        EXPECT_EQ(end.said.find("LeakSanitizer has encountered a fatal error"), std::string::npos) << c.use << "\n"
                                                                                                   << end.said;
        if (c.leak)
        {
            EXPECT_NE(end.exitCode.value_or(0), 0u) << c.use;
            EXPECT_NE(end.said.find("Direct leak of 64 byte(s) in 1 object(s)"), std::string::npos) << c.use << "\n"
                                                                                                    << end.said;
        }
        else
            EXPECT_EQ(end.exitCode, std::optional<uint32_t>(0u)) << c.use << "\n" << end.said;
    }
}
