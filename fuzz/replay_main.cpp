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

static std::string& replay_temp_folder()
{
    static std::string folder;
    return folder;
}

// The named objects' folder, when the environment names none (without a
// runtime folder of the session they would go to the user's shared one);
// removed at the end.
static std::string& replay_objects_folder()
{
    static std::string folder;
    return folder;
}

// The replay's own home, removed at the end.
static std::string& replay_home_folder()
{
    static std::string folder;
    return folder;
}

// Runs after the destructors of the statics made during the replay (it is
// registered before any of them is made).
static void check_temp_folder_left_empty()
{
    const std::filesystem::path folder = replay_temp_folder();
    std::error_code ec;
    bool left = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        std::fprintf(stderr, "left behind when the run ended: %s\n", entry.path().filename().c_str());
        left = true;
    }
    std::filesystem::remove_all(folder, ec);
    for (const std::string& own : {replay_objects_folder(), replay_home_folder()})
        if (!own.empty())
            std::filesystem::remove_all(own, ec);
    if (left)
        ::_exit(1);
}

static void use_own_temp_folder()
{
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::temp_directory_path(ec);
    if (ec)
        parent = "/tmp";
    std::string tmpl = (parent / "rux-fuzz-replay-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
    {
        std::perror("mkdtemp");
        std::exit(1);
    }
    replay_temp_folder() = tmpl;
    // As a fuzzing run started outside a desktop session: no runtime folder
    // of the session, so that an entry point whose window system would make
    // its own in the temporary folder leaves it in the checked one.
    ::unsetenv("XDG_RUNTIME_DIR");
    if (const char* objects = std::getenv("RUX_IPC_DIR"); !objects || !*objects)
    {
        std::string objectsTmpl = (parent / "rux-fuzz-objects-XXXXXX").string();
        if (::mkdtemp(objectsTmpl.data()))
        {
            replay_objects_folder() = objectsTmpl;
            ::setenv("RUX_IPC_DIR", objectsTmpl.c_str(), 1);
        }
    }
    std::string homeTmpl = (parent / "rux-fuzz-home-XXXXXX").string();
    if (!::mkdtemp(homeTmpl.data()))
    {
        std::perror("mkdtemp");
        std::exit(1);
    }
    replay_home_folder() = homeTmpl;
    ::setenv("HOME", homeTmpl.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (homeTmpl + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (homeTmpl + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (homeTmpl + "/.cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (homeTmpl + "/.local/state").c_str(), 1);
    ::setenv("TMPDIR", tmpl.c_str(), 1);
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
