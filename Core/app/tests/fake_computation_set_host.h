#pragma once
// A computation set's host without a document: the rules and run mode are
// what the test set; the datum front end places the approximate position as
// the test says and notes each call; the draft sensor limit, the settings
// block read and the modified mark are counted.
#include <vector>

#include "Core/app/ComputationSet.h"
#include "Core/app/tests/fake_computation_lists_host.h"
#include "Core/worker/WorkerDocument.h"

namespace Rux::App
{
class FakeComputationSetHost final : public IComputationSetHost
{
public:
    int RunMode() const override { return runMode; }
    sComputationRules Rules() const override { return rules; }
    void LimitDraftSensorCount(int most) override { draftSensorLimits.push_back(most); }
    bool ApproximatePositionToReference(const sApproximatePosition& position, double xyz[3]) override
    {
        positionsAsked.push_back(position);
        xyz[0] = position.longitude * 2;
        xyz[1] = position.latitude * 2;
        xyz[2] = 7.0;
        return placePosition;
    }
    bool ReadComputationBlock() override
    {
        ++blockReads;
        return true;
    }
    void SetModified() override { ++modified; }

    int runMode = RunModeNone;
    sComputationRules rules;
    bool placePosition = false;
    std::vector<sApproximatePosition> positionsAsked;
    std::vector<int> draftSensorLimits;
    int blockReads = 0;
    int modified = 0;
};

// The template's lists, the computation lists and the computation set over them.
struct FakeComputationSet : FakeComputationTemplate
{
    FakeComputationSetHost setHost;
    CComputationSet set{setHost, {computations, objects, systems, observations, nodes, lists}};
};
} // namespace Rux::App
