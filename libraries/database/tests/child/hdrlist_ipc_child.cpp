// Reads the header list from block 1 of a named buffer and compares it with
// the sample list. Exit 0: equal; 1: different; 2: could not read.
#include <string>
#include <cstdio>

#include "libraries/database/HdrList.h"
#include "libraries/database/tests/hdrlist_sample.h"
#include "libraries/ipc/IpcBuffer.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: rux_db_ipc_child BUFFER\n\nTest helper: compares the header list in block 1 of the named "
                    "buffer with the sample list (exit 0 equal, 1 different, 2 unread).\n");
        return 0;
    }
    if (argc < 2)
        return 2;
    try
    {
        CIpcBuffer buffer(CString(argv[1]), 0);
        if (!buffer.Lock())
            return 2;
        CHdrList list;
        const BOOL ok = list.ReadFromIpc(buffer, 1);
        buffer.Unlock();
        if (!ok)
            return 2;
        CHdrList expected;
        dbtest::FillSampleHdrList(expected);
        return dbtest::SameHdrLists(list, expected) ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
