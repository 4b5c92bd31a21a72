#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/app/tests/unwritable_file.h"
#include "libraries/database/DbUpgrade.h"

using doctest_fixture::BoxScope;
using doctest_fixture::FileBytes;
using doctest_fixture::ScratchDir;
using Rux::App::CControllerDoc;
using Rux::App::RunModeNone;
using Rux::App::RunModeOnline;
using Rux::App::RunModeReplay;
using Rux::App::sOpenOptions;

namespace
{
std::vector<std::string> SystemNames(const CControllerDoc& doc)
{
    std::vector<std::string> names;
    for (const sSysDef* s : DocAccess::systems(doc))
        names.emplace_back(s->name);
    return names;
}

const sSysDef* SystemNamed(const CControllerDoc& doc, const char* name)
{
    for (const sSysDef* s : DocAccess::systems(doc))
        if (std::strcmp(s->name, name) == 0)
            return s;
    return nullptr;
}

int32_t HeaderInt(const CControllerDoc& doc, int recId, size_t offset = 0)
{
    const sHdrEntry* e = DocAccess::header(doc).FindEntry(recId, 1);
    if (!e || e->Size < offset + 4)
        return INT32_MIN;
    int32_t v = 0;
    std::memcpy(&v, e->data() + offset, 4);
    return v;
}

// Holds a database as another controller process would, until told to stop.
class OtherController
{
public:
    explicit OtherController(const std::string& path)
    {
        int ready[2], stop[2];
        if (pipe(ready) != 0 || pipe(stop) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            close(ready[0]);
            close(stop[1]);
            Rux::App::CDatabaseLock lock;
            const char ok = lock.Acquire(path) ? 1 : 0;
            (void)!write(ready[1], &ok, 1);
            char c;
            (void)!read(stop[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(stop[0]);
        m_stop = stop[1];
        char ok = 0;
        held = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
    }
    ~OtherController()
    {
        if (m_pid > 0)
        {
            close(m_stop);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    bool held = false;

private:
    pid_t m_pid = -1;
    int m_stop = -1;
};
} // namespace

// Each mode gives its document state: the automatically added systems of the
// database object in every mode, the generic logger only online and only when
// asked, and the run mode once the application sets it.
TEST(ControllerDoc, OpenInEachModeGivesItsState)
{
    struct Case
    {
        const char* name;
        int mode;
        bool autoAddLogger;
        bool expectLogger;
    } cases[] = {
        {"online with logger", RunModeOnline, true, true},
        {"online without the option", RunModeOnline, false, false},
        {"replay ignores the option", RunModeReplay, true, false},
        {"none", RunModeNone, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes;
        ScratchDir dir;
        const std::string path = dir.File("survey.db");
        ASSERT_TRUE(doctest_template::WriteTemplate(path));
        CControllerDoc doc;
        doc.Title().SetApplicationName("Controller");
        sOpenOptions options;
        options.templateRunMode = c.mode;
        options.autoAddGenericLogger = c.autoAddLogger;
        ASSERT_TRUE(doc.OnOpenDocument(path, options));
        EXPECT_EQ(doc.SetRunMode(c.mode), c.mode != RunModeNone);
        EXPECT_EQ(doc.RunState().GetRunMode(), c.mode);
        EXPECT_FALSE(doc.Database().IsReadOnly());
        EXPECT_EQ(doc.Title().GetTitle(), "survey.db - Controller");
        ASSERT_EQ(DocAccess::objects(doc).GetCount(), 1);
        EXPECT_STREQ(DocAccess::objects(doc).GetAt(0)->name, "Vessel");
        std::vector<std::string> expected{"GNSS", "Offset System Vessel", "Computed Attitude Vessel",
                                          "Computed Height Vessel"};
        if (c.expectLogger)
            expected.emplace_back("ASCII Logger");
        EXPECT_EQ(SystemNames(doc), expected);
        if (c.expectLogger)
        {
            const sSysDef* logger = SystemNamed(doc, "ASCII Logger");
            ASSERT_NE(logger, nullptr);
            EXPECT_EQ(logger->type, 15);
            EXPECT_EQ(logger->driverCode, 150133);
            EXPECT_EQ(logger->id, 5); // one above the highest id
        }
        EXPECT_TRUE(boxes.boxes->Shown().empty());
    }
}

// The added logger takes the id above every system (the automatic systems of
// the load come first, numbered on from header record 159) and raises record
// 159 to it, which the open saves; without that record nothing is written and
// the logger is there for this run only.
TEST(ControllerDoc, AddedLoggerRaisesTheLastUsedSystemIdAndIsSaved)
{
    struct Case
    {
        int before; // -1: no record 159
        int loggerId;
        int after;
        bool saved;
    } cases[] = {{2, 6, 6, true}, {9, 13, 13, true}, {-1, 5, INT32_MIN, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.before);
        BoxScope boxes;
        ScratchDir dir;
        const std::string path = dir.File("survey.db");
        doctest_template::sTemplateOptions templateOptions;
        templateOptions.highestSystemId = c.before;
        ASSERT_TRUE(doctest_template::WriteTemplate(path, templateOptions));
        const auto bytesBefore = FileBytes(path);
        sOpenOptions options{RunModeOnline, true, false};
        {
            CControllerDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path, options));
            const sSysDef* logger = SystemNamed(doc, "ASCII Logger");
            ASSERT_NE(logger, nullptr);
            EXPECT_EQ(logger->id, c.loggerId);
            EXPECT_EQ(HeaderInt(doc, 159, 12), c.after);
        }
        EXPECT_EQ(FileBytes(path) != bytesBefore, c.saved);
        CControllerDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(path, sOpenOptions{RunModeReplay, false, false}));
        EXPECT_EQ(SystemNamed(reopened, "ASCII Logger") != nullptr, c.saved);
    }
}

// A template that already has a logger gets no second one.
TEST(ControllerDoc, ExistingLoggerIsKept)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    doctest_template::sTemplateOptions templateOptions;
    templateOptions.withLogger = true;
    ASSERT_TRUE(doctest_template::WriteTemplate(path, templateOptions));
    CControllerDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path, sOpenOptions{RunModeOnline, true, false}));
    int loggers = 0;
    for (const sSysDef* s : DocAccess::systems(doc))
        loggers += s->driverCode == 150133;
    EXPECT_EQ(loggers, 1);
    EXPECT_EQ(SystemNamed(doc, "ASCII Logger"), nullptr);
}

