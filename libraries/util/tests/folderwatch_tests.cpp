/*
 * Checks a folder watcher that compares snapshots of a folder and reports what was added, removed
 * or changed between them. Start takes the first snapshot, and a later Check compares the folder
 * with the last one and replaces it, so a change is reported once. The first two tests cover what
 * this rests on: which file names count as profiles, and how two file records are ranked as
 * different. The others change files in a temporary tree and read the statuses from the report.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "libraries/util/FolderWatch.h"
#include "libraries/util/SoundVelocityFileName.h"
#include "platform/win32/tests/folders_fixture.h"

namespace fs = std::filesystem;

namespace
{

class FolderWatch : public rux_test::TempTree
{
protected:
    // Moves a file's last-write time so that changes within one second show.
    void Touch(const std::string& rel, int secondsBack)
    {
        fs::last_write_time(Path(rel), fs::file_time_type::clock::now() - std::chrono::seconds(secondsBack));
    }

    // name -> status of a report, by file name.
    static std::map<std::string, int> Statuses(const CFolderSpyReport& report)
    {
        std::map<std::string, int> out;
        // Keys leave out the folder, so two entries with the same file name would merge into one.
        // Tests that must rule out extra entries therefore check the report's size too.
        for (const CReportEntry& e : report)
            out[fs::path(e.m_name.str()).filename().string()] = e.m_status;
        return out;
    }
};

} // namespace

TEST(SoundVelocityNames, Extensions)
{
    for (const char* yes : {"a.svp", "b.asvp", "c.000", "d.csv", "x.y.vel", "profile.TXT.txt"})
        EXPECT_TRUE(Rux::Svp::IsProfileFileName(yes)) << yes;
    // The match is case-sensitive and looks only at the last extension of the file name itself; a
    // dot in a folder name does not count.
    for (const char* no : {"a.SVP", "b.doc", "noext", "svp", "a.svp.bak", "/casts.svp/readme"})
        EXPECT_FALSE(Rux::Svp::IsProfileFileName(no)) << no;
}

TEST(FileRecords, CompareOrder)
{
    // Only the highest-ranking difference is returned, in the order name, time, size, read-only.
    // With size and read-only both changed the answer is the size; once the time differs as well,
    // it is the time.
    CFileProperties a, b;
    a.Set("/x/a", CRUXTime(2020, 1, 1, 0, 0, 0), 10, 0);
    b = a;
    EXPECT_EQ(CompareFileProperties(a, b), FileUnchanged);
    b.m_size = 11;
    b.m_readOnly = 1;
    EXPECT_EQ(CompareFileProperties(a, b), FileSizeChanged);
    b.m_time = CRUXTime(2020, 1, 1, 0, 0, 1);
    EXPECT_EQ(CompareFileProperties(a, b), FileTimeChanged);
    b = a;
    b.m_readOnly = 1;
    EXPECT_EQ(CompareFileProperties(a, b), FileReadOnlyChanged);
    b.m_name = "/x/b";
    EXPECT_EQ(CompareFileProperties(a, b), FileDifferent);
    a.Clear();
    EXPECT_FALSE(a.m_time.IsValid());
    EXPECT_EQ(a.m_size, 0);

    CFilePropMap map;
    map.Add(b);
    CFileProperties out;
    EXPECT_TRUE(map.Lookup(b, out));
    EXPECT_EQ(out.m_readOnly, 1);
    CFilePropMap copy;
    copy.Copy(map);
    map.Remove(b);
    EXPECT_FALSE(map.Lookup(b, out));
    EXPECT_EQ(copy.GetCount(), 1u);
}

TEST_F(FolderWatch, CheckWithoutStartLeavesReport)
{
    CFolderSpy spy(CString(root.string()), 0);
    // The report starts with one entry, so its unchanged size shows that Check returned without
    // clearing it. After a Start, a Check that finds nothing empties the report.
    CFolderSpyReport report(1);
    EXPECT_FALSE(spy.Check(report));
    EXPECT_EQ(report.size(), 1u);
}

TEST_F(FolderWatch, ReportsEachKindOfChangeOnce)
{
    Write("same-size.svp", "aaaa");
    Write("grows.svp", "a");
    Write("goes.svp", "x");
    Write("ro.svp", "r");
    // The file is dated back because its rewrite below keeps the size at four bytes, leaving the
    // time as the only sign of change.
    Touch("same-size.svp", 100);
    CFolderSpy spy;
    ASSERT_TRUE(spy.SetFolder(CString(root.string()), 0));
    CFolderSpyReport report;
    // Files already present are reported as added and become the baseline, so the Check that
    // follows finds nothing.
    spy.Start(report);
    EXPECT_EQ(report.size(), 4u);
    EXPECT_TRUE(
        std::all_of(report.begin(), report.end(), [](const CReportEntry& e) { return e.m_status == FileAdded; }));
    EXPECT_FALSE(spy.Check(report));
    EXPECT_TRUE(report.empty());

    Write("same-size.svp", "bbbb"); // new content, same size, new time
    Write("grows.svp", "abc");
    Touch("grows.svp", 0);
    fs::last_write_time(Path("grows.svp"), fs::last_write_time(Path("grows.svp"))); // keep the time
    const auto growsTime = fs::last_write_time(Path("grows.svp"));
    fs::remove(Path("goes.svp"));
    // Changing the permissions does not move the last-write time, so read-only is the only
    // difference for this file.
    chmod(Path("ro.svp").c_str(), 0444);
    Write("new.svp", "n");
    (void)growsTime;
    ASSERT_TRUE(spy.Check(report));
    auto st = Statuses(report);
    EXPECT_EQ(st["same-size.svp"], FileTimeChanged);
    // Time outranks size, so the status depends on whether the rewrite landed on a different
    // timestamp.
    EXPECT_TRUE(st["grows.svp"] == FileSizeChanged || st["grows.svp"] == FileTimeChanged);
    EXPECT_EQ(st["goes.svp"], FileRemoved);
    EXPECT_EQ(st["ro.svp"], FileReadOnlyChanged);
    EXPECT_EQ(st["new.svp"], FileAdded);
    EXPECT_EQ(report.size(), 5u);

    // Nothing is reported twice.
    EXPECT_FALSE(spy.Check(report));
}

TEST_F(FolderWatch, SizeOnlyChange)
{
    Write("a.svp", "1");
    Touch("a.svp", 50);
    const auto when = fs::last_write_time(Path("a.svp"));
    CFolderSpy spy(CString(root.string()), 0);
    spy.Start();
    Write("a.svp", "12345");
    // Putting the old time back leaves the size, from 1 to 5 bytes, as the only difference.
    fs::last_write_time(Path("a.svp"), when);
    CFolderSpyReport report;
    ASSERT_TRUE(spy.Check(report));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].m_status, FileSizeChanged);
    EXPECT_EQ(report[0].m_size, 5);
}

TEST_F(FolderWatch, FilterMaskAndScopes)
{
    Write("top.svp");
    Write("sub/inner.svp");
    Write(".hidden/secret.svp");
    Write("sub/.deeper/hidden-too.svp");
    Write("sub/deep/deepest.svp");
    Write(".outside/linked.svp"); // hidden, so reached only through the link
    fs::create_directory_symlink(Path(".outside"), Path("sub/link"));
    // This link leads back to the top. A search that followed links would go round in circles or
    // list files twice.
    fs::create_directory_symlink(root, Path("sub/loop"));

    // Scope 0 covers the folder itself, 1 the folder and its whole subtree, and 2 only the
    // immediate subfolders: top.svp and deepest.svp are both absent there. Folders starting with a
    // dot are skipped at each depth.
    struct Case
    {
        int scope;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"top.svp"}},
        {1, {"deepest.svp", "inner.svp", "top.svp"}},
        {2, {"inner.svp"}},
    };
    for (const Case& c : cases)
    {
        CFolderSpy spy(CString(root.string()), c.scope);
        CFolderSpyReport report;
        spy.Start(report);
        std::vector<std::string> names;
        for (const CReportEntry& e : report)
            names.push_back(fs::path(e.m_name.str()).filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << "scope " << c.scope;
    }

    CFolderSpy filtered(CString(root.string()), 0);
    filtered.SetFilter(1);
    filtered.Start();
    Write("profile.svp");
    Write("notes.doc");
    CFolderSpyReport report;
    ASSERT_TRUE(filtered.Check(report));
    EXPECT_EQ(Statuses(report), (std::map<std::string, int>{{"profile.svp", FileAdded}}));

    CFolderSpy masked(CString(root.string()), 0);
    masked.SetMask("*.doc");
    masked.Start(report);
    masked.SetMask("*.svp"); // no effect once started
    Write("more.svp");
    EXPECT_FALSE(masked.Check(report));
}

TEST_F(FolderWatch, MissingFolderAndReset)
{
    CFolderSpy spy(CString(Path("missing")), 1);
    EXPECT_FALSE(spy.SetFolder(CString(Path("missing")), 0));
    Write("a/x.svp");
    Write("b/y.svp");
    ASSERT_TRUE(spy.SetFolder(CString(Path("a")), 0));
    spy.Start();
    // The snapshot of the first folder is kept, so the next Check compares it with the second:
    // x.svp counts as removed and y.svp as added.
    ASSERT_TRUE(spy.SetFolder(CString(Path("b")), 0)); // takes effect at the next check
    CFolderSpyReport report;
    ASSERT_TRUE(spy.Check(report));
    EXPECT_EQ(Statuses(report), (std::map<std::string, int>{{"x.svp", FileRemoved}, {"y.svp", FileAdded}}));
    spy.Reset();
    EXPECT_FALSE(spy.IsStarted());
    EXPECT_FALSE(spy.Check(report));
}

TEST_F(FolderWatch, LargeFileSizesAreKept)
{
    const std::string p = Write("big.bin", "");
    // A sparse file beyond 4 GiB costs no disk space.
    fs::resize_file(p, (int64_t(5) << 30));
    CFolderSpy spy(CString(root.string()), 0);
    CFolderSpyReport report;
    spy.Start(report);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].m_size, int64_t(5) << 30);
    const auto when = fs::last_write_time(p);
    // 5 GiB and 9 GiB have the same low 32 bits, so a size cut to 32 bits would look unchanged.
    // The time is restored afterwards because a new time would be reported instead of the size.
    fs::resize_file(p, (int64_t(9) << 30)); // grows by exactly 4 GiB
    fs::last_write_time(p, when);
    ASSERT_TRUE(spy.Check(report));
    EXPECT_EQ(report[0].m_status, FileSizeChanged);
}
