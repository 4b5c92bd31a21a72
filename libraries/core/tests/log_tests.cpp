// The process-wide log: file format, level gate, sinks and listeners.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/core/QLogConsole.h"
#include "platform/win32/Clock.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;

namespace
{
// Returns the whole file unchanged, or an empty string when it cannot be opened. A check that some
// text is absent therefore also passes for a missing file and needs a check for present text
// beside it.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream ss;
    ss << file.rdbuf();
    return ss.str();
}

// Replaces the digits of dates and times of day with '#'.
std::string MaskTimes(const std::string& text)
{
    // The fraction is optional, so stamps with and without decimals both match: "15/06/2021
    // 12:34:56.789" becomes "##/##/#### ##:##:##.###". The number of decimals stays visible and is
    // still compared.
    static const std::regex stamp(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d(\.\d+)?)");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), stamp), end; it != end; ++it)
    {
        // Match positions count from the start of the whole text, not from the previous match, so
        // they are added to cbegin(); last marks the end of what has been copied.
        out.append(last, text.cbegin() + it->position());
        std::string match = it->str();
        for (char& c : match)
            if (c >= '0' && c <= '9')
                c = '#';
        out += match;
        last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
}

// One call of the entry signal. A text that the log splits arrives as several of these, one per
// segment.
struct Entry
{
    CRUXTime time;
    QLog::eSeverity severity;
    std::string text;
};

// The log is process-wide, so the fixture swaps its surroundings for the length of one test: a
// fixed clock, a private LOCALAPPDATA, a recording listener and recording sinks. TearDown has to
// undo whatever would leak into the next test or still point at this object.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/rux-log-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // 2021-06-15 12:34:56.789 UTC
        m_clock.SetNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(1623760496789LL)));
        // The manual clock already holds its instant when it is installed, so no stamp can show
        // another time. The service it replaces is kept for TearDown.
        m_previous = Rux::platform::SetClockService(&m_clock);
        // getenv returns null for an unset variable; m_oldAppData then stays empty, which tells
        // TearDown to unset the variable again rather than set it to an empty value.
        if (const char* old = std::getenv("LOCALAPPDATA"))
            m_oldAppData = old;
        setenv("LOCALAPPDATA", m_dir.c_str(), 1);
        m_connection = QLog::EntrySignal.connect([this](const CRUXTime& t, QLog::eSeverity s, const std::string& text) {
            m_entries.push_back(Entry{t, s, text});
        });
        // The sinks are given in the order message box, debugger, console. The box sink joins
        // caption, icon number and text with bars, so one string comparison covers all three.
        m_previousSinks = QLog::SetSinks(QLog::Sinks{
            [this](const std::string& text, const std::string& caption, int icon) {
                m_boxes.push_back(caption + "|" + std::to_string(icon) + "|" + text);
            },
            [this](const std::string& line) { m_debugger += line; },
            [this](const std::string& line) { m_console += line; },
        });
    }

    void TearDown() override
    {
        // The listener goes first: it captures this fixture, and nothing logged during the rest of
        // the clean-up should reach m_entries.
        m_connection.disconnect();
        QLog::Shutdown();
        QLog::SetDefaultMask(0);
        QLog::SetTimeDecimals(0);
        QLog::SetName("");
        QLog::GetLogStream().path.clear();
        // The sinks from SetUp capture this fixture too, so they are replaced by ones that discard
        // their input before the object is destroyed.
        QLog::SetSinks(QLog::Sinks{[](const std::string&, const std::string&, int) {}, [](const std::string&) {},
                                   [](const std::string&) {}});
        Rux::platform::SetClockService(m_previous);
        if (m_oldAppData)
            setenv("LOCALAPPDATA", m_oldAppData->c_str(), 1);
        else
            unsetenv("LOCALAPPDATA");
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    std::string LogPath(const char* name = "run.log") const { return (m_dir / name).string(); }

    // Sets up the log on run.log in the test's folder with a default mask of 0. Passing -1 for
    // decimals turns the time stamps off, while 0 keeps the number of decimals set before.
    void ConfigureFile(int level, int flags, int decimals = 3)
    {
        QLog::Configure(level, flags, 0, LogPath().c_str(), false, decimals, false, true);
    }

    fs::path m_dir;
    // Installed by address as the process-wide clock service, so it must stay alive until TearDown
    // has put m_previous back.
    Rux::platform::ManualClockService m_clock;
    Rux::platform::IClockService* m_previous = nullptr;
    std::optional<std::string> m_oldAppData;
    QLog::EntrySignalType::Connection m_connection;
    QLog::Sinks m_previousSinks;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_boxes;
    std::string m_debugger;
    std::string m_console;
};
} // namespace

