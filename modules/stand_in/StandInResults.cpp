/*
 * Plays the results side of a module process without real hardware: it fills shared-memory result
 * buffers with made-up or recorded data. The constructor chooses the buffer and its blocks by
 * role; a role it does not know gets no buffer, and commands and ticks then do nothing. OnCommand
 * copies what it needs out of the settings buffer and OnTick publishes at the role's period, while
 * a DbIn role plays epochs on ticks or triggers instead. Buffer access runs between Lock and
 * Unlock, with the settings released before the results are locked. The helpers at the end keep
 * simulated device settings that last from one command to the next.
 */
#include "modules/stand_in/StandInResults.h"

#include "libraries/core/TimeConversion.h"
#include "libraries/database/DbIterator.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcEvent.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "libraries/ui/base/GridRowContainer.h"
#include "libraries/ui/base/GridRows.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/SystemTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Rux::StandIn
{

namespace
{

using namespace Rux::Protocol;

// The variable part of a notification or command block starts right behind its head, so these
// sizes serve both as payload offsets and as the least size a command block must have.
constexpr size_t kNotificationHead = sizeof(sNotificationHeader);
constexpr size_t kCommandHead = sizeof(sCommandHeader);

SYSTEMTIME ToSystemTime(std::chrono::system_clock::time_point t)
{
    return UnixMillisecondsToSystemTime(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

// The 32-bit id at idOffset of every record in use of every block of the
// type; the settings came from another process and are bounded by the block.
std::vector<int32_t> IdsInSettings(MultiIPCBuffer& b, uint32_t type, uint32_t recordSize, uint32_t idOffset)
{
    // Ids keep the order of the blocks and records, and duplicates stay in. The record count is
    // cut to what the block can hold: a block of 100 bytes with 40-byte records that claims 5 of
    // them yields 2.
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < b.GetBlockCount(); ++i)
    {
        // The stride and the id offset hold for just this one record layout, so a block of the
        // right type with another record size is passed over whole.
        if (b.GetBlockType(i) != type || b.GetRecordSize(i) != recordSize)
            continue;
        const uint32_t count = std::min(b.GetRecordCount(i), b.GetBlockSize(i) / recordSize);
        const auto* p = static_cast<const uint8_t*>(b.GetBlockData(i));
        for (uint32_t r = 0; r < count; ++r)
        {
            int32_t id;
            std::memcpy(&id, p + size_t(r) * recordSize + idOffset, sizeof id);
            ids.push_back(id);
        }
    }
    return ids;
}

SYSTEMTIME UtcNow()
{
    SYSTEMTIME st{};
    GetSystemTime(&st);
    return st;
}

// Strictly earlier: two equal times give false either way round, which the sort in LoadRecording
// requires. PlayEpoch relies on it too, so that a fix with the same time as an epoch follows that
// epoch.
bool IsEarlier(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    FILETIME fa{}, fb{};
    SystemTimeToFileTime(&a, &fa);
    SystemTimeToFileTime(&b, &fb);
    return FileTimeToUInt64(fa) < FileTimeToUInt64(fb);
}

// The replay events exist for the DbIn role alone and are null otherwise; a missing event or one
// without a handle is passed over.
void SetEvent(CIpcEvent* e)
{
    if (e && e->GetHandle())
        Rux::Win32::SetEvent(e->GetHandle());
}

} // namespace

CStandInResults::CStandInResults(const std::string& role, const std::string& prefix, CChildProcess& module)
    : m_role(role), m_prefix(prefix), m_module(module)
{
    // A prefix test: rfind with start position 0 can match only at the beginning, so any role that
    // starts with "Driver" counts as a driver.
    const bool driver = role.rfind("Driver", 0) == 0;
    std::string name;
    // Three parallel lists, one entry a block. The block size equals the record size throughout,
    // so every block made here has room for one record.
    std::vector<int> types, sizes, records;
    if (driver || role == "HeightAiding")
    {
        // HeightAiding starts with the same two blocks as a driver but under a fixed buffer name;
        // its own result block is appended behind them by TakeSettings once the objects are known.
        name = driver ? prefix : "HA_Results";
        // DriverResultBlock: kStatus, kNotification
        types = {int(kTypeDriverStatus), int(kTypeNotification)};
        sizes = {int(kStatusRecordSize), int(kNotificationHead)};
        records = {int(kStatusRecordSize), int(kNotificationHead)};
    }
    else if (role == "FixGenerator")
    {
        name = prefix;
        types = {int(Results::kFixBlockType)};
        sizes = {int(sizeof(Results::sFixResult))};
        records = {int(sizeof(Results::sFixResult))};
    }
    else if (role == "PositionFilter")
    {
        name = prefix; // blocks made once the settings name the nodes
    }
    else if (role == "Heartbeat")
    {
        name = prefix;
        types = {int(kTypeHeartbeatEpoch)}; // HeartbeatResultBlock::kEpoch
        sizes = {int(kEpochRecordSize)};
        records = {int(kEpochRecordSize)};
    }
    else if (role == "DbIn")
    {
        name = prefix;
        for (const sReplayBlock& b : kReplayBlocks)
        {
            types.push_back(int(b.type));
            sizes.push_back(int(b.recordSize));
            records.push_back(int(b.recordSize));
        }
        m_fix = std::make_unique<CIpcEvent>(CString(("EVT_FIX_" + prefix).c_str()));
        m_sys = std::make_unique<CIpcEvent>(CString(("EVT_SYS_" + prefix).c_str()));
        m_hb = std::make_unique<CIpcEvent>(CString(("EVT_HB_" + prefix).c_str()));
        m_db = std::make_unique<CIpcEvent>(CString(("EVT_DB_" + prefix).c_str()));
        m_eof = std::make_unique<CIpcEvent>(CString(("EVT_EOF_" + prefix).c_str()));
    }
    else
    {
        // m_results stays null here, and OnCommand and OnTick test for that first. The other
        // methods use the pointer without a test, so they must be reached through those two.
        return;
    }
    m_results = std::make_unique<CIpcBuffer>(CString(name.c_str()), 1);
    if (m_results->Lock())
    {
        // A buffer that already has blocks keeps them as they are; the layout is added only to an
        // empty one. For PositionFilter the lists are empty and nothing is added yet.
        if (m_results->GetBuffer().GetBlockCount() == 0 && !types.empty())
            m_results->AddBlocks(int(types.size()), types.data(), sizes.data(), records.data());
        m_results->Unlock();
    }
}

CStandInResults::~CStandInResults() = default;

// A step of 0 makes ticks drive the made-up epochs, a step above 0 leaves them to CMD_TRIGGER. The
// template choice is read when CMD_PLAY loads the recording, so a plan has to be set before that
// command to count for it.
void CStandInResults::SetReplayPlan(int epochs, int stepMs, bool forTemplates)
{
    m_replayEpochs = epochs;
    m_replayStepMs = stepMs;
    m_epochsForTemplates = forTemplates;
}

void CStandInResults::OnCommand(int code)
{
    if (!m_results)
        return;
    if ((code == CMD_INIT || code == CMD_SETTINGS) && (m_role == "PositionFilter" || m_role == "HeightAiding"))
        TakeSettings();
    if ((code == CMD_INIT || code == CMD_SETTINGS) && m_role == "FixGenerator")
        TakeFixDefinition();
    if (code == CMD_DEVICE_SETTINGS && m_role.rfind("Driver", 0) == 0)
        AnswerDeviceCommand();
    if (code == CMD_PLAY && m_role == "DbIn")
    {
        // Every CMD_PLAY begins again at the first epoch and reads the file anew, also after
        // CMD_PAUSE, which here ends play just as CMD_STOP does. m_replayStart is the zero of the
        // stepped times: with a step of 250 ms the fourth epoch is stamped one second after it.
        m_playing = true;
        m_epochs = 0;
        m_replayStart = std::chrono::system_clock::now();
        LoadRecording();
    }
    if (code == CMD_TRIGGER && m_role == "DbIn" && m_playing && (m_replayStepMs > 0 || m_hasRecording))
        PlayEpoch();
    if ((code == CMD_STOP || code == CMD_PAUSE) && m_role == "DbIn")
        m_playing = false;
}

void CStandInResults::OnTick()
{
    if (!m_results)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (m_role == "DbIn")
    {
        // The exact opposite of the trigger condition in OnCommand, so an epoch is driven by ticks
        // or by triggers but never by both. A loaded recording waits for triggers even when the
        // step is 0.
        if (m_playing && m_replayStepMs == 0 && !m_hasRecording)
            PlayEpoch();
        return;
    }
    const auto period = PublishPeriod();
    // A period of 0 means nothing to publish. For the heartbeat, a tick at 1.03 s for an epoch due
    // at 1.00 s is booked as 1.00, so the next is due at 2.00. After a gap of two periods or more
    // the count restarts from now, which avoids a burst of late epochs.
    if (period.count() <= 0 || now - m_lastPublish < period)
        return;
    // The heartbeat keeps its period on average: the next epoch is due one
    // period after the previous one was due, not after the tick that sent it.
    m_lastPublish = m_role == "Heartbeat" && now - m_lastPublish < 2 * period ? m_lastPublish + period : now;
    if (m_role == "FixGenerator")
        PublishFix();
    else if (m_role == "PositionFilter")
        PublishPositions();
    else
        PublishStatus();
    if (m_role == "HeightAiding")
        PublishHeightAiding();
}

// Copies the ids out of the settings, releases them, and only then sizes the result blocks. If the
// results cannot be locked the new ids stay with the old blocks, which is why the publishing
// methods cut their count to the block's capacity.
void CStandInResults::TakeSettings()
{
    CIpcBuffer* settings = m_module.GetSettingsBuffer();
    if (!settings->Lock())
        return;
    MultiIPCBuffer& in = settings->GetBuffer();
    if (m_role == "PositionFilter")
    {
        m_ids = IdsInSettings(in, kTypeNodes, kNodeRecordSize, kNodeIdOffset);
        const std::vector<int32_t> computations =
            IdsInSettings(in, kTypeComputation, kComputationRecordSize, kComputationIdOffset);
        m_computationId = computations.empty() ? 0 : computations.front();
        TakeGeodeticRecord(in);
    }
    else
    {
        m_ids = IdsInSettings(in, kTypeObjects, kObjectRecordSize, kObjectIdOffset);
    }
    settings->Unlock();

    if (!m_results->Lock())
        return;
    MultiIPCBuffer& out = m_results->GetBuffer();
    // With no ids the block still gets room for one record, so it is never made with size 0;
    // publishing then sets its record count to 0.
    const uint32_t count = uint32_t(std::max<size_t>(m_ids.size(), 1));
    if (m_role == "PositionFilter")
    {
        // The blocks are rebuilt from nothing, header first and nodes second, because
        // PublishPositions finds them by index and not by type.
        out.RemoveBlocksFrom(0);
        out.AddBlock(Results::kResultHeaderBlockType, sizeof(Results::sResultHeader), sizeof(Results::sResultHeader));
        out.AddBlock(Results::kPositionResultBlockType, count * sizeof(Results::sPositionResult),
                     sizeof(Results::sPositionResult));
    }
    else
    {
        // Here the blocks cannot be rebuilt, since status and notification lie in front. The block
        // is found by type and only ever grows: with room for 3 records, 5 ids enlarge it and 2
        // ids leave it. Its count goes to 0 so that records of the former objects are not read
        // until the next publish.
        bool found = false;
        for (uint32_t i = 0; i < out.GetBlockCount(); ++i)
            if (out.GetBlockType(i) == Results::kHeightAidingBlockType)
            {
                found = true;
                if (out.GetBlockSize(i) < count * sizeof(Results::sHeightAidingResult))
                    out.ResizeBlock(i, count * uint32_t(sizeof(Results::sHeightAidingResult)), false);
                out.SetRecordCount(i, 0);
            }
        if (!found)
            out.AddBlock(Results::kHeightAidingBlockType, count * sizeof(Results::sHeightAidingResult),
                         sizeof(Results::sHeightAidingResult));
    }
    m_results->Unlock();
}

// Takes the first block with the right type and a full record. When there is none the datum is
// cleared, so that a definition from earlier settings does not go on shaping the positions.
void CStandInResults::TakeGeodeticRecord(const MultiIPCBuffer& in)
{
    for (uint32_t i = 0; i < in.GetBlockCount(); ++i)
    {
        if (in.GetBlockType(i) != kTypeGeodetic || in.GetRecordSize(i) != sizeof(sDatumTrafoDef) ||
            in.GetRecordCount(i) < 1 || in.GetBlockSize(i) < sizeof(sDatumTrafoDef))
            continue;
        sDatumTrafoDef definition;
        std::memcpy(&definition, in.GetBlockData(i), sizeof definition);
        // The WGS 84 slot indexes the record's datums.
        if (definition.wgs84Slot < -1 || definition.wgs84Slot >= kDatumSlots)
            definition.wgs84Slot = -1;
        // Compared after the slot was bounded, so the same settings sent again, even with a slot
        // out of range, match what was stored and do not set the definition a second time.
        if (!m_datum.IsDefinitionEqual(&definition))
            m_datum.SetDefinition(&definition, 0, 1);
        return;
    }
    m_datum.Clear();
}

std::chrono::milliseconds CStandInResults::PublishPeriod() const
{
    if (m_role == "Heartbeat")
        return std::chrono::milliseconds(1000);
    // The pace is 0, which OnTick takes as silence, until a fix definition has arrived and for as
    // long as the mode is manual.
    if (m_role == "FixGenerator")
        return std::chrono::milliseconds(m_fixStarted && m_fixMode != FIX_MODE_MANUAL ? m_fixIntervalMs : 0);
    return std::chrono::milliseconds(200);
}

// Leaves mode, pace and numbering untouched when the settings hold no complete fix record. The
// record is copied out under the lock and judged after it is released.
void CStandInResults::TakeFixDefinition()
{
    CIpcBuffer* settings = m_module.GetSettingsBuffer();
    if (!settings || !settings->Lock())
        return;
    MultiIPCBuffer& in = settings->GetBuffer();
    sFixRecord fix{};
    bool found = false;
    for (uint32_t i = 0; i < in.GetBlockCount() && !found; ++i)
        if (in.GetBlockType(i) == kTypeFixDefinition && in.GetRecordSize(i) == sizeof fix &&
            in.GetRecordCount(i) >= 1 && in.GetBlockSize(i) >= sizeof fix)
        {
            std::memcpy(&fix, in.GetBlockData(i), sizeof fix);
            found = true;
        }
    settings->Unlock();
    if (!found)
        return;
    // The definition comes from another process: the pace is bounded to
    // what a survey uses (a tenth of a second to an hour).
    m_fixMode = fix.mode;
    // The pace for modes that are not by time and for an interval that is zero, negative or not
    // finite. In time mode 2.5 s gives 2500 ms, 0.05 s is raised to 100 ms and 7200 s is cut to
    // 3600000 ms.
    m_fixIntervalMs = 200;
    if (fix.mode == FIX_MODE_TIME && std::isfinite(fix.interval) && fix.interval > 0)
        m_fixIntervalMs = int(std::clamp(double(fix.interval) * 1000.0, 100.0, 3600000.0));
    // An increment of 0 or beyond a million either way becomes 1. The value is widened before abs
    // because the smallest 32-bit number has no positive counterpart in 32 bits.
    m_fixIncrement = fix.increment != 0 && std::abs(int64_t(fix.increment)) <= 1000000 ? fix.increment : 1;
    // A new start number restarts the numbering; the same one sent again
    // (any other settings change) keeps it going.
    if (!m_fixStarted || fix.solFix != m_fixStart)
    {
        m_fixStart = fix.solFix;
        // One increment before the start, as PublishFix steps first and then publishes: start 100
        // with increment 5 stores 95, and the first fix is 100. The 64-bit arithmetic and the
        // clamp keep a start near the limits from overflowing.
        m_fixNumber = int32_t(std::clamp<int64_t>(int64_t(fix.solFix) - m_fixIncrement, INT32_MIN, INT32_MAX));
        m_fixStarted = true;
    }
}

void CStandInResults::PublishFix()
{
    if (!m_results->Lock())
        return;
    Results::sFixResult fix{};
    fix.time = UtcNow();
    // Stepped only once the buffer is locked, so a failed lock leaves no gap in the numbers. At
    // either end of the 32-bit range the number stays there instead of wrapping.
    m_fixNumber = int32_t(std::clamp<int64_t>(int64_t(m_fixNumber) + m_fixIncrement, INT32_MIN, INT32_MAX));
    fix.fixNumber = m_fixNumber;
    fix.fixStatus = 1;
    fix.easting = kLineEasting;
    fix.northing = kLineNorthing;
    m_results->WriteRecord(Results::kFixBlock, kFirstRecord, &fix);
    m_results->GetBuffer().SetRecordCount(Index(Results::kFixBlock), 1);
    m_results->SetBlockTimeNow(Results::kFixBlock);
    m_results->Unlock();
    m_module.SetEvent(EVT_UPDATE_READY);
}

void CStandInResults::PublishPositions()
{
    if (!m_results->Lock())
        return;
    MultiIPCBuffer& out = m_results->GetBuffer();
    namespace B = PositionResultBlock;
    constexpr uint32_t kHeader = Index(B::kFirstHeader), kNodes = Index(B::kFirstResults);
    // Before the first settings arrive the buffer has no blocks to write to; the ready event is
    // still set below.
    if (out.GetBlockCount() > kNodes)
    {
        const auto now = std::chrono::system_clock::now();
        // Positions follow from the time since m_lineStart and are not summed up from tick to
        // tick, so late or missed ticks do not bend the line or slow it down.
        const double seconds = std::chrono::duration<double>(now - m_lineStart).count();
        const double course = kLineCourse * M_PI / 180.0;
        Results::sResultHeader header{};
        header.time = ToSystemTime(now);
        header.computationId = m_computationId;
        std::memcpy(out.GetBlockData(kHeader), &header, sizeof header);
        out.SetRecordCount(kHeader, 1);
        const uint32_t capacity = out.GetBlockSize(kNodes) / uint32_t(sizeof(Results::sPositionResult));
        const uint32_t count = std::min<uint32_t>(uint32_t(m_ids.size()), capacity);
        auto* records = static_cast<uint8_t*>(out.GetBlockData(kNodes));
        for (uint32_t k = 0; k < count; ++k)
        {
            Results::sPositionResult r = Results::sPositionResult::Default();
            r.nodeId = m_ids[k];
            r.status = 0;
            r.time = header.time;
            // The course counts clockwise from north, hence sine for easting and cosine for
            // northing: at 90 degrees only the easting grows. The nodes run side by side, 10 units
            // apart in easting, so the third one starts 20 east of the first.
            r.easting = kLineEasting + 10.0 * k + kLineSpeed * seconds * std::sin(course);
            r.northing = kLineNorthing + kLineSpeed * seconds * std::cos(course);
            r.speed = float(kLineSpeed);
            r.course = float(kLineCourse);
            m_datum.CompletePositionRecord(&r);
            std::memcpy(records + size_t(k) * sizeof r, &r, sizeof r);
        }
        out.SetRecordCount(kNodes, count);
        m_results->SetBlockTimeNow(B::kFirstHeader);
        m_results->SetBlockTimeNow(B::kFirstResults);
    }
    m_results->Unlock();
    m_module.SetEvent(EVT_UPDATE_READY);
}

void CStandInResults::PublishHeightAiding()
{
    if (!m_results->Lock())
        return;
    MultiIPCBuffer& out = m_results->GetBuffer();
    for (uint32_t i = 0; i < out.GetBlockCount(); ++i)
    {
        if (out.GetBlockType(i) != Results::kHeightAidingBlockType)
            continue;
        const uint32_t capacity = out.GetBlockSize(i) / uint32_t(sizeof(Results::sHeightAidingResult));
        const uint32_t count = std::min<uint32_t>(uint32_t(m_ids.size()), capacity);
        auto* records = static_cast<uint8_t*>(out.GetBlockData(i));
        for (uint32_t k = 0; k < count; ++k)
        {
            Results::sHeightAidingResult r{};
            r.objectId = m_ids[k];
            r.status = kHeightAidingStatus;
            std::memcpy(records + size_t(k) * sizeof r, &r, sizeof r);
        }
        out.SetRecordCount(i, count);
        // SetBlockTimeNow counts blocks from 1 while the buffer's own calls count from 0, hence
        // the added one.
        m_results->SetBlockTimeNow(int(i + 1));
    }
    m_results->Unlock();
}

void CStandInResults::PublishStatus()
{
    if (!m_results->Lock())
        return;
    const SYSTEMTIME st = UtcNow();
    m_results->WriteRecord(DriverResultBlock::kStatus, kFirstRecord, &st);
    m_results->GetBuffer().SetRecordCount(Index(DriverResultBlock::kStatus), 1);
    m_results->SetBlockTimeNow(DriverResultBlock::kStatus);
    m_results->Unlock();
    m_module.SetEvent(EVT_UPDATE_READY);
}

// Each call does one thing: it plays a due fix, ends the play, or plays the next epoch. With
// epochs at 10, 11 and 12 s, a fix at 11 s follows the second epoch and one at 11.5 s follows the
// third.
void CStandInResults::PlayEpoch()
{
    const int epochs = m_hasRecording ? int(m_recorded.size()) : m_replayEpochs;
    // A recorded fix is played on a trigger of its own, after the epochs up
    // to its time (the worker takes one event a trigger); those after the
    // last epoch before the end of data.
    if (m_nextFix < m_recordedFixes.size() && m_epochs > 0 &&
        (m_epochs >= epochs || !IsEarlier(m_recorded[size_t(m_epochs - 1)], m_recordedFixes[m_nextFix].time)))
    {
        PlayFix(m_recordedFixes[m_nextFix++]);
        return;
    }
    // Reached after the last epoch and the fixes left over. A recording without epochs comes here
    // on its first trigger, and its fixes are not played. Clearing m_playing keeps the end event
    // from being set again until the next CMD_PLAY.
    if (m_epochs >= epochs)
    {
        m_playing = false;
        SetEvent(m_eof.get());
        return;
    }
    // Counted before the lock is tried, so an epoch that cannot be written is skipped and play
    // still reaches its end. From here on m_epochs is the 1-based number of the current epoch,
    // hence the minus one when it indexes m_recorded.
    ++m_epochs;
    if (m_results->Lock())
    {
        // A replayed epoch: the data time, the driver it came from and an
        // event record, all stamped with the same time.
        namespace B = ReplayResultBlock;
        // Paced by triggers, the recorded times step evenly from the start
        // of play; otherwise they are the time of playing.
        // A recorded database gives its own times.
        const SYSTEMTIME st =
            m_hasRecording ? m_recorded[size_t(m_epochs - 1)]
            : m_replayStepMs > 0
                ? ToSystemTime(m_replayStart + std::chrono::milliseconds(int64_t(m_epochs) * m_replayStepMs))
                : UtcNow();
        const sReplayRecord status{st, 100 + m_epochs % 3}; // the driver the data came from
        m_results->WriteRecord(B::kStatus, kFirstRecord, &status);
        m_results->GetBuffer().SetRecordCount(Index(B::kStatus), 1);
        const sReplayRecord event{st, m_epochs};
        m_results->WriteRecord(B::kEvent, kFirstRecord, &event);
        m_results->GetBuffer().SetRecordCount(Index(B::kEvent), 1);
        m_results->WriteRecord(B::kEpoch, kFirstRecord, &st);
        m_results->GetBuffer().SetRecordCount(Index(B::kEpoch), 1);
        for (int b : {B::kStatus, B::kEvent, B::kEpoch})
            m_results->SetBlockTimeNow(b);
        m_results->Unlock();
    }
    // Driven by ticks, all three events are set with every epoch.
    if (m_replayStepMs == 0 && !m_hasRecording)
    {
        SetEvent(m_sys.get());
        SetEvent(m_hb.get());
        SetEvent(m_db.get());
        return;
    }
    // Played by triggers the data looks like a recording: heartbeat epochs,
    // system data in every fourth, one event record at the start.
    if (m_epochs % 4 == 0)
        SetEvent(m_sys.get());
    else
        SetEvent(m_hb.get());
    if (m_epochs == 1)
        SetEvent(m_db.get());
}

// Leaves m_epochs alone, so a fix takes up a trigger but no epoch. Only time, number and status
// are filled in; the rest keeps the struct's defaults.
void CStandInResults::PlayFix(const sRecordedFix& recorded)
{
    if (m_results->Lock())
    {
        // The recording keeps a fix's number and time; the fixes it replays
        // were good ones when they were recorded.
        Results::sFixResult fix{};
        fix.time = recorded.time;
        fix.fixNumber = recorded.number;
        fix.fixStatus = 1;
        m_results->WriteRecord(ReplayResultBlock::kFix, kFirstRecord, &fix);
        m_results->GetBuffer().SetRecordCount(Index(ReplayResultBlock::kFix), 1);
        m_results->SetBlockTimeNow(ReplayResultBlock::kFix);
        m_results->Unlock();
    }
    SetEvent(m_fix.get());
}

void CStandInResults::LoadRecording()
{
    // Reset before anything can fail: each early return below then leaves no recording, and play
    // falls back to the made-up epochs of the replay plan.
    m_recorded.clear();
    m_recordedFixes.clear();
    m_nextFix = 0;
    m_hasRecording = false;
    std::string path;
    CIpcBuffer* settings = m_module.GetSettingsBuffer();
    if (settings && settings->Lock())
    {
        MultiIPCBuffer& in = settings->GetBuffer();
        constexpr uint32_t kPath = Index(DbInBlock::kDatabasePath);
        if (in.GetBlockCount() > kPath && in.GetRecordCount(kPath) >= 1)
        {
            // The text need not end in a zero, so its length is bounded by both the record and the
            // block. It is copied while the lock is held because the pointer leads into the shared
            // buffer.
            const uint32_t size = std::min(in.GetRecordSize(kPath), in.GetBlockSize(kPath));
            const char* text = static_cast<const char*>(in.GetRecordData(kPath, 0));
            path.assign(text, strnlen(text, size));
        }
        settings->Unlock();
    }
    if (path.empty())
        return;
    try
    {
        // The loader fills this list, which FindEntry and the iterators then use. It is declared
        // ahead of the loader so that it outlives the object it is attached to.
        CHdrList header;
        CRUXDatabase loader;
        loader.Attach(&header, nullptr, nullptr);
        CRUXDatabase db;
        if (!loader.LoadFile(path.c_str(), false, 0, 0) || !db.Open(path.c_str(), true, false, 0))
            return;
        // A recording (it has a heartbeat record, whose chain may be empty);
        // a template has none, and is played as what it is, a recording of
        // no heartbeat, unless the run asked for made-up epochs in its place.
        m_hasRecording = header.FindEntry(149, 1) != nullptr || !m_epochsForTemplates;
        // Bounded: a stand-in replays at most a day of quarter-second epochs.
        constexpr size_t kMostEpochs = 4 * 86400;
        CDbIterator it(db, header, 149, 1);
        while (m_recorded.size() < kMostEpochs && it.Next(true))
            if (it.GetRecordTime().IsValid())
                m_recorded.push_back(CRUXTimeToSystemTime(it.GetRecordTime()));
        // The fix events (record 215, the number in the second word), as
        // many as the epochs: a fix is played between them.
        if (header.FindEntry(HdrId::Fix_iQ1000, 1))
        {
            CDbIterator fixes(db, header, HdrId::Fix_iQ1000, 1);
            constexpr size_t kNumberAt = 4;
            while (m_recordedFixes.size() < kMostEpochs && fixes.Next(true))
            {
                // The number is read from bytes 4 to 7, so a record needs at least 8. Records that
                // are too short or have no valid time are passed over and do not count towards the
                // limit.
                if (!fixes.GetRecordTime().IsValid() || !fixes.GetRecord() ||
                    fixes.GetRecordSize() < kNumberAt + sizeof(int32_t))
                    continue;
                sRecordedFix fix{CRUXTimeToSystemTime(fixes.GetRecordTime()), 0};
                std::memcpy(&fix.number, fixes.GetRecord() + kNumberAt, sizeof fix.number);
                // PlayEpoch looks at no fix but the next one, so a late fix in front would hold
                // back earlier ones; the sort at the end prevents that and leaves fixes of equal
                // time in file order.
                m_recordedFixes.push_back(fix);
            }
        }
    }
    catch (const std::exception&)
    {
        // An error halfway drops what was read so far, so a play never runs on part of a file.
        m_recorded.clear();
        m_recordedFixes.clear();
        m_hasRecording = false;
    }
    // Played in the order of their times, as the recording's epochs are.
    std::stable_sort(m_recordedFixes.begin(), m_recordedFixes.end(),
                     [](const sRecordedFix& a, const sRecordedFix& b) { return IsEarlier(a.time, b.time); });
}

// Gives one line of text such as "device=3 seq=7 type=1 rows=5|3|0:12", each row being its id and
// its value text. A missing command gives an empty string, a table that cannot be read "?", and
// one without rows "-". It takes no lock itself.
std::string DescribeDeviceCommand(const MultiIPCBuffer& in)
{
    const uint32_t b = Index(DriverBlock::kDeviceCommand);
    if (in.GetBlockCount() <= b || in.GetBlockType(b) != kTypeDeviceCommand || in.GetRecordCount(b) < 1 ||
        in.GetBlockSize(b) < kCommandHead)
        return std::string();
    const auto* p = static_cast<const uint8_t*>(in.GetBlockData(b));
    sCommandHeader head;
    std::memcpy(&head, p, sizeof head);
    const uint32_t tableLength = head.tableLength;
    const int32_t deviceId = head.deviceId, sequence = head.sequence, type = head.type;
    std::string text = "device=" + std::to_string(deviceId) + " seq=" + std::to_string(sequence) +
                       " type=" + std::to_string(type) + " rows=";
    CGridRowContainer rows;
    // The head is known to fit by now, so the subtraction cannot wrap, and adding to a length from
    // another process is avoided. A block with 40 bytes behind the head takes a tableLength of up
    // to 40.
    if (tableLength > in.GetBlockSize(b) - kCommandHead ||
        (tableLength && !rows.ReadBinary(p + kCommandHead, tableLength)))
        return text + "?";
    if (rows.GetCount() == 0)
        return text + "-";
    for (int i = 0; i < rows.GetCount(); ++i)
    {
        const QGridRowBase* row = rows.GetAt(i);
        text += (i ? "," : "") + std::string(row->m_strId.GetString()) + ":" + row->GetValueText().GetString();
    }
    return text;
}

// The rows are made at the first command for a device and then kept, so changes add up over later
// commands. The reference leads into the map, and changes made through it are what the next call
// returns.
CGridRowContainer& CStandInResults::DeviceSettings(int32_t deviceId)
{
    auto known = m_deviceSettings.find(deviceId);
    if (known != m_deviceSettings.end())
        return known->second;
    CGridRowContainer& rows = m_deviceSettings[deviceId];
    const std::string id = std::to_string(deviceId);
    auto gain = std::make_unique<QGridRowInt>();
    // Row ids have the form command|device|0. ApplyDeviceSettings finds rows by this id, so a
    // change written for another device matches nothing.
    gain->m_strId = (std::to_string(kGainCommand) + "|" + id + "|0").c_str();
    gain->m_strName = "Gain";
    gain->m_nMin = kGainMin;
    gain->m_nMax = kGainMax;
    gain->m_nDefault = kGainDefault;
    gain->SetValueInt(kGainDefault);
    rows.Add(std::move(gain));
    auto power = std::make_unique<QGridRowEnum>();
    power->m_strId = (std::to_string(kPowerCommand) + "|" + id + "|0").c_str();
    power->m_strName = "Power";
    power->AddOption("Low", 0);
    power->AddOption("Medium", 2);
    power->AddOption("High", 4);
    power->m_nDefault = 2;
    power->SetValueInt(2);
    rows.Add(std::move(power));
    return rows;
}

// Each row is judged by itself: an unknown id or a refused value skips that row and the others
// still apply. The value is tried on a clone, so the device's row changes only after all checks
// have passed.
void ApplyDeviceSettings(CGridRowContainer& current, const CGridRowContainer& changes)
{
    for (int i = 0; i < changes.GetCount(); ++i)
    {
        const QGridRowBase* change = changes.GetAt(i);
        QGridRowBase* row = current.FindById(change->m_strId);
        if (!row)
            continue;
        // A device keeps its own limits whatever a command asks: a value
        // outside them leaves the setting as it was.
        std::unique_ptr<QGridRowBase> taken = row->Clone();
        if (!taken->CopyValueFrom(*change))
            continue;
        // The limits tested are those of the clone, thus the device's own; whatever limits the
        // incoming row carries play no part.
        if (const auto* number = dynamic_cast<const QGridRowInt*>(taken.get()))
            if (number->m_nValue < number->m_nMin || number->m_nValue > number->m_nMax)
                continue;
        if (const auto* choice = dynamic_cast<const QGridRowEnum*>(taken.get()))
        {
            // Enum values may have gaps, so membership is tested and not a range: with the power
            // options 0, 2 and 4, a 3 is refused although it lies between them.
            const auto& allowed = choice->m_aOptionValues;
            if (std::find(allowed.begin(), allowed.end(), choice->m_nValue) == allowed.end())
                continue;
        }
        row->CopyValueFrom(*taken);
    }
}

// Works in three steps: copy the command under the settings lock, apply it and build the answer
// with no lock held, then write the answer under the results lock. No event is set here; the next
// PublishStatus sets it.
void CStandInResults::AnswerDeviceCommand()
{
    // Read the command from the settings buffer; everything in it came from
    // another process and is bounded before use.
    std::vector<uint8_t> command;
    CIpcBuffer* settings = m_module.GetSettingsBuffer();
    if (!settings->Lock())
        return;
    MultiIPCBuffer& in = settings->GetBuffer();
    const uint32_t b = Index(DriverBlock::kDeviceCommand);
    if (in.GetBlockCount() > b && in.GetBlockType(b) == kTypeDeviceCommand && in.GetRecordCount(b) >= 1)
    {
        // The whole block is copied, so the lengths checked below belong to the same bytes that
        // are read later, whatever the other process writes meanwhile.
        const auto* p = static_cast<const uint8_t*>(in.GetBlockData(b));
        command.assign(p, p + in.GetBlockSize(b));
    }
    settings->Unlock();
    // Also the way out when there was no command, since the copy is then empty.
    if (command.size() < kCommandHead)
        return;
    sCommandHeader head;
    std::memcpy(&head, command.data(), sizeof head);
    const uint32_t tableLength = head.tableLength;
    const int32_t deviceId = head.deviceId, sequence = head.sequence, type = head.type;
    if (tableLength > command.size() - kCommandHead)
        return;

    // The device takes the rows of the command it knows and answers with a
    // notification that reports all its settings as they now are.
    CGridRowContainer& current = DeviceSettings(deviceId);
    CGridRowContainer changes;
    // A table that fits but cannot be read still gets an answer, with the settings unchanged. A
    // length beyond the block, tested above, gets none.
    if (tableLength && changes.ReadBinary(command.data() + kCommandHead, tableLength))
        ApplyDeviceSettings(current, changes);
    std::vector<uint8_t> rows;
    current.WriteBinary(rows);

    const std::string message = "Command " + std::to_string(sequence) + " type " + std::to_string(type) +
                                " applied to device " + std::to_string(deviceId);
    const std::string status = "Connected";
    const size_t payload = message.size() + status.size() + rows.size();
    // The layout is head, message, status, rows. The rows have no length of their own: with a
    // message of 36 bytes, a status of 9 and rows of 100, the payload is 145 and the rows start 45
    // bytes behind the head.
    std::vector<uint8_t> block(kNotificationHead + payload, 0);
    sNotificationHeader notice{};
    notice.payloadLength = int32_t(payload);
    notice.time = UtcNow();
    notice.number = sequence;
    notice.state = 2;
    notice.messageLength = int32_t(message.size());
    notice.statusLength = int32_t(status.size());
    std::memcpy(block.data(), &notice, sizeof notice);
    std::memcpy(block.data() + kNotificationHead, message.data(), message.size());
    std::memcpy(block.data() + kNotificationHead + message.size(), status.data(), status.size());
    if (!rows.empty())
        std::memcpy(block.data() + kNotificationHead + message.size() + status.size(), rows.data(), rows.size());
    if (!m_results->Lock())
        return;
    MultiIPCBuffer& out = m_results->GetBuffer();
    for (uint32_t i = 0; i < out.GetBlockCount(); ++i)
    {
        if (out.GetBlockType(i) != kTypeNotification)
            continue;
        // The block grows when needed and never shrinks, so a shorter answer leaves old bytes
        // behind it; payloadLength tells where the answer ends. The data pointer is fetched after
        // the resize, not before.
        if (out.GetBlockSize(i) < block.size())
            out.ResizeBlock(i, uint32_t(block.size()), false);
        std::memcpy(out.GetBlockData(i), block.data(), block.size());
        out.SetRecordCount(i, 1);
        m_results->SetBlockTimeNow(int(i + 1));
        break;
    }
    m_results->Unlock();
}

} // namespace Rux::StandIn
