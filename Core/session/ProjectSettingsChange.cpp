#include "Core/session/ProjectSettingsChange.h"

#include <chrono>
#include <thread>

bool PublishProjectSettings(CProjectSettings& edited, CProjectSettings& shared, CSettingsBroadcaster& broadcaster)
{
    if (!edited.SaveProjectFile(CString(), true))
    {
        CProjectSettings remembered(false);
        edited.CopySettings(remembered);
        shared.CopySettings(remembered);
        return false;
    }
    // Gives the file system time to show the new file to other programs
    // before they are told to read it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    broadcaster.BroadcastAndWait(0, 0);
    return true;
}

int GetDimmingColour(int colourScheme)
{
    switch (colourScheme)
    {
    case 0: return 2;
    case 2: return 3;
    case 3: return 4;
    default: return 0;
    }
}
