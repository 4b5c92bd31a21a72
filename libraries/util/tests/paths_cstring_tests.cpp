/*
 * Checks the path and file functions that work with CString, first on text alone and then on real
 * files. The text tests cover splitting, joining, shortening, relative paths, name repair and
 * wildcards, with both Windows and POSIX separators. The file tests run on a TempTree, whose Write
 * and MakeDir build the tree that a test then queries, copies, searches or deletes. Several trees
 * hold links that form loops or lead outside, to prove that recursive work does not follow them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "libraries/util/Paths.h"
#include "platform/win32/tests/folders_fixture.h"
#include "platform/mfc/File.h"
#include "platform/win32/KnownFolders.h"

namespace fs = std::filesystem;

TEST(PathText, NamesFoldersAndExtensions)
{
    // Two rules for cutting an extension meet here. RemoveFileExtension cuts at the last dot, so
    // a.b.c gives a.b, while GetFileNameFromPath cuts the name at its first dot and gives a. A
    // bare line.db without a folder keeps its extension in the latter. A dot in a folder name, as
    // in my.data, does not count as an extension.
    struct Case
    {
        const char* path;
        const char* name;
        const char* nameNoExt;
        const char* folder;
        const char* folderNoSep;
        const char* noExt;
        const char* ext;
    } cases[] = {
        {"C:\\data\\line.db", "line.db", "line", "C:\\data\\", "C:\\data", "C:\\data\\line", "db"},
        {"line.db", "line.db", "line.db", "", "", "line", "db"},
        {"C:\\my.data\\line", "line", "line", "C:\\my.data\\", "C:\\my.data", "C:\\my.data\\line", ""},
        {"/srv/jobs/a.b.c", "a.b.c", "a", "/srv/jobs/", "/srv/jobs", "/srv/jobs/a.b", "c"},
        {"D:\\Jobs/mixed\\file.txt", "file.txt", "file", "D:\\Jobs/mixed\\", "D:\\Jobs/mixed", "D:\\Jobs/mixed\\file",
         "txt"},
        {"", "", "", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileNameFromPath(c.path, true), c.nameNoExt) << c.path;
        EXPECT_EQ(GetFolderFromPath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFolderFromPath(c.path, true), c.folderNoSep) << c.path;
        EXPECT_EQ(RemoveFileExtension(c.path), c.noExt) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(GetFileExtension("a.txt", true), ".txt");
}

TEST(PathText, ChangeAndReplaceExtensions)
{
    // With true as third argument an extension is added where there is none, but an existing one
    // is kept.
    EXPECT_EQ(ChangeFileExtension("a.txt", "csv", true), "a.txt");
    EXPECT_EQ(ChangeFileExtension("a.txt", "csv"), "a.csv");
    EXPECT_EQ(ChangeFileExtension("a.txt", ".csv"), "a.csv");
    EXPECT_EQ(ChangeFileExtension("a.txt", ""), "a");
    EXPECT_EQ(ChangeFileExtension("a", "csv", true), "a.csv");
    CString p = "x/y.db";
    SetFileExtension(p, "bak");
    EXPECT_EQ(p, "x/y.bak");
    // This replaces every occurrence in the text, not just the one at the end. The lower-case and
    // upper-case spellings are matched and keep their case, so DB becomes BAK; the mixed Db is
    // left alone.
    EXPECT_EQ(ReplaceFileExtension("a.db and b.db", "db", ".bak"), "a.bak and b.bak");
    EXPECT_EQ(ReplaceFileExtension("A.DB", "db", "bak"), "A.BAK");
    EXPECT_EQ(ReplaceFileExtension("A.Db", "db", "bak"), "A.Db");
}

TEST(PathText, SplitCombineShortenFirstWord)
{
    CString drive, folder, name, ext;
    SplitPath("C:\\data\\line.db", drive, folder, name, ext);
    EXPECT_EQ(drive, "C:");
    EXPECT_EQ(folder, "\\data\\");
    EXPECT_EQ(name, "line");
    EXPECT_EQ(ext, ".db");
    // The same variables are used again on purpose: parts that the new path lacks must be emptied,
    // or the drive would still read C:.
    SplitPath("/srv/x", drive, folder, name, ext);
    EXPECT_EQ(drive, "");
    EXPECT_EQ(folder, "/srv/");
    EXPECT_EQ(name, "x");
    EXPECT_EQ(ext, "");

    // Exactly one separator joins the parts. One that is already there is kept as it is, and a
    // missing one is added as a forward slash, which gives the mixed C:\a/b.
    EXPECT_EQ(CombinePath("C:\\a\\", "\\b"), "C:\\a\\b");
    EXPECT_EQ(CombinePath("C:\\a", "b"), "C:\\a/b");
    EXPECT_EQ(CombinePath("/a/", "b"), "/a/b");
    EXPECT_EQ(CombinePath("", "b"), "b");
    EXPECT_EQ(CombinePath("a", ""), "a");

    const CString path = "C:\\alpha\\b\\c\\name.txt";
    // The path has 21 characters, so 21 leaves it whole. At 20 the folder alpha gives way to dots
    // (19 characters), and at 18 b goes too (17). The drive and file name stay even when the limit
    // is too small for them.
    EXPECT_EQ(ShortenPath(path, 21), path);
    EXPECT_EQ(ShortenPath(path, 20), "C:\\...\\b\\c\\name.txt");
    EXPECT_EQ(ShortenPath(path, 18), "C:\\...\\c\\name.txt");
    EXPECT_EQ(ShortenPath(path, 2), "C:\\...\\name.txt");
    EXPECT_EQ(ShortenPath("nofolders", 2), "nofolders");

    EXPECT_EQ(GetFirstWord("mode online"), "mode");
    EXPECT_EQ(GetFirstWord("single"), "single");
    EXPECT_TRUE(IsEqualNoCase("Drivers.IO", "DRIVERS.io"));
}

TEST(PathText, CompactToWidth)
{
    // The caller supplies the measure, so the test needs no font. At 24 the text with north would
    // take 26, so the path is cut down to block7, which takes 20.
    auto chars = [](const CString& s) { return s.GetLength(); }; // one pixel per character
    const CString path = "/jobs/north/block7/lines.db";
    EXPECT_EQ(CompactPathToWidth(path, chars, 100), path);
    EXPECT_EQ(CompactPathToWidth(path, chars, 24), "/.../block7/lines.db");
    EXPECT_EQ(CompactPathToWidth(path, chars, 14), "/.../lines.db");
    EXPECT_EQ(CompactPathToWidth(path, chars, 4), path); // not even the name fits
    EXPECT_EQ(CompactPathToWidth("lines.db", chars, 2), "lines.db");
}

TEST(PathText, MakeRelative)
{
    // The old text proves that the result is overwritten on success.
    CString rel = "old";
    EXPECT_TRUE(MakeRelativePath("/data/", "/data/a/b.txt", rel));
    EXPECT_EQ(rel, "./a/b.txt");
    // A base without a trailing separator counts as a file, so its last part is dropped and the
    // way starts from /data.
    EXPECT_TRUE(MakeRelativePath("/data/project.xml", "/other/b.txt", rel));
    EXPECT_EQ(rel, "../other/b.txt");
    // The drive letters match without regard to case, and the result has forward slashes.
    EXPECT_TRUE(MakeRelativePath("D:\\Jobs\\", "d:\\Jobs\\North\\lines.db", rel));
    EXPECT_EQ(rel, "./North/lines.db");
    // No relative path leads from one drive to another, and a relative base is refused too. After
    // such a failure the output is empty and does not keep the earlier result.
    EXPECT_FALSE(MakeRelativePath("C:\\Jobs\\", "D:\\Jobs\\x.db", rel));
    EXPECT_FALSE(MakeRelativePath("relative", "/x", rel));
    EXPECT_EQ(rel, "");
}

TEST(FileNames, Repair)
{
    // With true the given character replaces each bad one; without it they are dropped. The
    // ampersand counts as bad as well.
    EXPECT_EQ(MakeValidFileName("a:b?c", true, '_'), "a_b_c");
    EXPECT_EQ(MakeValidFileName("a:b?c"), "abc");
    EXPECT_EQ(MakeValidFileName("R&D <1>|\"2\"/\\*"), "RD 12");
    // Separators stay in a path, and a colon stays as the second character after a drive letter.
    // In ab:c it is the third character and goes.
    EXPECT_EQ(MakeValidPath("C:\\x:y"), "C:\\xy");
    EXPECT_EQ(MakeValidPath("C:/x:y?", true, '-'), "C:/x-y-");
    EXPECT_EQ(MakeValidPath("ab:c\\d"), "abc\\d");
    EXPECT_TRUE(IsValidFileName("line 1.db"));
    EXPECT_FALSE(IsValidFileName("a&b"));
    EXPECT_FALSE(IsValidFileName(""));
    EXPECT_TRUE(HasNoLeadingDot("a."));
    EXPECT_FALSE(HasNoLeadingDot(".a"));
    EXPECT_FALSE(HasNoLeadingDot(""));
}

TEST(FileNames, Wildcards)
{
    // The mask *.* also matches a name without a dot, as on Windows, and an empty mask matches
    // too. A question mark stands for exactly one character, so a?c refuses ac.
    struct Case
    {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "noext", true}, {"*.ini", "A.INI", true}, {"*.ini", "a.ini.bak", false},
        {"a?c", "abc", true},   {"a?c", "ac", false},     {"*", "", true},
        {"", "x", true},        {"*x*y", "axbxy", true},  {"DRIVERS.IO", "drivers.io", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

using PathFiles = rux_test::TempTree;

TEST_F(PathFiles, UniqueNamesAreTestedExactly)
{
    const CString folder(root.string());
    EXPECT_EQ(MakeUniqueFileName(folder, "Report", "txt", false), "Report.txt");
    Write("Report.txt");
    EXPECT_EQ(MakeUniqueFileName(folder, "Report", "txt", false), "Report (1).txt");
    Write("Report (1).txt");
    // The last argument true returns the full path instead of the bare name.
    EXPECT_EQ(MakeUniqueFileName(folder, "Report", "txt", true), CString(Path("Report (2).txt")));
    // A wildcard in the name is part of the name, not a pattern.
    EXPECT_EQ(MakeUniqueFileName(folder, "Rep*", "txt", false), "Rep*.txt");
}

TEST_F(PathFiles, ExistsAndDirectory)
{
    Write("a/line.db");
    EXPECT_TRUE(FileExists(CString(Path("a/line.db"))));
    EXPECT_TRUE(FileExists("line.db", CString(Path("a"))));
    // Masks ignore case even on a file system that does not, and the next line shows that a
    // backslash is accepted as separator.
    EXPECT_TRUE(FileExists("*.DB", CString(Path("a"))));
    EXPECT_TRUE(FileExists(CString(Path("a") + "\\l?ne.db")));
    EXPECT_FALSE(FileExists("*.xml", CString(Path("a"))));
    EXPECT_FALSE(FileExists("x", CString(Path("missing"))));
    EXPECT_FALSE(FileExists("", ""));
    EXPECT_TRUE(IsDirectory(CString(Path("a"))));
    EXPECT_FALSE(IsDirectory(CString(Path("a/line.db"))));
    EXPECT_FALSE(IsDirectory(nullptr));
}

TEST_F(PathFiles, ReadOnlyAttributes)
{
    const CString f(Write("ro.txt", "12345"));
    EXPECT_EQ(GetFileSize64(f), 5);
    // A missing file gives -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(GetFileSize64(CString(Path("none"))), -1);
    EXPECT_EQ(GetFileAttributesOf(f), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(SetReadOnly(f, true));
    EXPECT_EQ(GetFileAttributesOf(f), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(SetReadOnly(f, true)); // already so
    // The result tells whether something was cleared, so an attribute that is not set gives false.
    // SetReadOnly differs: it also succeeds when nothing changes.
    EXPECT_FALSE(ClearFileAttributes(f, FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(ClearFileAttributes(f, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesOf(f), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(ClearFileAttributes(f, FILE_ATTRIBUTE_READONLY)); // nothing to clear
    EXPECT_FALSE(SetReadOnly(CString(Path("none")), true));
    // The hidden attribute follows from the leading dot of the name.
    EXPECT_EQ(GetFileAttributesOf(CString(Write(".hidden"))), FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(PathFiles, FolderWriteTests)
{
    const CString folder(MakeDir("w"));
    EXPECT_FALSE(IsFolderReadOnly(folder));
    // A folder that is missing or null counts as read-only, so false means that a write can be
    // expected to work.
    EXPECT_TRUE(IsFolderReadOnly(CString(Path("missing"))));
    EXPECT_TRUE(IsFolderReadOnly(nullptr));
    EXPECT_TRUE(fs::is_empty(Path("w"))); // no probe left behind
    // Root may write whatever the permission bits say, so this part would fail for that user.
    if (geteuid() != 0)
    {
        chmod(Path("w").c_str(), 0555);
        EXPECT_TRUE(IsFolderReadOnly(folder));
        chmod(Path("w").c_str(), 0755);
    }
    // The mask goes both ways: the generic right goes in, and the specific file rights it stands
    // for come back.
    DWORD mask = GENERIC_READ;
    EXPECT_TRUE(HasAccessRights(CString(Write("r.txt")), mask));
    EXPECT_EQ(mask, 0x120089u);
    DWORD none = GENERIC_READ;
    EXPECT_FALSE(HasAccessRights(CString(Path("missing")), none));
}

TEST_F(PathFiles, OpenAndCreateTests)
{
    const CString f(Write("open.txt"));
    EXPECT_TRUE(CanOpenFile(f, CFile::modeRead));
    // A file that cannot be opened is reported by an exception, not by false, so callers need a
    // handler.
    EXPECT_THROW(CanOpenFile(CString(Path("missing.txt")), CFile::modeRead), CFileException);

    EXPECT_TRUE(CanCreateFile(f)); // exists
    // The trial has to create n1 and n2 before it can create the file, and it removes them
    // afterwards.
    const CString deep(Path("n1/n2/new.txt"));
    EXPECT_TRUE(CanCreateFile(deep));
    EXPECT_FALSE(fs::exists(Path("n1"))); // the trial folders are gone again
    // A regular file stands where a folder would be needed.
    EXPECT_FALSE(CanCreateFile(CString(Path("open.txt/child.txt"))));
}

TEST_F(PathFiles, CreateFolderPaths)
{
    EXPECT_TRUE(CreateFolderPath(CString(Path("x/y/z"))));
    EXPECT_TRUE(IsDirectory(CString(Path("x/y/z"))));
    EXPECT_TRUE(CreateFolderPath(CString(Path("x/y/z")))); // exists
    EXPECT_FALSE(CreateFolderPath("relative/folder"));
    EXPECT_FALSE(CreateFolderPath("C:\\Jobs\\new")); // a foreign drive
    // On Linux C: is a valid folder name, so a careless version would create it below the current
    // folder and report success.
    EXPECT_FALSE(fs::exists("C:"));
    EXPECT_FALSE(CreateFolderPath("\\\\server\\noshare\\dir"));
    // This is an existing local folder written in network form, with two leading slashes; the
    // local variant refuses it by its form.
    EXPECT_FALSE(CreateFolderPathLocal(CString("//" + Path("x").substr(1) + "/q")));
    Write("file");
    EXPECT_FALSE(CreateFolderPath(CString(Path("file/sub"))));
}

TEST_F(PathFiles, DeleteContentsKeepsLinkedTargets)
{
    Write("del/a.txt");
    Write("del/sub/b.txt");
    Write("keep/precious.txt");
    // One link leads out of the tree and the other back to its top. Deletion must remove the links
    // themselves: following the first would destroy precious.txt.
    fs::create_directory_symlink(Path("keep"), Path("del/sub/link"));
    fs::create_directory_symlink(Path("del"), Path("del/loop"));
    DeleteFolderContents(CString(Path("del") + "/"));
    EXPECT_TRUE(fs::is_directory(Path("del")));
    EXPECT_TRUE(fs::is_empty(Path("del")));
    EXPECT_TRUE(fs::exists(Path("keep/precious.txt")));
}

TEST_F(PathFiles, CopyFolderTrees)
{
    Write("src/a.txt", "a");
    Write("src/sub/b.txt", "b");
    Write("elsewhere/big.txt", "outside");
    fs::create_directory_symlink(Path("elsewhere"), Path("src/sub/link"));
    fs::create_directory_symlink(Path("src"), Path("src/loop"));
    // The top folder of the copy has to exist beforehand; the folders below it, such as sub, are
    // created by the copy.
    MakeDir("dst");
    EXPECT_TRUE(CopyFolder(CString(Path("src")), CString(Path("dst")), true));
    EXPECT_TRUE(fs::exists(Path("dst/a.txt")));
    EXPECT_TRUE(fs::exists(Path("dst/sub/b.txt")));
    EXPECT_TRUE(fs::is_symlink(Path("dst/sub/link"))); // copied as a link, not followed
    EXPECT_TRUE(fs::is_symlink(Path("dst/loop")));

    MakeDir("flat");
    EXPECT_TRUE(CopyFolder(CString(Path("src")), CString(Path("flat")), false));
    EXPECT_TRUE(fs::exists(Path("flat/a.txt")));
    EXPECT_FALSE(fs::exists(Path("flat/sub")));

    // A missing source counts as nothing to copy and gives true, so the result does not prove that
    // the source was there.
    EXPECT_TRUE(CopyFolder(CString(Path("nothing")), CString(Path("dst")), true));

    // The destination lacks a folder that a file would need: stop at the failure.
    CString failed;
    // The failed path names the source file, not the target that could not be written.
    EXPECT_FALSE(CopyFolder(CString(Path("src")), CString(Path("no-dest")), true, true, &failed));
    EXPECT_EQ(failed, CString(Path("src/a.txt")));
}

TEST_F(PathFiles, FindFilesAndFolders)
{
    Write("t/b.TXT");
    Write("t/a.txt");
    Write("t/s1/c.txt");
    Write("t/s1/deeper/d.txt");
    Write("t/s2/e.dat");
    Write("outside/x.txt");
    fs::create_directory_symlink(Path("outside"), Path("t/link"));
    fs::create_directory_symlink(Path("t"), Path("t/s1/loop"));

    // The stale entry proves that the list is emptied before the search.
    std::vector<CString> list{"stale"};
    EXPECT_TRUE(FindFiles(list, CString(Path("t")), "*.txt", false, false));
    EXPECT_EQ(list, (std::vector<CString>{"a.txt", "b.TXT"}));
    // The files of a folder come before those of its subfolders. x.txt is absent because the link
    // to outside is not entered.
    EXPECT_TRUE(FindFiles(list, CString(Path("t")), "*.txt", true, false));
    EXPECT_EQ(list, (std::vector<CString>{"a.txt", "b.TXT", "c.txt", "d.txt"}));
    // A missing folder gives false and still empties the list.
    EXPECT_FALSE(FindFiles(list, CString(Path("none")), "*.*", true, true));
    EXPECT_TRUE(list.empty());

    EXPECT_TRUE(FindFolders(list, CString(Path("t")), "*.*", true, false));
    // Each folder is followed by its own subfolders, so deeper comes before s2. The two links to
    // folders are not listed.
    EXPECT_EQ(list, (std::vector<CString>{"s1", "deeper", "s2"}));
    EXPECT_TRUE(FindFolders(list, CString(Path("t")), "s*", false, true));
    EXPECT_EQ(list, (std::vector<CString>{CString(Path("t/s1")), CString(Path("t/s2"))}));

    // The first in name order is returned, not the first written, which was b.TXT.
    EXPECT_EQ(FindFirstFileInFolder(CString(Path("t")), "*.*"), CString(Path("t/a.txt")));
    EXPECT_EQ(FindFirstFileInFolder(CString(Path("t")), "*.xyz"), "");
}

TEST_F(PathFiles, ShellFoldersAndTrash)
{
    // Both the application data and the trash lie below this folder, so the test leaves the user's
    // own untouched.
    SetEnv("XDG_DATA_HOME", Path("data"));
    CString p;
    EXPECT_TRUE(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, "RUX", p, true));
    EXPECT_EQ(p, CString(Path("data") + "/RUX"));
    EXPECT_TRUE(IsDirectory(p));
    // With false a missing folder is not created, and the call fails.
    EXPECT_FALSE(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA, "Nope", p, false));
    EXPECT_FALSE(GetSpecialFolderPath(0x7777, "", p, true));

    const CString victim(Write("victim file.txt", "v"));
    EXPECT_TRUE(DeleteToRecycleBin(victim));
    EXPECT_FALSE(fs::exists(victim.str()));
    EXPECT_TRUE(fs::exists(Path("data/Trash/files/victim file.txt")));
    EXPECT_TRUE(fs::exists(Path("data/Trash/info/victim file.txt.trashinfo")));
    // A second file of the same name must not replace the one already in the trash, so it gets a
    // number behind its name.
    Write("victim file.txt", "again");
    EXPECT_TRUE(DeleteToRecycleBin(victim));
    EXPECT_TRUE(fs::exists(Path("data/Trash/files/victim file.txt.1")));
    EXPECT_FALSE(DeleteToRecycleBin(CString(Path("missing"))));

    const CString temp = GetTempFolder();
    // The trailing separator lets callers append a file name directly.
    EXPECT_EQ(temp.str().back(), '/');
}

TEST(SystemErrors, Text)
{
    // The codes are errno values, so 2 gives the text of ENOENT; an unknown code gives a fixed
    // text instead of an empty one.
    EXPECT_EQ(GetSystemErrorText(2, true), "No such file or directory");
    EXPECT_EQ(GetSystemErrorText(99999, true), "Unknown error");
}
