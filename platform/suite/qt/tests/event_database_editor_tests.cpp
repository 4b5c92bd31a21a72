// The event database stand-in: files written by python's sqlite3 (the seed
// script of the fuzz entry) read as that script wrote them or are refused
// whole (with a damaged file the fuzzer found, one id given twice); the editor answers "changed" only when OK wrote a different list.
#include "platform/suite/EventDatabase.h"
#include "platform/suite/qt/EventDatabaseEditor.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace Rux::Suite;

namespace
{
std::string Seed(const char* name)
{
    return std::string(RUX_EVENT_DATABASE_SEEDS) + "/" + name;
}

struct EditorRunner
{
    explicit EditorRunner(std::function<int(CEventDatabaseEditor&)> run) { SetEventEditorRunner(std::move(run)); }
    ~EditorRunner() { SetEventEditorRunner(nullptr); }
};
} // namespace

TEST(EventDatabase, ReadsItsOwnFormatAndRefusesTheRestWhole)
{
    std::vector<sEventRecord> events;
    std::string error;
    ASSERT_TRUE(ReadEventDatabase(Seed("valid"), events, error)) << error;
    const std::vector<sEventRecord> expected = {
        {1, "2024-03-31 10:00:00", "FIX", "Start of line", "L1"},
        {2, "2024-03-31 10:05:00", "OBS", "Buoy", ""},
    };
    EXPECT_EQ(events, expected);
    for (const char* refused : {"other_application", "no_table", "long_text", "blob_text", "view_events", "empty",
                                "not_a_database", "duplicate_ids"})
    {
        events = expected;
        EXPECT_FALSE(ReadEventDatabase(Seed(refused), events, error)) << refused;
        EXPECT_TRUE(events.empty()) << refused;
        EXPECT_FALSE(error.empty()) << refused;
    }
}

TEST(EventDatabase, TheEditorAnswersWhetherItChangedTheFile)
{
    const std::string path = (std::filesystem::temp_directory_path() / "editor_test.evtdb").string();
    std::filesystem::remove(path);
    std::string error;
    std::filesystem::copy_file(Seed("valid"), path);

    struct Case
    {
        const char* what;
        std::function<int(CEventDatabaseEditor&)> run;
        bool changed;
        size_t events;
    };
    const Case cases[] = {
        {"cancel after an add",
         [](CEventDatabaseEditor& e) {
             e.AddEvent("FIX", "x");
             return int(QDialog::Rejected);
         },
         false, 2},
        {"OK without a change", [](CEventDatabaseEditor&) { return int(QDialog::Accepted); }, false, 2},
        {"OK after an add",
         [](CEventDatabaseEditor& e) {
             e.AddEvent("FIX", "Crossing");
             return int(QDialog::Accepted);
         },
         true, 3},
        {"OK after a delete",
         [](CEventDatabaseEditor& e) {
             e.Table()->setCurrentCell(0, 0);
             e.DeleteSelected();
             return int(QDialog::Accepted);
         },
         true, 2},
    };
    for (const Case& c : cases)
    {
        EditorRunner runner(c.run);
        EXPECT_EQ(InvokeDiaEventEdit(path, "Line 7", nullptr), c.changed) << c.what;
        std::vector<sEventRecord> events;
        ASSERT_TRUE(ReadEventDatabase(path, events, error)) << c.what << error;
        EXPECT_EQ(events.size(), c.events) << c.what;
    }
    std::vector<sEventRecord> events;
    ASSERT_TRUE(ReadEventDatabase(path, events, error));
    // The first event was deleted; the added one carries the current line and a new id.
    EXPECT_EQ(events[0].code, "OBS");
    EXPECT_EQ(events[1].line, "Line 7");
    EXPECT_EQ(events[1].id, 3);
    // A file of another kind is never overwritten.
    EditorRunner runner([](CEventDatabaseEditor& e) {
        e.AddEvent("FIX", "x");
        return int(QDialog::Accepted);
    });
    const std::string other = (std::filesystem::temp_directory_path() / "other_test.evtdb").string();
    std::filesystem::copy_file(Seed("not_a_database"), other, std::filesystem::copy_options::overwrite_existing);
    const auto size = std::filesystem::file_size(other);
    EXPECT_FALSE(InvokeDiaEventEdit(other, "", nullptr));
    EXPECT_EQ(std::filesystem::file_size(other), size);
    std::filesystem::remove(path);
    std::filesystem::remove(other);
}
