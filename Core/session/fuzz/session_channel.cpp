// Arbitrary bytes as what the controller's session buffers hold when a module
// reads them: the first byte picks the session or the line-history channel, the
// rest is the block a writer left. The reader takes it as a module does, and
// reads once more to find nothing new.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/session/SessionChannel.h"
#include "fuzz/TempFolder.h"
#include "platform/mfc/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static RuxFuzzTempFolder folder("session-channel");
    static const bool ready = [] {
        if (!std::getenv("RUX_IPC_DIR"))
            setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1);
        return true;
    }();
    (void)ready;
    const std::string name = "FUZZ_SESSION_" + std::to_string(::getpid());
    static CSessionChannel writer(name);
    static const bool opened = writer.Open(false);
    if (!opened)
        return 0;
    if (!writer.WriteRaw(std::vector<uint8_t>(data + 1, data + size)))
        return 0;
    CSessionChannel reader(name);
    bool changed = false;
    try
    {
        if (data[0] & 1)
        {
            SessionHistory::CHistory history;
            (void)reader.Read(history, &changed);
            (void)reader.Read(history, &changed);
        }
        else
        {
            CSession session;
            (void)reader.Read(session, &changed);
            (void)reader.Read(session, &changed);
        }
    }
    catch (const CException&)
    {
        // A read the archive refuses is the reader's error to report, never a crash.
    }
    return 0;
}
