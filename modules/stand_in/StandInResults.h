#pragma once
// What a stand-in module publishes for the controller to read, by role:
//   Driver<id>    a status buffer named by its prefix: block 1 type 26 (the
//                 time of its newest data, refreshed while it runs, with the
//                 update-ready event) and block 2 type 98, the notification
//                 answering each device command it receives;
//   HeightAiding  the same status block in "HA_Results";
//   Heartbeat     block 1 type 68, an epoch a second, with update-ready;
//   DbIn          the replay driver: once playing, epochs (type 68), status
//                 records with a driver id (type 26) and event records
//                 (type 99), signalled through "EVT_SYS_", "EVT_HB_" and
//                 "EVT_DB_" + prefix, then "EVT_EOF_" + prefix at the end.
#include <chrono>
#include <memory>
#include <string>

class CChildProcess;
class CIpcBuffer;
class CIpcEvent;

namespace Rux::StandIn {

class CStandInResults {
public:
    CStandInResults(const std::string& role, const std::string& prefix, CChildProcess& module);
    ~CStandInResults();
    CStandInResults(const CStandInResults&) = delete;
    CStandInResults& operator=(const CStandInResults&) = delete;

    // After a command was read (before it is answered).
    void OnCommand(int code);
    // Between commands, about every tick.
    void OnTick();
    static constexpr int kTickMs = 100;
    // Epochs the replay driver plays before its end of data.
    static constexpr int kReplayEpochs = 20;

private:
    void PublishStatus();
    void AnswerDeviceCommand();
    void PlayEpoch();

    std::string m_role;
    std::string m_prefix;
    CChildProcess& m_module;
    std::unique_ptr<CIpcBuffer> m_results;
    std::unique_ptr<CIpcEvent> m_sys, m_hb, m_db, m_eof;
    bool m_playing = false;
    int m_epochs = 0;
    std::chrono::steady_clock::time_point m_lastPublish{};
};

} // namespace Rux::StandIn
