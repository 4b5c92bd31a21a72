#pragma once
// Shared by the grid tests: a scratch folder and the committed reference tool
// (written apart from the library from the stored layouts, with numpy for the
// per-bin statistics).
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <json/json.h>

#include "libraries/core/Json.h"

namespace grid_test
{

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "grids-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

inline std::string ReferenceTool()
{
    return (std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "grid_ref.py").string();
}

inline std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

inline std::string InsideReference()
{
    return (std::filesystem::path(ReferenceTool()).parent_path() / "inside_ref.py").string();
}

// A python with numpy: the one on the path, else the system's.
inline std::string Python()
{
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (std::system((std::string(candidate) + " -c 'import numpy' 2>/dev/null").c_str()) == 0)
                return std::string(candidate);
        return std::string();
    }();
    return python;
}

// A python with shapely (the polygon reference), or empty.
inline std::string ShapelyPython()
{
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (std::system((std::string(candidate) + " -c 'import shapely' 2>/dev/null").c_str()) == 0)
                return std::string(candidate);
        return std::string();
    }();
    return python;
}

inline bool Make(const std::string& kind, const std::string& path)
{
    return !Python().empty() &&
           std::system((Python() + " '" + ReferenceTool() + "' make " + kind + " '" + path + "'").c_str()) == 0;
}

// A write that fails at a chosen size, as on a disk that fills there: while
// it lives, no file of the process grows past the limit (the write fails
// with EFBIG; the signal the kernel sends with it is ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(uint64_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limited = m_before;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
};

inline std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ::Json::Value Dump(const std::string& path)
{
    return Rux::Json::Parse(Run(Python() + " '" + ReferenceTool() + "' dump '" + path + "'"));
}

} // namespace grid_test

#define REQUIRE_REFERENCE()                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        if (grid_test::Python().empty())                                                                               \
            GTEST_SKIP() << "python3 with numpy is not available";                                                     \
    } while (0)
