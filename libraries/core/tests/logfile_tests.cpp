/*
 * Runs the log files of a project from settings to file content. Settings come from registry keys
 * kept in temporary databases or from a Settings value; initialising with a project folder then
 * opens the main log and the separate pos, res and obs files in its LogFiles folder. The main file
 * belongs to the process-wide log and is closed by QLog::Shutdown, the others by QLogFile::Reset.
 * Contents are read back after the closing call. Both classes keep their state between tests, so
 * the fixture clears them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/QLogFile.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

namespace fs = std::filesystem;

namespace
{

// Returns an empty string for a file that cannot be opened, so a search for absent text needs a
// check for present text beside it.
std::string slurp_logfile(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search resumes one character after a hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

// Gives a test a temporary folder with its own registry databases and a project folder named
// "Project A". The folder's last part matters, since the project's registry key carries the same
// name.
class ModuleLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "rux-logfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Both registry roots are redirected to files in the temporary folder before anything
        // reads a setting, so the tests neither see nor change the user's own.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, (dir / "machine.db").string());
        project = std::make_shared<Rux::FixedProjectFolders>(CString((dir / "Project A").string()));
        QLogFile::Reset();
    }
    void TearDown() override
    {
        // The logs are closed and the registry roots are pointed away from the temporary databases
        // before the folder that holds them all is deleted.
        QLogFile::Reset();
        QLog::Shutdown();
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, "");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path LogFolder() const { return dir / "Project A" / "LogFiles"; }
    fs::path LogFile(const std::string& ext) const { return LogFolder() / ("rux_core_tests." + ext); }

    fs::path dir;
    std::shared_ptr<Rux::FixedProjectFolders> project;
};

} // namespace

TEST_F(ModuleLog, StartUpLogsInTheProjectFolderByMode)
{
    // Mode 1 starts the files anew, so one start banner is left after two starts; mode 2 appends
    // and keeps both.
    struct Case
    {
        int mode;
        size_t bannersAfterTwoStarts;
    } cases[] = {{1, 1}, {2, 2}};
    for (const Case& c : cases)
    {
        // Without this the appending case would also count the banner left by the case before it.
        fs::remove_all(LogFolder());
        CRUXRegistry general("General", 1, 1);
        general.WriteInt("Logging Mode", c.mode);
        // 5 is 1 + 4: with it the pos and res files are created below and the obs file is not.
        general.WriteInt("Logging Types", 5);
        general.WriteInt("Logging Level", 3);
        general.WriteInt("Logging Allow", 1); // obsolete, removed on start
        for (int start = 0; start < 2; ++start)
        {
            // Stands for a restart of the program: the module log forgets its state and reads the
            // settings again.
            QLogFile::Reset();
            QLogFile::InitFromProject(&general, project.get());
            QLog::Log(QLog::Info, "entry %d", start);
            QLogFile::PosPrintf(3, "pos %d", start);
        }
        QLog::Shutdown();
        QLogFile::Reset();
        const std::string main = slurp_logfile(LogFile("log"));
        EXPECT_EQ(count(main, "Logging Started"), c.bannersAfterTwoStarts) << "mode " << c.mode;
        EXPECT_NE(main.find("INFO   : entry 1"), std::string::npos);
        EXPECT_NE(main.find("QLogFile::Init Log File " + LogFile("log").string()), std::string::npos);
        // One comparison covers both modes: the entry of the first start must be gone in mode 1
        // and still be there in mode 2.
        EXPECT_EQ(main.find("entry 0") == std::string::npos, c.mode == 1); // truncated by mode 1
        const std::string pos = slurp_logfile(LogFile("pos.log"));
        EXPECT_EQ(count(pos, "Logging Started"), c.bannersAfterTwoStarts);
        EXPECT_NE(pos.find("pos 1\n"), std::string::npos);
        EXPECT_TRUE(fs::exists(LogFile("res.log")));
        EXPECT_FALSE(fs::exists(LogFile("obs.log")));
        int value = 0;
        EXPECT_FALSE(general.ReadInt("Logging Allow", value));
        EXPECT_TRUE(general.ReadInt("Logging Mode", value));
        EXPECT_EQ(value, c.mode);
        // Starting up also leaves a value in the project's own key, found under the name of the
        // project folder.
        CRUXRegistry overrides("Projects\\Project A", 2, 1);
        EXPECT_TRUE(overrides.ReadInt("Logging NodeId", value));
        EXPECT_EQ(value, 40001);
    }
}

TEST_F(ModuleLog, ModeZeroWritesNoFile)
{
    CRUXRegistry general("General", 1, 1);
    general.WriteInt("Logging Mode", 0);
    general.WriteInt("Logging Types", 7);
    general.WriteInt("Logging Level", 3);
    std::vector<std::string> lines;
    QLog::SetFlags(QLog::FlagSignal);
    QLog::EntrySignalType::ScopedConnection c =
        QLog::EntrySignal.connect([&](const CRUXTime&, QLog::eSeverity, const std::string& t) { lines.push_back(t); });
    // Mode 0 outweighs the other two settings: although types and a level are set, not even the
    // folder is created.
    QLogFile::InitFromSettings(nullptr, &general, project.get());
    EXPECT_FALSE(fs::exists(LogFolder()));
    EXPECT_FALSE(QLogFile::IsTypeLogOpen(QLogFile::TypePosition));
    QLogFile::Init(nullptr); // no project: nothing happens
}

// Reading the file settings keeps the program's console and signal outputs,
// and a program without a project folder writes no file at all (the folder
// would be the file system's root).
TEST_F(ModuleLog, SettingsKeepTheConsoleAndNeedAProjectFolder)
{
    CRUXRegistry general("General", 1, 1);
    general.WriteInt("Logging Mode", 1);
    general.WriteInt("Logging Types", 7);
    general.WriteInt("Logging Level", 3);
    // These outputs are set before the settings are read, as a program would do, and must survive
    // both initialisations below.
    QLog::SetFlags(QLog::FlagConsole | QLog::FlagSignal);
    const auto noFolder = std::make_shared<Rux::FixedProjectFolders>(CString(""));
    QLogFile::InitFromSettings(nullptr, &general, noFolder.get());
    EXPECT_EQ(QLog::GetFlags() & (QLog::FlagConsole | QLog::FlagSignal), QLog::FlagConsole | QLog::FlagSignal);
    EXPECT_EQ(QLog::GetFlags() & QLog::FlagFile, 0);
    EXPECT_FALSE(QLogFile::IsTypeLogOpen(QLogFile::TypePosition));
    QLogFile::Reset();
    // The settings are the same as before; the project folder alone makes the difference, and the
    // file flag is now added to the two existing ones.
    QLogFile::InitFromSettings(nullptr, &general, project.get());
    EXPECT_NE(QLog::GetFlags() & QLog::FlagFile, 0);
    EXPECT_NE(QLog::GetFlags() & QLog::FlagConsole, 0);
    EXPECT_TRUE(fs::exists(LogFile("log")));
}

TEST_F(ModuleLog, Gates)
{
    QLogFile::Settings s;
    // An adjustment number selects just that one, while -1 accepts any node, as the selection
    // checks further down show.
    s.adjId = 3;
    s.nodeId = -1;
    QLogFile::SetSettings(s);
    QLog::SetLevel(15);
    EXPECT_TRUE(QLogFile::IsDebugEnabled(12));
    EXPECT_FALSE(QLogFile::IsDebugEnabled(16));
    EXPECT_TRUE(QLogFile::IsDebugEnabled(4));
    QLog::SetLevel(1);
    // The gate is not a plain comparison of numbers: level 1 admits 2 but refuses both 0 and 5.
    EXPECT_TRUE(QLogFile::IsDebugEnabled(2));
    EXPECT_FALSE(QLogFile::IsDebugEnabled(0));
    EXPECT_FALSE(QLogFile::IsDebugEnabled(5));
    EXPECT_FALSE(QLogFile::IsEnabledFor(0, 2, 2, 0));
    // Adjustment 0 passes here although IsAdjustmentSelected(0) is false below, so the two
    // functions do not treat 0 alike.
    EXPECT_TRUE(QLogFile::IsEnabledFor(0, 2, 0, 0));
    EXPECT_TRUE(QLogFile::IsEnabledFor(0, 2, 3, 77));
    EXPECT_FALSE(QLogFile::IsEnabledFor(1, 2, 3, 0)); // the position log is not open
    EXPECT_TRUE(QLogFile::IsAdjustmentSelected(3));
    EXPECT_FALSE(QLogFile::IsAdjustmentSelected(0));
    EXPECT_TRUE(QLogFile::IsNodeSelected(9));
    EXPECT_EQ(QLogFile::GetTypeCode(4, true), 5);
    EXPECT_EQ(QLogFile::GetTypeCode(2, false), 1);
    EXPECT_EQ(QLogFile::GetTypeCode(4, false), 26);
}

TEST_F(ModuleLog, DumpsAndTypeLogNames)
{
    CRUXTime t(2020, 5, 17, 8, 9, 10.25);
    // The time of day becomes a prefix without its fraction: 08:09:10.25 gives "080910.". Without
    // a time there is no prefix, and without a name the default one is used.
    EXPECT_EQ(QLogFile::SetPosLogName("line7", &t), "080910.line7.log");
    EXPECT_EQ(QLogFile::SetResLogName("run", nullptr), "run.log");
    EXPECT_EQ(QLogFile::SetObsLogName(nullptr, nullptr), "obs.log");
    QLogFile::Settings s;
    s.mode = 1;
    s.types = 7;
    s.level = 3;
    QLogFile::SetSettings(s);
    // The names were set before this call, so the files it opens carry them.
    QLogFile::Init(project.get());
    ASSERT_TRUE(QLogFile::IsTypeLogOpen(QLogFile::TypePosition));
    EXPECT_EQ(QLogFile::GetTypeLogPath(QLogFile::TypePosition), LogFile("080910.line7.log").string());

    sAdjustmentDump adj;
    adj.adjustment = 1;
    // A variance is written as its square root: 4.0 appears as SDE +2.000 in the file.
    adj.varE = 4.0;
    QLogFile::DumpAdjustment(3, adj, nullptr, nullptr, nullptr);
    sNodeLabel node{12, "GPS1"};
    QLogFile::DumpCoordinate(3, sCoordinateDump{1, 2, 3, 0, 4}, &t, &node);
    // Id 0 marks the node as invalid even though it has a name, so the line shows INVALID NODE
    // instead of "x".
    sNodeLabel bad{0, "x"};
    QLogFile::WritePosText(3, "free text ", nullptr, &bad);
    // 16 does not pass at level 3. The coordinates are all zero, so the search for "crd   +0.000"
    // below would find this line if it were written.
    QLogFile::DumpCoordinate(16, sCoordinateDump{}, nullptr, nullptr); // gated out
    sObjectDump obj;
    obj.deltaHeave = 1;
    obj.deltaHeight = 2;
    // The three parts are summed in the output: 1 + 2 + 0.5 gives the delta +3.500.
    obj.deltaObject = 0.5;
    QLogFile::DumpObject(3, obj, nullptr, nullptr, nullptr);
    QLogFile::ObsPrintfAlways("always %s", "written");
    QLogFile::Reset();

    const std::string pos = slurp_logfile(LogFile("080910.line7.log"));
    EXPECT_NE(pos.find("PT INVALID TIME adj  1 node     0 mode   0 ER       +0.000"), std::string::npos);
    EXPECT_NE(pos.find("SDE   +2.000"), std::string::npos);
    EXPECT_NE(pos.find("RT 08:09:10.250 crd   +1.000   +2.000   +3.000 unit 0 datum 4 ND GPS1 \n"), std::string::npos);
    EXPECT_NE(pos.find("free text INVALID NODE \n"), std::string::npos);
    EXPECT_EQ(pos.find("crd   +0.000"), std::string::npos);
    const std::string res = slurp_logfile(LogFile("run.log"));
    EXPECT_NE(res.find("status 0xFFFFFFFF"), std::string::npos);
    EXPECT_NE(res.find("delta   +3.500 (heave   +1.000"), std::string::npos);
    EXPECT_NE(slurp_logfile(LogFile("obs.log")).find("always written\n"), std::string::npos);
}

TEST_F(ModuleLog, LogToMainAndTimeText)
{
    QLogFile::Settings s;
    s.mode = 1;
    s.level = 2;
    s.times = 3;
    QLogFile::SetSettings(s);
    QLogFile::Init(project.get());
    // The text is a format string, so the doubled percent sign is written as one.
    QLogFile::LogToMain("raw %d%%", 5);
    QLog::EnableTimeStamps(false);
    QLogFile::LogToMain("plain");
    QLog::Shutdown();
    const std::string main = slurp_logfile(LogFile("log"));
    EXPECT_NE(main.find(" LTZ -> LOGFILE: raw 5%\n"), std::string::npos);
    // With the stamps off the line still begins with the space that otherwise follows the arrow,
    // so the pattern includes the line break before it.
    EXPECT_NE(main.find("\n LOGFILE: plain\n"), std::string::npos);
    const CString text = QLogFile::GetTimeText(true, true);
    // The fixture installs no clock of its own, so the text changes from run to run and its length
    // is checked: 10 + 1 + 12 + 1 + 3 = 27. Without date and zone the 12 characters of the time
    // remain.
    EXPECT_EQ(text.GetLength(), 27); // "YYYY-MM-DD HH:MM:SS.mmm LTZ"
    EXPECT_EQ(QLogFile::GetTimeText(false, false).GetLength(), 12);
}