// Open, save and reopen: the same header records and systems come back, and
// the history records the save.
TEST(ControllerDoc, SaveAndReopenGiveEqualDatabases)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    CControllerDoc first;
    ASSERT_TRUE(first.OnOpenDocument(path, sOpenOptions{RunModeOnline, true, false}));
    first.SetRunMode(RunModeOnline);
    const std::string copy = dir.File("copy.db");
    ASSERT_TRUE(first.SaveDatabase(copy));
    ASSERT_TRUE(first.SaveModified()); // back over the open file, which stays held

    for (const std::string& p : {path, copy})
    {
        SCOPED_TRACE(p);
        CControllerDoc second;
        ASSERT_TRUE(second.OnOpenDocument(p, sOpenOptions{RunModeReplay, false, false}));
        EXPECT_EQ(SystemNames(second), SystemNames(first));
        for (int i = 0; i < DocAccess::systems(first).GetCount(); ++i)
            EXPECT_EQ(
                std::memcmp(DocAccess::systems(first).GetAt(i), DocAccess::systems(second).GetAt(i), sizeof(sSysDef)),
                0)
                << i;
        ASSERT_EQ(DocAccess::header(second).GetCount(), DocAccess::header(first).GetCount());
        for (int i = 0; i < DocAccess::header(first).GetCount(); ++i)
        {
            const sHdrEntry* a = DocAccess::header(first).GetAt(i);
            const sHdrEntry* b = DocAccess::header(second).GetAt(i);
            ASSERT_EQ(a->RecId, b->RecId);
            ASSERT_EQ(a->Size, b->Size);
            EXPECT_EQ(std::memcmp(a->data(), b->data(), a->Size), 0) << a->RecId;
        }
        const sHisEntry* online = DocAccess::history(second).GetEntry(CControllerDoc::kHistoryOnline);
        ASSERT_NE(online, nullptr);
        EXPECT_EQ(online->action, CControllerDoc::kHistoryOnline);
    }
    // The document still holds its file after the save replaced it.
    OtherController other(path);
    EXPECT_FALSE(other.held);
}

