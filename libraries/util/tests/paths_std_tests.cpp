/*
 * Checks the path functions that take std::string, first on text and then on files in a temporary
 * tree. Both separators are accepted, and several results come back with forward slashes whatever
 * went in. The file tests cover creating folders, copying with and without overwriting, and
 * searching with masks that are matched against the whole path. Links and names outside ASCII have
 * tests of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "libraries/util/Paths.h"
#include "libraries/util/StdPath.h"
#include "platform/win32/tests/folders_fixture.h"

namespace fs = std::filesystem;

TEST(StdPathText, StripDotSegments)
{
    // Segments of a single dot are dropped while the separators keep their style. A dot at the end
    // leaves the separator before it, so a\b\. gives a\b\. Two dots stay, because they change the
    // place that is meant.
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {".\\.\\data\\file.txt", "data\\file.txt"},
        {"./data/file.txt", "data/file.txt"},
        {"a\\b\\.", "a\\b\\"},
        {"a/b/./.", "a/b/"},
        {"..\\a", "..\\a"},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rux::strip_dot_segments(c.in), c.out) << c.in;
}

TEST(StdPathText, IsInsideFolder)
{
    // The test works on the text and needs no files. Dot segments are resolved first, so
    // C:\data\..\other\x counts as C:\other\x and lies outside. A folder is not inside itself, and
    // case matters even for Windows paths.
    struct Case
    {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        {"C:\\data\\a\\b.txt", "C:\\data\\", true},
        {"C:\\data\\a\\b.txt", "C:\\data", true},
        {"C:\\data", "C:\\data", false},
        {"C:\\Data\\a", "C:\\data", false},
        {"C:\\data\\..\\other\\x", "C:\\data", false},
        {"/srv/jobs/x/../y/f", "/srv/jobs", true},
        {"/srv", "/srv/jobs", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rux::is_inside_folder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST(StdPathText, ParentExtensionAndName)
{
    EXPECT_EQ(Rux::get_parent_path("C:\\data\\line.db"), "C:/data");
    EXPECT_EQ(Rux::remove_extension("C:\\data\\line.db"), "C:/data/line");
    // The dot belongs to the folder, so nothing is cut.
    EXPECT_EQ(Rux::remove_extension("C:\\my.data\\line"), "C:/my.data/line");
    EXPECT_EQ(Rux::get_filename("D:\\Jobs\\survey.db"), "survey.db");
    EXPECT_EQ(Rux::get_filename("/a/b/c.txt"), "c.txt");
}

TEST(StdPathText, MakeRelative)
{
    EXPECT_EQ(Rux::make_relative("/data/a/b.txt", "/data", false), "a/b.txt");
    // With false a path beside the base comes back unchanged; with true it is reached through the
    // parent. The base's own parent gives two dots even with false.
    EXPECT_EQ(Rux::make_relative("/other/b.txt", "/data", false), "/other/b.txt");
    EXPECT_EQ(Rux::make_relative("/other/b.txt", "/data", true), "../other/b.txt");
    EXPECT_EQ(Rux::make_relative("/data", "/data/a", false), "..");
    EXPECT_EQ(Rux::make_relative("C:\\data\\a\\b.txt", "C:\\data", false), "a/b.txt");
}

using StdPathFiles = rux_test::TempTree;

TEST_F(StdPathFiles, ExistsDirectoryAndCreate)
{
    Write("f.txt");
    EXPECT_TRUE(Rux::exists(Path("f.txt")));
    EXPECT_FALSE(Rux::is_directory(Path("f.txt")));
    EXPECT_TRUE(Rux::is_directory(root.string()));
    EXPECT_FALSE(Rux::exists(Path("missing")));
    // True means that something was created. False covers both a folder that already exists and an
    // error, so callers who need to know must ask is_directory afterwards.
    EXPECT_TRUE(Rux::create_directories(Path("a/b/c")));
    EXPECT_TRUE(Rux::is_directory(Path("a/b/c")));
    EXPECT_FALSE(Rux::create_directories(Path("a/b/c")));     // already there, no error
    EXPECT_FALSE(Rux::create_directories(Path("f.txt/sub"))); // error gives false
}

TEST_F(StdPathFiles, CopyFirstFoundFile)
{
    // The first folder exists but lacks the file, so the search has to go on. It then takes the
    // copy from two and does not reach three.
    MakeDir("one");
    Write("two/settings.xml", "second");
    Write("three/settings.xml", "third");
    MakeDir("dest");
    std::vector<std::string> folders = {Path("one"), Path("two"), Path("three")};
    EXPECT_TRUE(Rux::copy_first_found_file("settings.xml", folders, Path("dest")));
    std::ifstream in(Path("dest/settings.xml"));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "second");
    // The target exists now: no overwrite.
    Write("dest/settings.xml", "kept");
    // False stands for a target that is already there as well as for a file found nowhere.
    EXPECT_FALSE(Rux::copy_first_found_file("settings.xml", folders, Path("dest")));
    std::ifstream again(Path("dest/settings.xml"));
    again >> content;
    EXPECT_EQ(content, "kept");
    EXPECT_FALSE(Rux::copy_first_found_file("none.xml", folders, Path("dest")));
}

// A copy from the checkout into the temporary folder, which is often another
// file system (a tmpfs): the bytes arrive whole, an existing file is kept
// unless asked, and a copy that cannot be made leaves nothing. The test run
// in CI has its temporary folder on another file system.
TEST_F(StdPathFiles, CopiesCrossFileSystems)
{
    // The build supplies this folder as a macro.
    const std::string source = std::string(RUX_TESTDATA_DIR) + "/checksum_sentences.txt";
    std::ifstream original(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    // An empty source would make the comparisons below succeed without proving anything.
    ASSERT_FALSE(bytes.empty());
    // A file that cannot be opened reads as empty text, which differs from the source as that is
    // not empty.
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string target = Path("copied.txt");
    EXPECT_TRUE(CopyOneFile(CString(source.c_str()), CString(target.c_str()), false));
    EXPECT_EQ(read(target), bytes);
    Write("kept.txt", "kept");
    EXPECT_FALSE(CopyOneFile(CString(source.c_str()), CString(Path("kept.txt").c_str()), false));
    EXPECT_EQ(read(Path("kept.txt")), "kept");
    EXPECT_TRUE(CopyOneFile(CString(source.c_str()), CString(Path("kept.txt").c_str()), true));
    EXPECT_EQ(read(Path("kept.txt")), bytes);
    // Even with overwriting allowed, a missing source must not leave an empty target behind.
    EXPECT_FALSE(CopyOneFile(CString(Path("none.txt").c_str()), CString(Path("none-copy.txt").c_str()), true));
    EXPECT_FALSE(fs::exists(Path("none-copy.txt")));
    // The copy does not create the missing folder of its target.
    EXPECT_FALSE(CopyOneFile(CString(source.c_str()), CString(Path("no-folder/copy.txt").c_str()), true));
    // The first found file of a list, from the checkout's folder.
    ASSERT_TRUE(Rux::copy_first_found_file("checksum_sentences.txt", {Path("nowhere"), RUX_TESTDATA_DIR}, Path("")));
    EXPECT_EQ(read(Path("checksum_sentences.txt")), bytes);
}

TEST_F(StdPathFiles, FindFilesMatchesWholePathCaseInsensitively)
{
    Write("inst/DRIVERS.IO");
    Write("inst/drivers.io.json");
    Write("inst/sub/DRIVERS.IO");
    Write("inst/a.INI");
    Write("inst/b.ini");
    Write("inst/c.ini.bak");
    std::vector<std::string> found;
    // The mask is held against the whole path, which is why it starts with a star and a separator.
    // The backslash matches the forward slash of the real path. The mask must cover the path to
    // its end, so drivers.io.json does not match.
    EXPECT_TRUE(Rux::find_files(found, Path("inst"), "*\\DRIVERS.IO", false, false));
    EXPECT_EQ(found, std::vector<std::string>({"DRIVERS.IO"}));
    // The list is emptied before each search so that the next expectation sees the results of that
    // search alone.
    found.clear();
    EXPECT_TRUE(Rux::find_files(found, Path("inst"), "*\\DRIVERS.IO.json", false, false));
    EXPECT_EQ(found, std::vector<std::string>({"drivers.io.json"}));
    found.clear();
    EXPECT_TRUE(Rux::find_files(found, Path("inst"), "*.ini", false, true));
    EXPECT_EQ(found, std::vector<std::string>({Path("inst/a.INI"), Path("inst/b.ini")}));
    found.clear();
    EXPECT_TRUE(Rux::find_files(found, Path("inst"), "*\\DRIVERS.IO", true, true));
    // One hit lies in inst and one in sub. The count is compared, so their order is left open.
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    EXPECT_FALSE(Rux::find_files(found, Path("nowhere"), "*.*", true, true));
}

TEST_F(StdPathFiles, FindFilesNeverFollowsFolderLinks)
{
    Write("tree/a/file.txt");
    Write("outside/secret.txt");
    // Entering this link would lead back into the tree again and again; entering the next would
    // list secret.txt, which lies outside.
    fs::create_directory_symlink(Path("tree"), Path("tree/a/loop"));      // a loop
    fs::create_directory_symlink(Path("outside"), Path("tree/a/escape")); // leads out
    fs::create_symlink(Path("outside/secret.txt"), Path("tree/linked.txt"));
    std::vector<std::string> found;
    EXPECT_TRUE(Rux::find_files(found, Path("tree"), "*.txt", true, false));
    // Sorting frees the test from the order in which the folders are read.
    std::sort(found.begin(), found.end());
    // A link to a file is that file; links to folders are not entered.
    EXPECT_EQ(found, std::vector<std::string>({"file.txt", "linked.txt"}));
}

TEST_F(StdPathFiles, FindFilesInFoldersStopsAtFirstHit)
{
    Write("f1/x.txt");
    Write("f2/x.txt");
    Write("f2/y.txt");
    std::vector<std::string> found;
    // A missing folder is passed over. With true as last argument the search ends at the first
    // folder with a hit, so f2 is not reached.
    EXPECT_TRUE(Rux::find_files_in_folders(found, {Path("none"), Path("f1"), Path("f2")}, "*.txt", false, true, true));
    EXPECT_EQ(found, std::vector<std::string>({Path("f1/x.txt")}));
    found.clear();
    // Without the stop the results of both folders are joined, and equal names stay in the list
    // twice.
    EXPECT_TRUE(Rux::find_files_in_folders(found, {Path("f1"), Path("f2")}, "*.txt", false, false, false));
    EXPECT_EQ(found, std::vector<std::string>({"x.txt", "x.txt", "y.txt"}));
}

TEST_F(StdPathFiles, UnicodeNames)
{
    Write("données/Ærø.svp");
    Write("données/other.SVP");
    std::vector<std::string> found;
    EXPECT_TRUE(Rux::find_files(found, Path("données"), "*\\Ærø.svp", false, false));
    EXPECT_EQ(found, std::vector<std::string>{"Ærø.svp"});
    found.clear();
    EXPECT_TRUE(Rux::find_files(found, Path("données"), "*.svp", false, false));
    // The ASCII name comes first because the first byte of Æ in UTF-8 is greater than the letter
    // o.
    EXPECT_EQ(found, (std::vector<std::string>{"other.SVP", "Ærø.svp"}));
    EXPECT_EQ(Rux::get_filename(Path("données/Ærø.svp")), "Ærø.svp");
    EXPECT_TRUE(Rux::is_inside_folder(Path("données/Ærø.svp"), Path("données")));
}
