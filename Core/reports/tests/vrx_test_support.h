/*
 * Gives each test a throwaway project on disk, fills the database lists and reads written files
 * back through an external script. A test builds a Project, lets a report write below its Vrx()
 * folder, then compares the lines from Read() with its own. Read() goes through RunTool(), which
 * starts the script in a shell and returns its standard output. ReadAll() and WriteAll() bypass
 * the script and handle the exact bytes.
 */
#pragma once
// A project in a scratch folder and the independent reader of the written
// quality-management files (tools/vrx_check.py: xmllint, xml.etree and the
// checksum recomputed over the file's bytes).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Core/session/ProjectSettings.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"
#include "platform/win32/SystemTime.h"

namespace vrx_test
{
namespace fs = std::filesystem;

// Owns its scratch folder: the destructor deletes the whole tree, so paths taken from a Project
// are of use only while it lives.
class Project
{
public:
    explicit Project(const std::string& name, int decimals = 2)
    {
        // mkdtemp replaces the six X in place, so the template must be a writable array, not a
        // literal pointer.
        char tmpl[] = "/tmp/rux-vrx-XXXXXX";
        root = mkdtemp(tmpl);
        folder = root / name;
        fs::create_directories(folder);
        settings.SetUser("Jan Smit");
        settings.SetDecimals(decimals);
        settings.SetJobNumber("J-17");
        settings.SetTemplateDatabase("/data/templates/Template.db");
        const std::string file = (folder / (name + ".rps")).string();
        // The settings are saved and loaded again, so they come from a project file that exists on
        // disk.
        settings.SaveProjectFile(CString(file.c_str()));
        EXPECT_EQ(1, settings.LoadProjectFile(CString(file.c_str())));
    }
    ~Project()
    {
        // With an error code remove_all does not throw on a file system error, which would end the
        // program inside a destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path Vrx() const { return folder / "Export" / "VRX"; }

    fs::path root;
    fs::path folder;
    CProjectSettings settings{false};
};

// A system of the given type and its echosounder definition with the given options.
inline sEsDtmDef& AddSystem(CSysDefList& systems, CEsDtmDefList& echosounders, int id, int type, const char* name,
                            int32_t options)
{
    CSysDefList::Records s;
    s.push_back(CSysDefList::NewRecord());
    s.back()->id = id;
    s.back()->type = type;
    std::strncpy(s.back()->name, name, sizeof s.back()->name - 1);
    systems.AppendAll(std::move(s));
    CEsDtmDefList::Records e;
    e.push_back(CEsDtmDefList::NewRecord());
    e.back()->systemId = id;
    e.back()->options = options;
    echosounders.AppendAll(std::move(e));
    return *echosounders.FindById(id);
}

inline SYSTEMTIME Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    SYSTEMTIME t{};
    t.wYear = WORD(y);
    t.wMonth = WORD(mo);
    t.wDay = WORD(d);
    t.wHour = WORD(h);
    t.wMinute = WORD(mi);
    t.wSecond = WORD(s);
    t.wMilliseconds = WORD(ms);
    return t;
}

inline std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps the \r\n line ends that the tests compare.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// args reaches the shell as it is, so callers quote paths themselves. If the process cannot be
// started, the result is empty text.
inline std::string RunTool(const std::string& args)
{
#ifdef VRX_CHECK_TOOL
    const std::string tool = VRX_CHECK_TOOL;
#else
    const std::string tool =
        (fs::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "vrx_check.py").string();
#endif
    std::string text;
    // The system's interpreter when there is one: version shims cost seconds per start.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (FILE* p = popen((python + " '" + tool + "' " + args).c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            text.append(buffer, n);
        pclose(p);
    }
    return text;
}

// The reader's lines for a written file.
inline std::vector<std::string> Read(const fs::path& file)
{
    std::vector<std::string> lines;
    // The quotes keep a name with spaces, such as "20210707_Surveyor 1_AQ.XML", as one argument.
    std::istringstream in(RunTool("'" + file.string() + "'"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace vrx_test
