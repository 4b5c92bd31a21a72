#pragma once
// The undo journal of a project, a part of the engine (TMEngine.h): the
// changes to layers, records and attributes, recorded by triggers into the
// open database's temporary tables and kept per command for the latest
// commands; taking a command back goes whole or not at all.
#include "libraries/cad/tm/TMProject.h"

namespace Rux::tm
{

class CTMUndoJournal
{
public:
    explicit CTMUndoJournal(ITMProject& project);

    // The journal lived in the closed database's temporary tables.
    void Forget();

    // The engine's calls of the same names (TM_UndoInit, TM_SetUndoCmd, ...),
    // with the meanings its header gives.
    int Init(int commands);
    int BeginCommand(int* command);
    int Count(int* count) const;
    int TakeBack();

private:
    int Exec(const std::string& sql);

    ITMProject& m_project;
    int m_commands = 0; // commands kept; 0 without a journal
    int m_command = 0;
};

} // namespace Rux::tm
