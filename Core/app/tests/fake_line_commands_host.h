#pragma once
// A line commands' host without a document: it records what the part asked
// of the rest of the program (worker requests, history events, the
// recording's counter and names) and answers with what the test set.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/app/LineCommands.h"
#include "Core/app/tests/fake_document_port.h"

namespace Rux::App
{
class FakeLineCommandsHost final : public ILineCommandsHost, public CFakeDocumentPort
{
public:
    int RunMode() const override { return runMode; }
    IDocumentTools& Tools() override { return tools ? *tools : m_defaultTools; }
    void WriteRecordingHistory(int code, const std::string& text) override { history.emplace_back(code, text); }
    void SetRecordingCounter(unsigned counter) override { recordingCounter = counter; }
    void SettleRecordingFileNames() override { ++namesSettled; }
    std::string DatabasePath() const override { return databasePath; }
    bool IsBatchRun() const override { return batchRun; }

    int runMode = RunModeNone;
    IDocumentTools* tools = nullptr;
    std::vector<std::pair<int, std::string>> history;
    unsigned recordingCounter = 0;
    int namesSettled = 0;
    std::string databasePath;
    bool batchRun = false;

private:
    IDocumentTools m_defaultTools;
};
} // namespace Rux::App
