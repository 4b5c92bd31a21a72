// Takes commands from a mailbox buffer whose bytes are arbitrary (as a faulty
// remote-control module could leave them) and answers them, reads a reply
// buffer of the same bytes as a sender does, and reads a module's command
// record from the same bytes.
#include "fuzz/TempFolder.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/NamedMapping.h"
#include "libraries/ipc/RemoteCmd.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Later calls do nothing: the folder and the variable are set up once for the process, the folder
// first because the variable holds its path.
void UsePrivateFolder()
{
    static const RuxFuzzTempFolder folder("remote_cmd");
    static const bool done = setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1) == 0;
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    UsePrivateFolder();
    // All three buffers are cleared up front, so neither the previous input nor a reply from the
    // previous run is seen by this one.
    for (const std::string name : {"1_RCMDBUF", "1_RREPLY", "00000001_0001_SETTINGS"})
    {
        Rux::RemoveNamedMapping(name + "_MNGT");
        Rux::RemoveNamedMapping(name + "_1");
    }
    // Each of the three parts has its own try block and mappings, so an exception in one leaves
    // the others to run, and its mappings are closed before the next part starts.
    try
    {
        const uint32_t mngt[2] = {static_cast<uint32_t>(size), 1};
        Rux::NamedMapping management("1_RCMDBUF_MNGT", sizeof mngt, 0, mngt);
        Rux::NamedMapping bytes("1_RCMDBUF_1", static_cast<DWORD>(size), 0, data);
        CRemoteCmd reader(1);
        if (reader.OpenReader())
        {
            CRemoteCmd::sCmdData out;
            // The first answer carries whatever refusal text the read left behind. The second read
            // then shows that the reader can go on after answering, whatever the first one found.
            reader.ReadCommand(&out);
            reader.Reply(false, reader.TakeRefusal());
            reader.ReadCommand(&out);
            reader.Reply(true, "");
        }
    }
    catch (const std::exception&)
    {}
    try
    {
        // The replies given above may have left a reply buffer under this name, so it is removed
        // again; the sender is to read the input's bytes and not a well-formed reply.
        Rux::RemoveNamedMapping("1_RREPLY_MNGT");
        Rux::RemoveNamedMapping("1_RREPLY_1");
        const uint32_t mngt[2] = {static_cast<uint32_t>(size), 1};
        Rux::NamedMapping management("1_RREPLY_MNGT", sizeof mngt, 0, mngt);
        Rux::NamedMapping bytes("1_RREPLY_1", static_cast<DWORD>(size), 0, data);
        CRemoteCmd sender(1);
        CRemoteCmd::sReply reply;
        // The reply is compared only when the read succeeded, and this sender has sent no command
        // that it could answer.
        if (sender.ReadReply(&reply))
            (void)sender.AnswersLastSent(reply);
    }
    catch (const std::exception&)
    {}
    try
    {
        const uint32_t mngt[2] = {static_cast<uint32_t>(size), 1};
        Rux::NamedMapping management("00000001_0001_SETTINGS_MNGT", sizeof mngt, 0, mngt);
        Rux::NamedMapping bytes("00000001_0001_SETTINGS_1", static_cast<DWORD>(size), 0, data);
        // The module is given the mapping's name without the _SETTINGS part.
        CChildProcess module(CString("00000001_0001"));
        (void)module.ReadCommand();
    }
    catch (const std::exception&)
    {}
    return 0;
}
