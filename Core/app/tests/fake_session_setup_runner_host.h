#pragma once
// A stand-in for the program around the session setup run: the tools a test
// hands over, its own storage path, replay settings and echosounder
// definitions, switches for what the open found, and a record of what the
// run asked of the program.
#include "Core/app/DocumentTools.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/worker/WorkerRequestData.h"
#include "libraries/database/EsDtmDefList.h"

#include <string>
#include <vector>

namespace Rux::App
{
class CFakeSessionSetupRunnerHost final : public ISessionSetupRunnerHost
{
public:
    IDocumentTools& Tools() override { return *tools; }
    std::string StoragePath() const override { return storagePath; }
    void SetStoragePath(std::string path) override { storagePath = std::move(path); }
    sWorkerRequestData& WorkerRequests() override { return requests; }
    CEsDtmDefList& EchosounderDefinitions() override { return esDtm; }
    bool IsEchosounderSettingsOpen() const override { return echosounderSettingsOpen; }
    bool IsDredgingPresent() const override { return dredgingPresent; }
    bool IsGenericLoggerPresent() const override { return genericLoggerPresent; }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return folders; }
    void SaveAutoSurveyOnline() override { asked.push_back("save auto survey"); }
    void CheckTransferFolders() override { asked.push_back("transfer folders"); }
    void SaveDatabaseIfChanged() override { asked.push_back("save"); }
    void WriteQualityReportEntry(int kind) override { asked.push_back("quality " + std::to_string(kind)); }

    IDocumentTools* tools = &DefaultDocumentTools();
    std::string storagePath;
    sWorkerRequestData requests;
    CEsDtmDefList esDtm;
    bool echosounderSettingsOpen = false;
    bool dredgingPresent = false;
    bool genericLoggerPresent = false;
    std::shared_ptr<Rux::IProjectFolders> folders;
    std::vector<std::string> asked;
};
} // namespace Rux::App
