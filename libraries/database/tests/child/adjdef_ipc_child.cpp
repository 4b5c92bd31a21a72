// Reads the computation list from the blocks of a named buffer, starting at
// the given block, and compares it with the sample template. Writes the list's
// database block to the given file for the parent to compare byte by byte.
// Exit 0: equal; 1: different; 2: could not read.
#include <string>
#include <cstdio>
#include <cstdlib>

#include "libraries/database/tests/adjdef_sample.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/mfc/File.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: rux_db_adjdef_ipc_child BUFFER BLOCK FILE\n\nTest helper: compares the computation list in "
                    "the named buffer with the sample template and writes its block to FILE.\n");
        return 0;
    }
    if (argc < 4)
        return 2;
    try
    {
        adjtest::Template expected;
        adjtest::FillTemplate(expected);
        CIpcBuffer buffer(CString(argv[1]), 0);
        if (!buffer.Lock())
            return 2;
        CAdjDefList read;
        const int ok = read.ReadFromIpc(buffer, std::atoi(argv[2]), &expected.observations, &expected.nodes);
        buffer.Unlock();
        if (!ok)
            return 2;
        {
            CFile out(argv[3], CFile::modeCreate | CFile::modeReadWrite);
            read.WriteBlock(out);
        }
        return read.Compare(expected.computations) == 0 && read.GetVersion() == 6 ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
