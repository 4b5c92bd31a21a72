/*
 * Transfers real files between folders below a temporary root and checks the resulting files, the
 * log text and the message boxes, then the texts, stream forms and registry forms of CBackup. The
 * fixture prepares one source file and a destination; its Run queues that file and transfers it,
 * so a test arranges its special condition before calling Run. Free disk space comes from a field
 * of the test's subclass, and message boxes are collected as text instead of being shown. The
 * tests without the fixture need no transfer and work on CBackup alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "Core/session/Backup.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/MessageBox.h"

using session_test::ReadAll;
using session_test::TempFolder;
using session_test::WriteAll;
namespace fs = std::filesystem;

namespace
{
// A transfer whose free disk space the test decides.
class TestBackup : public CBackup
{
public:
    // Large enough for the space check to pass unless a test lowers it.
    double freeSpace = 1e15;

protected:
    double GetFreeDiskSpace(const CString&) const override { return freeSpace; }
};

// The members are public because the arrange functions of the failure table reach them through a
// BackupTest reference, which protected access would not allow from a derived test class.
class BackupTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        fs::create_directories(root / "rec");
        fs::create_directories(root / "dest");
        fs::create_directories(root / "logs");
        source = root / "rec/survey.db";
        // The limits of 1099 and 1100 bytes used in the space tests belong to this size of 1000;
        // changing it moves them.
        WriteAll(source, std::string(1000, 'x'));
        backup.BackupMethod = 1;
        backup.BackupVerbose = 0;
        backup.SetBackupFolder(CBackup::kStorageDatabase, (root / "dest").c_str());
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [this](const Rux::MessageBoxRequest& r) { boxes.push_back(r.text); }));
    }
    // The installed service holds a pointer to this fixture, so it must be replaced before the
    // fixture is destroyed.
    void TearDown() override { Rux::SetMessageBoxService(nullptr); }

    std::string Log() const { return ReadAll((root / "logs/") + CBackup::GetLogFileName().GetString()); }
    // A transfer takes its entries off the queue, so the file has to be added again for each run.
    void Run()
    {
        backup.AddPendingFile(source.c_str(), CBackup::kStorageDatabase);
        backup.TransferFiles((root / "logs").c_str());
    }

    TempFolder root;
    std::string source;
    TestBackup backup;
    std::vector<std::string> boxes;
};
} // namespace

TEST_F(BackupTest, CopyLandsInTheTransferFolderAndIsLogged)
{
    Run();
    EXPECT_EQ(std::string(1000, 'x'), ReadAll(root / "dest/survey.db"));
    EXPECT_TRUE(fs::exists(source));
    const std::string log = Log();
    EXPECT_EQ(0u, log.find("This backup log file tracks the results of all automatic data transfers. Time in UTC.\n"));
    EXPECT_NE(std::string::npos, log.find(" Successful transfer: Copied from \"" + root.path + "/rec\" to \"" +
                                          root.path + "/dest\" file \"survey.db\"\n"));
    EXPECT_EQ(0u, backup.GetPendingCount());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BackupTest, ExistingDestinationIsRenamedToTheFirstFreeOldName)
{
    WriteAll(root / "dest/survey.db", "previous");
    WriteAll(root / "dest/survey (old1).db", "older");
    Run();
    // The plain name and "(old1)" are both taken, so the previous file moves to "(old2)" and the
    // older one keeps its name and content.
    EXPECT_EQ("previous", ReadAll(root / "dest/survey (old2).db"));
    EXPECT_EQ("older", ReadAll(root / "dest/survey (old1).db"));
    EXPECT_EQ(std::string(1000, 'x'), ReadAll(root / "dest/survey.db"));
    EXPECT_NE(std::string::npos,
              Log().find(" Original File \"survey.db\" has been renamed to \"survey (old2).db\" in folder \""));
}

TEST_F(BackupTest, VerboseQuestionDefaultsToRenaming)
{
    backup.BackupVerbose = 1;
    WriteAll(root / "dest/survey.db", "previous");
    Run();
    // The callback only records the text and gives no answer, so the question ends with its
    // default, which the log reports as No: the old file is renamed and not overwritten.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].find("The file \"survey.db\" already exist in the selected transfer folder"));
    EXPECT_EQ("previous", ReadAll(root / "dest/survey (old1).db"));
    EXPECT_NE(std::string::npos, Log().find(" User selected No: Original File \"survey.db\""));
}

TEST_F(BackupTest, FailedChecksEndOnlyThatFile)
{
    struct Case
    {
        const char* what;
        std::function<void(BackupTest&)> arrange;
        const char* message;
    } const cases[] = {
        {"same folder",
         [](BackupTest& t) { t.backup.SetBackupFolder(CBackup::kStorageDatabase, (t.root / "rec/").c_str()); },
         "Can not perform transfer to the same folder"},
        {"no folder", [](BackupTest& t) { t.backup.SetBackupFolder(CBackup::kStorageDatabase, ""); },
         "Could not access the selected transfer folder"},
        {"missing file", [](BackupTest& t) { fs::remove(t.source); }, "Could not access the storage db file"},
        {"a byte too little space", [](BackupTest& t) { t.backup.freeSpace = 1099.0; },
         "There is not enough free disk space on the selected transfer folder drive"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh fixture within one test. Removing the root also drops the
        // previous log, and the new TestBackup drops the queue and settings, so a message found
        // below belongs to this case. SetUp creates the folders again.
        TearDown();
        fs::remove_all(root.path);
        backup = TestBackup();
        boxes.clear();
        SetUp();
        // Has to follow SetUp, which turns it off. With it on, the error goes to a message box as
        // well as to the log.
        backup.BackupVerbose = 1;
        c.arrange(*this);
        Run();
        const std::string log = Log();
        EXPECT_NE(std::string::npos, log.find(std::string(" BACKUP ERROR: ") + c.message + "\n"));
        EXPECT_NE(std::string::npos, log.find(" FAILED transfer: Copied from"));
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(std::string(" BACKUP ERROR: ") + c.message + "\n", boxes[0]);
        EXPECT_FALSE(fs::exists(root / "dest/survey.db"));
    }
}

TEST_F(BackupTest, ExactlyTheNeededSpacePasses)
{
    backup.freeSpace = 1100.0;
    // Called directly, without queue or log, to pin the limit from both sides: 1100 bytes suffice
    // for the 1000-byte file, 1099 do not.
    EXPECT_EQ(CBackup::kTransferOk, backup.CheckTransfer((root / "dest").c_str(), source.c_str()));
    backup.freeSpace = 1099.0;
    EXPECT_EQ(CBackup::kNoSpace, backup.CheckTransfer((root / "dest").c_str(), source.c_str()));
}

TEST_F(BackupTest, MoveDeletesTheSourceAfterACompleteCopy)
{
    backup.BackupMethod = 2;
    Run();
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(std::string(1000, 'x'), ReadAll(root / "dest/survey.db"));
    EXPECT_NE(std::string::npos, Log().find(" Successful transfer: Moved from"));
}

TEST_F(BackupTest, UnselectedKindsAreSkippedAndKindZeroEndsTheRun)
{
    backup.AddPendingFile((root / "rec/a.dtm").c_str(), CBackup::kStorageDtm);
    backup.AddPendingFile((root / "rec/stop").c_str(), 0);
    backup.AddPendingFile(source.c_str(), CBackup::kStorageDatabase);
    backup.TransferFiles((root / "logs").c_str());
    // The DTM entry leaves no line; the entry behind kind 0 stays pending.
    EXPECT_EQ(std::string::npos, Log().find("a.dtm"));
    // Of three entries the DTM one is skipped and the one of kind 0 is taken off as it ends the
    // run, which leaves the database file.
    EXPECT_EQ(1u, backup.GetPendingCount());
    EXPECT_FALSE(fs::exists(root / "dest/survey.db"));
}

TEST_F(BackupTest, OnlyTheFirstRunOfTheProgramGetsASeparator)
{
    Run();
    // The source was copied, not moved, so it is there for a second transfer; the first copy is
    // renamed and this run succeeds too.
    Run();
    const std::string log = Log();
    const std::string separator = std::string(85, '-').append("\n");
    const size_t first = log.find(separator);
    // Another test of this process may have run first and taken the separator.
    if (first != std::string::npos)
    {
        EXPECT_EQ(std::string::npos, log.find(separator, first + 1));
    }
    // Counts the successful transfers, so the missing second separator is not due to a second run
    // that wrote nothing.
    EXPECT_EQ(2u, [&] {
        size_t n = 0;
        for (size_t at = log.find("Successful"); at != std::string::npos; at = log.find("Successful", at + 1))
            ++n;
        return n;
    }());
}

TEST(Backup, TextsAndNames)
{
    EXPECT_TRUE(std::regex_match(CBackup::GetLogFileName().str(), std::regex("backuplog-[0-9]{6}\\.txt")));
    EXPECT_EQ(CString("Move after EOL"), CBackup::GetMethodName(2));
    // Codes without a text, here 0 and 8, give an empty string.
    EXPECT_EQ(CString(""), CBackup::GetMessageText(0));
    EXPECT_EQ(CString(""), CBackup::GetMessageText(8));
    EXPECT_EQ(CString("The selected transfer folder has no write permissions"), CBackup::GetMessageText(5));
    CBackup b;
    // An empty queue returns an empty name, which a caller can test for.
    EXPECT_EQ(CString(), b.PopPendingFile().first);
    b.AddPendingFile("a", 1);
    CBackup copy = b;
    // Copying a CBackup copies its pending files too.
    EXPECT_EQ(1u, copy.GetPendingCount());
}

TEST(Backup, OlderBinaryFormsFillTheFolderMap)
{
    TempFolder folder;
    const std::string path = folder / "backup.bin";
    // Schema 2 with the generic-log kind.
    session_test::Store(
        path, [](CArchive& ar) { ar << int32_t(2) << int32_t(1) << int32_t(8) << int32_t(0) << CString("/logs/out"); });
    CBackup b;
    session_test::Load(path, [&](CArchive& ar) { b.Serialize(ar); });
    // The older form holds one kind and one folder. Kind 8 becomes the flag value 8, and the
    // folder is filed under that kind.
    EXPECT_EQ(8u, b.BackupFlag);
    EXPECT_EQ(CString("/logs/out"), b.GetBackupFolder(CBackup::kStorageGenericLog));
    EXPECT_EQ(0, b.BackupVerbose);

    // The current form round-trips.
    b.SetBackupFolder(CBackup::kStorageXtf, "/xtf");
    session_test::Store(path, [&](CArchive& ar) { b.Serialize(ar); });
    CBackup loaded;
    session_test::Load(path, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(CString("/xtf"), loaded.GetBackupFolder(CBackup::kStorageXtf));
    // Setting a folder does not select its kind: the flag is still 8 after the XTF folder was
    // added.
    EXPECT_EQ(8u, loaded.BackupFlag);

    // A stream that holds nothing but the number 4 must raise the archive error. It is caught
    // inside the callback, so it does not pass through session_test::Load.
    session_test::Store(path, [](CArchive& ar) { ar << int32_t(4); });
    session_test::Load(path, [&](CArchive& ar) { EXPECT_THROW(loaded.Serialize(ar), CArchiveException); });
}

TEST(Backup, RegistryFormReplacesTheSubSection)
{
    DeleteRegistrySettings("Projects\\BackupTest", 0, 0);
    CRUXRegistry settings("Projects\\BackupTest", 0, 0);
    {
        // An older form left a single folder behind.
        CRUXRegistry sub("Projects\\BackupTest", "Backup", 0, 0);
        // The older value is stored as the raw bytes of a 32-bit integer, so the variable's width
        // is part of the format.
        int32_t type = 8;
        sub.WriteBinary("BackupType", reinterpret_cast<const BYTE*>(&type), sizeof type);
        sub.WriteString("BackupFolder", "/old");
    }
    CBackup read;
    read.ReadRegistry(settings);
    EXPECT_EQ(8u, read.BackupFlag);
    EXPECT_EQ(CString("/old"), read.GetBackupFolder(CBackup::kStorageGenericLog));

    CBackup b;
    b.BackupMethod = 2;
    // Two bits, 1 and 16, so this value cannot be mistaken for the single kind 8 read before.
    b.BackupFlag = 0x11;
    b.SetBackupFolder(CBackup::kStorageDatabase, "/db");
    b.WriteRegistry(settings);
    // Reads into the object that still holds "/old", so the checks below also show that
    // ReadRegistry drops folders no longer in the section.
    read.ReadRegistry(settings);
    EXPECT_EQ(2, read.BackupMethod);
    EXPECT_EQ(0x11u, read.BackupFlag);
    EXPECT_EQ(CString("/db"), read.GetBackupFolder(CBackup::kStorageDatabase));
    // The older values went with the rewrite.
    EXPECT_EQ(CString(""), read.GetBackupFolder(CBackup::kStorageGenericLog));
    EXPECT_EQ(1, read.BackupType);
}
