/*
 * Runs CFile, CStdioFile and CArchive against real files on disk. The fixture gives each test an
 * empty directory of its own and deletes it afterwards. The tests cover failing opens, an archive
 * written and read back across buffer refills, and the splitting of text into lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

namespace
{
namespace fs = std::filesystem;

class MfcFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run in parallel out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("mfcfile_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(MfcFiles, OpenReportsTheCause)
{
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(Path("missing").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    // The parent directory is absent here. modeCreate makes a file but no directories, so the
    // cause is again fileNotFound.
    EXPECT_FALSE(file.Open((Path("missing") + "/x").c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(CFileException::fileNotFound, error.m_cause);
    EXPECT_THROW(CFile(Path("missing").c_str(), CFile::modeRead), CFileException);
}

TEST_F(MfcFiles, ArchiveOverADiskFileRoundTrips)
{
    {
        CFile file(Path("a.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << CString("name") << static_cast<DWORD>(7) << 2.5;
        for (int i = 0; i < 3000; ++i) // more than one buffer
            ar << i;
        ar.Close();
        file.Close();
    }
    // One count byte, four characters, 4 bytes of DWORD, 8 of double and 12000 of ints make 12017.
    // A tail left unflushed in the archive would shorten the file.
    EXPECT_EQ(4u + 1 + 4 + 8 + 3000 * 4, fs::file_size(dir / "a.bin"));
    CFile file(Path("a.bin").c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    CString name;
    DWORD dw = 0;
    double d = 0;
    ar >> name >> dw >> d;
    EXPECT_EQ(CString("name"), name);
    EXPECT_EQ(7u, dw);
    EXPECT_EQ(2.5, d);
    for (int i = 0; i < 3000; ++i)
    {
        int v = -1;
        ar >> v;
        ASSERT_EQ(i, v);
    }
    // The file is used up exactly, so one more read has to throw instead of leaving extra at 0.
    int extra = 0;
    EXPECT_THROW(ar >> extra, CArchiveException);
}

TEST_F(MfcFiles, TextLinesEndInAnyStyle)
{
    // Binary mode keeps the C++ stream from altering the mixed line ends. The last line has no
    // terminator and must still be returned.
    std::ofstream(Path("t.txt"), std::ios::binary) << "one\r\ntwo\nthree\rfour";
    CStdioFile file;
    ASSERT_TRUE(file.Open(Path("t.txt").c_str(), CFile::modeRead | CFile::typeText));
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(line.str());
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three", "four"}), lines);
}
} // namespace
