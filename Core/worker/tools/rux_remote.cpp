// rux-remote: hands a hot-key press or a remote command to a running
// controller from another process, as the key hook and the remote-control
// module do.
//
//   rux-remote key <controller-pid> <virtual-key> [focus-pid]
//   rux-remote cmd <code> [--param N] [--text TEXT] [--line PATH NUMBER SLOT [REVERSED [KIND]]]
//                  [--unterminated-path] [--payload-file FILE] [--record-size N] [--wait-ms N]
//   rux-remote --help         the commands, the keys and the exit codes
//
// Remote commands reach a controller running online only; keys reach it in
// every mode. A command waits until the controller has taken it (--wait-ms, default
// 10000; 0 does not wait) and reads the controller's answer: exit status 0
// when it was taken, 3 with the reason on the terminal when the controller
// refused it, 1 when nobody took it, 2 for a command line it cannot use.
// --record-size writes the command as a writer that disagrees on the payload
// record's length would: the buffer's blocks are laid out anew with payload
// records of N bytes, which the controller must refuse; once it has, the
// blocks are removed, so that the next writer lays the mailbox out again.
#include "Core/worker/RemoteCommands.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "libraries/ipc/RemoteCmd.h"
#include "platform/suite/KeyHook.h"
#include "platform/win32/BoxNotice.h"
#include "platform/win32/IpcFolder.h"
#include "platform/win32/SystemTime.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kExitRefused = 3;
// How long the controller's answer may follow its taking the command: a
// command its main window carries out is answered once it was carried out
// (the controller gives it up to 8 s).
constexpr long kReplyWaitMs = 10000;
// How long the outcome of a command under way may take (a split waits for
// every module's answer, a confirmation for the settings store).
constexpr long kOutcomeWaitMs = 60000;

constexpr const char* kUsage =
    "usage: rux-remote key <controller-pid> <virtual-key> [focus-pid]\n"
    "       rux-remote cmd <code> [--param N] [--text TEXT] [--line PATH NUMBER SLOT "
    "[REVERSED [KIND]]] [--unterminated-path] [--payload-file FILE] [--record-size N] [--wait-ms N]\n"
    "       rux-remote --help\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int Help()
{
    std::fputs(kUsage, stdout);
    std::puts("\nRemote commands (cmd <code>), taken only by a controller running online (mode Online or\n"
              "AutoStart); a replaying one (Process, Batch) takes none, and the command ends untaken (exit 1):");
    for (const Rux::Worker::sRemoteCommandInfo& c : Rux::Worker::RemoteCommandList())
        std::printf("  %2d  %s (%s)\n", c.code, c.action, c.condition);
    std::puts("\nHot keys (key <controller-pid> <virtual-key>), as the key hook reports them, taken in every mode\n"
              "as the run allows (replaying: F3 plays and stops, F4 pauses; F8, F9 and F11 act online only):");
    for (unsigned long key = 1; key <= 0xFF; ++key)
        if (const char* name = Rux::Worker::HotKeyName(key))
            std::printf("  %3lu (0x%02lX)  %s\n", key, key, name);
    std::puts("\nExit status: 0 taken; 1 not taken (no controller took it in time, and it says so when one waits\n"
              "at a box; or the key hook was not there, or 16 keys already wait for it); 2 a command line\n"
              "rux-remote cannot use;\n"
              "3 the controller refused the command, or it could not be carried out (the reason follows on the\n"
              "terminal). A command whose outcome comes later (a Record, a split, a recording name) is answered once\n"
              "it is known.");
    return 0;
}

