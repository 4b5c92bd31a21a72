#pragma once
// The run modes of the document and of the template (the application's
// mode), apart from the rest of the worker's view of the document so that
// the document's own header can name them without pulling that view in.

namespace Rux::App
{
enum eRunMode : int
{
    RunModeNone = 0,
    RunModeReplay = 1,
    RunModeOnline = 2
};
} // namespace Rux::App