// An older format is upgraded after the question, with a backup first; "No"
// ends the open and leaves the file as it was; Yes-to-All skips both. A newer
// format is refused with its message.
TEST(ControllerDoc, FormatVersionAtOpen)
{
    struct Case
    {
        const char* name;
        int build;
        int answer;
        bool yesToAll;
        bool opens;
        size_t boxes;
        bool backup;
    } cases[] = {
        {"older, yes", 17, IDYES, false, true, 1, true},
        {"older, no", 17, IDNO, false, false, 1, false},
        {"older, yes to all given", 17, IDNO, true, true, 0, false},
        {"newer", 19, IDOK, false, false, 1, false},
        {"current", 18, IDNO, false, true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxScope boxes(c.answer);
        ScratchDir dir;
        const std::string path = dir.File("old.db");
        doctest_template::sTemplateOptions templateOptions;
        templateOptions.build = c.build;
        ASSERT_TRUE(doctest_template::WriteTemplate(path, templateOptions));
        const auto before = FileBytes(path);
        CControllerDoc doc;
        sOpenOptions options{RunModeOnline, false, c.yesToAll};
        EXPECT_EQ(doc.OnOpenDocument(path, options), c.opens);
        EXPECT_EQ(boxes.boxes->Shown().size(), c.boxes);
        if (c.build == 19 && !boxes.boxes->Shown().empty())
        {
            EXPECT_NE(boxes.boxes->Shown()[0].text.find("newer version"), std::string::npos);
        }
        EXPECT_EQ(std::filesystem::exists(dir.path / "Backup"), c.backup);
        if (c.opens)
            EXPECT_EQ(GetDatabaseBuild(path.c_str()), CRUXDatabase::kCurrentBuild);
        else
            EXPECT_EQ(FileBytes(path), before);
    }
}

// A database another controller holds opens read only, says so in the title,
// and is never written; one of the same name in another folder is not held.
TEST(ControllerDoc, DatabaseHeldByAnotherProcessOpensReadOnly)
{
    BoxScope boxes;
    ScratchDir dir;
    std::filesystem::create_directory(dir.path / "a");
    std::filesystem::create_directory(dir.path / "b");
    const std::string held = dir.File("a/survey.db");
    const std::string free = dir.File("b/survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(held));
    ASSERT_TRUE(doctest_template::WriteTemplate(free));
    OtherController other(held);
    ASSERT_TRUE(other.held);
    const auto before = FileBytes(held);

    CControllerDoc doc;
    doc.Title().SetApplicationName("Controller");
    ASSERT_TRUE(doc.OnOpenDocument(held, sOpenOptions{RunModeOnline, true, false}));
    EXPECT_TRUE(doc.Database().IsReadOnly());
    EXPECT_EQ(doc.Title().GetTitle(), "survey.db (Read-Only) - Controller");
    EXPECT_NE(SystemNamed(doc, "ASCII Logger"), nullptr); // kept for this run only
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.SaveDatabaseIfWritable(held));
    EXPECT_FALSE(doc.SaveDatabases(true, false));
    doc.Title().ShowReadOnlyNotice();
    ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
    // The notice names the database and why it is read only.
    const std::string notice = boxes.boxes->Shown()[0].text;
    EXPECT_EQ(notice.rfind(Rux::App::DocText::kReadOnlyNotice, 0), 0u) << notice;
    EXPECT_NE(notice.find("Database: " + held), std::string::npos) << notice;
    EXPECT_NE(notice.find(Rux::App::DocText::kReadOnlyHeld), std::string::npos) << notice;
    doc.OnCloseDocument();
    EXPECT_EQ(FileBytes(held), before);

    CControllerDoc second;
    ASSERT_TRUE(second.OnOpenDocument(free, sOpenOptions{RunModeOnline, false, false}));
    EXPECT_FALSE(second.Database().IsReadOnly());
}

// A database whose file cannot be written opens read only, and its notice
// says that, not that it is locked or in use (nobody holds it): the first
// sentence fits the reason the notice then gives.
TEST(ControllerDoc, AnUnwritableDatabaseFileSaysItCannotBeWrittenNotThatItIsLocked)
{
    BoxScope boxes;
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    const doctest_fixture::UnwritableFile unwritable(path);
    if (!unwritable.Holds())
        GTEST_SKIP() << "the file stays writable to this user (neither its mode nor the immutable flag holds)";
    // What the open finds: why this user may not write it.
    const std::string why = ::access(path.c_str(), W_OK) != 0 ? ::strerror(errno) : "";
    const auto before = FileBytes(path);

    CControllerDoc doc;
    doc.Title().SetApplicationName("Controller");
    ASSERT_TRUE(doc.OnOpenDocument(path, sOpenOptions{RunModeOnline, true, false}));
    EXPECT_TRUE(doc.Database().IsReadOnly());
    doc.Title().ShowReadOnlyNotice();
    ASSERT_EQ(boxes.boxes->Shown().size(), 1u);
    const std::string notice = boxes.boxes->Shown()[0].text;
    EXPECT_EQ(notice.rfind(Rux::App::DocText::kReadOnlyUnwritableNotice, 0), 0u) << notice;
    EXPECT_EQ(notice.find("locked"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Database: " + path), std::string::npos) << notice;
    EXPECT_NE(notice.find("It is read only: its file cannot be written (" + why + ")"), std::string::npos) << notice;
    doc.OnCloseDocument();
    EXPECT_EQ(FileBytes(path), before);
}

// Files the document cannot use: FALSE with a message naming the file, and a
// template without objects names itself in its message.
TEST(ControllerDoc, UnusableFilesAreRefused)
{
    BoxScope boxes;
    ScratchDir dir;
    CControllerDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("missing.db"), {}));
    EXPECT_FALSE(doc.OnOpenDocument(dir.path.string(), {}));
    std::ofstream(dir.File("junk.db")) << "not a database";
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("junk.db"), {}));
    // Each refusal says which file and why.
    ASSERT_EQ(boxes.boxes->Shown().size(), 3u);
    EXPECT_NE(boxes.boxes->Shown()[0].text.find("missing.db"), std::string::npos);
    EXPECT_NE(boxes.boxes->Shown()[2].text.find("junk.db"), std::string::npos);

    doctest_template::sTemplateOptions templateOptions;
    templateOptions.withVessel = false;
    ASSERT_TRUE(doctest_template::WriteTemplate(dir.File("empty.db"), templateOptions));
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("empty.db"), {}));
    ASSERT_EQ(boxes.boxes->Shown().size(), 4u);
    EXPECT_EQ(boxes.boxes->Shown()[3].text,
              "Template \"empty.db\" contains no objects.\nPlease correct or choose another template.");
    EXPECT_TRUE(doc.Database().GetDatabasePath().empty());
}

