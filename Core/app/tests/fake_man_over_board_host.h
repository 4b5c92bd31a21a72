/*
 * Answers the man over board part from public fields and writes down what it asks for. Actions
 * without a result to keep go into one list of words, so a test can check their order across
 * different calls; the main line record and the history events are kept in fields of their own.
 */
#pragma once
// A stand-in for the program around man over board: a fixed steered position,
// the tools a test hands over, and a record of what was asked of the program.
#include "Core/app/DocumentTools.h"
#include "Core/app/ManOverBoard.h"
#include "Core/session/AutoSurvey.h"
#include "Core/worker/LineRecords.h"
#include "libraries/geometry/SurveyLine.h"

#include <string>
#include <utility>
#include <vector>

namespace Rux::App
{
class CFakeManOverBoardHost final : public IManOverBoardHost
{
public:
    bool TakeSteeredPosition(Results::sPositionResult& p) override
    {
        // On refusal p is left untouched, so the caller's own values remain.
        if (!positionAvailable)
            return false;
        p = position;
        return true;
    }
    IDocumentTools& Tools() override { return *tools; }
    bool IsRecording() const override { return recording; }
    // Only notes the request: IsRecording goes on answering what the test set.
    void StopRecording() override { asked.push_back("stop recording"); }
    CAutoSurvey& AutoSurvey() override { return autoSurvey; }
    void SaveAutoSurvey() override { asked.push_back("save auto survey"); }
    void RequestSessionSettings() override { asked.push_back("session settings"); }
    bool PrintReport() override
    {
        asked.push_back("print");
        return true;
    }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return folders; }
    CSurveyLine* CurrentLine() override { return currentLine; }
    void SetMainLineRecord(const sSteeredLine& record) override { mainLine = record; }
    // The line's name is part of the entry: a line named L1 is noted as "main line L1".
    void SelectMainLine(const CSurveyLine& line) override { asked.push_back("main line " + line.GetLineName()); }
    bool IsHistoryActive() const override { return historyActive; }
    void WriteHistoryEvent(int code, const std::string& text) override { history.emplace_back(code, text); }

    Results::sPositionResult position = Results::sPositionResult::Default();
    bool positionAvailable = true;
    // Tools() dereferences this without a check, so a test may replace it but must not set it to
    // null.
    IDocumentTools* tools = &DefaultDocumentTools();
    bool recording = false;
    CAutoSurvey autoSurvey;
    std::shared_ptr<Rux::IProjectFolders> folders;
    CSurveyLine* currentLine = nullptr;
    sSteeredLine mainLine{};
    bool historyActive = false;
    std::vector<std::string> asked;
    std::vector<std::pair<int, std::string>> history;
};
} // namespace Rux::App
