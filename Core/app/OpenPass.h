#pragma once
// The online pass that is under way. A pass goes to the session history when
// it ends (a Stop, a split made, the close); a program that does not live to
// end it (killed, a power loss) would leave its part on disk in no pass. So
// the pass, as its start made it, is kept in the settings store while it is
// open, and the next online start of the same project writes it to the
// project's session history: START and END its part's first and last
// recorded heartbeat, the end's position not known (left out, as a pass
// without a position is written). A part that holds no recorded heartbeat
// gets no pass, as its replay plays nothing.
//
// The stored form ("Open Pass" of the program's settings) is a version word,
// the history file and the part's path, then the line and the pass in their
// archive forms (SessionHistory::CLine, SessionHistory::CMetaData).
#include <string>

#include "Core/session/History.h"

class CProjectSettings;
class CString;

namespace Rux::App
{
// Keeps the pass that has just started (its part at `part`, its history
// `historyFile`), in place of any kept before. False when it could not be kept.
bool KeepOpenPass(const std::string& historyFile, const std::string& part, const SessionHistory::CLine& line,
                  const SessionHistory::CMetaData& pass);
// The pass kept has ended and is in the history.
void ForgetOpenPass();

// What an earlier run left open, as it was kept (false: nothing, or a stored
// form that cannot be read).
struct sOpenPass
{
    std::string historyFile;
    std::string part;
    SessionHistory::CLine line;
    SessionHistory::CMetaData pass;
};
bool ReadOpenPass(sOpenPass& open);

// At an online start: writes the pass an earlier run of this project left
// open to its session history (the file names the vessel given), logged;
// a pass of another project's history is left for that project. The part
// whose pass was written, empty when none was.
std::string FinishOpenPass(CProjectSettings& project, const CString& vessel);
} // namespace Rux::App