// The database file's open says what it holds: a file it refuses is not
// held (another controller may take it), one it cannot read is held until
// the caller discards it, and a survey database is held open.
TEST(ControllerDoc, DatabaseOpenSaysWhatItHolds)
{
    using Rux::App::CDatabaseFile;
    BoxScope boxes;
    ScratchDir dir;
    std::ofstream(dir.File("empty.db")).flush();
    std::ofstream(dir.File("junk.db")) << "not a database";
    ASSERT_TRUE(doctest_template::WriteTemplate(dir.File("survey.db")));
    const struct
    {
        const char* file;
        CDatabaseFile::eOpen expected;
    } cases[] = {
        {"empty.db", CDatabaseFile::eOpen::Refused},
        {"junk.db", CDatabaseFile::eOpen::Failed},
        {"survey.db", CDatabaseFile::eOpen::Opened},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = dir.File(c.file);
        CHdrList header;
        CHisList history;
        CSysDefList systems;
        CObjDefList objects;
        CObsDefList observations;
        CNodeDefList nodes;
        CDbSettingsBlocks blocks;
        const Rux::App::sTemplateLists lists{header, history, systems, objects, observations, nodes, blocks};
        CDatabaseFile file;
        bool mustSave = false;
        EXPECT_EQ(file.Open(path, Rux::App::sDatabaseOpenRequest{}, lists, mustSave), c.expected);
        {
            OtherController other(path);
            EXPECT_EQ(other.held, c.expected == CDatabaseFile::eOpen::Refused);
        }
        EXPECT_FALSE(file.IsReadOnly());
        if (c.expected == CDatabaseFile::eOpen::Opened)
        {
            EXPECT_FALSE(objects.IsEmpty());
        }
        file.Close();
        OtherController after(path);
        EXPECT_TRUE(after.held) << "the hold outlived Close";
    }
    // The refused and the unreadable file each said why.
    EXPECT_EQ(boxes.boxes->Shown().size(), 2u);
}

