#pragma once
// A stand-in for the program around the echosounder lists: a batch run's
// index, the driver catalogue's answers and a record of what was asked of
// the program. CEchosounderListsOnFakeHost is an echosounder lists part of
// its own on the stand-in, with the template's lists and the profiles it
// works on.
#include "Core/app/EchosounderLists.h"
#include "Core/app/tests/fake_velocity_profiles_host.h"
#include "Core/worker/WorkerRequest.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Rux::App
{
class CFakeEchosounderListsHost final : public IEchosounderListsHost
{
public:
    bool IsBatchRun() const override { return batchRun; }
    int BatchIndex() const override { return batchIndex; }
    int TemplateRunMode() const override { return templateRunMode; }
    bool IsBeamMergingSupported(const sSysDef&) const override { return beamMerging; }
    bool DraftCorrectionAllowed(const sSysDef&) const override { return draftAllowed; }
    void BuildMonitorMap() override { asked.push_back("monitor map"); }
    void RefreshEchosounderDialog(const CEsDtmDefList&) override { asked.push_back("refresh dialog"); }
    void SetEchosounderDialog(IDeviceControlDialog* d) override { dialog = d; }
    bool IsRecording() const override { return recording; }
    bool IsPaused() const override { return paused; }
    void SetNameSourceEchosounderControl(const std::string& text) override { nameSource = text; }
    void SettleRecordingFileNames() override { asked.push_back("settle names"); }
    void SetModified() override { modified = true; }
    void FinishSettingsApply(WorkerRequest bits, const std::set<int>& kinds, bool newProfile) override
    {
        finished.push_back({bits, kinds, newProfile});
    }
    bool IsComputationSetupOpen() const override { return computationSetupOpen; }
    void EchosounderSettingsApplied(const CEsDtmDefList&, const CSnippetSettingsArray&) override
    {
        asked.push_back("computation setup told");
    }

    struct sFinish
    {
        WorkerRequest bits;
        std::set<int> kinds;
        bool newProfile;
    };
    bool batchRun = false;
    int batchIndex = 0;
    int templateRunMode = RunModeNone;
    bool beamMerging = false;
    bool draftAllowed = true;
    IDeviceControlDialog* dialog = nullptr;
    bool recording = false;
    bool paused = false;
    std::string nameSource;
    bool modified = false;
    bool computationSetupOpen = false;
    std::vector<sFinish> finished;
    std::vector<std::string> asked;
};

struct CEchosounderListsOnFakeHost
{
    CProfilesOnFakeHost profiles;
    CFakeEchosounderListsHost host;
    CDbSettingsBlocks settingsBlocks;
    CEchosounderLists lists{
        host,
        {profiles.header, profiles.systems, profiles.objects, profiles.observations, profiles.nodes, settingsBlocks},
        profiles.profiles};
};
} // namespace Rux::App
