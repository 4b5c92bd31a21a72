// The generic logger's output files from the project's log-file templates:
// the document's collection, and the Controller's online start-up reaching it
// after the driver check (through the harness, which starts as the program does).
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <json/json.h>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/rux_ctl_run.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/ProjectFolders.h"

extern char** environ;

namespace fs = std::filesystem;

namespace
{

// A log-file template writing `file` into `folder`, enabled or not.
std::string LogTemplate(const std::string& folder, const char* file, int enabled)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Template>\n<Layout Name=\"" + std::string(file) +
           "\">\n<Header Mode=\"Log File\">\n<Output Enabled=\"" + std::to_string(enabled) + "\" Folder=\"" + folder +
           "\" Filename=\"" + file +
           "\"/>\n</Header>\n<Items>\n<Item Id=\"Vessel Name\"/>\n</Items>\n</Layout>\n</Template>\n";
}

// Writes two templates into the folder: "b.xml" enabled, "a.xml" disabled,
// and a driver's file of another kind.
std::string WriteTemplates(const fs::path& templates, const fs::path& output)
{
    fs::create_directories(templates);
    fs::create_directories(output);
    std::ofstream(templates / "b.xml") << LogTemplate(output.string(), "positions.txt", 1);
    std::ofstream(templates / "a.xml") << LogTemplate(output.string(), "status.txt", -2);
    std::ofstream(templates / "c.xml") << "<r><Layout><Header Mode=\"Driver\"/></Layout></r>";
    return (output / "positions.txt").string();
}

} // namespace

TEST(LoggerOutputTemplates, DocumentCollectsTheEnabledTemplatesFiles)
{
    doctest_fixture::ScratchDir dir;
    // Every folder kind of this project is its folder; the log files their own.
    Rux::SetProjectFoldersFactory(
        [&dir] { return std::make_shared<Rux::FixedProjectFolders>(CString(dir.File("project").c_str())); });
    const std::string enabled = WriteTemplates(dir.path / "project", dir.path / "out");
    Rux::App::CControllerDoc doc;
    DocAccess::loggerOutputTemplates(doc).push_back("stale");
    doc.DriverSetup().LoadLoggerOutputTemplates();
    EXPECT_EQ(DocAccess::loggerOutputTemplates(doc), std::vector<std::string>{enabled});
    EXPECT_TRUE(doc.DriverSetup().HasEnabledLoggerTemplate());
    // A template whose folder is not on this computer writes to the project's log files.
    std::ofstream(dir.path / "project/b.xml") << LogTemplate("D:\\Logs", "positions.txt", 3);
    doc.DriverSetup().LoadLoggerOutputTemplates();
    EXPECT_EQ(DocAccess::loggerOutputTemplates(doc),
              std::vector<std::string>{dir.File("project/LogFiles/positions.txt")});
    fs::remove(dir.path / "project/b.xml");
    doc.DriverSetup().LoadLoggerOutputTemplates();
    EXPECT_TRUE(DocAccess::loggerOutputTemplates(doc).empty());
    Rux::SetProjectFoldersFactory(nullptr);
}

// rux-ctl doc-info --start-up runs the online start-up as the Controller does:
// the driver check finds the generic logger, and the enabled template's file is listed.
TEST(LoggerOutputTemplates, OnlineStartUpListsTheEnabledTemplate)
{
    if (access(doc_test::RuxCtlPath().c_str(), X_OK) != 0)
        GTEST_SKIP() << "rux-ctl not built";
    doctest_fixture::ScratchDir dir;
    // An installation whose catalogue knows the template's receiver and the logger.
    const fs::path install = dir.path / "install";
    fs::create_directories(install / "Drivers");
    fs::copy(fs::path(RUX_SOURCE_ROOT) / "libraries/drivers/tests/testdata/install/Drivers/Schema",
             install / "Drivers/Schema", fs::copy_options::recursive);
    std::ofstream(install / "Gnss.exe") << "";
    std::ofstream(install / "Logger.exe") << "";
    std::ofstream(install / "Drivers/drivers.io.json") << R"({"version": 2, "drivers": [
  {"id": 100001, "description": "GNSS receiver", "executable": "Gnss.exe", "driver_type": "serial",
   "driver_specific_settings": "<settings/>"},
  {"id": 150133, "description": "Logger", "executable": "Logger.exe"}]})";
    fs::create_directories(dir.path / "machine");
    const std::map<std::string, std::string> environment = {{"XDG_CONFIG_HOME", dir.File("config")},
                                                            {"RUX_INSTALL_DIR", install.string()},
                                                            {"RUX_MACHINE_DATA", dir.File("machine")}};

    // The project and its log-file templates, where the project puts them.
    const std::string projectFile = dir.File("project/Harbour.rps");
    fs::create_directories(dir.path / "project");
    CProjectSettings project;
    ASSERT_EQ(project.SaveProjectFile(CString(projectFile.c_str()), false), 1);
    ASSERT_EQ(project.LoadProjectFile(CString(projectFile.c_str())), 1);
    const std::string enabled =
        WriteTemplates(project.GetFolder(kProjectFolderLogFileLayouts, false).GetString(), dir.path / "out");

    const std::string db = dir.File("survey.db");
    const std::string out = dir.File("out.json");
    ASSERT_EQ(doc_test::RunRuxCtl({"make-template", "--out", db}, out, environment), 0);
    struct Case
    {
        const char* name;
        std::vector<std::string> extra;
        bool logger;
        std::vector<std::string> files;
    } cases[] = {
        {"online with the logger", {"--auto-add-logger"}, true, {enabled}},
        {"online without a logger", {}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"doc-info",           "--mode",    "Online",    "--database", db,
                                         "--project-settings", projectFile, "--start-up"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(doc_test::RunRuxCtl(args, out, environment), 0);
        std::ifstream in(out);
        Json::Value v;
        Json::CharReaderBuilder builder;
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(builder, in, &v, &errors)) << errors;
        EXPECT_EQ(v["genericLoggerPresent"].asBool(), c.logger);
        std::vector<std::string> files;
        for (const Json::Value& f : v["loggerOutputFiles"])
            files.push_back(f.asString());
        EXPECT_EQ(files, c.files);
    }
}
