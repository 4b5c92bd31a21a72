#pragma once
// A stand-in for the program around anchor handling: it counts the worker
// requests and keeps the session's lines.
#include "Core/app/AnchorHandling.h"
#include "libraries/geometry/SurveyLine.h"

#include <vector>

namespace Rux::App
{
class CFakeAnchorHandlingHost final : public IAnchorHandlingHost
{
public:
    void AnchorSettingsChanged() override { ++settingsRequests; }
    CSurveyLine* CurrentLine() override { return currentLine; }
    void AddSessionLine(const CSurveyLine& line) override { sessionLines.push_back(line); }

    int settingsRequests = 0;
    CSurveyLine* currentLine = nullptr;
    std::vector<CSurveyLine> sessionLines;
};
} // namespace Rux::App
