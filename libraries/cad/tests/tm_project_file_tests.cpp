// Line-database projects: opening and saving under the lock-file rules,
// layers, records with their attributes, the repair pass, set points and
// segments. Expected values are worked by hand or read from the saved file by
// tools/tm_project_reference.py.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "libraries/cad/TMProjectFile.h"
#include "platform/win32/KnownFolders.h"
#include "libraries/core/QLog.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
using namespace Rux::tm;

namespace
{

// Answers every box with a fixed button and keeps the texts.
class RecordingBoxes : public Rux::IMessageBoxService
{
public:
    // An answer of 0 means no fixed button: Show then gives the default for the style of the box
    // it was asked to show. A button code such as IDCANCEL is returned for every box, whatever its
    // style.
    explicit RecordingBoxes(int answer = 0) : m_answer(answer) {}
    int Show(const Rux::MessageBoxRequest& request) override
    {
        // The text is kept before the answer is chosen, so a test can check both that a box
        // appeared and, by the size of the list, that no other one did.
        texts.push_back(request.text);
        return m_answer ? m_answer : Rux::DefaultMessageBoxAnswer(request.style);
    }
    std::vector<std::string> texts;

private:
    int m_answer;
};

// Gives each test a folder of its own with an installation folder inside it, and a message box
// service that answers without a user. Tests build their projects through Path, so what they
// write, lock files included, lands in the folder that TearDown removes.
class TMProject : public ::testing::Test
{
protected:
    // The box service and RUX_INSTALL_DIR belong to the whole process, so both are set here,
    // before a test body can construct a project that reads the definitions or shows a box.
    void SetUp() override
    {
        // The process number keeps two runs of this program apart, the test name keeps the tests
        // of one run apart.
        m_dir = fs::temp_directory_path() / ("tm_project_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Must come before the copy below: copy_file throws when its target already exists, which
        // a folder left by an earlier run would cause.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "install");
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../tm/share/Varnoskel.adf", m_dir / "install/Varnoskel.adf");
        ::setenv("RUX_INSTALL_DIR", (m_dir / "install").c_str(), 1);
        // The fixture keeps its own reference, so the texts can still be read after a test has put
        // another service in place.
        boxes = std::make_shared<RecordingBoxes>();
        Rux::SetMessageBoxService(boxes);
    }
    void TearDown() override
    {
        // Tests may have installed a service of their own; clearing it here undoes that too, so
        // nothing recorded by this test's service carries on into the next.
        Rux::SetMessageBoxService(nullptr);
        ::unsetenv("RUX_INSTALL_DIR");
        fs::remove_all(m_dir);
    }
    // Gives a string by value, so a c_str() taken from it is valid only until the end of the
    // statement that calls it. That is enough for a constructor argument, but not for a pointer
    // kept in a variable.
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Runs body in a child process and gives its exit code.
    template <class Body> static int InChild(Body body)
    {
        // The child starts with a copy of the parent's memory, including projects open at that
        // moment. A failed EXPECT in the child is not seen by the parent, so a body has to report
        // through its return value.
        const pid_t child = ::fork();
        // _exit leaves without running the destructors of the objects copied from the parent, so
        // the child does not close the parent's projects or run the fixture's TearDown. Only the
        // locals of body are destroyed, when it returns.
        if (child == 0)
            ::_exit(body());
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal gives -1, which no exit code can equal: WEXITSTATUS yields 0
        // to 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A set of points at (x[i], y[i]) with the given KPs (km) and radii.
    static int Set(CTMProjectFile& p, const char* name, const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& kp, const std::vector<double>& radius = {})
    {
        // The set is made flat; tests that need heights call NewSet or NewSetFromPoints
        // themselves.
        const std::vector<double> z(x.size(), 0.0);
        const int set = p.NewSet(x.data(), y.data(), z.data(), static_cast<int>(x.size()), name, -1, -1);
        // A failed NewSet skips the loop and its result is returned as it is, for the caller to
        // check with ASSERT_GT. Members count from 1, the vectors from 0, hence i + 1 below.
        for (int i = 0; set > 0 && i < static_cast<int>(x.size()); ++i)
        {
            // The point is read first and written back with only KP and radius changed, so the
            // coordinates and the other attributes NewSet gave it stay as they were.
            sTMPoint point{};
            EXPECT_TRUE(p.GetSetPoint(set, point, i + 1));
            // kp needs an entry for each point. radius may be left out, which gives every member a
            // radius of 0, but once given it must be as long as x.
            point.attr.kp = kp[static_cast<size_t>(i)];
            point.attr.radius1 = radius.empty() ? 0.0 : radius[static_cast<size_t>(i)];
            EXPECT_TRUE(p.PutSetPoint(set, point, i + 1));
        }
        return set;
    }

    fs::path m_dir;
    // Shared with the box service. A test that installs another one can pass this back to
    // SetMessageBoxService, as DeletingLayers does.
    std::shared_ptr<RecordingBoxes> boxes;
};

// Gives what the command writes to standard output. A command that cannot be run gives an empty or
// short text instead of an error, so a comparison with a text that is not empty then fails.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        // fread does not end the buffer with a zero, so the bytes are appended by count.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The same lines as tools/tm_project_reference.py, from this code.
std::string Describe(CTMProjectFile& p)
{
    // The text is compared character by character with the script's output, so a change of
    // wording, order or number of decimals here has to be made in the script as well.
    std::ostringstream out;
    char line[512];
    p.Engine().TM_SelectByType(TM_SET, 0, 3, 0);
    std::vector<int> sets;
    int record = 0;
    // Each search starts one past the record just found, so the numbers come out in rising order
    // and none twice. The first status other than 0 ends the loop.
    for (int start = 1; p.Engine().TM_Search4SelectRec(0, 0, start, 1, &record) == 0; start = record + 1)
        sets.push_back(record);
    // The record numbers are gathered in full before a set is read, so no reading call runs
    // between two steps of the search.
    for (int set : sets)
    {
        sTMRecInfo info{};
        p.GetRecInfo(set, info);
        // GetRecordPoints allocates the array and hands it over; the delete[] after the loop
        // releases it.
        sTMSegment* segments = nullptr;
        const int n = p.GetRecordPoints(set, &segments);
        // n counts segments and not points: Line A of the round trip test has two points and gives
        // one SEG line.
        std::snprintf(line, sizeof line, "SET %d %s %d %d\n", set, info.name, info.layer, n);
        out << line;
        for (int i = 0; i < n; ++i)
        {
            const sTMSegment& s = segments[i];
            std::snprintf(line, sizeof line, "SEG %d %d %.6f %.6f %.6f %.6f %.6f %.6f %.6f\n", s.record, s.index,
                          s.startEasting, s.startNorthing, s.endEasting, s.endNorthing, s.startKP, s.endKP, s.radius);
            out << line;
        }
        delete[] segments;
    }
    // The same search again, now for points. Members of sets are point records too, and the last
    // column, setrec, tells which set a point belongs to.
    p.Engine().TM_SelectByType(TM_POINT, 0, 3, 0);
    std::vector<int> points;
    for (int start = 1; p.Engine().TM_Search4SelectRec(0, 0, start, 1, &record) == 0; start = record + 1)
        points.push_back(record);
    for (int rec : points)
    {
        sTMRecInfo info{};
        sTMPoint point{};
        p.GetPointRecord(rec, info, point);
        // KP and radius are printed from the point's own attributes, so a value lost between the
        // point and its set's segments shows as a difference between the POINT and SEG lines.
        std::snprintf(line, sizeof line, "POINT %d %s %.6f %.6f %.6f %.6f %.6f %d\n", rec, info.name, point.easting,
                      point.northing, point.height, point.attr.kp, point.attr.radius1, point.attr.setrec);
        out << line;
    }
    return out.str();
}

} // namespace

// Covers a null pointer, an empty name, a name of three characters and one of 256.
TEST_F(TMProject, PathsThatCannotNameAProjectAreRefusedWithoutTouchingTheWorkingFolder)
{
    // The current folder belongs to the process, so it is put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early when they fail.
    const fs::path cwd = fs::current_path();
    // The names tried are relative, so a file written by mistake would land in this test's folder,
    // where it can be looked for and is cleaned up.
    fs::current_path(m_dir);
    const std::string tooLong(256, 'x');
    // The cast gives the list one element type; a bare nullptr beside string literals would leave
    // the type of the list undeduced.
    for (const char* path : {static_cast<const char*>(nullptr), "", "a.p", tooLong.c_str()})
    {
        CTMProjectFile project(path, TRUE, FALSE, TRUE);
        EXPECT_NE(project.m_nStatus, 0);
    }
    // An empty or refused name must not lead to a template being made in the current folder.
    EXPECT_FALSE(fs::exists(m_dir / "Template.pro"));
    fs::current_path(cwd);
}

TEST_F(TMProject, NewProjectHasTheSurveyLinesLayerCurrentAndMetres)
{
    CTMProjectFile project(Path("New.pro").c_str(), TRUE, TRUE, TRUE);
    ASSERT_EQ(project.m_nStatus, 0);
    // Status 1 is the one that allows saving: LockStatusesOfOpening gets it again after taking
    // over a lock file and then saves.
    EXPECT_EQ(project.m_nLockStatus, 1);
    EXPECT_TRUE(project.m_bAttribDefs);
    // Layer 0 is there from the start and SURVEYLINES is added as layer 1, hence two layers with
    // the named one current.
    EXPECT_EQ(project.GetNumLayers(), 2);
    EXPECT_EQ(project.GetLayerName(1), "SURVEYLINES");
    EXPECT_EQ(project.m_nCurrentLayer, 1);
    EXPECT_EQ(project.GetUnitName(), "Meters");
    // Setting up the layer and the unit does not count as a change to be saved.
    EXPECT_FALSE(project.IsDirty());
    EXPECT_TRUE(boxes->texts.empty());
    // The lock file stands beside the project under the same name with the extension plk, and
    // exists while the project is open.
    EXPECT_TRUE(fs::exists(Path("New.plk")));
}

TEST_F(TMProject, UnitNamesAndViews)
{
    CTMProjectFile project(Path("Units.pro").c_str(), FALSE, FALSE, FALSE);
    // 0.3048 m is the international foot. 0.3048006096... is the US survey foot, 1200/3937 m,
    // given here with twelve and with fifteen decimals. The name therefore has to be found within
    // a tolerance, while 0.5 is near no known unit.
    const std::pair<double, const char*> cases[] = {{1.0, "Meters"},
                                                    {0.3048, "Feet"},
                                                    {0.304800609601, "Feet"},
                                                    {0.304800609601219, "Feet"},
                                                    {0.5, "User-Defined"}};
    for (const auto& [factor, name] : cases)
    {
        EXPECT_EQ(project.SetUnitFactor(factor), 0);
        EXPECT_EQ(project.GetUnitName(), name) << factor;
    }
    EXPECT_TRUE(project.SetView(4));
    // Views outside the range are refused and leave the current one alone, so m_nView is still the
    // 4 set before.
    EXPECT_FALSE(project.SetView(5));
    EXPECT_FALSE(project.SetView(-1));
    EXPECT_EQ(project.m_nView, 4);
}

TEST_F(TMProject, TemplateIsCopiedButNeverOverAnExistingFile)
{
    {
        // The block closes the template project before the next one is made, so the copy is taken
        // from a saved file that nobody holds open.
        CTMProjectFile templ(Path("Template.pro").c_str(), TRUE, FALSE, TRUE);
        templ.FindOrCreateLayer("FROM TEMPLATE");
        ASSERT_TRUE(templ.SaveProject(nullptr, 0, FALSE));
    }
    {
        CTMProjectFile copy(Path("Copy.pro").c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(copy.m_nStatus, 0);
        // Index 2 comes after layer 0 and SURVEYLINES, so the layers really came from
        // Template.pro; a project made without it has two.
        EXPECT_EQ(copy.FindLayer("FROM TEMPLATE"), 2);
    }
    // An existing file that is not a project is refused and left as it was.
    std::ofstream(Path("Text.pro")) << "P, 1, 2, 3\n";
    // Template.pro still lies in the same folder, so this would also show a template written over
    // the text file. The stream above is a temporary, closed at the end of its statement, so the
    // text is on disk by now.
    CTMProjectFile text(Path("Text.pro").c_str(), TRUE, TRUE, TRUE);
    EXPECT_NE(text.m_nStatus, 0);
    ASSERT_EQ(boxes->texts.size(), 1u);
    EXPECT_EQ(boxes->texts[0], Path("Text.pro") + " is not a line-database project of this system");
    // Read back from disk, since the refusal alone would not show whether the file had been
    // changed on the way.
    std::ifstream in(Path("Text.pro"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "P, 1, 2, 3\n");
}

TEST_F(TMProject, SavingForcesTheExtensionAndKeepsTheCase)
{
    // The extension is added behind an unknown one and does not replace it: Lines.PRJ becomes
    // Lines.PRJ.pro. Backup.~pr is accepted as it stands, and PRO is recognised in capitals
    // without being rewritten in small letters.
    const std::pair<const char*, const char*> cases[] = {
        {"Lines.PRJ", "Lines.PRJ.pro"}, {"Backup.~pr", "Backup.~pr"}, {"Upper.PRO", "Upper.PRO"}};
    CTMProjectFile project(Path("Save.pro").c_str(), TRUE, FALSE, TRUE);
    for (const auto& [given, written] : cases)
    {
        EXPECT_TRUE(project.SaveProject(Path(given).c_str(), 0, TRUE));
        // The open project takes the written name, so each turn of the loop saves from the file of
        // the turn before.
        EXPECT_STREQ(project.m_szProjectFile, Path(written).c_str());
        EXPECT_TRUE(fs::exists(Path(written))) << written;
    }
    EXPECT_TRUE(boxes->texts.empty());
}

TEST_F(TMProject, LockStatusesOfOpening)
{
    {
        CTMProjectFile project(Path("Lock.pro").c_str(), TRUE, FALSE, TRUE);
        // Saved first so that the file exists, and the object stays open to the end of the block:
        // the second object and the child process both meet its lock.
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
        // A second object of this process: locked by the local user, accepted.
        CTMProjectFile second(Path("Lock.pro").c_str(), TRUE, TRUE, TRUE);
        EXPECT_EQ(second.m_nStatus, 0);
        EXPECT_EQ(second.m_nLockStatus, 3);
        EXPECT_TRUE(boxes->texts.empty());
        // Another process reads the project but is refused writing it.
        const int child = InChild([&] {
            // Runs in the child, whose memory is its own, so the boxes shown there never reach the
            // list checked in the parent.
            Rux::SetMessageBoxService(std::make_shared<RecordingBoxes>());
            CTMProjectFile other(Path("Lock.pro").c_str(), TRUE, FALSE, TRUE);
            // 100 says that the project did not open and 101 that the save was let through. Both
            // lie well away from the lock statuses, so the exit code alone tells the three results
            // apart.
            if (other.m_nStatus != 0)
                return 100;
            // Read before the save is tried, so the value is the one that opening gave.
            const int lock = other.m_nLockStatus;
            const bool refused = !other.SaveProject(nullptr, 0, FALSE);
            return refused ? lock : 101;
        });
        // 6 proves two things at once: the child opened the project with that lock status, and its
        // save was refused.
        EXPECT_EQ(child, 6);
        EXPECT_EQ(TMLockStatusText(6), "Temporarily locked for writing by another process");
    }
    // A lock file whose holder has gone is taken over.
    std::ofstream(Path("Lock.plk")) << "someone host 999999\nLocked for Write\n";
    {
        CTMProjectFile project(Path("Lock.pro").c_str(), TRUE, TRUE, TRUE);
        EXPECT_EQ(project.m_nLockStatus, 1);
        // Status 1 alone could be a mere label; the save shows that the lock taken over really
        // permits writing.
        EXPECT_TRUE(project.SaveProject(nullptr, 0, TRUE));
    }
    // A lock file that cannot be opened is reported, and the project still opens.
    fs::create_directory(Path("Lock.plk"));
    // A folder now has the lock file's name, so no file of that name can be opened. The failure is
    // only a warning: the lock status is 2 while m_nStatus stays 0.
    CTMProjectFile project(Path("Lock.pro").c_str(), TRUE, TRUE, TRUE);
    EXPECT_EQ(project.m_nStatus, 0);
    EXPECT_EQ(project.m_nLockStatus, 2);
    // The single text also shows that none of the earlier openings in this process raised a box,
    // including the one that took over the leftover lock.
    ASSERT_EQ(boxes->texts.size(), 1u);
    EXPECT_THAT(boxes->texts[0], ::testing::HasSubstr("Lock Status: Lock file cannot be opened"));
}

TEST_F(TMProject, CheckLockFileRemovesOnlyAStaleReadLock)
{
    CTMProjectFile project(Path("Check.pro").c_str(), FALSE, FALSE, FALSE);
    project.Engine().TM_CloseProject(); // gives up its own lock
    // Only the second line decides. A read lock is removed and gives TRUE; a write lock, or a file
    // without a second line, stays where it is and gives FALSE.
    const std::pair<const char*, BOOL> cases[] = {
        {"user host 1\nLocked for Read\n", TRUE}, {"user host 1\nLocked for Write\n", FALSE}, {"one line\n", FALSE}};
    for (const auto& [text, result] : cases)
    {
        // The temporary stream is closed at the end of the statement, so CheckLockFile sees the
        // full text. Each case replaces what the last one left.
        std::ofstream(Path("Check.plk")) << text;
        EXPECT_EQ(project.CheckLockFile(), result) << text;
        // The result and the file go together: TRUE means that the file has gone, FALSE that it is
        // still there.
        EXPECT_EQ(fs::exists(Path("Check.plk")), !result);
    }
    // The last case leaves its file behind. With it removed, the final check shows that a missing
    // lock file also counts as free.
    fs::remove(Path("Check.plk"));
    EXPECT_TRUE(project.CheckLockFile());
}

TEST_F(TMProject, ProjectSavedAndReopenedInAnotherProcessIsEqualRecordByRecord)
{
    std::string before;
    {
        // Record numbers follow the order of creation: point 1, Line A's points 2 and 3 and its
        // set 4, Route B's points 5 to 7 and its set 8, radius point 9, text 10 and block 11. The
        // checks below name records by these numbers, so a step added in between shifts them.
        CTMProjectFile project(Path("Round.pro").c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project.m_nStatus, 0);
        ASSERT_TRUE(project.NewPoint(100.5, 200.25, 3.0, "Anchor 1"));
        ASSERT_GT(Set(project, "Line A", {0, 100}, {0, 0}, {0.5, 0.6}), 0);
        project.FindOrCreateLayer("ROUTES");
        // The KPs match the legs: 40 m from 1.0 gives 1.04, a further 30 m gives 1.07. The corner
        // carries a radius of 25.
        const int route = Set(project, "Route B", {0, 0, 30}, {0, 40, 40}, {1.0, 1.04, 1.07}, {0, 25, 0});
        ASSERT_GT(route, 0);
        // A radius is kept by its radius point: opening rebuilds radii from them.
        ASSERT_TRUE(project.UpdateRadiusPoints(route));
        ASSERT_TRUE(project.NewText(5, 6, 0, "A note", -1));
        sTMRecInfo block{};
        block.type = TM_BLOCK;
        block.layer = 0;
        std::snprintf(block.name, sizeof block.name, "%s", "Buoy");
        sTMPoint where{};
        where.easting = 7;
        where.northing = 8;
        ASSERT_TRUE(project.WriteBlockInsert(block, TRUE, &where));
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
        // Taken while the project is still open, so it describes what is in memory; the script and
        // the second process then describe what is in the file.
        before = Describe(project);
    }
    // The independent reading of the file agrees with what was written.
    const std::string script = std::string(RUX_TESTDATA_DIR) + "/../../tools/tm_project_reference.py";
    // The script must write exactly the lines of Describe. If python3 does not run, the output is
    // empty and the comparison fails, since before is not empty.
    EXPECT_EQ(RunCommand("python3 " + script + " " + Path("Round.pro")), before);
    // One line worked by hand, so that the two descriptions cannot agree merely by being wrong in
    // the same way.
    EXPECT_THAT(before, ::testing::HasSubstr("SEG 4 1 0.000000 0.000000 100.000000 0.000000 0.500000 0.600000"));

    const std::string dump = Path("dump.txt");
    // Reopened in a process of its own. The description is too long for an exit code, so it goes
    // through dump.txt, while the exit code carries the checks on text, block and layer.
    const int child = InChild([&] {
        CTMProjectFile project(Path("Round.pro").c_str(), TRUE, FALSE, TRUE);
        std::ofstream(dump) << Describe(project);
        sTMRecInfo text{}, block{};
        project.GetRecInfo(10, text); // record 9 is the radius point
        project.GetRecInfo(11, block);
        // The layer was made as ROUTES and is looked up as routes, so this also checks that the
        // case of a layer name does not matter.
        return project.m_nStatus == 0 && text.type == TM_TEXT && std::string(text.name) == "A note" &&
                       block.type == TM_BLOCK && std::string(block.name) == "Buoy" && project.FindLayer("routes") == 2
                   ? 0
                   : 1;
    });
    EXPECT_EQ(child, 0);
    std::ifstream in(dump);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
}

TEST_F(TMProject, ACrashAtAnyStepOfASaveLeavesTheOldOrTheNewProject)
{
    {
        // The starting state: one point, saved and closed. A count of 1 below therefore means the
        // old project and a count of 2 the new one.
        CTMProjectFile project(Path("Crash.pro").c_str(), TRUE, FALSE, TRUE);
        project.NewPoint(1, 2, 3, "old");
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    for (Rux::AtomicWriteStep step : {Rux::AtomicWriteStep::Write, Rux::AtomicWriteStep::Sync,
                                      Rux::AtomicWriteStep::Rename, Rux::AtomicWriteStep::SyncFolder})
    {
        // Static, so that the observer can use it without capturing anything.
        static Rux::AtomicWriteStep s_step;
        // Set before the fork, because the child gets its value with its copy of the memory.
        s_step = step;
        // The result is not looked at: the child leaves with 0 from the observer, or with 1 if the
        // save ran to its end, and the project file shows what happened.
        InChild([&] {
            CTMProjectFile project(Path("Crash.pro").c_str(), TRUE, FALSE, TRUE);
            project.NewPoint(4, 5, 6, "new");
            // Installed after opening and adding the point, so that only the steps of the save
            // below can trigger it. _exit skips destructors and any closing work, as a crash
            // would.
            Rux::SetAtomicWriteObserverForTest([](Rux::AtomicWriteStep done) {
                if (done == s_step)
                    ::_exit(0);
            });
            project.SaveProject(nullptr, 0, FALSE);
            return 1;
        });
        CTMProjectFile project(Path("Crash.pro").c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project.m_nStatus, 0) << static_cast<int>(step);
        const int count = project.GetObjectCount();
        // The rename is the moment of change. Leaving after Write or Sync still shows the old file
        // with one point; leaving after Rename or SyncFolder shows the new one with two. The
        // comparison relies on the order of the enumerators.
        EXPECT_EQ(count, step < Rux::AtomicWriteStep::Rename ? 1 : 2) << static_cast<int>(step);
        if (count == 2)
        {
            // Brings the file back to the old state, so that the next step again starts from one
            // point.
            project.DeleteRecord(2);
            ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
        }
    }
}

TEST_F(TMProject, ForeignAndDamagedFilesGiveAStatus)
{
    std::string good;
    {
        CTMProjectFile project(Path("Good.pro").c_str(), TRUE, FALSE, TRUE);
        Set(project, "L", {0, 1}, {0, 0}, {0, 0.001});
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
        // Read after the save and in binary, so the damaged copies below differ from a good file
        // only by the damage done to them.
        std::ifstream in(Path("Good.pro"), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(Path("Truncated.pro"), std::ios::binary) << good.substr(0, good.size() / 2);
    {
        std::string foreign = good;
        // Only one byte is changed and the length stays the same, so the file is refused for its
        // id and not for being cut short.
        foreign[68] = 0; // application id
        std::ofstream(Path("Foreign.pro"), std::ios::binary) << foreign;
    }
    // An empty file still exists, so it must be treated as a bad project and not as a name under
    // which to make a new one.
    std::ofstream(Path("Empty.pro"));
    for (const char* name : {"Truncated.pro", "Foreign.pro", "Empty.pro"})
    {
        CTMProjectFile project(Path(name).c_str(), TRUE, FALSE, TRUE);
        EXPECT_NE(project.m_nStatus, 0) << name;
    }
}

TEST_F(TMProject, Layers)
{
    CTMProjectFile project(Path("Layers.pro").c_str(), TRUE, FALSE, TRUE);
    // The lookup ignores case, so the existing layer is found and no second one is made.
    EXPECT_EQ(project.FindOrCreateLayer("surveylines"), 1);
    // Layer names are cut to 16 characters. The 20 letters given here are stored as A to P, and
    // the second name, which differs only after P, meets the same layer.
    EXPECT_EQ(project.FindOrCreateLayer("ABCDEFGHIJKLMNOPQRST"), 2);
    EXPECT_EQ(project.GetLayerName(2), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(project.FindOrCreateLayer("ABCDEFGHIJKLMNOPXXXX"), 2);
    // FindLayer does not cut the name it is given, so the full 20 letters match nothing, although
    // FindOrCreateLayer finds the layer by them.
    EXPECT_EQ(project.FindLayer("ABCDEFGHIJKLMNOPQRST"), -1);

    // The layers are 0, 1 and 2, so an index is held to that range: 7 becomes 2 and -4 becomes 0.
    const std::pair<int, int> clamps[] = {{7, 2}, {-4, 0}, {1, 1}};
    for (const auto& [given, current] : clamps)
    {
        project.SetCurrentLayerIndex(given);
        EXPECT_EQ(project.m_nCurrentLayer, current) << given;
    }
    // A second colour of -1 takes over the first, so both read back as 5.
    EXPECT_TRUE(project.SetLayerColours(2, 5, -1));
    int colour = 0, colour2 = 0;
    // States that are not wanted are passed as null pointers.
    project.GetLayerState(2, &colour, &colour2, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(colour2, 5);

    EXPECT_TRUE(project.SetLayerProperties(1, 3, 3, TRUE, FALSE, TRUE, FALSE));
    // One isolated layer hides the others without changing their own display state: once the
    // isolation is cleared, layer 2 is visible again, until it is switched off by itself.
    EXPECT_EQ(project.GetIsolatedLayer(), 1);
    EXPECT_TRUE(project.IsLayerVisible(1));
    EXPECT_FALSE(project.IsLayerVisible(0));
    EXPECT_FALSE(project.IsLayerVisible(2));
    EXPECT_TRUE(project.ClearLayerIsolate());
    EXPECT_TRUE(project.IsLayerVisible(2));
    EXPECT_TRUE(project.SetLayerDisplayed(2, FALSE));
    EXPECT_FALSE(project.IsLayerVisible(2));

    std::vector<CTMProjectFile::ListRow> rows;
    // Three layers exist but two rows come back, since layer 0 is left out. A row's data is the
    // layer's index, not its place in the list: row 0 holds 1.
    EXPECT_EQ(project.FillLayerComboBox(rows, TRUE), 2);
    EXPECT_EQ(rows[0].text, "SURVEYLINES");
    EXPECT_EQ(rows[0].data, 1);
}

TEST_F(TMProject, DeletingLayers)
{
    CTMProjectFile project(Path("Delete.pro").c_str(), TRUE, FALSE, TRUE);
    // One point goes on each of the layers 0, 1 and 2, so that a deletion that takes too much or
    // too little shows in the counts. TOP has to exist before its point names layer 2.
    project.NewPoint(1, 1, 0, "on 0", 0, FALSE, 0);
    project.NewPoint(2, 2, 0, "on 1", 0, FALSE, 1);
    project.FindOrCreateLayer("TOP");
    project.NewPoint(3, 3, 0, "on 2", 0, FALSE, 2);

    auto cancel = std::make_shared<RecordingBoxes>(IDCANCEL);
    Rux::SetMessageBoxService(cancel);
    // A cancelled deletion still returns TRUE, so the result does not tell whether the layer has
    // gone; the layer count does.
    EXPECT_TRUE(project.DeleteLayer("SURVEYLINES", TRUE));
    EXPECT_EQ(project.GetNumLayers(), 3);
    ASSERT_EQ(cancel->texts.size(), 1u);
    EXPECT_EQ(cancel->texts[0], "Layer SURVEYLINES will be deleted, inclusive all objects");

    // Back to the recorder that gives default answers, with which the question for layer 0 goes
    // through.
    Rux::SetMessageBoxService(boxes);
    EXPECT_TRUE(project.DeleteLayer(0, TRUE));
    EXPECT_EQ(boxes->texts.back(), "All objects on Layer 0 will be deleted\n(The layer itself can not be deleted)");
    // Layer 0 is emptied but stays, so the count is still 3 and its records are 0.
    EXPECT_EQ(project.GetNumLayers(), 3);
    EXPECT_EQ(project.CountRecords(project.GetLayerName(0), 0), 0);

    EXPECT_TRUE(project.DeleteLayer("SURVEYLINES", FALSE));
    EXPECT_EQ(project.GetNumLayers(), 2);
    // Removing layer 1 moves TOP down from 2 to 1, and its point moves with it. An index kept from
    // before a deletion may therefore name another layer afterwards.
    EXPECT_EQ(project.FindLayer("TOP"), 1);
    EXPECT_EQ(project.CountRecords("TOP", 0), 1);
    EXPECT_FALSE(project.DeleteLayer("MISSING", FALSE));
}

TEST_F(TMProject, RecordNamesTypesAndCounts)
{
    CTMProjectFile project(Path("Records.pro").c_str(), TRUE, FALSE, TRUE);
    // An unknown type number gives a text holding the number, not an empty name or an error.
    EXPECT_EQ(CTMProjectFile::GetRecordTypeName(6), "Undefined Type (6)");
    EXPECT_EQ(CTMProjectFile::GetRecordTypeName(5), "SET");
    EXPECT_EQ(CTMProjectFile::GetObjectKindName(2), "Route");

    const int line = Set(project, "L1", {0, 10}, {0, 0}, {0, 0.01});
    const int withRadius = Set(project, "Arc", {0, 5, 10}, {0, 5, 0}, {0, 0, 0.015});
    const int route = Set(project, "R", {0, 10, 20}, {0, 0, 5}, {0, 0.01, 0.021});
    // The middle member of "Arc" becomes a radius point.
    sTMLineAttr attr{};
    attr.kpscalefactor = 1.0;
    attr.radiuspoints = 1;
    ASSERT_TRUE(project.WriteLineAttributes(withRadius, attr));
    // The point's number is read before the member is taken out, because the same number goes back
    // in below.
    const int middle = project.GetSetPointNumber(withRadius, 2);
    project.Engine().TM_SetDelPt(0, withRadius, 2, 2);
    // A negative member number marks a radius point: it shapes the arc and is not a corner. The
    // line attributes written above hold how many such members there are.
    project.Engine().TM_SetAddPt(0, withRadius, 2, -middle);
    ASSERT_GT(line, 0);
    ASSERT_GT(route, 0);
    // Arc has three members, but one is a radius point, so it counts as a line beside L1. R has
    // three corners and is the one route.
    EXPECT_EQ(project.CountLines(nullptr, FALSE), 2);
    EXPECT_EQ(project.CountRoutes(nullptr, FALSE), 1);
    EXPECT_EQ(project.FindLineByName("L1", nullptr), line);
    // Unlike layer names, line names are compared with their case.
    EXPECT_EQ(project.FindLineByName("l1", nullptr), -1);
    // Members of sets are left out unless the second argument is TRUE. Then they give 2 + 3 + 3 =
    // 8, with the radius point of Arc among them.
    EXPECT_EQ(project.CountPoints(nullptr, FALSE, FALSE), 0);
    EXPECT_EQ(project.CountPoints(nullptr, TRUE, FALSE), 8);

    EXPECT_FALSE(project.NewText(0, 0, 0, "", -1));
    // The blanks at both ends are removed before the name is cut: 85 letters remain and 80 are
    // kept. Cutting first would have left two blanks and 78 letters.
    EXPECT_TRUE(project.SetRecordName(line, ("  " + std::string(85, 'n') + "  ").c_str()));
    EXPECT_EQ(project.GetRecordName(line), std::string(80, 'n').c_str());

    sTMRecInfo block{};
    block.type = TM_BLOCK;
    std::snprintf(block.name, sizeof block.name, "%s", std::string(70, 'b').c_str());
    ASSERT_TRUE(project.WriteBlockInsert(block, TRUE, nullptr));
    // Block names are held shorter than other record names: of the 70 letters 59 remain.
    EXPECT_EQ(project.GetBlockName(block), std::string(59, 'b').c_str());

    // The scaled flag follows from the factor and is not set by the test. 1.01 gives 1. A factor
    // of 0 or 1 gives 0, and so does -1.0000005, so the sign is ignored and a tiny distance from 1
    // is let pass.
    const std::pair<double, int> scales[] = {{-1.0000005, 0}, {1.01, 1}, {0.0, 0}, {1.0, 0}};
    for (const auto& [factor, scaled] : scales)
    {
        attr.kpscalefactor = factor;
        project.WriteLineAttributes(line, attr);
        sTMLineAttr back{};
        EXPECT_TRUE(project.ReadLineAttributes(line, back));
        EXPECT_EQ(back.scaled, scaled) << factor;
    }
}

TEST_F(TMProject, TextAndLinkFieldsRoundTrip)
{
    CTMProjectFile project(Path("Texts.pro").c_str(), TRUE, FALSE, TRUE);
    ASSERT_TRUE(project.NewText(1, 2, 3, std::string(100, 't').c_str(), -1));
    sTMRecInfo info{};
    ASSERT_TRUE(project.GetRecInfo(1, info));
    EXPECT_EQ(info.type, TM_TEXT);
    // count holds the full length of the text, 100, while name holds only its first 80 characters.
    EXPECT_EQ(info.count, 100);
    EXPECT_EQ(std::string(info.name), std::string(80, 't'));
    // The record just read is changed and written back whole, so the fields not touched here keep
    // their values.
    std::snprintf(info.name, sizeof info.name, "%s", "Short");
    std::snprintf(info.hyperlink, sizeof info.hyperlink, "%s", "http://example.invalid/a");
    ASSERT_TRUE(project.UpdateRecord(1, info));
    sTMRecInfo back{};
    ASSERT_TRUE(project.GetRecInfo(1, back));
    EXPECT_STREQ(back.name, "Short");
    EXPECT_STREQ(back.hyperlink, "http://example.invalid/a");
    // A link field that was never filled reads back as an empty text and does not pick up its
    // neighbour's.
    EXPECT_STREQ(back.comment, "");
    sTMPoint where{};
    ASSERT_TRUE(project.GetTextRecord(1, where));
    EXPECT_EQ(where.easting, 1);
    EXPECT_EQ(where.height, 3);
}

// The definitions are found in the installation folder and, where the build
// puts them, in share/rux beside the program; where neither holds them the
// message names the installation folder's file.
TEST_F(TMProject, AttributeDefinitionsAreFoundWhereTheBuildPutsThem)
{
    const fs::path empty = m_dir / "empty_install";
    fs::create_directories(empty);
    ::setenv("RUX_INSTALL_DIR", empty.c_str(), 1);
    const fs::path built = fs::path(Rux::platform::GetExecutablePath()).parent_path() / "share/rux/Varnoskel.adf";
    // The test removes this file at the end, so it must not start when the build has put one
    // there. The assert stands before anything is created.
    ASSERT_FALSE(fs::exists(built)) << "the test makes this file itself";
    fs::create_directories(built.parent_path());
    fs::copy_file(m_dir / "install/Varnoskel.adf", built);
    {
        CTMProjectFile project(Path("built.pro").c_str(), TRUE, FALSE, TRUE);
        EXPECT_TRUE(project.m_bAttribDefs);
        // The installation folder is empty here, so the definitions can only have come from the
        // file beside the program.
        EXPECT_EQ(CTMProjectFile::GetAttribDefsFile(), built.string());
    }
    // Removed from the inside out, since fs::remove takes a folder only when it is empty; a share
    // folder holding something else would not be deleted with its contents.
    fs::remove(built);
    fs::remove(built.parent_path());
    fs::remove(built.parent_path().parent_path());
    {
        CTMProjectFile project(Path("none.pro").c_str(), TRUE, FALSE, TRUE);
        EXPECT_FALSE(project.m_bAttribDefs);
    }
    // The whole list is compared, so this also shows that the project opened with the file beside
    // the program raised no box.
    EXPECT_EQ(boxes->texts, std::vector<std::string>{"Could not find attribute definition file " +
                                                     (empty / "Varnoskel.adf").string() +
                                                     "\nThis file should be located in the Dorvu program folder"});
}

// The repair pass counts a scaled set's KPs from its start station; a set
// without a start station, or without line attributes, keeps its own.
TEST_F(TMProject, ValidateRecordsCountsKpsFromTheStartStation)
{
    CTMProjectFile project(Path("Stations.pro").c_str(), TRUE, FALSE, TRUE);
    ASSERT_TRUE(project.m_bAttribDefs);
    const int counted = Set(project, "Counted", {0, 100, 100}, {0, 0, 50}, {0, 0, 0});
    const int unscaled = Set(project, "Own KPs", {0, 10}, {0, 0}, {7, 7.5});
    const int zero = Set(project, "Zero station", {0, 10}, {0, 0}, {0, 0});
    for (int set : {counted, zero})
        ASSERT_TRUE(project.SetGeometry().RecomputeKp(set, 0.0, -1, -1, FALSE)); // a scale factor of 1
    // Stations are in metres and KPs in kilometres, so 2500.0 means a start at KP 2.5.
    ASSERT_EQ(project.Engine().TM_SetBegStation(counted, 2500.0), 0);
    // Only Counted changes: Own KPs has no line attributes, and Zero station already holds the KPs
    // that RecomputeKp gave it.
    EXPECT_EQ(project.ValidateRecords(), 1);
    const auto near = [](const std::vector<double>& got, const std::vector<double>& want) {
        if (got.size() != want.size())
            return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (std::fabs(got[i] - want[i]) > 1e-12)
                return false;
        return true;
    };
    // The legs are 100 m and 50 m, so the KPs run 2.5, 2.5 + 0.1 = 2.6 and 2.6 + 0.05 = 2.65.
    EXPECT_TRUE(near(project.MemberKps(counted), {2.5, 2.6, 2.65}));
    EXPECT_TRUE(near(project.MemberKps(unscaled), {7, 7.5}));
    EXPECT_TRUE(near(project.MemberKps(zero), {0, 0.01}));
    EXPECT_EQ(project.ValidateRecords(), 0) << "counted once";
}

// A set whose line comes back to its start on a second point record is
// closed on its first point, as CloseSet closes sets; a set already closed on
// one shared point keeps it (no second end point, no extra members), and the
// repair leaves sets alone where closing would take a point from another set,
// from a layer's DTM or from a ring too small to stay one.
TEST_F(TMProject, ValidateRecordsClosesRingsOnTheirFirstPoint)
{
    CTMProjectFile project(Path("Rings.pro").c_str(), TRUE, FALSE, TRUE);
    ASSERT_TRUE(project.m_bAttribDefs);
    // NewSet makes a point record for each coordinate triple, so a last corner at the first one's
    // place is a second record there and not a shared point.
    const auto ring = [&](const char* name, std::vector<double> x, std::vector<double> y, int layer) {
        const std::vector<double> z(x.size(), 0.0);
        return project.NewSet(x.data(), y.data(), z.data(), static_cast<int>(x.size()), name, layer, -1);
    };
    // Gives the point numbers member by member. They show whether a set ends on its first point
    // itself or on another point at the same place, which coordinates cannot tell.
    const auto numbers = [&](int set) {
        std::vector<int> n;
        for (int k = 1; k <= project.GetPointCount(set); ++k)
            n.push_back(project.GetSetPointNumber(set, k));
        return n;
    };
    const int open = ring("Open ring", {0, 10, 10, 0}, {0, 0, 10, 0}, -1);
    const int shared = ring("Shared end", {0, 10, 10, 0}, {0, 0, 10, 0}, -1);
    const int closed = ring("Closed", {0, 10, 10}, {0, 0, 10}, -1);
    // CloseSet adds the first point again as the last member, the form the repair must recognise
    // as already closed.
    ASSERT_TRUE(project.CloseSet(closed));
    const int line = ring("Line", {0, 10, 20}, {0, 0, 0}, -1);
    // Closing this one would leave only two different points, there and back.
    const int small = ring("Small", {0, 10, 0}, {0, 0, 0}, -1);
    const int terrain = project.FindOrCreateLayer("TERRAIN");
    const int dtm = ring("On the DTM", {0, 10, 10, 0}, {0, 0, 10, 0}, terrain);
    ASSERT_TRUE(project.NewPoint(4, 3, 1.0, "Inside", 0.0, FALSE, terrain));
    int handle = -1;
    // Linked after the layer has its points; from here on the points of On the DTM are also part
    // of the layer's DTM.
    ASSERT_TRUE(project.LinkDtm(terrain, &handle));
    // The end of "Shared end" is also the start of another set.
    const int32_t joined[] = {project.GetSetPointNumber(shared, 4), project.GetSetPointNumber(line, 3)};
    // Built from existing point numbers, so it makes no points of its own. It ties the end of
    // Shared end to a second set, which closing would break.
    ASSERT_TRUE(project.NewSetOfPoints(joined, 2, "Joined", -1));
    // Counted when everything has been built, so any record the repair adds would show.
    const int records = project.GetObjectCount();

    const struct
    {
        const char* name;
        int set;
        bool closes;
    } cases[] = {{"two end records", open, true},       {"closed on one point", closed, false},
                 {"end in another set", shared, false}, {"open line", line, false},
                 {"ring of two", small, false},         {"DTM layer", dtm, false}};
    // The point numbers before the repair are what each case is measured against, for changed and
    // unchanged sets alike.
    std::vector<std::vector<int>> before;
    for (const auto& c : cases)
        before.push_back(numbers(c.set));
    project.ValidateRecords();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::vector<int> after = numbers(c.set);
        if (!c.closes)
        {
            EXPECT_EQ(after, before[i]);
            continue;
        }
        // The end on the start is gone; the set ends on its first point.
        std::vector<int> want(before[i].begin(), before[i].end() - 1);
        // With members a, b, c, d and d lying on a, the result wanted is a, b, c, a: as many
        // members as before, one point fewer.
        want.push_back(want.front());
        EXPECT_EQ(after, want);
        EXPECT_TRUE(project.SetGeometry().IsSetClosed(c.set, TRUE));
        // The replaced end point belongs to nothing any more and is deleted, not left behind as a
        // loose point.
        EXPECT_FALSE(project.IsValidPoint(before[i].back()));
    }
    EXPECT_EQ(project.GetObjectCount(), records) << "no point is made";
    std::vector<std::vector<int>> once;
    for (const auto& c : cases)
        once.push_back(numbers(c.set));
    // A second pass must find nothing left to close; otherwise a project would change each time it
    // is repaired.
    project.ValidateRecords();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(numbers(cases[i].set), once[i]) << cases[i].name << ": closed once";
}

// A set without a KP scale counts its KPs from 0 where it holds none; KPs
// stored on it are kept.
TEST_F(TMProject, ValidateRecordsCountsUnscaledSetsFromZeroWhereNoKpIsStored)
{
    CTMProjectFile project(Path("Unscaled.pro").c_str(), TRUE, FALSE, TRUE);
    ASSERT_TRUE(project.m_bAttribDefs);
    const struct
    {
        const char* name;
        bool zeroScale; // line attributes with a scale of 0, else none
        std::vector<double> kps, want;
    } cases[] = {{"none stored", false, {0, 0, 0}, {0, 0.1, 0.15}},
                 {"none stored, scale 0", true, {0, 0, 0}, {0, 0.1, 0.15}},
                 {"stored", false, {3, 3.1, 3.2}, {3, 3.1, 3.2}},
                 {"stored, scale 0", true, {0, 0.5, 0}, {0, 0.5, 0}}};
    std::vector<int> sets;
    for (const auto& c : cases)
    {
        // The three sets' legs of 100 m and 50 m give 0, 0.1 and 0.15 when counted from 0. In the
        // last case a single stored 0.5 is enough to keep the two zeros beside it as well.
        sets.push_back(Set(project, c.name, {0, 100, 100}, {0, 0, 50}, c.kps));
        if (c.zeroScale)
        {
            sTMLineAttr attr{};
            ASSERT_TRUE(project.WriteLineAttributes(sets.back(), attr));
        }
    }
    // Two sets change, the two without a stored KP; having line attributes with a scale of 0 or
    // having none makes no difference.
    EXPECT_EQ(project.ValidateRecords(), 2);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const std::vector<double> got = project.MemberKps(sets[i]);
        ASSERT_EQ(got.size(), cases[i].want.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], cases[i].want[k], 1e-12);
    }
    EXPECT_EQ(project.ValidateRecords(), 0) << "counted once";
}

// Sets from (x, y, z) triples; a point's label kept with the point.
TEST_F(TMProject, SetFromTriplesAndPointLabels)
{
    const std::string path = Path("Labels.pro");
    // Declared outside the block because the label is looked up by the same point number after
    // reopening.
    int number = 0;
    {
        CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
        const double xyz[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        const int set = project.NewSetFromPoints(xyz, 3, "Triples", -1, -1);
        ASSERT_GT(set, 0);
        // Member k starts at xyz[3 * (k - 1)]: for k = 2 that is index 3, so the point is 4, 5, 6.
        for (int k = 1; k <= 3; ++k)
        {
            sTMPoint p{};
            ASSERT_TRUE(project.GetSetPoint(set, p, k));
            EXPECT_EQ(p.easting, xyz[3 * (k - 1)]);
            EXPECT_EQ(p.northing, xyz[3 * (k - 1) + 1]);
            EXPECT_EQ(p.height, xyz[3 * (k - 1) + 2]);
        }
        // A null array or a count of 0 gives -1, the value callers test before using a set.
        EXPECT_EQ(project.NewSetFromPoints(nullptr, 3, "none", -1, -1), -1);
        EXPECT_EQ(project.NewSetFromPoints(xyz, 0, "none", -1, -1), -1);

        sTMRecInfo info{};
        info.layer = -1;
        sTMPoint point{};
        const int record = project.NewPointRecord(info, point);
        // NewPointRecord gives a record number, while labels go by point number, so it is
        // converted first.
        ASSERT_EQ(project.Engine().TM_PtRec2PtNum(record, &number), 0);
        EXPECT_EQ(project.PutPointLabel(number), 0);
        // An unknown point gives an error in the result and in m_nStatus, yet the save that
        // follows still succeeds.
        EXPECT_NE(project.PutPointLabel(999999), 0);
        EXPECT_NE(project.m_nStatus, 0);
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    CTMProjectFile again(path.c_str(), TRUE, FALSE, TRUE);
    TMPointLabel label;
    ASSERT_EQ(again.Engine().TM_GetPtLabel(number, &label), 0);
    EXPECT_EQ(label.reals[0], 0.1);
    EXPECT_EQ(std::vector<int32_t>(std::begin(label.ints), std::end(label.ints)),
              (std::vector<int32_t>{0, 0, 1, 107, 0, 0}));
}

TEST_F(TMProject, ValidateRecordsRepairsAndLogsEachRepair)
{
    std::vector<std::string> log;
    // The connection ends with the test. It is declared after log, so it is destroyed first and
    // the handler cannot write to a list that is gone.
    QLog::EntrySignalType::ScopedConnection connection(QLog::EntrySignal.connect(
        [&](const CRUXTime&, QLog::eSeverity, const std::string& text) { log.push_back(text); }));
    // Level and flags hold for the whole process; the former values are kept and put back at the
    // end.
    const int level = QLog::SetLevel(2);
    const int flags = QLog::SetFlags(QLog::FlagSignal);
    {
        CTMProjectFile project(Path("Repair.pro").c_str(), TRUE, FALSE, TRUE);
        // Records in order of creation: Good has points 1 and 2 and set 3, Broken has points 4 to
        // 6 and set 7, and No height is record 8.
        const int good = Set(project, "Good", {0, 10}, {0, 0}, {0, 0.01});
        const int broken = Set(project, "Broken", {0, 10, 20}, {5, 5, 5}, {0, 0.01, 0.02});
        ASSERT_TRUE(project.NewPoint(1, 1, TM_NO_ELEVATION, "No height"));
        // Member 2 of "Broken" loses its point; a point names a set that never was.
        int member2 = 0, rec = 0;
        // The set holds point numbers while deletion goes by record, hence the conversion.
        // Deleting through the engine leaves the set still naming the lost point.
        project.Engine().TM_GetSetPoint(broken, 2, &member2);
        project.Engine().TM_PtNum2PtRec(member2, &rec);
        project.Engine().TM_DeleteRecs(rec);
        sTMPointAttr orphan{};
        orphan.setrec = 999;
        ASSERT_TRUE(project.NewPoint(2, 2, 0, "Orphan"));
        // The newest record has the highest number, which at this point equals the count.
        const int orphanRecord = project.GetObjectCount();
        project.WritePointAttributes(orphanRecord, orphan);
        // A member that forgot its set.
        int first = 0, firstRecord = 0;
        project.Engine().TM_GetSetPoint(good, 1, &first);
        project.Engine().TM_PtNum2PtRec(first, &firstRecord);
        sTMPointAttr forgot{};
        // Writing empty attributes clears setrec, while the set still lists the point. The repair
        // has to restore the link from the set's side.
        project.WritePointAttributes(firstRecord, forgot);

        // Dropped so that only the entries of the pass itself are counted below.
        log.clear();
        // Four repairs: Broken removed, the link of Good's first point restored, the missing
        // height set, and the orphan deleted. The log has five entries because the corrupted set
        // gives two, one for its detection and one for its removal.
        EXPECT_EQ(project.ValidateRecords(), 4);
        ASSERT_EQ(boxes->texts.size(), 1u);
        EXPECT_EQ(boxes->texts[0], "Corrupted SET record (" + std::to_string(broken) +
                                       ") on layer SURVEYLINES detected\nCan not find POINT (Cp 2/3)\nSET will be "
                                       "removed");
        EXPECT_FALSE(project.IsValidRecord(broken));
        EXPECT_FALSE(project.IsValidRecord(orphanRecord));
        EXPECT_TRUE(project.IsValidRecord(good));
        sTMPointAttr attr{};
        project.ReadPointAttributes(firstRecord, attr);
        EXPECT_EQ(attr.setrec, good);
        // The members of the removed set name a set met in the pass: they stay.
        int member1 = 0, rec1 = 0;
        // Two points of Good, the two left of Broken and No height make five; the orphan is no
        // longer counted.
        EXPECT_EQ(project.CountPoints(nullptr, TRUE, FALSE), 2 + 2 + 1);
        (void)member1;
        (void)rec1;
        sTMPoint noHeight{};
        // The sum gives record 8: two set records, two points of Good, three of Broken, and then
        // the point itself.
        project.GetPoint(2 * 1 + 2 + 3 + 1, noHeight);
        EXPECT_EQ(noHeight.height, 0.0);
        EXPECT_EQ(log.size(), 5u); // the corrupted set, its removal, setrec, height, orphan
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    // Damage saved by another program is repaired on opening and stays to be saved.
    {
        CTMProjectFile project(Path("Repair.pro").c_str(), TRUE, FALSE, TRUE);
        // The repaired project was saved, so opening it again finds nothing to repair.
        EXPECT_FALSE(project.IsDirty());
        // Goes through the engine for both change and save, so that the damage reaches the file
        // without the repair pass seeing it.
        project.Engine().TM_PutPtXyz(1, 0, 0, TM_NO_ELEVATION);
        project.Engine().TM_WriteProject(0, nullptr, nullptr);
    }
    CTMProjectFile project(Path("Repair.pro").c_str(), TRUE, FALSE, TRUE);
    // Opening repairs the height in memory only, and the project reports itself as changed until
    // it is saved.
    EXPECT_TRUE(project.IsDirty());
    QLog::SetFlags(flags);
    QLog::SetLevel(level);
}

TEST_F(TMProject, SetSegmentsWithARadiusPoint)
{
    CTMProjectFile project(Path("Segments.pro").c_str(), TRUE, FALSE, TRUE);
    // Points 1, -2, 3: member 2 is the arc's centre.
    const int set = Set(project, "Arc", {0, 50, 100}, {0, 50, 0}, {2.0, 0, 2.157}, {-50, 0, 0});
    // Read before the member is removed, then put back negated, which turns the corner into the
    // arc's centre.
    const int centre = project.GetSetPointNumber(set, 2);
    project.Engine().TM_SetDelPt(0, set, 2, 2);
    project.Engine().TM_SetAddPt(0, set, 2, -centre);
    sTMLineAttr attr{};
    attr.radiuspoints = 1;
    project.WriteLineAttributes(set, attr);

    sTMSegment segment{};
    ASSERT_TRUE(project.GetSetSegment(set, segment, 1));
    // Segment 1 runs from member 1 to member 3 and passes over the centre. The KPs fit a half
    // circle of radius 50 m: 3.1416 * 50 = 157 m, so 2.0 becomes 2.157.
    EXPECT_EQ(segment.endEasting, 100);
    EXPECT_EQ(segment.endNorthing, 0);
    EXPECT_EQ(segment.radius, -50);
    EXPECT_EQ(segment.startKP, 2.0);
    EXPECT_EQ(segment.endKP, 2.157);
    // Three members less one radius point leave two ends, and so a single segment.
    EXPECT_FALSE(project.GetSetSegment(set, segment, 2));
    sTMSegment* segments = nullptr;
    ASSERT_EQ(project.GetRecordPoints(set, &segments), 1);
    EXPECT_EQ(segments[0].index, 1);
    delete[] segments;

    sTMLineInfo info{};
    ASSERT_TRUE(project.GetLineInfo(set, info));
    // Two ends make this a line, type 1, in spite of its three members; the set with three corners
    // in the next test gives 2.
    EXPECT_EQ(info.lineType, 1);
    EXPECT_EQ(info.endKP, 2.157);
    EXPECT_EQ(info.pointFlag, 0);

    // Deleting member 3 takes the radius point before it too.
    const int member4 = Set(project, "Four", {0, 1, 2, 3}, {0, 0, 0, 0}, {0, 0.001, 0.002, 0.003});
    // Kept to check at the end that the radius point's record goes too and not just its place in
    // the set.
    const int r = project.GetSetPointNumber(member4, 2);
    project.Engine().TM_SetDelPt(0, member4, 2, 2);
    project.Engine().TM_SetAddPt(0, member4, 2, -r);
    attr.radiuspoints = 1;
    project.WriteLineAttributes(member4, attr);
    ASSERT_TRUE(project.DeleteSetPoints(member4, 3, 3));
    // Four members less the one named and the radius point before it leave two, and the count of
    // radius points falls back to 0.
    EXPECT_EQ(project.GetPointCount(member4), 2);
    sTMLineAttr back{};
    project.ReadLineAttributes(member4, back);
    EXPECT_EQ(back.radiuspoints, 0);
    EXPECT_FALSE(project.IsValidPoint(r));
}

TEST_F(TMProject, SegmentIndexAtTheCountGivesTheLastSegmentAndKPsAreKilometres)
{
    CTMProjectFile project(Path("Kp.pro").c_str(), TRUE, FALSE, TRUE);
    const int set = Set(project, "Route", {0, 300, 300}, {0, 0, 400}, {10.0, 10.3, 10.7});
    sTMSegment last{}, atCount{};
    ASSERT_TRUE(project.GetSetSegment(set, last, 2));
    // Three points make two segments, so index 3 is one too many. It is accepted and gives segment
    // 2, with the index corrected in the result.
    ASSERT_TRUE(project.GetSetSegment(set, atCount, 3));
    EXPECT_EQ(atCount.index, 2);
    EXPECT_EQ(atCount.startKP, 10.3);
    EXPECT_EQ(atCount.endKP, 10.7);
    EXPECT_EQ(atCount.endNorthing, 400);
    sTMLineInfo info{};
    ASSERT_TRUE(project.GetLineInfo(set, info));
    EXPECT_EQ(info.lineType, 2);
    EXPECT_EQ(info.pointCount, 3);
    EXPECT_STREQ(info.fileName, Path("Kp.pro").c_str());

    // A polyline of one control point has a segment that starts where it ends.
    const double xy[] = {5, 6};
    // The array holds pairs and the count is of pairs, so one point takes two values.
    const int pline = project.NewPline(xy, 1, "P", -1);
    sTMSegment single{};
    ASSERT_TRUE(project.GetPlineSegment(pline, single, 1));
    EXPECT_EQ(single.endEasting, 5);
    EXPECT_EQ(single.startKP, single.endKP);
    EXPECT_EQ(single.startHeight, 0); // the no-value elevation reads as 0
}

// The fuzz seeds: the two small projects open (and the damaged one is
// repaired), the others give a status.
TEST_F(TMProject, FuzzSeedsOpenOrGiveAStatus)
{
    const fs::path corpus = fs::path(RUX_TESTDATA_DIR) / "../../fuzz/corpus/tm_project";
    const std::pair<const char*, bool> cases[] = {{"small.pro", true},
                                                  {"radius_and_missing_point.pro", true},
                                                  {"truncated.pro", false},
                                                  {"foreign.pro", false},
                                                  {"text.pro", false}};
    for (const auto& [name, opens] : cases)
    {
        // Copied, because opening puts a lock file beside the project; the seeds themselves stay
        // as they are.
        fs::copy_file(corpus / name, m_dir / name);
        CTMProjectFile project(Path(name).c_str(), TRUE, FALSE, TRUE);
        EXPECT_EQ(project.m_nStatus == 0, opens) << name;
    }
    CTMProjectFile small(Path("small.pro").c_str(), TRUE, FALSE, TRUE);
    EXPECT_EQ(small.CountLines(nullptr, FALSE), 1);
    CTMProjectFile repaired(Path("radius_and_missing_point.pro").c_str(), TRUE, FALSE, TRUE);
    EXPECT_FALSE(repaired.IsValidRecord(4)); // its member 9 is missing
    // The loop above repaired this copy too but did not save it, so the damage is found again here
    // and the project is marked as changed once more.
    EXPECT_TRUE(repaired.IsDirty());
}

TEST_F(TMProject, PolylineConvertedToANamedSetAndFoundBySearch)
{
    CTMProjectFile project(Path("Convert.pro").c_str(), TRUE, FALSE, TRUE);
    // Three corners: (0, 0), (30, 40) and (60, 40). The first leg is 50 m, as 30 and 40 are the
    // sides of a 3-4-5 triangle, and the second is 30 m.
    const double xy[] = {0, 0, 30, 40, 60, 40};
    const int pline = project.NewPline(xy, 3, "Design", -1);
    ASSERT_GT(pline, 0);
    sTMSegment* segments = nullptr;
    ASSERT_EQ(project.GetPlinePoints(pline, &segments), 2);
    // Every segment counts from the polyline's start chainage (0 here).
    EXPECT_DOUBLE_EQ(segments[0].endKP, 0.05); // 50 m
    // Starts at 0 again and not at the 0.05 where the first segment ended, so these KPs must not
    // be read as running along the whole polyline.
    EXPECT_DOUBLE_EQ(segments[1].startKP, 0.0);
    EXPECT_DOUBLE_EQ(segments[1].endKP, 0.03);
    delete[] segments;

    int set = 0;
    ASSERT_TRUE(project.ConvertPlineToSet(pline, 0.0, TRUE, &set));
    EXPECT_EQ(project.GetRecordName(set), "Design");
    sTMRecInfo info{};
    int sections = 0;
    EXPECT_EQ(project.GetSegmentCount(set, info, &sections), 2);
    // The test never makes this layer; the conversion creates it and puts the set there.
    EXPECT_EQ(project.GetLayerName(info.layer), "CONVERTED PLINES");

    project.m_viewPort = {0, 0, 1000, 1000, 0.0, 0, 0, 0, 0, 0}; // 10 m either way
    int found = 0;
    // (29, 38) lies about 2.2 m from the corner at (30, 40), well within the 10 m reach, while
    // (500, 500) has nothing near it.
    EXPECT_TRUE(project.SearchObject(29, 38, &found, 0));
    EXPECT_TRUE(found == pline || project.GetRecordName(found).IsEmpty()); // the corner or its new point
    EXPECT_FALSE(project.SearchObject(500, 500, &found, 0));

    const double x[] = {1, 2, 3}, y[] = {1, 2, 3}, z[] = {0, 0, 0};
    EXPECT_TRUE(project.NewPointsSet(x, y, z, 3, "Three", -1));
    const double many[11] = {};
    // Eleven points are refused where three are taken: the method has an upper limit on the number
    // of points.
    EXPECT_FALSE(project.NewPointsSet(many, many, many, 11, "Eleven", -1));
}
