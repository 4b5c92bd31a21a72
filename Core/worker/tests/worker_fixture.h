#pragma once
// What the worker's tests share beside the fakes: the stand-in module program
// that plays every module and driver, the survey lists a plan is made of, a
// capture of the log, and the output of the independent decoder scripts. The
// application's tests use the same pieces for the chains they run on the
// document.
#include "Core/worker/DriverList.h"
#include "Core/worker/Worker.h"
#include "libraries/core/QLog.h"
#include "Core/worker/RunPlan.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "Core/worker/tests/message_boxes.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <stdlib.h>

namespace worker_fixture
{
// What a command (an independent decoder script) prints on its standard
// output; empty when it cannot be started.
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

inline std::string StandInFolder()
{
    return std::filesystem::path(RUX_STAND_IN_MODULE).parent_path().string();
}

inline std::string StandInName()
{
    return std::filesystem::path(RUX_STAND_IN_MODULE).filename().string();
}

// Drivers 100 (shared), 101 (shared) and 102 (the time-sync receiver), all
// played by the stand-in under the role "Driver<id>".
class StandInCatalogue : public Rux::Worker::IDriverCatalogue
{
public:
    explicit StandInCatalogue(std::string transcript) : m_transcript(std::move(transcript)) {}
    int DriverType(int id) const override { return id >= 100 && id <= 102 ? 0 : -1; }
    std::string Command(int id) const override
    {
        return StandInName() + " --role Driver" + std::to_string(id) +
               (m_transcript.empty() ? std::string() : " --transcript " + m_transcript);
    }
    bool HasUserInterface(int id) const override { return id == 101; }
    int DeviceControl(int id) const override { return id == 101 ? 1 : 0; }
    bool CanOutputData(int id) const override { return outputDrivers.count(id) > 0; }
    int SocketKind(int) const override { return 0; }
    void SerialPorts(const sSysDef&, int& port1, int& port2) const override { port1 = port2 = 0; }
    // The drivers whose systems can take output data (none unless a test says).
    std::set<int> outputDrivers;

private:
    std::string m_transcript;
};

inline void AddSystem(CSysDefList& list, int id, int type, int driver, const char* name)
{
    auto s = CSysDefList::NewRecord();
    s->recordSize = int32_t(sizeof(sSysDef));
    s->version = 2;
    s->id = id;
    s->type = type;
    s->driverCode = driver;
    std::strncpy(s->name, name, sizeof(s->name) - 1);
    list.Adopt(std::move(s));
}

inline void AddObservation(CObsDefList& list, int id, int number, int system, int type)
{
    auto o = CObsDefList::NewRecord();
    o->id = id;
    o->number = number;
    o->systemId = system;
    o->type = type;
    std::snprintf(o->name, sizeof o->name, "obs %d", id);
    list.Adopt(std::move(o));
}

// The survey: a GNSS receiver, a gyro with a height-aiding observation, a
// time-sync receiver and an internal computed-height system; one vessel
// with two nodes; a header list of three entries of 10, 20 and 30 bytes.
// Filled into a plan's lists or the document's.
inline void FillSurveyLists(CSysDefList& systems, CObsDefList& observations, CObjDefList& objects, CNodeDefList& nodes,
                            CHdrList& header)
{
    AddSystem(systems, 1, 11, 100, "GNSS");
    AddSystem(systems, 2, 5, 101, "Gyro");
    AddSystem(systems, 3, 18, 102, "PPS receiver");
    AddSystem(systems, 4, 46, 0, "Computed height");
    AddObservation(observations, 1, 1, 1, 1);
    AddObservation(observations, 2, 2, 2, 5);
    AddObservation(observations, 3, 3, 2, 40);
    AddObservation(observations, 4, 4, 3, 110);
    AddObservation(observations, 5, 5, 3, 111);
    AddObservation(observations, 6, -1, 4, 2);
    auto object = CObjDefList::NewRecord();
    object->id = 1;
    objects.Adopt(std::move(object));
    for (int id : {1, 2})
    {
        auto node = CNodeDefList::NewRecord();
        node->id = id;
        node->objectId = 1;
        nodes.Adopt(std::move(node));
    }
    for (int size : {10, 20, 30})
    {
        std::vector<BYTE> payload(static_cast<size_t>(size), static_cast<BYTE>(size));
        header.AddRecord(900 + size, size, payload.data(), -1);
    }
}

inline void FillSurvey(Rux::Worker::sRunPlan& plan)
{
    FillSurveyLists(plan.systems, plan.observations, plan.objects, plan.nodes, plan.header);
}

// Collects log entries.
class LogCapture
{
public:
    LogCapture()
    {
        m_previousLevel = QLog::SetLevel(3);
        m_previousFlags = QLog::SetFlags(QLog::GetFlags() | QLog::FlagSignal);
        m_connection = std::make_unique<QLog::EntrySignalType::ScopedConnection>(
            QLog::EntrySignal.connect([this](const CRUXTime&, QLog::eSeverity s, const std::string& t) {
                std::lock_guard<std::mutex> g(m_mutex);
                m_entries.emplace_back(s, t);
            }));
    }
    ~LogCapture()
    {
        m_connection->disconnect();
        QLog::SetFlags(m_previousFlags);
        QLog::SetLevel(m_previousLevel);
    }
    std::vector<std::string> Texts(QLog::eSeverity severity)
    {
        std::lock_guard<std::mutex> g(m_mutex);
        std::vector<std::string> out;
        for (const auto& [s, t] : m_entries)
            if (s == severity)
                out.push_back(t);
        return out;
    }
    size_t CountContaining(const std::string& part)
    {
        std::lock_guard<std::mutex> g(m_mutex);
        size_t n = 0;
        for (const auto& e : m_entries)
            n += e.second.find(part) != std::string::npos;
        return n;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<QLog::eSeverity, std::string>> m_entries;
    std::unique_ptr<QLog::EntrySignalType::ScopedConnection> m_connection;
    int m_previousLevel = 0;
    int m_previousFlags = 0;
};

// One line of the shared transcript.
struct sTranscriptLine
{
    int code = -1;
    std::string command, role, prefix, args;
    std::vector<std::string> names;
    int blocks = -1;
    std::string geodetic; // the geodetic parameter record read, as hex
};

inline std::vector<sTranscriptLine> ReadTranscript(const std::string& path)
{
    std::vector<sTranscriptLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text))
    {
        std::istringstream words(text);
        sTranscriptLine line;
        unsigned sequence = 0;
        words >> sequence >> line.code >> line.command;
        std::string w;
        while (words >> w)
        {
            const size_t eq = w.find('=');
            const std::string key = w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
            if (key == "role")
                line.role = value;
            else if (key == "prefix")
                line.prefix = value;
            else if (key == "args")
                line.args = value;
            else if (key == "blocks")
                line.blocks = std::stoi(value);
            else if (key == "geodetic")
                line.geodetic = value;
            else if (key == "names")
            {
                std::istringstream parts(value);
                std::string n;
                while (std::getline(parts, n, ','))
                    line.names.push_back(n == "-" ? std::string() : n);
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The transcript lines of one command from line `from` on, as roles.
inline std::vector<std::string> RolesSince(const std::string& transcript, size_t from, const char* command)
{
    auto lines = ReadTranscript(transcript);
    std::vector<std::string> roles;
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].command == command)
            roles.push_back(lines[i].role);
    return roles;
}

inline size_t TranscriptLength(const std::string& transcript)
{
    return ReadTranscript(transcript).size();
}

inline std::vector<std::string> RolesReceiving(const std::vector<sTranscriptLine>& lines, const char* command)
{
    std::vector<std::string> roles;
    for (const auto& l : lines)
        if (l.command == command)
            roles.push_back(l.role);
    return roles;
}

inline bool ProcessAlive(DWORD pid)
{
    return pid != 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// How a chain prepares the survey on its document (given the run mode) and
// hands the document to the worker; specialised for each kind of document.
template <class Document> struct ChainDocument;

// A document, a catalogue and a worker over stand-ins, with a fresh
// transcript.
template <class Document> class ChainOf
{
public:
    // Without a transcript the stand-ins write no file per command (the
    // benchmark measures the handshake alone).
    explicit ChainOf(int runMode, const std::string& extraArguments = std::string(), bool withTranscript = true)
    {
        char tmpl[] = "/tmp/rux-chain-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        transcript = m_dir + "/transcript.txt";
        ChainDocument<Document>::Prepare(doc, runMode);
        std::string fixed = withTranscript ? "--transcript " + transcript : std::string();
        if (!extraArguments.empty())
            fixed += (fixed.empty() ? "" : " ") + extraArguments;
        Rux::Worker::sModuleConfig config = Rux::Worker::UniformModuleConfig(StandInFolder(), StandInName(), fixed);
        catalogue = std::make_shared<StandInCatalogue>(withTranscript ? transcript : std::string());
        worker = std::make_unique<Rux::Worker::CWorker>(ChainDocument<Document>::View(doc), config, catalogue);
        worker->Timings().timeSyncSettleMs = 300;
        worker->Timings().replaySettleMs = 100;
        worker->Timings().crashExitWaitMs = 300;
        worker->Timings().crashRecordingWaitMs = 300;
        worker->Timings().closeWaitMs = 500;
        worker->Hooks().notify = [this](int id) { notifications.push_back(id); };
    }
    ~ChainOf()
    {
        worker.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::vector<DWORD> ProcessIds() const
    {
        std::vector<DWORD> ids;
        for (CChildProcess* p : worker->Chain().AllModules())
            ids.push_back(p->GetProcessId());
        return ids;
    }
    const std::string& Dir() const { return m_dir; }

    Document doc;
    std::shared_ptr<StandInCatalogue> catalogue;
    std::unique_ptr<Rux::Worker::CWorker> worker;
    std::string transcript;
    std::vector<int> notifications;

private:
    std::string m_dir;
};
} // namespace worker_fixture
