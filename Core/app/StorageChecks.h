#pragma once
// What the checks of a recording's files need beside the document: a batch
// run's databases with the DTM file each writes, the echosounder control
// settings the worker reports, and the version of a sounding-grid file.
#include <cstdint>
#include <string>
#include <vector>

namespace Rux::App
{
// One database of a batch run.
struct sBatchOutputEntry
{
    std::string database;          // full path of the database
    int64_t settingsTimeStamp = 0; // when its settings were last changed
    std::string dtmPath;           // set by the batch's output names
};

// One echosounder's control settings as the worker reported them, oldest
// first; the latest one's text goes into file names.
struct sEchosounderControlEntry
{
    std::vector<std::string> history;
};

// The version number in the first four bytes (little-endian) of a sounding
// grid file; 0 when it cannot be read.
uint32_t ReadSoundingGridVersion(const std::string& path);
inline constexpr uint32_t kSoundingGridVersion = 20031124;

// Whether another program is writing the file: it holds the file's exclusive
// lock. False also when the file cannot be opened for reading and writing.
bool CanOpenDenyingWriters(const std::string& path);
} // namespace Rux::App
