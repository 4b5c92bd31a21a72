#pragma once
// A small survey and a module chain of stand-ins: every role of the
// configuration and every driver of the test catalogue is the stand-in module
// program, told its role and a transcript file that all of them share.
#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/worker/Worker.h"
#include "Core/worker/tests/worker_fixture.h"
#include "libraries/core/QLog.h"
#include "libraries/database/SysDefList.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedObjects.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <signal.h>
#include <stdlib.h>

namespace chain_fixture
{
using worker_fixture::AddObservation;
using worker_fixture::AddSystem;
using worker_fixture::CommandOutput;
using worker_fixture::StandInCatalogue;
using worker_fixture::StandInFolder;
using worker_fixture::StandInName;

// The survey: a GNSS receiver, a gyro with a height-aiding observation, a
// time-sync receiver and an internal computed-height system; one vessel
// with two nodes; a header list of three entries of 10, 20 and 30 bytes.
inline void FillSurvey(Rux::App::CControllerDoc& doc, int runMode)
{
    doc.SetRunMode(runMode);
    worker_fixture::FillSurveyLists(DocAccess::systems(doc), DocAccess::observations(doc), DocAccess::objects(doc),
                                    DocAccess::nodes(doc), DocAccess::header(doc));
}

using worker_fixture::LogCapture;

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

// A document, a catalogue and a worker over stand-ins, with a fresh transcript.
class Chain
{
public:
    // Without a transcript the stand-ins write no file per command (the
    // benchmark measures the handshake alone).
    explicit Chain(int runMode, const std::string& extraArguments = std::string(), bool withTranscript = true)
    {
        char tmpl[] = "/tmp/rux-chain-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
        transcript = m_dir + "/transcript.txt";
        FillSurvey(doc, runMode);
        std::string fixed = withTranscript ? "--transcript " + transcript : std::string();
        if (!extraArguments.empty())
            fixed += (fixed.empty() ? "" : " ") + extraArguments;
        Rux::Worker::sModuleConfig config = Rux::Worker::UniformModuleConfig(StandInFolder(), StandInName(), fixed);
        catalogue = std::make_shared<StandInCatalogue>(withTranscript ? transcript : std::string());
        worker = std::make_unique<Rux::Worker::CWorker>(doc.WorkerView(), config, catalogue);
        worker->Timings().timeSyncSettleMs = 300;
        worker->Timings().replaySettleMs = 100;
        worker->Timings().crashExitWaitMs = 300;
        worker->Timings().crashRecordingWaitMs = 300;
        worker->Timings().closeWaitMs = 500;
        worker->Hooks().notify = [this](int id) { notifications.push_back(id); };
    }
    ~Chain()
    {
        worker.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::vector<DWORD> ProcessIds() const
    {
        std::vector<DWORD> ids;
        for (CChildProcess* p : worker->AllModules())
            ids.push_back(p->GetProcessId());
        return ids;
    }
    const std::string& Dir() const { return m_dir; }

    Rux::App::CControllerDoc doc;
    std::shared_ptr<StandInCatalogue> catalogue;
    std::unique_ptr<Rux::Worker::CWorker> worker;
    std::string transcript;
    std::vector<int> notifications;

private:
    std::string m_dir;
};
} // namespace chain_fixture