// The title takes the file name, the read-only mark, the application name and
// a known classification (in the program's own spelling).
TEST(ControllerDoc, TitleCarriesTheClassification)
{
    struct Case
    {
        const char* record;
        const char* title;
    } cases[] = {
        {"", "t.db - App"},
        {"secret", "t.db - App [Secret]"},
        {"CONFIDENTIAL", "t.db - App [Confidential]"},
        {"Unclassified", "t.db - App [Unclassified]"},
        {"Top", "t.db - App"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record);
        BoxScope boxes;
        ScratchDir dir;
        doctest_template::sTemplateOptions templateOptions;
        templateOptions.classification = c.record;
        ASSERT_TRUE(doctest_template::WriteTemplate(dir.File("t.db"), templateOptions));
        CControllerDoc doc;
        doc.Title().SetApplicationName("App");
        std::string shown;
        doc.Title().SetTitleSink([&](const std::string& t) { shown = t; });
        ASSERT_TRUE(doc.OnOpenDocument(dir.File("t.db"), {}));
        EXPECT_EQ(doc.Title().GetTitle(), c.title);
        EXPECT_EQ(shown, c.title);
    }
}

// The hold on the open database never writes it: its descriptor is read only,
// and it still keeps a second holder out until it is let go.
TEST(ControllerDoc, DatabaseHoldIsReadOnly)
{
    ScratchDir dir;
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    Rux::App::CDatabaseLock lock;
    ASSERT_TRUE(lock.Acquire(path));
    int holders = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) != std::filesystem::canonical(path))
            continue;
        ++holders;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string key;
        std::string flags;
        while (info >> key && key != "flags:")
            ;
        info >> flags;
        EXPECT_EQ(std::stoi(flags, nullptr, 8) & O_ACCMODE, O_RDONLY) << "held open for writing: " << flags;
    }
    EXPECT_EQ(holders, 1);
    {
        OtherController other(path);
        EXPECT_FALSE(other.held) << "a second holder got the file";
    }
    lock.Release();
    OtherController other(path);
    EXPECT_TRUE(other.held);
}
