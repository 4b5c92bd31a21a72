// Replays a fuzz corpus through a fuzz entry point without libFuzzer, so the
// normal build keeps every committed input working as a regression test.
// The entry point's scratch files go into a temporary folder of the replay's
// own ($TMPDIR for the process), which must be empty once the entry point's
// statics are gone: a run that leaves files behind fails. The replay runs
// without the session's runtime folder (XDG_RUNTIME_DIR), so that one the
// window system would make in the temporary folder counts as left behind.
// It runs in a home of its own too (HOME and the XDG folders), so that an
// entry point never writes the settings or data of whoever runs it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "cmake/private_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int replay_file(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot open %s\n", p.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

// Runs after the destructors of the statics made during the replay (it is
// registered before any of them is made).
static void check_temp_folder_left_empty()
{
    const std::filesystem::path folder = rux_private_run::Folders().temp;
    std::error_code ec;
    bool left = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        std::fprintf(stderr, "left behind when the run ended: %s\n", entry.path().filename().c_str());
        left = true;
    }
    rux_private_run::Remove();
    if (left)
        ::_exit(1);
}

// As a fuzzing run started outside a desktop session: no runtime folder of
// the session, so that an entry point whose window system would make its own
// in the temporary folder leaves it in the checked one.
static void use_own_temp_folder()
{
    rux_private_run::Start("fuzz-replay", rux_private_run::eObjects::ObjectsFolder);
    std::atexit(check_temp_folder_left_empty);
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: %s FILE-OR-FOLDER...\n\nReplays the inputs (every file below a folder) through the fuzz "
                    "entry point; exit 0 when all were read and none left files behind.\n",
                    argv[0]);
        return 0;
    }
    use_own_temp_folder();
    int failures = 0;
    size_t count = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg))
        {
            for (const auto& e : std::filesystem::recursive_directory_iterator(arg))
            {
                if (e.is_regular_file())
                {
                    failures += replay_file(e.path());
                    ++count;
                }
            }
        }
        else
        {
            failures += replay_file(arg);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return failures == 0 && count > 0 ? 0 : 1;
}
