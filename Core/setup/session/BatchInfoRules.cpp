/*
 * Turns replay settings and batch entries into what a batch page displays, and corrects typed
 * replay times. ApplyReplayTimes is the one function that writes to its input; the others only
 * read theirs. BatchListRows walks the batch once, in order, and carries the previous entry along,
 * because its last column is the gap between neighbouring entries.
 */
#include "Core/setup/session/BatchInfoRules.h"

#include "Core/session/CtrlBatch.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/util/DateTimeText.h"
#include "libraries/util/Paths.h"

namespace Rux::SessionSetup
{
const std::vector<sReplayChoice>& ReplayTriggerChoices()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::vector<sReplayChoice> choices = {
        {"<From Computation Setup>", 0},
        {"All Positions - Slowest Replay", -1},
        {"Max 50 Hz", 50},
        {"Max 20 Hz", 20},
        {"Max 10 Hz", 10},
        {"Max 5 Hz - Recommended", 5},
        {"Max 2 Hz", 2},
        {"Max 1 Hz - Fastest Replay", 1},
    };
    return choices;
}

const std::vector<sReplayChoice>& ReplaySpeedChoices()
{
    static const std::vector<sReplayChoice> choices = {
        {"Fastest Possible", 1},        {"10 x Recording time", 100},    {"5 x Recording time", 200},
        {"2 x Recording time", 500},    {"1 x Recording time", 1000},    {"0.5 x Recording time", 2000},
        {"0.2 x Recording time", 5000}, {"0.1 x Recording time", 10000},
    };
    return choices;
}

std::array<bool, kReplayRows> ReplayRowsVisible(bool batchMode, int replayMode)
{
    std::array<bool, kReplayRows> rows{};
    rows[kReplayRowTrigger] = rows[kReplayRowSpeed] = true;
    if (batchMode)
        return rows;
    rows[kReplayRowRange] = true;
    // Mode 0 leaves both groups hidden, so outside batch mode only the trigger, speed and range
    // rows remain.
    rows[kReplayRowStartFix] = rows[kReplayRowStopFix] = replayMode == 1;
    rows[kReplayRowStartDate] = rows[kReplayRowStartTime] = replayMode == 2;
    rows[kReplayRowStopDate] = rows[kReplayRowStopTime] = replayMode == 2;
    return rows;
}

std::vector<int> ReplayModeChoices(const CReplayDef& replay)
{
    std::vector<int> modes;
    for (int mode = 0; mode <= 2; ++mode)
        if (replay.IsModeAvailable(mode))
            modes.push_back(mode);
    return modes;
}

void ApplyReplayTimes(CReplayDef& replay, const std::optional<CRUXTime>& start, const std::optional<CRUXTime>& stop)
{
    // Each end is checked against the opposite end of the database: with data from 10:00:00 to
    // 11:00:00, a typed start of 11:30:00 becomes 10:59:59 and a typed stop of 09:00:00 becomes
    // 10:00:01. An absent time leaves its field as it was, and Validate runs last so that it sees
    // both new values.
    if (start)
        replay.FromTime = *start - replay.GetDatabaseEndTime() > 0 ? replay.GetDatabaseEndTime() - 1.0 : *start;
    if (stop)
        replay.ToTime = *stop - replay.GetDatabaseStartTime() < 0 ? replay.GetDatabaseStartTime() + 1.0 : *stop;
    replay.Validate(false);
}

std::vector<sBatchRow> BatchListRows(const CCtrlBatch& batch, const sBatchListInput& input)
{
    std::vector<sBatchRow> rows;
    const CBatchEntry* previous = nullptr;
    for (int i = 0; i < batch.GetCount(); ++i)
    {
        // A null entry gives no row but still uses up its number, so the numbers shown are batch
        // positions and can have gaps. It also leaves the previous entry in place for the next
        // gap.
        const CBatchEntry* entry = batch.GetEntry(i);
        if (!entry)
            continue;
        sBatchRow row;
        row.text[0] = std::to_string(i + 1) + " - " + GetFileNameFromPath(entry->m_database.c_str()).GetString();
        if (input.multibeam && input.soundingGrid)
        {
            row.text[1] = GetFileNameFromPath(input.storageName0.c_str()).GetString();
            row.colour[1] = kBatchBlue;
        }
        else
            row.text[1] = "n/a";
        if (input.multibeam && input.dtm)
        {
            row.text[2] = GetFileNameFromPath(entry->m_dtmStorageName.c_str()).GetString();
            row.colour[2] = kBatchGreen;
        }
        else
            row.text[2] = "n/a";
        row.text[3] = entry->m_sailedLine;
        const SYSTEMTIME start = CRUXTimeToSystemTime(entry->m_start);
        const SYSTEMTIME end = CRUXTimeToSystemTime(entry->m_end);
        row.text[4] = FormatDateTime(&start, true);
        row.text[5] = std::to_string(entry->m_firstFix);
        row.text[6] = FormatDateTime(&end, true);
        row.text[7] = std::to_string(entry->m_lastFix);
        row.text[8] = FormatTimeSpan(start, end, 0);
        // The first row has nothing before it to measure from. A chained entry other than the
        // first of its chain shows "<split>" instead of a gap.
        if (!previous)
            row.text[9] = "n/a";
        else if ((entry->m_flags & CBatchEntry::kChained) && !(entry->m_flags & CBatchEntry::kChainFirst))
            row.text[9] = "<split>";
        else
        {
            const SYSTEMTIME previousEnd = CRUXTimeToSystemTime(previous->m_end);
            row.text[9] = FormatTimeSpan(previousEnd, start, 0);
            // The colour follows the text: a start at 09:58 after an end at 10:00 is an overlap,
            // and turns red through the leading minus sign.
            if (!row.text[9].empty() && row.text[9][0] == '-')
                row.colour[9] = kBatchRed;
        }
        rows.push_back(std::move(row));
        previous = entry;
    }
    return rows;
}
} // namespace Rux::SessionSetup
