#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentMessages.h"
#include "Core/worker/RecordingIdentity.h"
#include "Core/app/tests/database_history.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"
#include "Core/session/HistoryFile.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/database/DbHeartbeatRecording.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/RUXDatabase.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/AtomicFile.h"

#include <sys/stat.h>

using namespace Rux::App;
using doctest_fixture::BoxScope;
using doctest_fixture::ScratchDir;

namespace
{
class RecordingControlFolders : public Rux::IProjectFolders
{
public:
    explicit RecordingControlFolders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        const char* name = kind == 0x1 ? "Database" : kind == 0x1000 ? "Results" : "Other";
        return CString((m_root + "/" + name + (trailing ? "/" : "")).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};

// The real files, on a disk that never fills.
class RoomyRecordingDisk : public IRecordingFileSystem
{
public:
    std::optional<uint64_t> FileSize(const std::string& path) const override
    {
        return LocalRecordingFileSystem().FileSize(path);
    }
    std::optional<uint64_t> FreeSpace(const std::string&) const override { return uint64_t(1) << 40; }
};

class RecordingControlTools : public IDocumentTools
{
public:
    void CloseMainWindow() override { ++closes; }
    void UpdateAllViews(int hint) override { hints.push_back(hint); }
    bool RunResetLineOffset(sLineOffsetResetDialog& dialog) override
    {
        shown = dialog;
        if (!answerOk)
            return false;
        dialog = answer;
        return true;
    }
    int closes = 0;
    std::vector<int> hints;
    bool answerOk = true;
    sLineOffsetResetDialog answer, shown;
};

// A template opened in a project under a scratch folder; recordings are
// named "<line> - 0001.db" in its database folder.
struct RecordingControlScope
{
    ScratchDir dir;
    BoxScope boxes;
    RecordingControlTools tools;
    CControllerDoc doc;
    doctest_fixture::RequestTaker taker{doc};
    std::string templatePath;

    explicit RecordingControlScope(int answer = 0, int mode = RunModeOnline, const std::string& openAs = {})
        : boxes(answer)
    {
        for (const char* sub : {"Database", "Results", "Other"})
            std::filesystem::create_directories(dir.path / sub);
        Rux::SetProjectFolders(std::make_shared<RecordingControlFolders>(dir.path.string()));
        templatePath = dir.File("Template.db");
        doctest_template::WriteTemplate(templatePath);
        Open(openAs.empty() ? templatePath : openAs, mode);
    }
    ~RecordingControlScope() { Rux::SetProjectFolders(nullptr); }

    void Open(const std::string& path, int mode)
    {
        EXPECT_TRUE(doc.OnOpenDocument(path, sOpenOptions{mode, false, false}));
        doc.SetRunMode(mode);
        DocAccess::tools(doc) = &tools;
        doc.Recording().SetRecordingFileSystem(std::make_shared<RoomyRecordingDisk>());
        DocAccess::naming(doc).namingType = 0;
        DocAccess::nameSource(doc).lineName = "L1";
        DocAccess::recordingCounter(doc) = 1;
        DocAccess::batchOpenPauseMs(doc) = 0;
        doc.RunState().TakeRequests();
    }
    std::string Recording(int counter) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "Database/L1 - %04d.db", counter);
        return dir.File(name);
    }
    void Touch(const std::string& path) const { std::ofstream(path, std::ios::binary) << "recorded"; }
};

std::vector<int> HistoryCodes(const std::string& path)
{
    const std::vector<char> bytes = doctest_fixture::FileBytes(path);
    const auto contents = SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::vector<int> codes;
    for (const auto& event : contents.events)
        codes.push_back(event.code);
    return codes;
}
} // namespace

