#pragma once
// The multibeam module's processed-data file, as the stand-in plays it: from
// CMD_RECORD on, the ".kvt" its settings name (the DTM file, block 11) gets a
// ping of the steered node's line every few ticks, with its node data; a
// split closes the file and goes on in the name the settings give then;
// CMD_STOP and CMD_EXIT close it with its history item and extents.
// Settings that name no ".kvt" (another DTM storage, or none) write nothing.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "libraries/kvt2/SyntheticSurvey.h"

class CChildProcess;

namespace Rux::StandIn
{
class CStandInSurveyFile
{
public:
    // The module's settings name the file.
    explicit CStandInSurveyFile(CChildProcess& module);
    // For a caller that names the file itself.
    explicit CStandInSurveyFile(std::function<std::string()> dtmName);

    void OnCommand(int code);
    void OnTick();
    // Told of every ping of the steered line while recording, whether or not
    // a file takes it (the sounding grid fills from the same pings).
    void SetPingListener(std::function<void(double unixTime, double easting, double northing, double course)> l)
    {
        m_pingListener = std::move(l);
    }

    // Pings a second, and the beams of one ping.
    static constexpr int kPingsPerSecond = 5;
    static constexpr int kBeams = 32;

    // The file a name from the settings asks for: itself when it ends in
    // ".kvt", empty otherwise.
    static std::string SurveyFileName(const std::string& dtmName);

private:
    void StartPart();

    std::function<std::string()> m_dtmName;
    std::function<void(double, double, double, double)> m_pingListener;
    Rux::KVT2::SyntheticSurvey m_survey;
    bool m_recording = false;
    std::chrono::system_clock::time_point m_lineStart;
    std::chrono::system_clock::time_point m_lastPing{};
};
} // namespace Rux::StandIn