TEST_F(LogTest, FileFormatMatchesGolden)
{
    ConfigureFile(3, QLog::FlagFile | QLog::FlagSignal);
    QLog::Log(QLog::Info, "plain %d", 1);
    QLog::Log(QLog::Error, "%s", "a|b||c");
    // The bytes C2 A6 are the UTF-8 broken bar, which separates segments as '|' does. The next
    // entry holds C3 A6, a letter that shares the second byte and has to stay whole.
    QLog::Log(QLog::Warning, "x\xC2\xA6y|z");
    QLog::Log(QLog::Debug, "d\xC3\xA6mon %d", 5);
    QLog::Log(static_cast<QLog::eSeverity>(7), "severity 7 is debug");
    QLog::LogEx(QLog::MaskNoFile, QLog::Error, "not in the file");
    // LogText does no formatting, so the percent signs must reach the file as they are.
    QLog::LogText(QLog::Fatal, "100% %s verbatim");
    QLog::Log(QLog::Info, L"wide %ls %d", L"\u03A9mega", 5);
    QLog::EnableTimeStamps(false);
    QLog::Log(QLog::Info, "no stamp|two");
    QLog::Shutdown();

    const std::string golden = ReadFile(fs::path(RUX_TESTDATA_DIR) / "log" / "golden.log");
    // ReadFile returns an empty string for a missing file; without this check a missing golden
    // file and a log that wrote nothing would compare equal.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(MaskTimes(ReadFile(LogPath())), golden);
}

TEST_F(LogTest, TimeStampsAndBannersShowTheClock)
{
    ConfigureFile(3, QLog::FlagFile, 3);
    QLog::Log(QLog::Info, "stamped");
    // The log is still open here, so the entry must have reached the file without the help of
    // Shutdown.
    const std::string text = ReadFile(LogPath());
    EXPECT_NE(text.find("===================== Logging Started 15/06/2021 12:34:56 UTC =================="),
              std::string::npos);
    EXPECT_NE(text.find("15/06/2021 12:34:56.789 ->  INFO   : stamped\n"), std::string::npos);
    // Date 10, space 1, time with milliseconds 12 and the arrow with its two spaces 4 make 27
    // characters.
    EXPECT_EQ(std::string("15/06/2021 12:34:56.789 -> ").size(), 27u);

    QLog::SetTimeDecimals(0);
    QLog::Log(QLog::Info, "whole");
    QLog::Shutdown();
    const std::string closed = ReadFile(LogPath());
    EXPECT_NE(closed.find("15/06/2021 12:34:56 ->  INFO   : whole\n"), std::string::npos);
    EXPECT_NE(closed.find("===================== Logging Stopped 15/06/2021 12:34:56 ======================"),
              std::string::npos);
}

// The stamp's date across the calendar, beside the time library's own
// formatting of the same instant.
TEST_F(LogTest, StampDatesMatchTheTimeLibrary)
{
    ConfigureFile(3, QLog::FlagFile, 3);
    // Calendar edges in milliseconds: the epoch, 29 February 2000, the last millisecond of 1999, 1
    // March 2100 (a year without a leap day), half a second before the end of 29 February 2024,
    // and the last millisecond of 2199. They are not in time order, so the stamp must also follow
    // a clock that moves backwards.
    const int64_t instants[] = {0, 951782400000, 946684799999, 4107542400000, 1709251199500, 7258118399999};
    for (int64_t ms : instants)
    {
        m_clock.SetNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
        CRUXTime now;
        now.SetCurrentUtc();
        const std::string date = now.FormatPosix("%d/%m/%Y");
        // The instant is part of the text, so the search below can match just the line written in
        // this round.
        QLog::Log(QLog::Info, "at %lld", static_cast<long long>(ms));
        const std::string text = ReadFile(LogPath());
        EXPECT_NE(
            text.find(date + " " + now.TimeOfDayToString(3, ':') + " ->  INFO   : at " + std::to_string(ms) + "\n"),
            std::string::npos)
            << date;
    }
}

