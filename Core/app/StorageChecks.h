#pragma once
// What the checks of a recording's files need beside the document: a batch
// run's databases with the DTM file each writes, the echosounder control
// settings the worker reports, and the version of a sounding-grid file.
#include "libraries/grids/GridFormat.h"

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

// The version word of the sounding grids this program opens (the grid's own
// GetGridFileVersion reads it from a file).
inline constexpr int kSoundingGridVersion = int(RuxGrid::kVersion);

// Whether another program is writing the file: it holds the file's exclusive
// lock. False also when the file cannot be opened for reading and writing.
bool CanOpenDenyingWriters(const std::string& path);
} // namespace Rux::App
