#pragma once
// The user-defined profile formats: ASCII layouts the operator made in the
// layout editor for instruments the built-in readers do not know, kept per
// user in one layout file. The import dialog lists and edits them; the
// document reads them before it imports the files of the monitored folder.
#include <string>
#include <vector>

#include "libraries/ascii/format/Layout.h"

namespace Rux::Svp
{
// "<local application data>/RUX/DORVu/SVP_UserDefinedFormats.xml"; empty when
// the user has no data folder.
std::string UserDefinedSvpFormatsPath();
// Writes an empty layout list at the path when nothing is there (nothing is
// reported when that fails); true when something is there afterwards.
bool EnsureUserDefinedSvpFormatsFile(const std::string& path);
// Replaces the layouts by the file's; a file that cannot be read whole keeps
// the layouts read before the failure. False when it was not read whole.
bool ReadUserDefinedSvpFormats(const std::string& path, std::vector<Format::ASCII::CLayout>& layouts);
// The user's formats file made when missing, then read.
bool LoadUserDefinedSvpFormats(std::vector<Format::ASCII::CLayout>& layouts);
} // namespace Rux::Svp