// Record never writes over a recording nobody agreed to lose: asked, the
// operator decides about the file it would write; not asked, the next free
// counter is taken. A resumed recording asks nothing.
TEST(DocRecordingControl, RecordOverAnExistingRecording)
{
    struct Case
    {
        const char* name;
        bool ask, paused;
        int answer;
        std::vector<int> existing;
        bool records;
        int counter;      // of the storage name after the command
        int questionPart; // the part named in the question, 0 = no question
    } cases[] = {
        {"automatic, free name", false, false, IDNO, {}, true, 1, 0},
        {"automatic, name taken", false, false, IDNO, {1}, true, 2, 0},
        {"automatic, two names taken", false, false, IDNO, {1, 2}, true, 3, 0},
        {"asked, answered no", true, false, IDNO, {1}, false, 1, 1},
        {"asked, answered yes", true, false, IDYES, {1}, true, 1, 1},
        // Only the file the Record would write is asked about: another
        // part of the line is never written.
        {"asked, another part exists", true, false, IDNO, {7}, true, 1, 0},
        {"asked while paused", true, true, IDNO, {1}, true, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingControlScope scope(c.answer);
        for (int part : c.existing)
            scope.Touch(scope.Recording(part));
        scope.doc.RunState().SetPaused(c.paused);
        // A paused recording is the one its storage path names.
        if (c.paused)
            scope.doc.Storage().SetStoragePath(scope.Recording(1));

        EXPECT_EQ(scope.doc.Sessions().StartRecording(c.ask, false), c.records);

        EXPECT_EQ(scope.doc.Storage().GetStoragePath(), scope.Recording(c.counter));
        const WorkerRequest requests = scope.doc.RunState().TakeRequests();
        EXPECT_EQ(Has(requests, WorkerRequest::Record), c.records);
        EXPECT_TRUE(Has(requests, WorkerRequest::StorageAndSession));
        const auto shown = scope.boxes.boxes->Shown();
        ASSERT_EQ(shown.size(), c.questionPart ? 1u : 0u);
        if (c.questionPart)
        {
            EXPECT_EQ(shown[0].text, DocText::FormatText(DocText::kOverwriteDatabase, scope.Recording(c.questionPart)));
        }
        if (c.records)
        {
            EXPECT_EQ(DocAccess::lastRecordingRequest(scope.doc), WorkerRequest::Record);
        }
        // The files that were there are untouched.
        for (int part : c.existing)
            EXPECT_EQ(std::filesystem::file_size(scope.Recording(part)), 8u);
    }
}

// The Record command alone decides a new recording's name: an operator's yes
// to overwriting holds for that Record only, and a later Record nobody was
// asked about still moves past the recording that is there.
TEST(DocRecordingControl, AnOverwriteAnsweredYesHoldsForItsOwnRecordOnly)
{
    RecordingControlScope scope(IDYES);
    scope.Touch(scope.Recording(1));
    ASSERT_TRUE(scope.doc.Sessions().StartRecording(true, false));
    EXPECT_EQ(scope.doc.Storage().GetStoragePath(), scope.Recording(1));
    EXPECT_TRUE(Any(scope.doc.RunState().TakeRequests() & WorkerRequest::Record));

    ASSERT_TRUE(scope.doc.Sessions().StartRecording(false, true));
    EXPECT_EQ(scope.doc.Storage().GetStoragePath(), scope.Recording(2));
    EXPECT_TRUE(Any(scope.doc.RunState().TakeRequests() & WorkerRequest::Record));
    EXPECT_EQ(std::filesystem::file_size(scope.Recording(1)), 8u);
}

// The template is recognised as a file, whatever path it was opened by; a
// storage file nobody may write is refused as well. Both refusals warn and
// send no record request.
TEST(DocRecordingControl, RecordIntoTheTemplateOrALockedFileIsRefused)
{
    struct Case
    {
        const char* name;
        int opened; // 0 the recording's own path, 1 through a link, 2 a "../" variant, 3 another file
        bool readOnly;
        const char* message;
    } cases[] = {
        {"template by its own path", 0, false, DocText::kTemplateDatabase},
        {"template through a link", 1, false, DocText::kTemplateDatabase},
        {"template by another spelling", 2, false, DocText::kTemplateDatabase},
        {"storage file read only", 3, true, DocText::kLockedDatabase},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchDir first;
        RecordingControlScope scope(IDYES);
        const std::string recording = scope.Recording(1);
        doctest_template::WriteTemplate(recording);
        std::string openAs = recording;
        if (c.opened == 1)
        {
            openAs = scope.dir.File("Link.db");
            std::filesystem::create_symlink(recording, openAs);
        }
        else if (c.opened == 2)
        {
            openAs = scope.dir.File("Other/../Database/L1 - 0001.db");
        }
        else if (c.opened == 3)
        {
            openAs = scope.templatePath;
            std::filesystem::permissions(recording, std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
        }
        if (c.opened != 3)
            scope.Open(openAs, RunModeOnline);
        const auto sizeBefore = std::filesystem::file_size(recording);

        for (bool ask : {false, true})
        {
            EXPECT_FALSE(scope.doc.Sessions().StartRecording(ask, false));
            EXPECT_EQ(scope.doc.RunState().TakeRequests() & WorkerRequest::Record, WorkerRequest::None);
        }
        EXPECT_EQ(scope.doc.Storage().GetStoragePath(), recording);
        const auto shown = scope.boxes.boxes->Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, DocText::FormatText(c.message, recording));
        EXPECT_EQ(std::filesystem::file_size(recording), sizeBefore);
    }
}

// A recording starts from the template. Its storage database replaces the
// storage file whole: when it cannot be put in place (here its rename fails)
// the file there stays as it was, and the failure is reported.
TEST(DocRecordingControl, TheStorageDatabaseReplacesTheStorageFileWhole)
{
    RecordingControlScope scope;
    const std::string recording = scope.Recording(1);
    scope.doc.Storage().SetStoragePath(recording);
    ASSERT_TRUE(scope.doc.SaveDatabases(true, true));
    EXPECT_TRUE(std::filesystem::is_regular_file(recording));

    scope.Touch(recording);
    // The file there is written over only as the operator agreed to.
    scope.doc.Recording().ConfirmOverwrite(recording);
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Rename, ENOSPC);
    const bool saved = scope.doc.SaveDatabases(true, true);
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Rename, 0);
    EXPECT_FALSE(saved);
    EXPECT_EQ(scope.doc.Storage().GetStoragePath(), recording);
    const std::vector<char> bytes = doctest_fixture::FileBytes(recording);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "recorded");
}

