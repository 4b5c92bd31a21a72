#pragma once
// The parts of splits that were never made. A split writes its next part (the
// template's blocks) before the modules are told to go into it; a program
// that ends before the split is made (killed, or closed while the
// raw-database output had not answered) leaves that part on disk, where no
// pass of the session history names it and its template would replay as a
// recording. The next online start removes such a part: a file of the
// project's Database folder that holds the template only, whose name carries
// a part counter above 1 (" - NNNN"), whose part before it holds recorded
// data, that no pass names, that no recording claims and that is not the
// database opened.
#include <set>
#include <string>
#include <vector>

class CProjectSettings;

namespace Rux::App
{
// Removes the unmade parts of `folder` (logged each); `keep` is never
// removed. The paths removed.
std::vector<std::string> RemoveUnmadeSplitParts(const std::string& folder, const std::set<std::string>& namedByPasses,
                                                const std::string& keep);

// The same for the project's Database folder and the passes of its session
// history; nothing is removed when the history is there but cannot be read
// (which parts it names is not known then).
std::vector<std::string> RemoveUnmadeSplitParts(CProjectSettings& project, const std::string& keep);
} // namespace Rux::App
