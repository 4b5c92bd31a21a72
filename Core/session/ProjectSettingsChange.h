#pragma once
// Publishing edited project settings to every program of the suite: the
// editor's copy is saved and remembered, then the global event is set and
// "_RUXMESSAGE_PS" is sent to the registered top-level receivers, whose
// watchers and windows reload the file.
#include "Core/session/ProjectSettings.h"
#include "libraries/ipc/SettingsBroadcaster.h"

// Returns true when the settings were saved and announced. When saving fails,
// both the editor's copy and the shared settings go back to what the
// remembered settings file holds, and nothing is announced.
bool PublishProjectSettings(CProjectSettings& edited, CProjectSettings& shared, CSettingsBroadcaster& broadcaster);

// The dimming colour of the main window for a colour scheme.
int GetDimmingColour(int colourScheme);