// The write of a recording file takes an existing file only when the
// operator answered yes to overwriting it, and that yes holds for one write:
// the next write over it (the split that named it again) goes to a free name.
TEST(DocRecordingControl, AnExistingRecordingIsWrittenOverOnlyAsTheOperatorAgreed)
{
    RecordingControlScope scope(IDYES);
    scope.Touch(scope.Recording(1));
    ASSERT_TRUE(scope.doc.Sessions().StartRecording(true, false));
    ASSERT_EQ(scope.boxes.boxes->Shown().size(), 1u) << "no overwrite question";
    ASSERT_TRUE(scope.doc.SaveDatabases(true, true));
    EXPECT_EQ(scope.doc.Storage().GetStoragePath(), scope.Recording(1));
    const auto written = doctest_fixture::FileBytes(scope.Recording(1));
    EXPECT_NE(std::string(written.begin(), written.end()), "recorded") << "the agreed overwrite was not written";

    ASSERT_TRUE(scope.doc.SaveDatabases(false, true));
    EXPECT_EQ(scope.doc.Storage().GetStoragePath(), scope.Recording(2));
    EXPECT_TRUE(std::filesystem::exists(scope.Recording(2)));
    EXPECT_EQ(doctest_fixture::FileBytes(scope.Recording(1)), written);
}

namespace
{
ino_t InodeOf(const std::string& path)
{
    struct stat st
    {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The header records of a database file, as bytes.
std::vector<BYTE> HeaderImage(const std::string& path)
{
    CHdrList header;
    CRUXDatabase loader;
    loader.Attach(&header, nullptr, nullptr);
    if (!loader.LoadFile(path.c_str(), false, 0, 0))
        return {};
    CMemFile file;
    header.Write(file, FALSE);
    std::vector<BYTE> bytes(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}
} // namespace

// The template is written at Record only when its settings changed since it
// was opened or last saved (a save replaces the file: a new inode); the
// storage database holds its settings either way, and the entry of this
// session's save, which an unchanged template does not take.
TEST(DocRecordingControl, TemplateWrittenOnlyWhenItsSettingsChanged)
{
    RecordingControlScope scope;
    const ino_t opened = InodeOf(scope.templatePath);
    const auto bytes = doctest_fixture::FileBytes(scope.templatePath);
    SYSTEMTIME before{};
    GetSystemTime(&before);
    for (int counter : {1, 2})
    {
        SCOPED_TRACE(counter);
        scope.doc.Storage().SetStoragePath(scope.Recording(counter));
        ASSERT_TRUE(scope.doc.SaveDatabases(true, true));
        EXPECT_EQ(HeaderImage(scope.Recording(counter)), HeaderImage(scope.templatePath));
        sHisEntry entry{};
        ASSERT_TRUE(database_history::HistoryEntry(scope.Recording(counter), CControllerDoc::kHistoryOnline, entry))
            << "the recording has no entry of its own";
        EXPECT_GE(database_history::Ordered(entry.end), database_history::Ordered(before));
    }
    EXPECT_EQ(InodeOf(scope.templatePath), opened) << "an unchanged template was written";
    EXPECT_EQ(doctest_fixture::FileBytes(scope.templatePath), bytes);

    const int32_t value = 7;
    DocAccess::header(scope.doc).AddRecord(999, sizeof value, &value, -1);
    scope.doc.Storage().SetStoragePath(scope.Recording(3));
    ASSERT_TRUE(scope.doc.SaveDatabases(true, true));
    const ino_t changed = InodeOf(scope.templatePath);
    EXPECT_NE(changed, opened) << "a changed template was not written";
    EXPECT_EQ(HeaderImage(scope.Recording(3)), HeaderImage(scope.templatePath));
    scope.doc.Storage().SetStoragePath(scope.Recording(4));
    ASSERT_TRUE(scope.doc.SaveDatabases(true, true));
    EXPECT_EQ(InodeOf(scope.templatePath), changed) << "written again without a change";
}

// A Record whose storage database cannot be written leaves no file under the
// storage name and logs the cause without a box of its own: the worker shows
// the one message of the failure.
TEST(DocRecordingControl, RefusedStorageWriteLeavesNoFileAndNoBox)
{
    RecordingControlScope scope;
    const std::string recording = scope.Recording(1);
    scope.doc.Storage().SetStoragePath(recording);
    const int32_t value = 7;
    // Changed: the template and the storage database are both written.
    DocAccess::header(scope.doc).AddRecord(999, sizeof value, &value, -1);
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, ENOSPC);
    const bool saved = scope.doc.SaveDatabases(true, true);
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, 0);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(recording)) << "an empty storage database was left";
    EXPECT_TRUE(scope.boxes.boxes->Shown().empty()) << scope.boxes.boxes->Shown().front().text;
}

