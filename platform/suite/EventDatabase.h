#pragma once
// The event database of the eventing general page: an SQLite file with the
// extension ".evtdb" holding the events an operator entered or the event
// logger wrote, one row each. A file is taken only whole: it must carry
// this format's application id and schema version, the "events" table with
// its five columns, at most kMaxEvents rows with rising ids and texts of at
// most kMaxEventText bytes; anything else is refused and nothing is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Rux::Suite
{
// "EVTD" as the file's application id; the schema's version.
inline constexpr std::int32_t kEventDatabaseApplicationId = 0x45565444;
inline constexpr std::int32_t kEventDatabaseVersion = 1;
inline constexpr std::size_t kMaxEvents = 100000;
inline constexpr std::size_t kMaxEventText = 255;

struct sEventRecord
{
    std::int64_t id = 0;
    std::string time; // UTC, "YYYY-MM-DD hh:mm:ss"
    std::string code;
    std::string description;
    std::string line; // the survey line it was entered on
    bool operator==(const sEventRecord&) const = default;
};

// Reads every event; false (with the reason) when the file is not an event
// database of this format or breaks a bound, and then events is empty.
bool ReadEventDatabase(const std::string& path, std::vector<sEventRecord>& events, std::string& error);
// Writes the events as the file's whole content (a new file when there is
// none) in one transaction; texts are cut to their bound. False on failure,
// which leaves an existing file as it was.
bool WriteEventDatabase(const std::string& path, const std::vector<sEventRecord>& events, std::string& error);
} // namespace Rux::Suite
