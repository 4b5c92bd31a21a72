#pragma once
// What a stand-in module publishes for the controller to read, by role:
//   Driver<id>    a status buffer named by its prefix: block 1 type 26 (the
//                 time of its newest data, refreshed while it runs, with the
//                 update-ready event) and block 2 type 98, the notification
//                 answering each device command it receives with the
//                 device's settings after the command;
//   HeightAiding  the same status block in "HA_Results", and a block of
//                 height-aiding records (type 95), one per object of its
//                 settings, with status kHeightAidingStatus;
//   FixGenerator  block 1 type 23, the fix events of the fix definition in
//                 its settings (type 31): every interval in time mode, five a
//                 second in the distance and trigger modes (the simulated
//                 vessel's pace), none in manual mode or before the first
//                 settings; numbered from the definition's start number by
//                 its increment;
//   PositionFilter one computation (its first computation record's id): the
//                 result header and a position result per node of its
//                 settings, every node moving along a straight line at
//                 kLineSpeed on kLineCourse from its start point, in grid,
//                 geographic and WGS 84 coordinates (the geodetic record of
//                 its settings converts them; grid only without one);
//   Heartbeat     block 1 type 68, an epoch a second, with update-ready;
//   DbIn          the replay driver: once playing, epochs (type 68), status
//                 records with a driver id (type 26) and event records
//                 (type 99), signalled through "EVT_SYS_", "EVT_HB_" and
//                 "EVT_DB_" + prefix, then "EVT_EOF_" + prefix at the end.
//                 When its settings name a recorded database (block 2), it
//                 replays that database's heartbeat times, one per trigger
//                 (the end of data at the first for one without any),
//                 and its fix events in time order among them, each on a
//                 trigger of its own: the fix in block 1 (type 23, as the
//                 fix generator's) and "EVT_FIX_" + prefix.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libraries/database/DbHeartbeatRecording.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/ui/base/GridRowContainer.h"
#include "platform/win32/SystemTime.h"

class CChildProcess;
class CIpcBuffer;
class CIpcEvent;

namespace Rux
{
class MultiIPCBuffer;
}

namespace Rux::StandIn
{

// The device command a driver finds in block 30 of its settings buffer, as
// its transcript shows it: "device=<id> seq=<n> type=<t> rows=<id>:<value>,..."
// ("rows=-" for an empty table); empty when the block holds no command. The
// caller holds the buffer's lock; every length in the block is checked.
std::string DescribeDeviceCommand(const Rux::MultiIPCBuffer& settings);

// A stand-in driver's device: the rows of a command that name one of its
// settings change it when the value is one it allows (an integer within its
// limits, an enumeration value among its options); other rows are ignored.
void ApplyDeviceSettings(CGridRowContainer& current, const CGridRowContainer& changes);

class CStandInResults
{
public:
    CStandInResults(const std::string& role, const std::string& prefix, CChildProcess& module);
    ~CStandInResults();
    CStandInResults(const CStandInResults&) = delete;
    CStandInResults& operator=(const CStandInResults&) = delete;

    // After a command was read (before it is answered).
    void OnCommand(int code);
    // Between commands, about every tick.
    void OnTick();
    // The replay driver's data: the epochs it plays and, when above 0, the
    // recorded interval between them, one epoch per CMD_TRIGGER; `forTemplates`:
    // a named database without heartbeats (a template) plays them too, else
    // it plays none.
    void SetReplayPlan(int epochs, int stepMs, bool forTemplates);
    static constexpr int kTickMs = 100;
    // Epochs the replay driver plays before its end of data.
    static constexpr int kReplayEpochs = 20;
    static constexpr int32_t kHeightAidingStatus = 1;
    static constexpr double kLineSpeed = 2.0;   // m/s
    static constexpr double kLineCourse = 30.0; // degrees from north
    // Node k starts at (kLineEasting + 10 k, kLineNorthing): in the
    // demonstration's WGS 84 / UTM zone 31N at sea off the Dutch coast
    // (52.21 N, 3.95 E), 100 m short of the start of its first planned line.
    static constexpr double kLineEasting = 564990.0;
    static constexpr double kLineNorthing = 5784900.0;
    // A driver's device has two settings, keyed "<command>|<device id>|0"
    // as remote driver control names them: a gain (integer, kGainMin to
    // kGainMax) and a power (Low 0, Medium 2, High 4; Medium at first).
    static constexpr int kGainCommand = 5;
    static constexpr int kPowerCommand = 7;
    static constexpr int32_t kGainMin = 1;
    static constexpr int32_t kGainMax = 50;
    static constexpr int32_t kGainDefault = 10;

private:
    void PublishStatus();
    void AnswerDeviceCommand();
    // The settings of a device of this driver, made at the first command for it.
    CGridRowContainer& DeviceSettings(int32_t deviceId);
    void PlayEpoch();
    void PlayFix(const sRecordedFix& fix);
    // Reads the ids the results are published for from the settings buffer
    // and sizes the result blocks for them.
    void TakeSettings();
    // The position filter's datum engine from the geodetic record of its
    // settings (cleared when there is none).
    void TakeGeodeticRecord(const Rux::MultiIPCBuffer& in);
    void PublishFix();
    // Reads the fix definition from the settings buffer: the pace of the
    // events and, when it changed, the number the next one gets.
    void TakeFixDefinition();
    // The period of the published results of this role; zero: none.
    std::chrono::milliseconds PublishPeriod() const;
    void PublishPositions();
    void PublishHeightAiding();
    // The heartbeat times of the recorded database the settings name (none
    // when there is no such database).
    void LoadRecording();

    std::string m_role;
    std::string m_prefix;
    CChildProcess& m_module;
    std::unique_ptr<CIpcBuffer> m_results;
    std::unique_ptr<CIpcEvent> m_fix, m_sys, m_hb, m_db, m_eof;
    bool m_playing = false;
    int m_epochs = 0;
    int m_replayEpochs = kReplayEpochs;
    int m_replayStepMs = 0;
    bool m_epochsForTemplates = false;
    std::chrono::system_clock::time_point m_replayStart{};
    std::vector<SYSTEMTIME> m_recorded;
    // The settings named a recorded database that could be read: its
    // epochs are played (none for one without heartbeats), not made up.
    bool m_hasRecording = false;
    // The recorded database's fixes in time order, and the next to play.
    std::vector<sRecordedFix> m_recordedFixes;
    size_t m_nextFix = 0;
    int32_t m_fixNumber = 0;
    // The fix definition taken last (mode, interval in ms, start number,
    // increment); no fix is made before the first one is read.
    int32_t m_fixMode = -1;
    int m_fixIntervalMs = 200;
    int64_t m_fixStart = 1;
    int32_t m_fixIncrement = 1;
    bool m_fixStarted = false;
    int32_t m_computationId = 0;
    // The survey's datum engine, from the geodetic record of the settings.
    CDatumTrafo m_datum;
    std::vector<int32_t> m_ids; // nodes (filter) or objects (height aiding)
    std::map<int32_t, CGridRowContainer> m_deviceSettings;
    std::chrono::system_clock::time_point m_lineStart = std::chrono::system_clock::now();
    std::chrono::steady_clock::time_point m_lastPublish{};
};

} // namespace Rux::StandIn