// Replaying a recording does not change it: Play writes it only when its
// settings changed, and then the recording as it was is kept first, once.
TEST(DocRecordingControl, ReplayLeavesTheRecordingOrKeepsItsOriginal)
{
    ScratchDir made;
    const std::string recording = made.File("Recorded.db");
    {
        ASSERT_TRUE(doctest_template::WriteTemplate(made.File("t.db")));
        const auto t = doctest_fixture::FileBytes(made.File("t.db"));
        const std::vector<uint8_t> image(t.begin(), t.end());
        std::vector<SYSTEMTIME> epochs(3);
        for (auto& e : epochs)
            GetSystemTime(&e);
        const std::vector<uint8_t> recorded = DbRecordingWithHeartbeats(image, epochs);
        ASSERT_FALSE(recorded.empty());
        std::ofstream(recording, std::ios::binary)
            .write(reinterpret_cast<const char*>(recorded.data()), std::streamsize(recorded.size()));
    }
    RecordingControlScope scope(0, RunModeReplay, recording);
    const auto asRecorded = doctest_fixture::FileBytes(recording);
    const std::string backups = (std::filesystem::path(recording).parent_path() / "Backup").string();
    for (int play = 0; play < 2; ++play)
        EXPECT_TRUE(scope.doc.SaveDatabases(true, false));
    EXPECT_EQ(doctest_fixture::FileBytes(recording), asRecorded) << "an unchanged replay wrote its recording";
    EXPECT_FALSE(std::filesystem::exists(backups));

    const int32_t value = 7;
    DocAccess::header(scope.doc).AddRecord(999, sizeof value, &value, -1);
    ASSERT_TRUE(scope.doc.SaveDatabases(true, false));
    const auto changed = doctest_fixture::FileBytes(recording);
    EXPECT_NE(changed, asRecorded);
    ASSERT_TRUE(std::filesystem::exists(backups));
    const std::filesystem::path kept = std::filesystem::path(backups) / "Recorded.db_backup";
    EXPECT_EQ(doctest_fixture::FileBytes(kept.string()), asRecorded)
        << "the backup does not hold the recording as it was recorded";
    ASSERT_TRUE(scope.doc.SaveDatabases(true, false));
    EXPECT_EQ(doctest_fixture::FileBytes(recording), changed) << "a repeated Play grew the recording";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(backups), {}), 1) << "kept more than once";
}