// Waits for the controller's answer to the command; its exit status.
int AwaitReply(CRemoteCmd& writer, const CRemoteCmd::sCmdData& command, bool ownLayout)
{
    SYSTEMTIME sent{};
    IpcTimeToSystemTime(IpcSystemTimeToTime(command.time), &sent);
    auto answers = [&](const CRemoteCmd::sReply& r) {
        if (ownLayout)
            return r.code == command.code && std::memcmp(&r.time, &sent, sizeof sent) == 0;
        return writer.AnswersLastSent(r);
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    CRemoteCmd::sReply reply{};
    bool underWay = false;
    while (!(writer.ReadReply(&reply) && answers(reply) && reply.taken != CRemoteCmd::kReplyUnderWay))
    {
        if (!underWay && reply.taken == CRemoteCmd::kReplyUnderWay && answers(reply))
        {
            // Taken and being carried out: the outcome follows.
            underWay = true;
            until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOutcomeWaitMs);
        }
        if (std::chrono::steady_clock::now() > until)
        {
            // A controller that does not answer took it all the same.
            std::fprintf(stderr, "rux-remote: command %d was taken; the controller gave no %s\n", command.code,
                         underWay ? "outcome" : "answer");
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!reply.taken)
    {
        std::fprintf(stderr, "rux-remote: command %d refused: %s\n", command.code, reply.reason);
        return kExitRefused;
    }
    if (reply.reason[0] != '\0')
        std::fprintf(stderr, "rux-remote: command %d: %s\n", command.code, reply.reason);
    return 0;
}

bool ParseLong(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

int PressKey(int argc, char** argv)
{
    long pid = 0, key = 0, focus = 0;
    if (argc < 4 || !ParseLong(argv[2], pid) || !ParseLong(argv[3], key) || pid <= 0 || key <= 0 || key > 0xFFFF)
        return Usage();
    focus = pid;
    if (argc > 4 && !ParseLong(argv[4], focus))
        return Usage();
    std::string refusal;
    if (!Rux::Suite::PressHotKeyIn(static_cast<unsigned long>(pid), static_cast<unsigned short>(key),
                                   static_cast<unsigned long>(focus), &refusal))
    {
        std::fprintf(stderr, "rux-remote: the hot-key hook of process %ld did not take key %ld: %s\n", pid, key,
                     refusal.c_str());
        return 1;
    }
    return 0;
}

// Says which controllers of this folder of named objects wait at a box (the
// box's caption and first line); false when none does.
bool TellControllersAtABox(long waitMs)
{
    bool told = false;
    for (const Rux::Win32::sOpenBox& box : Rux::Win32::OpenBoxes())
    {
        if (box.program.rfind("Controller", 0) != 0)
            continue;
        const std::string first = box.text.substr(0, box.text.find('\n'));
        std::fprintf(stderr,
                     "rux-remote: the command was not taken within %ld ms: the controller (process %d) waits at its "
                     "box \"%s\": \"%s\"; it takes commands once the box is answered and it runs online\n",
                     waitMs, int(box.pid), box.caption.c_str(), first.c_str());
        told = true;
    }
    return told;
}

// Lays the mailbox's blocks out anew with payload records of `recordSize`
// bytes and writes the command into them as far as it fits.
bool WriteWithRecordSize(CRemoteCmd& writer, const CRemoteCmd::sCmdData& command, uint32_t recordSize)
{
    CIpcBuffer buffer(writer.GetBufferName(), 1);
    if (!buffer.Lock())
    {
        std::fprintf(stderr, "rux-remote: the remote command buffer could not be locked\n");
        return false;
    }
    Rux::MultiIPCBuffer& b = buffer.GetBuffer();
    b.RemoveBlocksFrom(0);
    // The mailbox's blocks, but for the data block's record size.
    for (uint32_t i = 0; i < CRemoteCmd::kBlockCount; ++i)
    {
        const uint32_t size = i == CRemoteCmd::kDataBlock ? recordSize : CRemoteCmd::kRecordSizes[i];
        b.AddBlock(CRemoteCmd::kBlockTypes[i], size, size);
    }
    const CRUXTime time = IpcSystemTimeToTime(command.time);
    std::memcpy(b.GetRecordData(CRemoteCmd::kCodeBlock, 0), &command.code, sizeof command.code);
    std::memcpy(b.GetRecordData(CRemoteCmd::kDataBlock, 0), command.data,
                std::min<size_t>(recordSize, sizeof command.data));
    std::memcpy(b.GetRecordData(CRemoteCmd::kArgumentBlock, 0), &command.argument, sizeof command.argument);
    for (uint32_t i : {CRemoteCmd::kCodeBlock, CRemoteCmd::kDataBlock, CRemoteCmd::kArgumentBlock})
    {
        b.SetBlockTime(i, time);
        b.SetRecordCount(i, 1);
    }
    buffer.Unlock();
    return true;
}

int SendCommand(int argc, char** argv)
{
    long code = 0, parameter = 0, waitMs = 10000, recordSize = 0;
    if (argc < 3 || !ParseLong(argv[2], code))
        return Usage();
    uint8_t payload[Rux::Worker::kRemotePayloadSize] = {};
    for (int i = 3; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--param" && i + 1 < argc)
        {
            if (!ParseLong(argv[++i], parameter))
                return Usage();
        }
        else if (a == "--wait-ms" && i + 1 < argc)
        {
            if (!ParseLong(argv[++i], waitMs))
                return Usage();
        }
        else if (a == "--text" && i + 1 < argc)
        {
            std::strncpy(reinterpret_cast<char*>(payload), argv[++i], sizeof payload - 1);
        }
        else if (a == "--line" && i + 3 < argc)
        {
            Rux::Worker::sLineSelectionRecord line{};
            long number = 0, slot = 0, reversed = 0, kind = 0;
            std::strncpy(line.path, argv[++i], sizeof line.path - 1);
            if (!ParseLong(argv[++i], number) || !ParseLong(argv[++i], slot))
                return Usage();
            if (i + 1 < argc && argv[i + 1][0] != '-' && !ParseLong(argv[++i], reversed))
                return Usage();
            if (i + 1 < argc && argv[i + 1][0] != '-' && !ParseLong(argv[++i], kind))
                return Usage();
            line.lineNumber = static_cast<int32_t>(number);
            line.mainLineSlot = static_cast<int32_t>(slot);
            line.reversed = static_cast<int32_t>(reversed);
            line.databaseKind = static_cast<int32_t>(kind);
            std::memcpy(payload, &line, sizeof line);
        }
        else if (a == "--record-size" && i + 1 < argc)
        {
            if (!ParseLong(argv[++i], recordSize) || recordSize < 4 || recordSize > 4096)
                return Usage();
        }
        else if (a == "--unterminated-path")
        {
            std::memset(payload, 'A', sizeof(Rux::Worker::sLineSelectionRecord::path));
        }
        else if (a == "--payload-file" && i + 1 < argc)
        {
            std::ifstream in(argv[++i], std::ios::binary);
            if (!in)
                return Usage();
            in.read(reinterpret_cast<char*>(payload), sizeof payload);
        }
        else
        {
            return Usage();
        }
    }

    CRemoteCmd writer;
    if (!writer.OpenWriter())
    {
        std::fprintf(stderr, "rux-remote: the remote command buffer could not be opened\n");
        return 1;
    }
    SYSTEMTIME now{};
    GetSystemTime(&now);
    CRemoteCmd::sCmdData command{};
    command.time = now;
    command.code = static_cast<int32_t>(code);
    command.argument = static_cast<int32_t>(parameter);
    std::memcpy(command.data, payload, sizeof payload);
    if (recordSize > 0 && !WriteWithRecordSize(writer, command, static_cast<uint32_t>(recordSize)))
        return 1;
    // The slot holds one command: wait until the previous one was taken.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 1000L));
    while (!writer.IsFree())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            std::fprintf(stderr, "rux-remote: the previous command was not taken\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (recordSize == 0)
        writer.SendNow(command);
    // SendNow leaves the event alone; the reader looks at it first.
    CIpcEvent event(writer.GetEventName());
    Rux::Win32::SetEvent(event.GetHandle());
    if (waitMs <= 0)
        return 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!writer.IsFree())
    {
        if (std::chrono::steady_clock::now() > until)
        {
            // A controller that waits at a box takes nothing until it is answered.
            if (TellControllersAtABox(waitMs))
                return 1;
            // Most often no controller shares this process's folder of named objects.
            std::string folder;
            try
            {
                folder = Rux::Win32::IpcFolder();
            }
            catch (const std::exception& e)
            {
                folder = e.what();
            }
            std::fprintf(stderr,
                         "rux-remote: the command was not taken within %ld ms: no controller runs online with its "
                         "named objects in %s ($RUX_IPC_DIR, else $XDG_RUNTIME_DIR/rux-ipc; scripts/demo prints "
                         "the ones of the controller it runs); a replaying controller takes keys only (rux-remote "
                         "key)\n",
                         waitMs, folder.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int status = AwaitReply(writer, command, recordSize > 0);
    if (recordSize > 0)
    {
        CIpcBuffer buffer(writer.GetBufferName(), 1);
        if (buffer.Lock())
        {
            buffer.GetBuffer().RemoveBlocksFrom(0);
            buffer.Unlock();
        }
    }
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string verb = argv[1];
    if (verb == "--help" || verb == "-h" || verb == "help")
        return Help();
    if (verb == "key")
        return PressKey(argc, argv);
    if (verb == "cmd")
        return SendCommand(argc, argv);
    return Usage();
}
