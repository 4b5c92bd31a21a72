/*
 * Lets the open steps run on plain members that a test fills in beforehand and inspects
 * afterwards. The steps put their questions to one host, which answers from public fields and
 * counts the stores, while the computation lists and the display sets each have a small host of
 * their own. The bench builds all of these and hands them to the steps, so a test changes the
 * inputs through the bench, runs the steps and reads the results from the same members.
 */
#pragma once
// The open steps without a document: a host that answers what the test set
// and counts the stores asked of it, and a bench holding the lists, session
// and services the steps work on.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/tests/fake_computation_lists_host.h"
#include "Core/worker/WorkerRequest.h"

namespace Rux::App
{
class FakeDocumentOpenStepsHost final : public IDocumentOpenStepsHost
{
public:
    void StoreComputationLists() override { ++listStores; }
    void StoreSnippetSettings() override { ++snippetStores; }
    bool ComputationsAutoBuilt() const override { return computationsAutoBuilt; }
    bool CrashedProcess() const override { return crashed; }
    bool BackupEnabled() const override { return backupEnabled; }
    double MaximumFilterPredictionTime() const override { return maximumFilterPredictionTime; }
    // Answered from the same set as the question about a single observation, so the two cannot
    // disagree.
    bool HasDroppedObservations() const override { return !dropped.empty(); }
    bool ObservationDroppedForRun(int observationId) const override { return dropped.count(observationId) > 0; }
    // No port opens until the test adds its number to openPorts.
    bool PortOpens(int port) const override { return openPorts.count(port) > 0; }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return folders; }

    int listStores = 0, snippetStores = 0;
    bool computationsAutoBuilt = false, crashed = false, backupEnabled = false;
    double maximumFilterPredictionTime = 10.0;
    std::set<int> dropped, openPorts;
    // Null until a test sets it, unlike the folders of FakeComputationListsHost, which start out
    // on a path.
    std::shared_ptr<Rux::IProjectFolders> folders;
};

// The display sets the steps keep at the end of a run, over no document.
class FakeOpenStepsDisplayHost final : public IDisplaySetHost
{
public:
    std::shared_ptr<Rux::IProjectFolders> DisplayFolders() const override { return nullptr; }
    // Requests for display work are dropped without a record, so a test cannot check them here.
    void RequestDisplayWork(WorkerRequest) override {}
    CDocumentMutex& DisplayMutex() override { return mutex; }
    std::string DefaultSetTitle(const std::string& project) const override { return project; }
    std::string DefaultSetDatabase() const override { return {}; }

    CDocumentMutex mutex;
};

// The document's state the steps are given, each part a plain member.
struct OpenStepsBench
{
    CHdrList header;
    CSysDefList systems;
    CObjDefList objects;
    CNodeDefList nodes;
    CObsDefList observations;
    CAdjDefList computations;
    CDbSettingsBlocks settingsBlocks;
    // Has its own set of dropped observations, separate from host.dropped. A test that leaves out
    // observation 5 for both the lists and the steps must add 5 to each set.
    FakeComputationListsHost listsHost;
    CComputationLists computationLists{listsHost,
                                       {computations, objects, nodes, observations, systems, settingsBlocks}};
    MonitorMap monitors;
    CAnchorDefList anchorDefinitions;
    Rux::Anchor::AnchorHandlingResults anchorResults;
    std::vector<sDredgeHeadModel> dredgeHeadPairs;
    CSession session;
    SessionHistory::CHistory history;
    CDatabaseFile file;
    sEchosounderResult echosounders;
    FakeOpenStepsDisplayHost displayHost;
    CDisplaySets displays{displayHost};
    CDocumentBoxes boxes;
    IDocumentOpenServices* services = &DefaultDocumentOpenServices();
    FakeDocumentOpenStepsHost host;
    // Members are built in the order they are declared, so the steps come last, after everything
    // passed to them. Moving a member below this line would hand the steps an object that is not
    // built yet.
    CDocumentOpenSteps steps{host,
                             {header, systems, objects, nodes, observations, computations, settingsBlocks,
                              computationLists, monitors, anchorDefinitions, anchorResults, dredgeHeadPairs},
                             session,
                             history,
                             file,
                             echosounders,
                             displays,
                             boxes,
                             services};
};
} // namespace Rux::App
