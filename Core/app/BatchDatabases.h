#pragma once
// The batch of recorded databases a processing run replays, as the
// application builds it: one entry per database, filled from what the
// database tells about itself, ordered by recording start and chained where
// one database continues another. The document keeps the list and hands the
// worker a copy of the entry being played.
#include "Core/session/CtrlBatch.h"

#include <functional>
#include <string>
#include <vector>

namespace Rux::App
{
// Fills an entry from its database: the path, the leading 32-bit word of the
// file, the format version, the layout kind (1: an older format that needs
// the upgrade, else 0), the
// first and last fix number, the first and last heartbeat with every gap
// longer than 1 s, the run events and the first data time (the first run
// event's time, else the start), the sailed-line name (header record 176, at
// most 81 characters) and the history time (the third history entry's start;
// invalid when unused). False when the database cannot be read or has no
// heartbeats (no time span); the entry keeps -1 and invalid values where it
// could not be filled.
bool FillBatchEntry(CBatchEntry& entry, const std::string& path);

// Where a recording's replay ends before the recording does, for the
// operator: "<file> is damaged after <time> UTC" (or "is cut short after"),
// the time that of its last heartbeat that can be read; "<file> holds no
// recorded heartbeat" for an empty recording; empty when its heartbeats end
// where they should.
std::string EventsEndText(const CBatchEntry& entry);

// Clears the list and fills it with one entry per database, then orders and
// chains it with a largest gap of 1 s. Databases that cannot be read stay in
// the list unfilled: the caller decides about them.
void BuildBatchList(CCtrlBatch& batch, const std::vector<std::string>& paths);

// What the format check of a batch run asks its caller to do.
struct sBatchCheckHooks
{
    // Whether to upgrade an older database: IDYES, IDNO or IDYESTOALL (the
    // last stops the asking for the rest of the list).
    std::function<int(const std::string& path)> askUpgrade;
    // Upgrades the database in place; true when it is now of the current format.
    std::function<bool(const std::string& path)> upgrade;
    // Tells the operator that the database is of a newer format.
    std::function<void(const std::string& path)> refuse;
    // Tells that the database could not be read (it is not there, or is no
    // survey database or a damaged one): the run goes on without it.
    std::function<void(const std::string& path)> unreadable;
};

// The format check of a batch run, in list order: the current format is
// accepted; an older one that needs the upgrade is upgraded when the operator
// agrees (or agreed to all before) and dropped otherwise; a database that
// could not be read is dropped and told; a newer format is refused and ends
// the check at once (false). Dropped entries leave the list, from the last to
// the first. True when entries remain.
bool CheckBatchDatabases(CCtrlBatch& batch, const sBatchCheckHooks& hooks);

// The largest gap between heartbeats, and between two databases of a chain.
inline constexpr double kBatchGapSeconds = 1.0;
} // namespace Rux::App