// Level 0 logs nothing, 1 lets errors and fatal entries through, 2 adds information and warnings,
// and 3 or more adds debug entries. A severity outside the enumeration is gated like debug.
TEST_F(LogTest, LevelGate)
{
    struct
    {
        int level;
        bool info, warning, error, fatal, debug;
    } cases[] = {
        {0, false, false, false, false, false}, {1, false, false, true, true, false},
        {2, true, true, true, true, false},     {3, true, true, true, true, true},
        {7, true, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        QLog::SetLevel(c.level);
        EXPECT_EQ(QLog::IsLogged(QLog::Info), c.info) << c.level;
        EXPECT_EQ(QLog::IsLogged(QLog::Warning), c.warning) << c.level;
        EXPECT_EQ(QLog::IsLogged(QLog::Error), c.error) << c.level;
        EXPECT_EQ(QLog::IsLogged(QLog::Fatal), c.fatal) << c.level;
        EXPECT_EQ(QLog::IsLogged(QLog::Debug), c.debug) << c.level;
        EXPECT_EQ(QLog::IsLogged(static_cast<QLog::eSeverity>(9)), c.debug) << c.level;
    }

    ConfigureFile(1, QLog::FlagFile | QLog::FlagSignal);
    QLog::Log(QLog::Info, "dropped");
    QLog::Log(QLog::Error, "written");
    const std::string text = ReadFile(LogPath());
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    EXPECT_NE(text.find("ERROR  : written"), std::string::npos);
    // The level gate sits before the listeners as well: the dropped entry must not show up here,
    // and the written one has no separator, so it arrives once.
    ASSERT_EQ(m_entries.size(), 1u);
}

TEST_F(LogTest, ListenersReceiveTimeSeverityAndText)
{
    ConfigureFile(3, QLog::FlagSignal, 3);
    QLog::Log(QLog::Warning, "one|two");
    ASSERT_EQ(m_entries.size(), 2u);
    // The instant of the fixture's clock in seconds. Times are compared with a tolerance because
    // the fraction .789 has no exact binary form.
    const CRUXTime expected(1623760496.789);
    for (const Entry& e : m_entries)
    {
        EXPECT_EQ(e.severity, QLog::Warning);
        EXPECT_NEAR(e.time - expected, 0.0, 1e-6);
    }
    EXPECT_EQ(m_entries[0].text, "one");
    EXPECT_EQ(m_entries[1].text, "two");

    // Without time stamps the listeners get the invalid time.
    QLog::SetTimeDecimals(-1);
    QLog::Log(QLog::Info, "untimed");
    ASSERT_EQ(m_entries.size(), 3u);
    EXPECT_FALSE(m_entries[2].time.IsValid());

    // Masked out of the signal, and a disconnected listener hears nothing.
    QLog::LogEx(QLog::MaskNoSignal, QLog::Info, "quiet");
    // TearDown disconnects the same connection again, so a second disconnect has to be harmless.
    m_connection.disconnect();
    QLog::Log(QLog::Info, "after");
    EXPECT_EQ(m_entries.size(), 3u);

    // A listener that logs from within the signal does not block itself.
    int depth = 0;
    // The depth counter ends the recursion: "outer" arrives at depth 0 and logs "nested outer",
    // which arrives at depth 1 and logs nothing, leaving depth at 2. A log that held a
    // non-recursive lock while calling listeners would hang here.
    QLog::EntrySignalType::ScopedConnection nested =
        QLog::EntrySignal.connect([&](const CRUXTime&, QLog::eSeverity, const std::string& text) {
            if (depth++ == 0)
                QLog::Log(QLog::Info, "nested %s", text.c_str());
        });
    QLog::Log(QLog::Info, "outer");
    EXPECT_EQ(depth, 2);
}

TEST_F(LogTest, SplittingRules)
{
    ConfigureFile(3, QLog::FlagSignal);
    // Empty segments are dropped, so "a|b||c" gives three entries and "||" none. When a broken bar
    // separates the text, a plain bar in it is ordinary text: "x¦y|z" gives "x" and "y|z".
    struct
    {
        bool split;
        std::string text;
        std::vector<std::string> segments;
    } cases[] = {
        {true, "a|b||c", {"a", "b", "c"}},
        {true, "|lead|trail|", {"lead", "trail"}},
        {true, "x\xC2\xA6y|z", {"x", "y|z"}},
        {true, "l\xC3\xA6se|on", {"l\xC3\xA6se", "on"}}, // a letter ending in 0xA6 is not a separator
        {false, "a|b", {"a|b"}},
        {true, "", {}},
        {true, "||", {}},
    };
    for (const auto& c : cases)
    {
        // Set directly on the stream, so one configuration serves all the cases.
        QLog::GetLogStream().splitLines = c.split;
        m_entries.clear();
        QLog::LogText(QLog::Info, c.text);
        std::vector<std::string> got;
        for (const Entry& e : m_entries)
            got.push_back(e.text);
        // Comparing whole vectors checks the number and the order of the segments together.
        EXPECT_EQ(got, c.segments) << c.text;
    }
}

TEST_F(LogTest, SinksAndMasks)
{
    QLog::SetName("Controller");
    ConfigureFile(3, QLog::FlagFile | QLog::FlagMessageBox | QLog::FlagConsole | QLog::FlagSignal);
    QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Error, "shown|split");
    ASSERT_EQ(m_boxes.size(), 1u);
    // The box gets the text unsplit, as one message. The first two bars come from the fixture's
    // sink, the last from the logged text, and 16 is the error icon 0x10.
    EXPECT_EQ(m_boxes[0], "Controller : Error|16|shown|split");
    EXPECT_EQ(m_console, "ERROR  : shown\nERROR  : split\n");
    // The debugger receives the same lines as the console although the mask does not name it;
    // leaving it out takes MaskNoDebugger, as in the next call.
    EXPECT_EQ(m_debugger, "ERROR  : shown\nERROR  : split\n");

    m_console.clear();
    m_debugger.clear();
    QLog::LogEx(QLog::MaskNoDebugger | QLog::MaskNoFile, QLog::Info, "console off");
    // The console flag is still set, but this mask does not ask for the console, and the default
    // mask is 0.
    EXPECT_EQ(m_console, "");
    EXPECT_EQ(m_debugger, "");
    EXPECT_EQ(ReadFile(LogPath()).find("console off"), std::string::npos);

    // An empty text reaches only the message box.
    QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Warning, "%s", "");
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_console, "");

    QLog::EnableMessageBoxes(false);
    QLog::LogEx(QLog::MaskMessageBox, QLog::Error, "no box");
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_FALSE(QLog::MessageBoxesEnabled());

    // The prefixes are padded to nine characters so that texts line up in the file. The icons are
    // the Win32 message box values for error (0x10), warning (0x30) and information (0x40). The
    // last row shows that an unknown severity is treated as debug.
    struct
    {
        QLog::eSeverity severity;
        const char* prefix;
        const char* caption;
        int icon;
    } table[] = {
        {QLog::Info, "INFO   : ", "Controller : Info", 0x40},
        {QLog::Warning, "WARNING: ", "Controller : Warning", 0x30},
        {QLog::Error, "ERROR  : ", "Controller : Error", 0x10},
        {QLog::Fatal, "FATAL  : ", "Controller : Fatal", 0x10},
        {QLog::Debug, "DEBUG  : ", "Controller : Debug", 0x40},
        {static_cast<QLog::eSeverity>(12), "DEBUG  : ", "Controller : Debug", 0x40},
    };
    for (const auto& row : table)
    {
        EXPECT_EQ(QLog::GetSeverityPrefix(row.severity), row.prefix);
        EXPECT_EQ(QLog::GetMessageBoxCaption(row.severity), row.caption);
        EXPECT_EQ(QLog::GetMessageBoxIcon(row.severity), row.icon);
    }
    QLog::SetName("");
    EXPECT_EQ(QLog::GetMessageBoxCaption(QLog::Info), "Info");
}

