#pragma once
// What the quality-management entries keep between a start entry and its end
// entry: the last reported draught, whether the first online line start is
// still to come, the open online and replay lines of the acquisition report,
// the line of the per-DTM-file report, the line-history record and the daily
// log's events not yet written (while the survey has no vessel to name). Never saved; only the document's entries on
// the user-interface thread touch it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Core/reports/Vrx.h"
#include "Core/reports/WsaVrx.h"
#include "Core/session/History.h"

namespace Rux::App
{
// The entry kinds the document's callers raise.
enum eQualityEntry : int
{
    kQualityEntryObjects = 0,
    kQualityEntryLineStart = 1,
    kQualityEntryLineEnd = 2,
    kQualityEntryReplayStart = 3,
    kQualityEntryReplayEnd = 4,
    kQualityEntryProfiles = 5,
    kQualityEntryEchosounders = 6,
    kQualityEntryComputations = 7,
    kQualityEntryTemplate = 8,
    // The end of the running part's line at a split's request: the reports
    // end the line as at kQualityEntryLineEnd; the part's pass in the line
    // history ends once the split is made (the next part's start), or at the
    // Stop when it is not made, since the part is written on until then.
    kQualityEntrySplitEnd = 9,
};

// The project's quality-management report kind.
enum eQualityReportKind : int
{
    kQualityReportNone = 0,
    kQualityReportDaily = 1,
    kQualityReportPerDtm = 2,
    kQualityReportEventLog = 3,
};

// The daily log's event kinds the document raises itself.
enum eDailyEvent : int
{
    kDailyFlush = 0,
    kDailyOnline = 1,
    kDailyOffline = 2,
    kDailyStartRecording = 3,
    kDailyStopRecording = 4,
    kDailySplit = 5,
    kDailyPause = 6,
    kDailyLineChange = 9,
    kDailyManOverBoard = 10,
    kDailyGeneralChange = 11,
};

// A session event the daily log has not taken yet, with its own time.
struct sDailyEvent
{
    int32_t kind = 0;
    SYSTEMTIME utc{};
};

struct sQualityReportState
{
    static constexpr double kNoDraught = -999.99;

    double lastDraught = kNoDraught;
    bool firstStartPending = true;
    VrxAcquisitionRecord online;
    VrxAcquisitionRecord replay;
    VrxLineRecord report;
    SessionHistory::CMetaData lineHistory;
    // A replay pass's start came before the pass had a position of its own
    // (none yet, or the last one of the pass before): the pass's first
    // position completes it.
    bool replayStartPending = false;
    // The storage database of the open online pass (its whole path), whose
    // recorded heartbeats give the pass its start and end times.
    std::string passStorage;
    double staleEasting = 0.0, staleNorthing = 0.0;
    std::vector<sDailyEvent> pendingDailyEvents;
    // Passes the session history file could not take (a full disk): each
    // is kept and written with the next pass, or at the close.
    std::vector<std::pair<SessionHistory::CLine, SessionHistory::CMetaData>> unwrittenPasses;
};
} // namespace Rux::App
