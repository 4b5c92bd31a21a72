#pragma once
// The file-name test of sound-velocity profile files, used as the filter of
// folder watches.
#include <string>

// True when the extension (the last dot and what follows, letter case counting)
// is one of the profile formats.
bool IsSoundVelocityProfileFile(const std::string& fileName);
