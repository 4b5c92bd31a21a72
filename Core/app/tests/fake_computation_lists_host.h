#pragma once
// A computation lists' host without a document, and the template lists the
// part follows, for tests that build the lists on their own: the observations
// left out of this run, the suppressed output systems and the project folders
// are what the test set.
#include <memory>
#include <set>

#include "Core/app/ComputationLists.h"

namespace Rux::App
{
class FakeComputationListsHost final : public IComputationListsHost
{
public:
    bool ObservationDroppedForRun(int observationId) const override { return droppedForRun.count(observationId) > 0; }
    bool SuppressedInController(const sSysDef& system) const override { return suppressed.count(system.id) > 0; }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return folders; }

    std::set<int> droppedForRun;
    std::set<int> suppressed; // system ids
    // A project folder that holds no tide files.
    std::shared_ptr<Rux::IProjectFolders> folders = std::make_shared<Rux::FixedProjectFolders>(CString("/nonexistent"));
};

// The template's lists and the computation lists over them.
struct FakeComputationTemplate
{
    CAdjDefList computations;
    CObjDefList objects;
    CNodeDefList nodes;
    CObsDefList observations;
    CSysDefList systems;
    CDbSettingsBlocks settingsBlocks;
    FakeComputationListsHost host;
    CComputationLists lists{host, {computations, objects, nodes, observations, systems, settingsBlocks}};
};
} // namespace Rux::App
