#pragma once
// A quality reports' host for tests: the run mode, session, positions and
// files of the test's choosing; no project unless the test gives one, and
// every entry asked of the program kept.
#include <memory>
#include <vector>

#include "Core/app/QualityReports.h"
#include "Core/session/Session.h"
#include "libraries/database/EsDtmDefList.h"

namespace Rux::App
{
class FakeQualityReportsHost : public IQualityReportsHost
{
public:
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return folders; }
    void PostQualityEntry(int kind) override { posted.push_back(kind); }
    int RunMode() const override { return runMode; }
    bool RecordingOrReplaying() const override { return running; }
    CSession& Session() override { return session; }
    SessionHistory::CHistory& SessionHistory() override { return history; }
    sSteeredPosition SteeredPosition() const override { return steered; }
    sQualityRecordingFiles RecordingFiles() const override { return files; }
    const CCtrlBatch* BatchList() const override { return nullptr; }
    const CBatchEntry* CurrentBatchEntry() const override { return nullptr; }
    const void* GeodeticParameters() const override { return nullptr; }
    int MultibeamVariant() const override { return multibeamVariant; }
    const CEsDtmDefList& EchosounderDefinitions() const override { return echosounders; }
    const Svp::CVelocityProfile* SelectedProfile() const override { return nullptr; }
    void ConvertProfilePosition(Svp::CVelocityProfile&) const override {}

    std::shared_ptr<Rux::IProjectFolders> folders;
    std::vector<int> posted;
    int runMode = RunModeOnline;
    bool running = false;
    CSession session;
    SessionHistory::CHistory history;
    sSteeredPosition steered;
    sQualityRecordingFiles files;
    int multibeamVariant = 0;
    CEsDtmDefList echosounders;
};
} // namespace Rux::App