// The history file of a recording holds the session commands; at Stop it
// goes only when it is not to be kept and the recording ended normally.
TEST(DocRecordingControl, HistoryFileKeptOrRemovedAtStop)
{
    struct Case
    {
        const char* name;
        bool keep, moduleCrashed, remains;
    } cases[] = {
        {"not kept, normal end", false, false, false},
        {"kept", true, false, true},
        {"not kept, a module crashed", false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingControlScope scope;
        DocAccess::historyActive(scope.doc) = true;
        DocAccess::keepHistoryFile(scope.doc) = c.keep;
        scope.doc.Session().AutoSurvey.AutoSplitMode = 0;

        ASSERT_TRUE(scope.doc.Sessions().StartRecording(false, false));
        const std::string history = scope.dir.File("Database/L1 - 0001.his");
        ASSERT_TRUE(std::filesystem::exists(history));
        ASSERT_TRUE(scope.doc.Sessions().PauseRecording(false));
        EXPECT_EQ(HistoryCodes(history), (std::vector<int>{kHistoryRecord, kHistoryPause}));

        DocAccess::crashedProcess(scope.doc) = c.moduleCrashed;
        ASSERT_TRUE(scope.doc.Sessions().StopRecording(false));
        EXPECT_EQ(scope.doc.RunState().TakeRequests() & WorkerRequest::Stop, WorkerRequest::Stop);
        EXPECT_EQ(std::filesystem::exists(history), c.remains);
        if (c.remains)
        {
            EXPECT_EQ(HistoryCodes(history), (std::vector<int>{kHistoryRecord, kHistoryPause, kHistoryStop}));
        }
    }
}

// A kept history file shared by the parts of a recording (automatic split
// on) is continued by the next recording, not replaced.
TEST(DocRecordingControl, KeptHistoryFileIsContinuedByTheNextRecording)
{
    RecordingControlScope scope;
    DocAccess::historyActive(scope.doc) = true;
    DocAccess::keepHistoryFile(scope.doc) = true;
    scope.doc.Session().AutoSurvey.AutoSplitMode = 2;
    scope.doc.Session().AutoSurvey.MaxSizeDb = 0;
    const std::string history = scope.dir.File("Database/L1.his");
    for (int counter : {1, 2})
    {
        SCOPED_TRACE(counter);
        ASSERT_TRUE(scope.doc.Sessions().StartRecording(false, false));
        EXPECT_EQ(scope.doc.Storage().GetStoragePath(), scope.Recording(counter));
        scope.Touch(scope.Recording(counter)); // what the worker records
        ASSERT_TRUE(scope.doc.Sessions().StopRecording(false));
    }
    EXPECT_EQ(HistoryCodes(history), (std::vector<int>{kHistoryRecord, kHistoryStop, kHistoryRecord, kHistoryStop}));
}

// Line commands during a recording go into its history file with the new
// line's name.
TEST(DocRecordingControl, NextLineIsRecordedInTheHistoryFile)
{
    RecordingControlScope scope;
    DocAccess::historyActive(scope.doc) = true;
    DocAccess::keepHistoryFile(scope.doc) = true;
    scope.doc.Session().AutoSurvey.AutoSplitMode = 0;
    for (const char* name : {"A", "B"})
    {
        sLineInfo info;
        info.fileName = "/lines/plan.ylm";
        info.lineName = name;
        info.recordNumber = name[0] - 'A' + 1;
        CSurveyLine line(info);
        line.SetSection(0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0);
        scope.doc.Session().AddLineCopy(line, true);
    }
    ASSERT_TRUE(scope.doc.Sessions().StartRecording(false, false));
    // The recording is named after the session's current line.
    const std::string history = scope.dir.File("Database/A - 0001.his");
    ASSERT_TRUE(scope.doc.Lines().SelectNextLine(false));

    const std::vector<char> bytes = doctest_fixture::FileBytes(history);
    const auto contents = SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(contents.events.size(), 2u);
    EXPECT_EQ(contents.events[1].code, 109);
    EXPECT_STREQ(contents.events[1].text, "B");
}

// The history events carry the number of the latest fix the worker
// published, as it stands when each event is written.
TEST(DocRecordingControl, HistoryEventsCarryTheLatestFix)
{
    RecordingControlScope scope;
    DocAccess::historyActive(scope.doc) = true;
    DocAccess::keepHistoryFile(scope.doc) = true;
    scope.doc.Session().AutoSurvey.AutoSplitMode = 0;
    const auto publishFix = [&scope](int32_t number) {
        Rux::Results::sFixResult fix{};
        fix.fixNumber = number;
        fix.fixStatus = 1;
        sFixInformation info;
        std::memcpy(info.fix.data(), &fix, sizeof fix);
        sWorkerResults results;
        results.fixInformation = info;
        scope.doc.Exchange().View().results.PublishResults(results);
    };
    publishFix(41);
    ASSERT_TRUE(scope.doc.Sessions().StartRecording(false, false));
    publishFix(57);
    // Results without a fix leave the fix as it was.
    scope.doc.Exchange().View().results.PublishResults(sWorkerResults{});
    ASSERT_TRUE(scope.doc.Sessions().PauseRecording(false));
    publishFix(58);
    ASSERT_TRUE(scope.doc.Sessions().StopRecording(false));

    const std::vector<char> bytes = doctest_fixture::FileBytes(scope.dir.File("Database/L1 - 0001.his"));
    const auto contents = SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::vector<std::pair<int, int>> events;
    for (const auto& event : contents.events)
        events.emplace_back(event.code, event.fix);
    EXPECT_EQ(events,
              (std::vector<std::pair<int, int>>{{kHistoryRecord, 41}, {kHistoryPause, 57}, {kHistoryStop, 58}}));
}

// With the automatic split on, the history file drops the counter suffix and
// outlives the split; the split moves the recording to the next counter and
// records the split and the new record command.
TEST(DocRecordingControl, SplitMovesToTheNextFileAndKeepsTheHistory)
{
    RecordingControlScope scope;
    DocAccess::historyActive(scope.doc) = true;
    DocAccess::keepHistoryFile(scope.doc) = true;
    scope.doc.Session().AutoSurvey.AutoSplitMode = 2;
    scope.doc.Session().AutoSurvey.MaxSizeDb = 4;
    ASSERT_TRUE(scope.doc.Sessions().StartRecording(false, false));
    scope.doc.RunState().TakeRequests();
    scope.Touch(scope.Recording(1));
    scope.doc.RunState().SetRecording(true);

    scope.doc.Recording().CheckRecordingSplit();

    EXPECT_EQ(scope.doc.Storage().GetStoragePath(), scope.Recording(2));
    EXPECT_EQ(scope.doc.RunState().TakeRequests() & WorkerRequest::SplitRecording, WorkerRequest::SplitRecording);
    EXPECT_EQ(HistoryCodes(scope.dir.File("Database/L1.his")), (std::vector<int>{kHistoryRecord, 106, kHistoryRecord}));
    // A paused recording is not split, whatever its size.
    scope.Touch(scope.Recording(2));
    scope.doc.RunState().SetPaused(true);
    scope.doc.Recording().CheckRecordingSplit();
    EXPECT_EQ(scope.doc.Storage().GetStoragePath(), scope.Recording(2));
}

// Pause and Stop online ask only an operator; No leaves everything as it
// was. Stop in replay asks nothing and resets the replay figures.
TEST(DocRecordingControl, PauseAndStopQuestions)
{
    struct Case
    {
        const char* name;
        int mode;
        bool ask;
        int answer;
        bool done, asked;
    } cases[] = {
        {"online, asked, yes", RunModeOnline, true, IDYES, true, true},
        {"online, asked, no", RunModeOnline, true, IDNO, false, true},
        {"online, automatic", RunModeOnline, false, IDNO, true, false},
        {"replay, asked", RunModeReplay, true, IDNO, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingControlScope scope(c.answer, c.mode);
        DocAccess::replayProgress(scope.doc) = 50;
        DocAccess::replaySpeed(scope.doc) = 2;
        DocAccess::replayRemaining(scope.doc) = 30;
        EXPECT_EQ(scope.doc.Sessions().PauseRecording(c.ask), c.done);
        EXPECT_EQ(scope.doc.RunState().TakeRequests(), c.done ? WorkerRequest::Pause : WorkerRequest::None);
        EXPECT_EQ(scope.doc.Sessions().StopRecording(c.ask), c.done);
        EXPECT_EQ(scope.doc.RunState().TakeRequests() & WorkerRequest::Stop,
                  c.done ? WorkerRequest::Stop : WorkerRequest::None);
        EXPECT_EQ(scope.boxes.boxes->Shown().size(), c.asked ? 2u : 0u);
        if (c.mode == RunModeReplay)
        {
            EXPECT_EQ(DocAccess::replayProgress(scope.doc), 0);
            EXPECT_EQ(DocAccess::replaySpeed(scope.doc), 0);
            EXPECT_EQ(DocAccess::replayRemaining(scope.doc), -1.0);
        }
    }
}

// An operator's Record switches the automatic start off; the automatic
// survey's own start keeps it, as does the area-rule survey.
TEST(DocRecordingControl, RecordSwitchesTheAutomaticStartOff)
{
    struct Case
    {
        const char* name;
        bool automatic;
        int type;
        bool switchedOff;
    } cases[] = {
        {"operator", false, CAutoSurvey::FixBased, true},
        {"automatic survey", true, CAutoSurvey::FixBased, false},
        {"operator, area rules", false, CAutoSurvey::AreaBased, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingControlScope scope;
        scope.doc.Session().AutoSurvey.Type = c.type;
        scope.doc.Session().AutoSurvey.StartRecording = 1;
        scope.doc.Session().AutoSurvey.StopRecording = 1;
        EXPECT_TRUE(scope.doc.Sessions().StartRecording(false, c.automatic));
        EXPECT_EQ(scope.doc.Session().AutoSurvey.StartRecording, c.switchedOff ? 0 : 1);
        EXPECT_EQ(scope.doc.Session().AutoSurvey.StopRecording, c.switchedOff ? 0 : 1);
    }
}

// A busy transfer refuses Record; the transfer itself runs only online and
// only when enabled.
TEST(DocRecordingControl, BackupGatesRecordAndRunsOnlyOnline)
{
    {
        RecordingControlScope scope;
        DocAccess::backupBusy(scope.doc) = true;
        EXPECT_FALSE(scope.doc.Sessions().StartRecording(false, false));
        EXPECT_EQ(scope.doc.RunState().TakeRequests(), WorkerRequest::None);
        ASSERT_EQ(scope.boxes.boxes->Shown().size(), 1u);
        EXPECT_EQ(scope.boxes.boxes->Shown()[0].text, DocText::kBackupBusy);
    }
    struct Case
    {
        const char* name;
        int mode;
        bool enabled, busyBefore, begins, busyAfter;
    } cases[] = {
        {"replay leaves the flag", RunModeReplay, true, true, false, true},
        {"online, not enabled", RunModeOnline, false, true, false, false},
        {"online, enabled", RunModeOnline, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingControlScope scope(0, c.mode);
        // The session's transfer is enabled by its method: copy, or none.
        scope.doc.Session().AutoSurvey.Backup.BackupMethod = c.enabled ? 1 : 0;
        DocAccess::backupBusy(scope.doc) = c.busyBefore;
        EXPECT_EQ(scope.doc.Recording().BeginBackup(), c.begins);
        EXPECT_EQ(DocAccess::backupBusy(scope.doc).load(), c.busyAfter);
        EXPECT_EQ(scope.doc.RunState().TakeRequests(), c.begins ? WorkerRequest::Backup : WorkerRequest::None);
        if (c.begins)
        {
            scope.doc.Recording().RunBackup();
            EXPECT_FALSE(DocAccess::backupBusy(scope.doc).load());
            EXPECT_EQ(scope.doc.RunState().TakeRequests(), WorkerRequest::Backup);
            EXPECT_EQ(scope.tools.hints, (std::vector<int>{103, 103}));
        }
    }
}

// The batch entry being replayed.
TEST(DocRecordingControl, CurrentBatchEntry)
{
    struct Case
    {
        const char* name;
        int entries, nextIndex;
        const char* expected;
    } cases[] = {
        {"one entry, any index", 1, 5, "A.db"},
        {"second of three", 3, 2, "B.db"},
        {"not started", 3, 0, ""},
        {"past the end", 3, 4, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CControllerDoc doc;
        std::vector<std::string> databases;
        for (int i = 0; i < c.entries; ++i)
            databases.push_back(std::string(1, char('A' + i)) + ".db");
        doc.Sessions().SetBatchDatabases(databases);
        DocAccess::batchIndex(doc) = c.nextIndex;
        EXPECT_EQ(doc.Sessions().GetCurrentBatchEntry().database, c.expected);
    }
}

// A batch of three: Play opens the first database and plays it, the end of
// each opens the next; Stop ends the batch: the worker's stop that follows
// closes the program without the exit question, or opens the first database
// again to wait for Play.
TEST(DocRecordingControl, BatchOfThreeDatabases)
{
    for (bool closeAfterBatch : {true, false})
    {
        SCOPED_TRACE(closeAfterBatch);
        RecordingControlScope scope(0, RunModeReplay);
        std::vector<std::string> databases;
        for (const char* name : {"One.db", "Two.db", "Three.db"})
        {
            databases.push_back(scope.dir.File(std::string("Database/") + name));
            doctest_template::WriteTemplate(databases.back());
        }
        scope.doc.Sessions().SetBatchDatabases(databases);
        DocAccess::batchRun(scope.doc) = true;
        DocAccess::closeAfterBatch(scope.doc) = closeAfterBatch;

        for (size_t i = 0; i < databases.size(); ++i)
        {
            if (i == 0)
                ASSERT_TRUE(scope.doc.Sessions().StartPlaying());
            else
                scope.doc.Sessions().ContinueBatch();
            EXPECT_EQ(scope.doc.Database().GetDatabasePath(), databases[i]);
            EXPECT_EQ(scope.doc.Storage().GetStoragePath(), databases[i]);
            EXPECT_EQ(scope.doc.RunState().TakeRequests(), WorkerRequest::StorageAndSession | WorkerRequest::Play);
            EXPECT_EQ(scope.doc.Sessions().GetCurrentBatchEntry().database, databases[i]);
        }
        EXPECT_TRUE(scope.doc.Sessions().StopRecording(false));
        EXPECT_EQ(DocAccess::batchIndex(scope.doc), 3);
        scope.doc.RunState().TakeRequests();

        scope.doc.Sessions().ContinueBatch();
        EXPECT_FALSE(scope.doc.Sessions().IsBatchUnderWay());
        EXPECT_EQ(scope.doc.Sessions().Batch().stoppedDuring, 3);
        EXPECT_EQ(scope.doc.RunState().TakeRequests(), WorkerRequest::None);
        EXPECT_EQ(DocAccess::batchIndex(scope.doc), 0);
        EXPECT_EQ(scope.tools.closes, closeAfterBatch ? 1 : 0);
        EXPECT_EQ(DocAccess::askBeforeClose(scope.doc).load(), !closeAfterBatch);
        if (!closeAfterBatch)
        {
            EXPECT_EQ(scope.doc.Database().GetDatabasePath(), databases[0]);
        }
    }
}

// A batch database takes the recording identity stored in its meta data
// record; without the record the identity starts from none. The identity text gives back the stored bytes.
TEST(DocRecordingControl, BatchDatabaseRecordingIdentity)
{
    struct Case
    {
        const char* name;
        int recordSize; // 0: no meta data record
        const char* guid;
        int part, flag;
    } cases[] = {
        {"stored identity", 1280, "000102030405060708090a0b0c0d0e0f", 3, 1},
        {"no meta data record", 0, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingControlScope scope(0, RunModeReplay);
        const std::string database = scope.dir.File("Database/Played.db");
        doctest_template::sTemplateOptions options;
        options.extra = [&c](CHdrList& header, CSysDefList&, CDbSettingsBlocks&) {
            if (c.recordSize == 0)
                return;
            std::vector<BYTE> meta(size_t(c.recordSize), 0);
            for (int i = 0; i < 16; ++i)
                meta[size_t(1024 + i)] = BYTE(i);
            if (meta.size() >= 1044)
            {
                const int32_t part = 3;
                std::memcpy(&meta[1040], &part, 4);
            }
            if (meta.size() > 1044)
                meta[1044] = 1;
            doctest_template::PutTemplateRecord(header, 233, meta);
        };
        ASSERT_TRUE(doctest_template::WriteTemplate(database, options));
        DocAccess::recordingGuid(scope.doc) = "left from before";
        DocAccess::recordingPart(scope.doc) = 7;
        scope.doc.Sessions().SetBatchDatabases({database});
        DocAccess::batchRun(scope.doc) = true;
        DocAccess::batchIndex(scope.doc) = 0;
        ASSERT_TRUE(Rux::App::MakeSessionCommandsDocumentHost(scope.doc)->OpenNextBatchDatabase());
        EXPECT_EQ(DocAccess::recordingGuid(scope.doc), c.guid);
        EXPECT_EQ(DocAccess::recordingPart(scope.doc), c.part);
        EXPECT_EQ(int(DocAccess::recordingFlag(scope.doc)), c.flag);
        if (c.recordSize == 1280)
        {
            const auto bytes = Rux::App::RecordingIdBytes(DocAccess::recordingGuid(scope.doc));
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(int(bytes[size_t(i)]), i);
        }
    }
    // Texts of our own are hashed, the same text always to the same bytes.
    EXPECT_EQ(Rux::App::RecordingIdBytes("20261217-140000-000-00001234-0001"),
              Rux::App::RecordingIdBytes("20261217-140000-000-00001234-0001"));
    EXPECT_NE(Rux::App::RecordingIdBytes("20261217-140000-000-00001234-0001"),
              Rux::App::RecordingIdBytes("20261217-140000-000-00001234-0002"));
}

// A batch step past the last entry, or to a database that cannot be opened,
// opens nothing and sends no request.
TEST(DocRecordingControl, BatchStepThatCannotOpen)
{
    RecordingControlScope scope(0, RunModeReplay);
    DocAccess::batchRun(scope.doc) = true;
    scope.doc.Sessions().SetBatchDatabases(
        {scope.dir.File("Database/Missing.db"), scope.dir.File("Database/Missing2.db")});
    const auto host = Rux::App::MakeSessionCommandsDocumentHost(scope.doc);
    for (int index : {-1, 2, 5})
    {
        DocAccess::batchIndex(scope.doc) = index;
        EXPECT_FALSE(host->OpenNextBatchDatabase());
        EXPECT_EQ(scope.doc.Database().GetDatabasePath(), scope.templatePath);
    }
    DocAccess::batchIndex(scope.doc) = 0;
    EXPECT_FALSE(scope.doc.Sessions().StartPlaying());
    EXPECT_EQ(DocAccess::batchIndex(scope.doc), 0);
    EXPECT_EQ(scope.doc.RunState().TakeRequests(), WorkerRequest::None);
    EXPECT_FALSE(std::filesystem::exists(scope.dir.File("Database/Missing.db")));
}

// Shutting the computer down runs the configured command; a missing
// program is only logged.
TEST(DocRecordingControl, ShutDownRunsTheConfiguredCommand)
{
    ScratchDir dir;
    CControllerDoc doc;
    const std::string marker = dir.File("down");
    DocAccess::shutDownCommand(doc) = {"/usr/bin/touch", marker};
    doc.Commands().ShutDownComputer();
    EXPECT_TRUE(std::filesystem::exists(marker));
    DocAccess::shutDownCommand(doc) = {dir.File("no-such-program")};
    doc.Commands().ShutDownComputer();
}
