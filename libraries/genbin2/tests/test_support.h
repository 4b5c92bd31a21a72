#pragma once
// Shared by the container tests: a scratch folder, the committed reference
// tool (written apart from the library), and whole-file reads.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <json/json.h>

#include "libraries/core/Json.h"

namespace genbin2_test
{

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "genbin2-XXXXXX").string();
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

// Beside the library, in its tools folder.
inline std::string ReferenceTool()
{
    return (std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "genbin2_ref.py").string();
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

inline bool Reference(const std::string& command, const std::string& path)
{
    return std::system(("python3 '" + ReferenceTool() + "' " + command + " '" + path + "'").c_str()) == 0;
}

// The reference reader's view of a file.
inline ::Json::Value Dump(const std::string& path)
{
    return Rux::Json::Parse(Run("python3 '" + ReferenceTool() + "' dump '" + path + "'"));
}

// Several files in one run of the tool, one view per file.
inline std::vector<::Json::Value> DumpAll(const std::vector<std::string>& paths)
{
    std::string command = "python3 '" + ReferenceTool() + "' dump";
    for (const std::string& path : paths)
        command += " '" + path + "'";
    const std::string out = Run(command);
    std::vector<::Json::Value> dumps;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        dumps.push_back(Rux::Json::Parse(out.substr(start, end - start)));
    return dumps;
}

inline std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<char> Bytes(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

} // namespace genbin2_test