TEST_F(LogTest, LogAlwaysOpensTheFallbackFile)
{
    // Precondition for the rest: Shutdown in an earlier test's TearDown has put the level back to
    // 0, so an ordinary entry is dropped and LogAlways has to open a file for itself.
    ASSERT_EQ(QLog::GetLevel(), 0);
    QLog::Log(QLog::Fatal, "not logged at level 0");
    QLog::LogAlways(QLog::Info, "always %d", 42);
    const fs::path fallback = QLog::GetDefaultLogFilePath();
    // The folder lies under LOCALAPPDATA, which SetUp points at the temporary folder, so the
    // fallback file is removed with the test.
    EXPECT_EQ(fallback.parent_path(), m_dir / "RUX" / "Logs");
    EXPECT_EQ(fallback.extension(), ".log");
    const std::string text = ReadFile(fallback);
    EXPECT_NE(text.find("INFO   : always 42"), std::string::npos);
    EXPECT_EQ(text.find("not logged"), std::string::npos);
    // LogAlways must not switch logging on as a side effect: level and flags stay at 0 although
    // the file remains open.
    EXPECT_EQ(QLog::GetLevel(), 0);
    EXPECT_EQ(QLog::GetFlags(), 0);
    EXPECT_TRUE(QLog::GetLogStream().is_open());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(LogTest, ConfigurationRules)
{
    QLog::SetTimeDecimals(2);
    QLog::Configure(2, QLog::FlagSignal, 10, nullptr, false, 0, true, false);
    EXPECT_EQ(QLog::GetTimeDecimals(), 2); // 0 keeps the previous decimals
    EXPECT_EQ(QLog::GetDefaultMask(), 10);
    EXPECT_EQ(QLog::GetLevel(), 2);
    // The return value is the previous number of decimals, with -1 standing for no stamps. Turning
    // stamps on again starts at 0 decimals; the earlier 2 is not remembered.
    EXPECT_EQ(QLog::EnableTimeStamps(false), 2);
    EXPECT_FALSE(QLog::HasTimeStamps());
    EXPECT_EQ(QLog::EnableTimeStamps(true), -1);
    EXPECT_EQ(QLog::GetTimeDecimals(), 0);
    // The setters return the value they replace, so a caller can put it back later.
    EXPECT_EQ(QLog::SetFlags(5), QLog::FlagSignal);
    EXPECT_EQ(QLog::SetLevel(1), 2);
    EXPECT_EQ(QLog::SetDefaultMask(2), 10);

    QLog::Shutdown();
    EXPECT_EQ(QLog::GetLevel(), 0);
    EXPECT_EQ(QLog::GetFlags(), 0);
    EXPECT_EQ(QLog::GetDefaultMask(), 12);
}

TEST_F(LogTest, RememberedPathOpensWhenMessageBoxesAreTurnedOff)
{
    // With the log off the path is just stored: no file appears yet, and the stream's name is the
    // file name without folder and extension.
    QLog::SetLogFile(LogPath().c_str(), false);
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_EQ(QLog::GetLogStream().name, "run");
    // This call makes the stored path take effect: the level rises from 0 to 1, the file flag is
    // set and the file is created.
    QLog::SetMessageBoxes(false, true);
    EXPECT_EQ(QLog::GetLevel(), 1);
    EXPECT_EQ(QLog::GetFlags() & QLog::FlagFile, QLog::FlagFile);
    EXPECT_TRUE(fs::exists(LogPath()));
    QLog::SetMessageBoxes(true, false);
    EXPECT_TRUE(QLog::MessageBoxesEnabled());
}

TEST_F(LogTest, ReopeningTruncatesOrAppends)
{
    ConfigureFile(2, QLog::FlagFile);
    QLog::Log(QLog::Info, "first");
    QLog::SetLogFile(LogPath().c_str(), false);
    QLog::Log(QLog::Info, "second");
    std::string text = ReadFile(LogPath());
    EXPECT_EQ(text.find("first"), std::string::npos);
    EXPECT_NE(text.find("second"), std::string::npos);
    // Closing the old file writes a stop banner, but reopening without appending truncates the
    // same path, so the banner is lost along with "first". The appending reopen below keeps both
    // "second" and its banner.
    EXPECT_EQ(text.find("Logging Stopped"), std::string::npos);

    QLog::SetLogFile(LogPath().c_str(), true);
    QLog::Log(QLog::Info, "third");
    text = ReadFile(LogPath());
    EXPECT_NE(text.find("second"), std::string::npos);
    EXPECT_NE(text.find("Logging Stopped"), std::string::npos);
    EXPECT_NE(text.find("third"), std::string::npos);
}

TEST_F(LogTest, UnwritableFolderLeavesOtherSinksWorking)
{
    // An ordinary file stands where a folder is needed, so creating the folder fails for any user;
    // permission bits would not stop a test run as root.
    const fs::path blocker = m_dir / "file";
    std::ofstream(blocker) << "x";
    const std::string path = (blocker / "sub" / "log.log").string();
    QLog::Configure(3, QLog::FlagFile | QLog::FlagConsole | QLog::FlagSignal, QLog::MaskConsole, path.c_str(), false, 0,
                    false, true);
    EXPECT_FALSE(QLog::GetLogStream().is_open());
    QLog::Log(QLog::Error, "still heard");
    EXPECT_EQ(m_console, "ERROR  : still heard\n");
    ASSERT_EQ(m_entries.size(), 1u);

    // A path without a file name opens nothing either.
    QLogStream stream;
    // Joining an empty name leaves a trailing slash, so the path names a folder and no file.
    stream.Open((m_dir / "").string(), false);
    EXPECT_FALSE(stream.is_open());
}

// The operator's terminal shows the warnings and errors of the default mask
// and what is logged for it, without the logging function's name; the file
// keeps every entry as logged. Off, the terminal has every console entry.
TEST_F(LogTest, TheOperatorsTerminalShowsWhatToActOn)
{
    ConfigureFile(3, QLog::FlagFile | QLog::FlagConsole, -1);
    // Plain Log calls use the default mask, so without the operator setting all of them would
    // reach the console. The debugger is left out.
    QLog::SetDefaultMask(QLog::MaskConsole | QLog::MaskNoDebugger);
    const bool previous = QLog::SetOperatorConsole(true);
    QLog::Log(QLog::Info, "CWorker::UpdateTideSettingsBuffer Successfully wrote 3 Tide settings to IPC buffer");
    QLog::Log(QLog::Debug, "QLogFile::Init details");
    QLog::Log(QLog::Warning, "CWorker::ControlProcess Process 7 failed to respond");
    // The function name is removed per segment: the first has none and stays as it is, the second
    // loses "CWorker::Watch".
    QLog::Log(QLog::Error, "A module crashed|CWorker::Watch it was the recorder");
    // Information logged through the default mask is hidden above, but this call names the console
    // itself and is shown.
    QLog::LogEx(QLog::MaskConsole, QLog::Info, "Settings store: /tmp/x");
    QLog::Log(QLog::Fatal, "CWorker::ControlProcess Process 7 failed to respond to command CMD_SPLIT (12)");
    // The text starts with an ordinary word and not with a qualified function name, so the "::"
    // further on must not cause anything to be cut.
    QLog::Log(QLog::Warning, "No function:: here");
    EXPECT_EQ(m_console, "WARNING: Process 7 failed to respond\n"
                         "ERROR  : A module crashed\n"
                         "ERROR  : it was the recorder\n"
                         "INFO   : Settings store: /tmp/x\n"
                         "FATAL  : Process 7 failed to respond to command CMD_SPLIT (12)\n"
                         "WARNING: No function:: here\n");
    const std::string file = ReadFile(LogPath());
    for (const char* kept : {"CWorker::UpdateTideSettingsBuffer Successfully wrote", "QLogFile::Init details",
                             "CWorker::ControlProcess Process 7"})
        EXPECT_NE(file.find(kept), std::string::npos) << kept;
    m_console.clear();
    QLog::SetOperatorConsole(false);
    QLog::Log(QLog::Info, "CWorker::Start all of it");
    EXPECT_EQ(m_console, "INFO   : CWorker::Start all of it\n");
    // The fixture does not reset this switch, so the test puts the earlier value back itself.
    QLog::SetOperatorConsole(previous);
}

TEST_F(LogTest, NewFoldersAreCreated)
{
    const std::string path = (m_dir / "a" / "b" / "deep.log").string();
    QLog::Configure(2, QLog::FlagFile, 0, path.c_str(), false, 0, true, true);
    QLog::Log(QLog::Info, "deep");
    // The start banner names the zone: LTZ here, where the next to last argument is true, and UTC
    // where it is false.
    EXPECT_NE(ReadFile(path).find("LTZ"), std::string::npos);
}

TEST_F(LogTest, LinesOfOneEntryStayTogetherAcrossThreads)
{
    ConfigureFile(2, QLog::FlagFile | QLog::FlagSignal, -1);
    // The fixture's listener appends to a vector without a lock, so it must be gone before several
    // threads log.
    m_connection.disconnect();
    std::atomic<int> heard{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The thread number is captured by value because the loop changes it; the counter is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([t, &heard] {
            for (int i = 0; i < 200; ++i)
            {
                // Listeners come and go while others log.
                QLog::EntrySignalType::ScopedConnection c = QLog::EntrySignal.connect(
                    [&heard](const CRUXTime&, QLog::eSeverity, const std::string&) { ++heard; });
                QLog::Log(QLog::Info, "t%d-%d|tail t%d-%d", t, i, t, i);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    QLog::Shutdown();

    std::ifstream file(LogPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (line.find("INFO") != std::string::npos)
            lines.push_back(line);
    // Four threads log 200 entries of two segments, 4 * 200 * 2 = 1600 lines; the filter above
    // leaves out the banners.
    ASSERT_EQ(lines.size(), 1600u);
    for (size_t i = 0; i < lines.size(); i += 2)
    {
        const std::string head = lines[i].substr(lines[i].find(": ") + 2);
        // The second segment must directly follow the first of the same entry: after "t2-17" comes
        // "tail t2-17". A line of another thread in between breaks the pair.
        EXPECT_EQ(lines[i + 1], "  INFO   : tail " + head);
    }
    // A thread's own listener hears both segments of its entry, which gives at least 1600.
    // Listeners of other threads that are connected at that moment add to it, so there is no upper
    // bound to check.
    EXPECT_GE(heard.load(), 1600);
}

// Entries of several threads: every one is in the file once, each thread's in
// the order it logged them, while listeners and the console run beside.
TEST_F(LogTest, EveryEntryInOrderAcrossThreads)
{
    ConfigureFile(2, QLog::FlagFile | QLog::FlagSignal, 3);
    m_connection.disconnect();
    constexpr int kThreads = 6;
    constexpr int kEntries = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEntries; ++i)
                QLog::Log(QLog::Info, "order t%d n%d", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    QLog::Shutdown();

    std::ifstream file(LogPath());
    // Holds the entry number expected next for each thread. After n0 and n1 of a thread, n3 fails
    // because 2 is expected, and a repeated n1 fails as well; lines of different threads may mix
    // freely.
    std::vector<int> next(kThreads, 0);
    // Anchored at both ends, so a line torn apart or run together with another one does not match.
    static const std::regex entry(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} ->  INFO   : order t(\d+) n(\d+)$)");
    int seen = 0;
    for (std::string line; std::getline(file, line);)
    {
        std::smatch m;
        if (line.find("order") == std::string::npos)
            continue;
        ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
        const int t = std::stoi(m[1]);
        ASSERT_EQ(next[size_t(t)], std::stoi(m[2])) << "thread " << t;
        ++next[size_t(t)];
        ++seen;
    }
    // The order check cannot notice entries missing at the end of a thread, so the total is
    // compared too.
    EXPECT_EQ(kThreads * kEntries, seen);
}

// What was logged is in the file when the process ends without shutting the
// log down: by returning from main (exit) and by dying at once (the state a
// crash report starts from).
TEST_F(LogTest, EntriesSurviveTheEndOfTheProcess)
{
    for (const bool killed : {false, true})
    {
        const std::string path = LogPath(killed ? "killed.log" : "exit.log");
        // The child configures and ends its own copy of the log; the parent's stays untouched and
        // is used just to read the result.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            QLog::Configure(2, QLog::FlagFile, 0, path.c_str(), false, -1, false, true);
            std::thread other([] {
                for (int i = 0; i < 500; ++i)
                    QLog::Log(QLog::Info, "other %d", i);
            });
            for (int i = 0; i < 500; ++i)
                QLog::Log(QLog::Warning, "main %d", i);
            // Joining first makes "last" really the final entry, which the banner check below
            // relies on.
            other.join();
            QLog::Log(QLog::Error, "last");
            // SIGKILL cannot be caught and runs no exit handlers or destructors, so the entries
            // must already have left the process's own buffers.
            if (killed)
                raise(SIGKILL);
            // Ends the child here; returning would let it carry on with the fixture's TearDown and
            // the remaining tests.
            std::exit(0);
        }
        int status = 0;
        // The file is complete once the child has ended, so it is read after the wait.
        ASSERT_EQ(child, waitpid(child, &status, 0));
        const std::string text = ReadFile(path);
        SCOPED_TRACE(killed ? "killed" : "exit");
        size_t count = 0;
        for (size_t at = text.find("other "); at != std::string::npos; at = text.find("other ", at + 1))
            ++count;
        EXPECT_EQ(500u, count);
        EXPECT_NE(text.find("WARNING: main 499\n"), std::string::npos);
        const size_t last = text.find("ERROR  : last\n");
        ASSERT_NE(last, std::string::npos);
        // At a normal exit the stop banner follows the last entry.
        EXPECT_EQ(!killed, text.find("Logging Stopped", last) != std::string::npos);
    }
}

// Without a display a box is told on the terminal as a "[caption] text" line;
// an entry for both the box and the console is then not told there again as a
// console line. Boxes that go elsewhere (a sink of their own) leave it its
// console line. In a process of its own, where no test has set the sinks.
TEST(LogTerminal, AnEntryForTheBoxAndTheConsoleIsToldOnceOnTheTerminal)
{
    // In this style the test program is started afresh for the child, which gives the process-wide
    // log and message box service their initial state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QLog::Configure(3, QLog::FlagMessageBox | QLog::FlagConsole, 0, "", false, -1, false, true);
            const auto told = [](const char* text) {
                // Both streams are captured and joined, because the box line and the console line
                // need not go to the same one.
                testing::internal::CaptureStdout();
                testing::internal::CaptureStderr();
                // The first call has no box service set, so the text must appear once, as the box
                // line. In the second the box goes to a vector and the single occurrence is the
                // console line.
                QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Fatal, "%s", text);
                const std::string out = testing::internal::GetCapturedStdout();
                return out + testing::internal::GetCapturedStderr();
            };
            std::string failed;
            const auto occurrences = [](const std::string& output, const std::string& text) {
                size_t n = 0;
                for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
                    ++n;
                return n;
            };
            if (const std::string terminal = told("refused once"); occurrences(terminal, "refused once") != 1)
                failed += "headless box and console: " + terminal;
            std::vector<std::string> boxes;
            Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
                [&boxes](const Rux::MessageBoxRequest& request) { boxes.push_back(request.text); }));
            if (const std::string terminal = told("a box elsewhere");
                occurrences(terminal, "a box elsewhere") != 1 || boxes != std::vector<std::string>{"a box elsewhere"})
                failed += "box to a sink of its own: " + terminal;
            std::fputs(failed.c_str(), stderr);
            std::exit(failed.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
