#pragma once
// Whether a path is a regular file to read, looked at without opening it.
// Opening a FIFO for reading waits for a writer, which at the start would
// hang the program; a device, a socket or a folder is no file to read whole.
// Every file the program reads whole at its start is looked at here first.
#include <string>

namespace Rux
{
// Empty when the path is a regular file (links followed); otherwise why it
// is none: "it is not there", "it is a folder", "it is not a regular file
// (a FIFO)" (the kind as platform/win32/FileOpen.h names it) or the system's reason (a folder on its path that is a file, no right to
// look). `absent` (when given) is set when nothing at all is there (also
// when a file stands where a folder of the path should be).
std::string RegularFileProblem(const std::string& path, bool* absent = nullptr);
} // namespace Rux
