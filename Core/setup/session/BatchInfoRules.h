#pragma once
// The rules of the batch information page without its grids: the replay
// rows a run shows, the trigger-rate and replay-speed choices with their
// stored numbers, the correction of typed start and stop times into the
// database, and the texts of the read-only batch list.
#include "Core/session/ReplayDef.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CCtrlBatch;

namespace Rux::SessionSetup
{
enum eReplayRow : int
{
    kReplayRowTrigger = 0,
    kReplayRowSpeed = 1,
    kReplayRowRange = 2,
    kReplayRowStartFix = 3,
    kReplayRowStartDate = 4,
    kReplayRowStartTime = 5,
    kReplayRowStopFix = 6,
    kReplayRowStopDate = 7,
    kReplayRowStopTime = 8,
    kReplayRows = 9,
};

struct sReplayChoice
{
    const char* text;
    int value;
};
// "Max n Hz" is stored as n, "<From Computation Setup>" as 0 and every
// position as -1.
const std::vector<sReplayChoice>& ReplayTriggerChoices();
// n times the recording time is stored as 1000 / n; "Fastest Possible" as 1.
const std::vector<sReplayChoice>& ReplaySpeedChoices();

// Rows shown: trigger and speed always; the rest outside batch mode by the
// replay mode (1 the fix rows, 2 the date and time rows).
std::array<bool, kReplayRows> ReplayRowsVisible(bool batchMode, int replayMode);

// The replay modes the database allows, in order.
std::vector<int> ReplayModeChoices(const CReplayDef& replay);

// Takes typed start and stop times: a start after the database's end is
// held a second before it, a stop before the database's start a second
// after it; then the fix numbers and times are brought into the database's
// range without changing the mode.
void ApplyReplayTimes(CReplayDef& replay, const std::optional<CRUXTime>& start, const std::optional<CRUXTime>& stop);

// One line of the batch list and the colours of its cells (0 for the default).
inline constexpr int kBatchColumns = 10;
struct sBatchRow
{
    std::array<std::string, kBatchColumns> text;
    std::array<std::uint32_t, kBatchColumns> colour{}; // 0x00BBGGRR, 0 default
};
struct sBatchListInput
{
    bool multibeam = false;    // the setup processes multibeam data
    bool soundingGrid = false; // sounding-grid storage on
    bool dtm = false;          // DTM storage on
    std::string storageName0;  // the setup's storage name 0
};
inline constexpr std::uint32_t kBatchBlue = 0xFF0000;
inline constexpr std::uint32_t kBatchGreen = 0x008000;
inline constexpr std::uint32_t kBatchRed = 0x0000FF;
std::vector<sBatchRow> BatchListRows(const CCtrlBatch& batch, const sBatchListInput& input);
} // namespace Rux::SessionSetup
