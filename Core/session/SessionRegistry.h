#pragma once
// The session's definitions keep their registry form in a sub-section of the
// section the session is stored in ("ReplayDef", "Backup", "ClsDef", ...).
#include <memory>

#include "libraries/core/RUXRegistry.h"

namespace Rux::session
{
// The registry settings of the sub-section `subName` below the section of the
// given settings.
std::unique_ptr<CRUXRegistry> OpenSubSection(ISettingsProvider& settings, const char* subName);
// Deletes the whole sub-section with everything below it.
void DeleteSubSection(ISettingsProvider& settings, const char* subName);
} // namespace Rux::session
