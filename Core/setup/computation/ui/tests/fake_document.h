#pragma once
// The document as the computation setup dialog and its pages see it, with
// answers a test sets: what was applied, the remembered answers, the checks'
// results, and a datum that turns geographic and grid points into
// geocentric ones by fixed offsets (so a test can tell each step).
#include <string>
#include <vector>

#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"

namespace Rux::ComputationSetup::Testing
{

struct FakeDocument : IComputationSetupHost
{
    CAdjDefList own;
    uint32_t suppressed = 0;
    int applied = 0;
    uint32_t heightFlags = 0;
    std::string heightText;
    bool refraction = true, pressure = true;
    // Whether the default approximate position converts on this survey.
    bool approximateConverts = true;
    std::vector<int> refractionSystems;
    int tideRepairs = 0;

    int heightAnswer = 0;
    int RememberedHeightAnswer() const override { return heightAnswer; }
    void RememberHeightAnswer(int answer) override { heightAnswer = answer; }
    bool ApplyWorkingSet(App::sComputationSetupCopies&) override { return ++applied, true; }
    const CAdjDefList* DocumentComputations() const override { return &own; }
    uint32_t SuppressionFlags() const override { return suppressed; }
    void AddSuppressionFlags(uint32_t f) override { suppressed |= f; }
    void CheckComputationHeights(const CAdjustDef&, const App::sComputationSetupCopies&, std::string& text,
                                 uint32_t& flags) override
    {
        text = heightText;
        flags = heightFlags;
    }
    bool CheckRefraction(const CEsDtmDefList&, int system) override
    {
        refractionSystems.push_back(system);
        return refraction;
    }
    bool CheckPressureToDepth(const CObjDefList&) override { return pressure; }
    void RepairTideSettings(App::sComputationSetupCopies&) override { ++tideRepairs; }
    bool DefaultApproximatePosition(double* xyz, int& kind, int& zone, std::string& told) override
    {
        if (!approximateConverts)
        {
            xyz[0] = xyz[1] = xyz[2] = 0.0;
            kind = 2;
            zone = 0;
            told = "latitude 95.00000000, longitude 3.00000000";
            return false;
        }
        xyz[0] = 3900000.0;
        xyz[1] = 300000.0;
        xyz[2] = 5000000.0;
        kind = 2;
        zone = 31;
        return true;
    }
    // Kind k of a point is its geocentric value minus 1000 * (2 - k) on each
    // axis: conversions are exact and each step shows.
    bool ConvertPosition(double* p, int from, int to, int) override
    {
        for (int i = 0; i < 3; ++i)
            p[i] += 1000.0 * (to - from);
        conversions.push_back({from, to});
        return true;
    }
    std::vector<std::pair<int, int>> conversions;
    bool ConvertsPositions() const override { return true; }
    void ShowPriorityComputation(const std::string& name) override { priorityComputation = name; }
    std::string priorityComputation;
    int advanced = 0;
    int AdvancedUserLevel() const override { return advanced; }
};

} // namespace Rux::ComputationSetup::Testing
