#pragma once
// The operator's terminal. A program run by an operator from a terminal
// shows there what the operator acts on: of the entries logged under the
// default mask only the warnings and errors, each without the name of the
// function that logged it; entries logged for the console with their own
// mask (QLog::LogEx with QLog::MaskConsole) always show. The log file keeps
// every entry as logged. Off at start (every entry of the console mask shows
// as logged), as the libraries' tests and tools expect.

namespace QLog
{
// Returns the previous mode.
bool SetOperatorConsole(bool on);
} // namespace QLog
