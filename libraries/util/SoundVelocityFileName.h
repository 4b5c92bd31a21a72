#pragma once
// The file-name test of sound-velocity profile files, used as the filter of
// folder watches.
#include <string>

namespace Rux::Svp
{
// True when the extension of the file name part (its last dot and what follows,
// letter case counting) is one of the profile formats.
bool IsProfileFileName(const std::string& path);
} // namespace Rux::Svp
