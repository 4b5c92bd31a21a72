#pragma once
// Status rows as they stand during an online run: recording on a planned
// line with a multibeam echosounder, auto recording by area and the water
// column stored. The picture gallery and the repaint benchmark share them.

#include "Core/shell/ui/StatusView.h"

namespace Rux::Shell::Sample
{

inline void FillOnlineRun(CControllerStatusView& view)
{
    view.Items() = BuiltInStatusItems();
    sStatusInputs& in = view.Inputs();
    in = {};
    in.state = kStateOnlineRecording;
    in.onlineColouring = true;
    in.hasSteeredNode = true;
    in.splitDescription = "Splitted when storage file exceeds 100.0 MB";
    in.fixReceived = true;
    in.fixNumber = 1287;
    in.fixStatus = 1;
    in.fixDefinition = "Distance along line, every 10.00 m";
    in.hasComputation = true;
    in.steeredComputation = "Primary GNSS";
    in.steeredNode = "MBES Transducer";
    in.steeredObject = "Survey Vessel";
    in.previousLine = {true, "XL-0014", 1};
    in.currentLine = {true, "XL-0015", 1, true, 47.256, false, false};
    in.nextLine = {true, "XL-0016", 1};
    in.nextLineMode = 1;
    in.northReference = "Grid North";
    in.degreeSign = GetSpecialCharacter(3);
    in.storagePath = "/data/Harbour2026/Storage/XL-0015_0001.db";
    in.storageSize = 48.6 * 1024 * 1024;
    in.multibeam = true;
    in.dtmStorageType = 5;
    in.dtmPath = "/data/Harbour2026/Storage/XL-0015_0001.dtm";
    in.dtmSize = 12.2 * 1024 * 1024;
    in.grids[0] = {true, "/data/Harbour2026/Grids/Harbour_0p5m.sgd", 221.0 * 1024 * 1024};
    in.grids[1] = {true, "/data/Harbour2026/Grids/Harbour_2m.sgd", 15.4 * 1024 * 1024};
    in.hasSoundingFile = true;
    in.echosounder = true;
    in.genericLogger = 1;
    in.freeDisk = 182.4 * 1024 * 1024 * 1024;
    in.waterColumnNamed = true;
    in.waterColumnEnabled = true;
    in.autoSurveySet = true;
    in.autoSurveyName = "Area based";
    in.autoRecordingActive = true;
    in.autoSurveyAreaBased = true;
    in.validAreaRules = 3;
}

} // namespace Rux::Shell::Sample
