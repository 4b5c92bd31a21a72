#pragma once
// A computation setup's host without a document, and a bench of the
// template's lists and the parts the setup works with: the echosounder,
// snippet and dredge-head settings are the host's own, the approximate
// position is what the test set, and each applied change is noted with the
// worker bits and quality kinds it asked for.
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Core/app/ComputationSetup.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/tests/fake_computation_set_host.h"
#include "Core/app/tests/fake_line_commands_host.h"
#include "Core/app/tests/fake_marine_settings_host.h"
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/WorkerRequest.h"

namespace Rux::App
{
class FakeComputationSetupHost final : public IComputationSetupHost
{
public:
    IDocumentTools& Tools() override { return tools ? *tools : m_defaultTools; }
    int RunMode() const override { return runMode; }
    sApproximatePosition ApproximatePosition() const override { return approximatePosition; }
    void SetApproximatePosition(const sApproximatePosition& position) override { approximatePosition = position; }
    CEsDtmDefList& EchosounderDefinitions() override { return esDtm; }
    CSnippetSettingsArray& SnippetSettings() override { return snippets; }
    std::vector<sDredgeHeadModel>& DredgeHeadModels() override { return dredgeHeads; }
    Rux::Dredging::CDredgeHeadPairCollection DredgeHeadPairs() const override { return {}; }
    void SettingsApplied(WorkerRequest bits, const std::set<int>& kinds) override { applied.emplace_back(bits, kinds); }

    IDocumentTools* tools = nullptr;
    int runMode = RunModeNone;
    sApproximatePosition approximatePosition;
    CEsDtmDefList esDtm;
    CSnippetSettingsArray snippets;
    std::vector<sDredgeHeadModel> dredgeHeads;
    std::vector<std::pair<WorkerRequest, std::set<int>>> applied;

private:
    IDocumentTools m_defaultTools;
};

// The setup over the fake set's lists, with parts of its own.
struct FakeComputationSetupBench : FakeComputationSet
{
    FakeComputationSetupHost setupHost;
    CDocumentMutex mutex;
    CSession session;
    SessionHistory::CHistory history;
    CHdrList header;
    CDatabaseFile file;
    CDocumentBoxes boxes;
    CStorageChecks storage{boxes, header, [] { return std::shared_ptr<Rux::IProjectFolders>(); }};
    FakeMarineSettingsHost marineHost;
    IDocumentOpenServices* openServices = &DefaultDocumentOpenServices();
    CMarineSettings marine{marineHost, systems, observations, lists, storage, session, openServices};
    FakeLineCommandsHost linesHost;
    CLineCommands lines{linesHost, linesHost, session, history, mutex, boxes, objects, nodes};
    CComputationSetup setup{setupHost,
                            {computations, objects, systems, observations, nodes, lists},
                            {mutex, session, header, settingsBlocks, set, file, storage, marine, lines}};
};
} // namespace Rux::App
