// rux-remote: hands a hot-key press or a remote command to a running
// controller from another process, as the key hook and the remote-control
// module do.
//
//   rux-remote key <controller-pid> <virtual-key> [focus-pid] [--wait-ms N]
//   rux-remote cmd <code> [--param N] [--text TEXT] [--line PATH NUMBER SLOT [REVERSED [KIND]]]
//                  [--unterminated-path] [--payload-file FILE] [--record-size N] [--wait-ms N]
//   rux-remote --help         the commands, the keys and the exit codes
//
// Remote commands reach a controller running online only; keys reach it in
// every mode. A key is answered as a command is: what the controller did
// with it. Senders share the controller's one command slot: each waits
// its turn (the writers' lock), hands its command over, and holds the turn
// until the controller took it (--wait-ms, default 10000, counts from the
// start, the turn included); then it waits for the controller's answer to
// its own command. The exit status says what became of it (eRemoteExit,
// listed by --help); 0 only when the answer said it was carried out.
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
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Rux::Worker::eRemoteExit;

int Exit(eRemoteExit e)
{
    return static_cast<int>(e);
}

// How long the controller's first answer may follow its taking the command:
// it answers a command it took at once (taken, refused, or waiting its turn),
// but may be held in a module's wait meanwhile.
constexpr long kReplyWaitMs = 15000;
// How long an answer that is not final (under way, waiting its turn) may
// stay unchanged: the controller answers within its own waits (30 s for an
// outcome, 8 s for its window), so this is reached only when it hangs.
constexpr long kOutcomeWaitMs = 90000;
// How often a waiting sender looks whether the controller still runs.
constexpr long kLivenessMs = 50;
// The wait for the command to be taken when --wait-ms does not say.
constexpr long kDefaultWaitMs = 10000;

constexpr const char* kUsage =
    "usage: rux-remote key <controller-pid> <virtual-key> [focus-pid] [--wait-ms N]\n"
    "       rux-remote cmd <code> [--param N] [--text TEXT] [--line PATH NUMBER SLOT "
    "[REVERSED [KIND]]] [--unterminated-path] [--payload-file FILE] [--record-size N] [--wait-ms N]\n"
    "       rux-remote --help\n";

int Usage()
{
    std::fputs(kUsage, stderr);
    return Exit(eRemoteExit::Usage);
}

// A value that does not fit its field is refused, never cut.
int TooLong(const char* what, size_t bytes, size_t limit)
{
    std::fprintf(stderr, "rux-remote: the %s has %zu bytes; the command's record holds at most %zu\n", what, bytes,
                 limit);
    return Exit(eRemoteExit::Usage);
}

int Help()
{
    std::fputs(kUsage, stdout);
    std::puts("\nRemote commands (cmd <code>), taken only by a controller running online (mode Online or\n"
              "AutoStart); a replaying one (Process, Batch) takes none, and the command ends untaken (exit 1):");
    for (const Rux::Worker::sRemoteCommandInfo& c : Rux::Worker::RemoteCommandList())
        std::printf("  %2d  %s (%s)\n", c.code, c.action, c.condition);
    std::puts("\nHot keys (key <controller-pid> <virtual-key>), as the key hook reports them, taken in every mode\n"
              "as the run allows (replaying: F3 plays and stops, F4 pauses; F8, F9 and F11 act online only).\n"
              "A key is answered as a command is: refused with the reason (exit 3), or carried out (exit 0) once\n"
              "the main window acted on it (a Record, Stop or split online: once the recorder took it);\n"
              "--wait-ms N (default 10000) bounds the wait until the controller takes it from the hook:");
    for (unsigned long key = 1; key <= 0xFF; ++key)
        if (const char* name = Rux::Worker::HotKeyName(key))
            std::printf("  %3lu (0x%02lX)  %s\n", key, key, name);
    std::puts("\nSenders share the controller's one command slot: each waits its turn (however many send at\n"
              "once), holds it until the controller took its command, and then waits for the answer to its own\n"
              "command. --wait-ms N (default 10000) bounds the wait until it is taken, the turn included; the\n"
              "answer is then awaited as long as the controller runs and says the command is under way (one\n"
              "held while the controller waits for a module's answer is told so, and answered once it is carried\n"
              "out, or with exit 5 when the controller closes first). --wait-ms 0 sends without waiting: the\n"
              "sender waits only for its turn at the slot (up to 10000 ms), hands the command over and exits 6.\n"
              "A command a controller cannot take is cleared from the slot and its sender told; one sent to a\n"
              "controller that closes is told so at once (exit 1).");
    std::puts("\nExit status:\n"
              "  0  the command was taken and carried out (the controller's answer to this command said so)\n"
              "  1  not taken: no controller took it within the wait (none runs online with these named objects,\n"
              "     it waits at a box, it closes, or it ended first), or the key hook was not there or 16 keys\n"
              "     wait for it\n"
              "  2  a command line rux-remote cannot use (the message names the value and the limit)\n"
              "  3  the controller refused the command, or it could not be carried out (the reason follows)\n"
              "  4  taken, but not carried out within its wait (a module or the main window answered too late);\n"
              "     the reason follows: what the worker had not begun of it is never carried out, what a module\n"
              "     of the recording or the main window was handed already is carried out once it answers\n"
              "  5  taken, but the controller ended or closed before the command was done (what it had not carried\n"
              "     out of it is not carried out)\n"
              "  6  handed over and not waited for (--wait-ms 0): whether it was taken is not known\n"
              "A command whose outcome comes later (a Record, a split, a recording name) is answered once it is\n"
              "known.");
    return 0;
}

// The answer to a command as its exit status; the reason goes to the
// terminal.
int ExitFor(const CRemoteCmd::sReply& reply, int32_t code)
{
    switch (reply.taken)
    {
    case CRemoteCmd::kReplyDone:
        if (reply.reason[0] != '\0')
            std::fprintf(stderr, "rux-remote: command %d: %s\n", code, reply.reason);
        return Exit(eRemoteExit::Done);
    case CRemoteCmd::kReplyRefused:
        std::fprintf(stderr, "rux-remote: command %d refused: %s\n", code, reply.reason);
        return Exit(eRemoteExit::Refused);
    case CRemoteCmd::kReplyNotDone:
        std::fprintf(stderr, "rux-remote: command %d was taken but not carried out in its wait: %s\n", code,
                     reply.reason);
        return Exit(eRemoteExit::NotDone);
    case CRemoteCmd::kReplyClosed:
        std::fprintf(stderr, "rux-remote: command %d was taken but not done: %s\n", code, reply.reason);
        return Exit(eRemoteExit::ControllerEnded);
    default:
        std::fprintf(stderr, "rux-remote: command %d: the controller gave an answer this tool does not know (%d)\n",
                     code, int(reply.taken));
        return Exit(eRemoteExit::NotDone);
    }
}

// Waits for the controller's answer to the command it took; its exit status.
int AwaitReply(CRemoteCmd& writer, const CRemoteCmd::sCmdData& command, std::optional<CRemoteCmd::sReaderInfo> reader)
{
    using Clock = std::chrono::steady_clock;
    auto until = Clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    auto nextLook = Clock::now();
    CRemoteCmd::sReply reply{}, last{};
    bool answered = false;
    for (;;)
    {
        if (writer.ReadReply(&reply))
        {
            if (CRemoteCmd::IsFinal(reply.taken))
                return ExitFor(reply, command.code);
            // Under way or waiting its turn: every change of the answer
            // starts the wait anew.
            if (!answered || reply.taken != last.taken || std::strcmp(reply.reason, last.reason) != 0)
                until = Clock::now() + std::chrono::milliseconds(kOutcomeWaitMs);
            answered = true;
            last = reply;
        }
        const auto now = Clock::now();
        if (now >= nextLook)
        {
            nextLook = now + std::chrono::milliseconds(kLivenessMs);
            const int32_t pid = answered ? reply.readerPid : reader ? reader->pid : 0;
            // The reader's lock tells whether it runs, from any process-id
            // namespace that shares the named objects.
            const CRemoteCmd::eReader state = writer.ReaderState();
            if (pid > 0 && state != CRemoteCmd::eReader::Runs)
            {
                // Its last answer may have come just before it ended.
                if (writer.ReadReply(&reply) && CRemoteCmd::IsFinal(reply.taken))
                    return ExitFor(reply, command.code);
                std::fprintf(stderr,
                             state == CRemoteCmd::eReader::Withdrawn
                                 ? "rux-remote: command %d was taken, but the controller (process %d) closes: it "
                                   "ended before it was done\n"
                                 : "rux-remote: command %d was taken, but the controller (process %d) ended before "
                                   "it was done\n",
                             command.code, int(pid));
                return Exit(eRemoteExit::ControllerEnded);
            }
        }
        if (now > until)
        {
            if (answered)
                std::fprintf(stderr,
                             "rux-remote: command %d was taken but not carried out in its wait: the controller said "
                             "\"%s\" and nothing more for %ld s\n",
                             command.code, last.reason, kOutcomeWaitMs / 1000);
            else
                std::fprintf(stderr,
                             "rux-remote: command %d was taken but not carried out in its wait: the controller gave "
                             "no answer to it within %ld s\n",
                             command.code, kReplyWaitMs / 1000);
            return Exit(eRemoteExit::NotDone);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool ParseLong(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

// The controller's answer to a key as the exit status; the reason goes to
// the terminal.
int ExitForKey(const Rux::Suite::sHotKeyAnswer& answer, long key)
{
    using Rux::Suite::eHotKeyAnswer;
    switch (answer.state)
    {
    case eHotKeyAnswer::Done: return Exit(eRemoteExit::Done);
    case eHotKeyAnswer::Refused:
        std::fprintf(stderr, "rux-remote: key %ld refused: %s\n", key, answer.text.c_str());
        return Exit(eRemoteExit::Refused);
    case eHotKeyAnswer::NotDone:
        std::fprintf(stderr, "rux-remote: key %ld was taken but not carried out in its wait: %s\n", key,
                     answer.text.c_str());
        return Exit(eRemoteExit::NotDone);
    case eHotKeyAnswer::Closed:
        std::fprintf(stderr, "rux-remote: key %ld was taken but not done: %s\n", key, answer.text.c_str());
        return Exit(eRemoteExit::ControllerEnded);
    default:
        std::fprintf(stderr, "rux-remote: key %ld: the controller gave an answer this tool does not know (%d)\n", key,
                     int(answer.state));
        return Exit(eRemoteExit::NotDone);
    }
}

int PressKey(int argc, char** argv, bool& handed)
{
    long pid = 0, key = 0, focus = 0, waitMs = 10000;
    if (argc < 4 || !ParseLong(argv[2], pid) || !ParseLong(argv[3], key) || pid <= 0 || key <= 0 || key > 0xFFFF)
        return Usage();
    focus = pid;
    for (int i = 4; i < argc; ++i)
    {
        if (std::string(argv[i]) == "--wait-ms" && i + 1 < argc)
        {
            if (!ParseLong(argv[++i], waitMs) || waitMs < 1)
            {
                std::fprintf(stderr, "rux-remote: --wait-ms takes a number of milliseconds of at least 1\n");
                return Usage();
            }
        }
        else if (i == 4 && ParseLong(argv[i], focus))
            continue;
        else
            return Usage();
    }
    std::string refusal;
    uint32_t ticket = 0;
    if (!Rux::Suite::PressHotKeyIn(static_cast<unsigned long>(pid), static_cast<unsigned short>(key),
                                   static_cast<unsigned long>(focus), &refusal, &ticket))
    {
        std::fprintf(stderr, "rux-remote: the hot-key hook of process %ld did not take key %ld: %s\n", pid, key,
                     refusal.c_str());
        return Exit(eRemoteExit::NotTaken);
    }
    handed = true;
    const std::unique_ptr<Rux::Suite::CHotKeyAnswers> answers =
        Rux::Suite::CHotKeyAnswers::Open(static_cast<unsigned long>(pid));
    if (!answers)
    {
        std::fprintf(stderr, "rux-remote: key %ld was handed to the hook, but process %ld gives no answers to keys\n",
                     key, pid);
        return Exit(eRemoteExit::NotDone);
    }
    // Taken within the wait; once handed on (to the main window), answered
    // within the controller's own wait for it.
    using Clock = std::chrono::steady_clock;
    auto until = Clock::now() + std::chrono::milliseconds(waitMs);
    auto nextLook = Clock::now() + std::chrono::milliseconds(kLivenessMs);
    bool underWay = false;
    std::string lastText;
    for (;;)
    {
        if (const std::optional<Rux::Suite::sHotKeyAnswer> answer = answers->Read(ticket))
        {
            if (answer->state != Rux::Suite::eHotKeyAnswer::UnderWay)
                return ExitForKey(*answer, key);
            // Every change of the answer (a key held in a module's wait is
            // told so again and again) starts the wait anew.
            if (!underWay || answer->text != lastText)
                until = Clock::now() + std::chrono::milliseconds(kOutcomeWaitMs);
            underWay = true;
            lastText = answer->text;
        }
        const auto now = Clock::now();
        if (now >= nextLook)
        {
            nextLook = now + std::chrono::milliseconds(kLivenessMs);
            // The hook's lock tells whether the controller still takes keys,
            // from any process-id namespace that shares the named objects
            // and however long it has not run; a controller without it is
            // looked up by its number.
            const std::optional<bool> holds = Rux::Suite::HookHolderRuns(static_cast<unsigned long>(pid));
            if (!(holds ? *holds : CRemoteCmd::ReaderRuns(int32_t(pid), 0)))
            {
                if (const auto answer = answers->Read(ticket);
                    answer && answer->state != Rux::Suite::eHotKeyAnswer::UnderWay)
                    return ExitForKey(*answer, key);
                std::fprintf(stderr, "rux-remote: key %ld: the controller (process %ld) ended before it %s\n", key, pid,
                             underWay ? "was carried out" : "took it");
                return Exit(underWay ? eRemoteExit::ControllerEnded : eRemoteExit::NotTaken);
            }
        }
        if (now > until)
        {
            if (underWay)
            {
                std::fprintf(stderr,
                             "rux-remote: key %ld was taken but not carried out in its wait: the controller handed it "
                             "to its main window and said nothing more for %ld s\n",
                             key, kOutcomeWaitMs / 1000);
                return Exit(eRemoteExit::NotDone);
            }
            std::fprintf(stderr,
                         "rux-remote: key %ld was taken by the hook of process %ld but not carried out in its wait: "
                         "the controller did not act on it within %ld ms (it may still do so)\n",
                         key, pid, waitMs);
            return Exit(eRemoteExit::NotDone);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Says which controllers of this folder of named objects wait at a box (the
// box's caption and first line); false when none does.
bool TellControllersAtABox(long waitMs, const std::string& also)
{
    bool told = false;
    for (const Rux::Win32::sOpenBox& box : Rux::Win32::OpenBoxes())
    {
        if (box.program.rfind("Controller", 0) != 0)
            continue;
        const std::string first = box.text.substr(0, box.text.find('\n'));
        std::fprintf(stderr,
                     "rux-remote: the command was not taken within %ld ms%s: the controller (process %d) waits at its "
                     "box \"%s\": \"%s\"; it takes commands once the box is answered and it runs online\n",
                     waitMs, also.c_str(), int(box.pid), box.caption.c_str(), first.c_str());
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

// Says why the command was not taken within the wait: the controller that
// runs waits at a box or is busy, or none runs with this folder of named
// objects. Its exit status.
int TellNotTaken(CRemoteCmd& writer, long waitMs, const char* why)
{
    const std::string also = why ? std::string(" (") + why + ")" : std::string();
    if (TellControllersAtABox(waitMs, also))
        return Exit(eRemoteExit::NotTaken);
    if (const std::optional<CRemoteCmd::sReaderInfo> record = writer.ReadReaderRecord();
        record && writer.ReaderState() == CRemoteCmd::eReader::Withdrawn)
    {
        std::fprintf(stderr,
                     "rux-remote: the command was not taken%s: the controller (process %d) closes and takes no more "
                     "commands\n",
                     also.c_str(), int(record->pid));
        return Exit(eRemoteExit::NotTaken);
    }
    if (const std::optional<CRemoteCmd::sReaderInfo> reader = writer.ReadReaderInfo();
        reader && writer.ReaderState() == CRemoteCmd::eReader::Runs)
    {
        std::fprintf(stderr,
                     "rux-remote: the command was not taken within %ld ms%s: the controller (process %d) runs online "
                     "but did not take it in time (it is busy; try a longer --wait-ms)\n",
                     waitMs, also.c_str(), int(reader->pid));
        return Exit(eRemoteExit::NotTaken);
    }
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
                 "rux-remote: the command was not taken within %ld ms%s: no controller runs online with its named "
                 "objects in %s ($RUX_IPC_DIR, else $XDG_RUNTIME_DIR/rux-ipc; scripts/demo prints the ones of the "
                 "controller it runs); a replaying controller takes keys only (rux-remote key)\n",
                 waitMs, also.c_str(), folder.c_str());
    return Exit(eRemoteExit::NotTaken);
}

// The answer to a command written in another layout: the refusal names
// the block; the command is known by its code and time only.
int AwaitRecordSizeReply(CRemoteCmd& writer, const CRemoteCmd::sCmdData& command)
{
    SYSTEMTIME sent{};
    IpcTimeToSystemTime(IpcSystemTimeToTime(command.time), &sent);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    std::unique_ptr<CIpcBuffer> view;
    try
    {
        view = std::make_unique<CIpcBuffer>(writer.GetReplyName(), 0);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "rux-remote: the controller's answers cannot be read: %s\n", e.what());
        return Exit(eRemoteExit::NotDone);
    }
    CIpcBuffer& replies = *view;
    while (std::chrono::steady_clock::now() < until)
    {
        std::optional<CRemoteCmd::sReply> found;
        if (replies.Lock())
        {
            const Rux::MultiIPCBuffer& b = replies.GetBuffer();
            if (b.GetBlockCount() == 2 && b.GetRecordSize(1) == sizeof(CRemoteCmd::sReply))
                for (uint32_t i = 0; i < b.GetRecordCount(1) && !found; ++i)
                {
                    CRemoteCmd::sReply r;
                    std::memcpy(&r, b.GetRecordData(1, i), sizeof r);
                    if (r.code == command.code && std::memcmp(&r.time, &sent, sizeof sent) == 0 &&
                        CRemoteCmd::IsFinal(r.taken))
                        found = r;
                }
            replies.Unlock();
        }
        if (found)
        {
            found->reason[sizeof found->reason - 1] = '\0';
            return ExitFor(*found, command.code);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::fprintf(stderr, "rux-remote: command %d was taken but the controller gave no answer to it within %ld s\n",
                 command.code, kReplyWaitMs / 1000);
    return Exit(eRemoteExit::NotDone);
}

int SendCommand(int argc, char** argv, bool& handed)
{
    long code = 0, parameter = 0, waitMs = kDefaultWaitMs, recordSize = 0;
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
            if (!ParseLong(argv[++i], waitMs) || waitMs < 0)
            {
                std::fprintf(stderr, "rux-remote: --wait-ms takes a number of milliseconds (0: send, do not wait)\n");
                return Usage();
            }
        }
        else if (a == "--text" && i + 1 < argc)
        {
            const size_t length = std::strlen(argv[++i]);
            if (length > sizeof payload - 1)
                return TooLong("text", length, sizeof payload - 1);
            std::memcpy(payload, argv[i], length);
        }
        else if (a == "--line" && i + 3 < argc)
        {
            Rux::Worker::sLineSelectionRecord line{};
            long number = 0, slot = 0, reversed = 0, kind = 0;
            const size_t length = std::strlen(argv[++i]);
            if (length > sizeof line.path - 1)
                return TooLong("line-database path", length, sizeof line.path - 1);
            std::memcpy(line.path, argv[i], length);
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
            Rux::InFile in(argv[++i], std::ios::binary);
            if (!in)
                return Usage();
            in.read(reinterpret_cast<char*>(payload), sizeof payload);
        }
        else
        {
            return Usage();
        }
    }

    // --wait-ms 0 sends without waiting for the command to be taken or
    // answered: only the turn at the slot is waited for (as by default), so
    // that no other sender's command is written over.
    const bool sendOnly = waitMs == 0;
    if (sendOnly && recordSize > 0)
        return Usage();
    if (sendOnly)
        waitMs = kDefaultWaitMs;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    auto remainingMs = [&deadline] {
        return std::max<long>(
            0, long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    CRemoteCmd writer;
    if (!writer.OpenWriter())
    {
        std::fprintf(stderr, "rux-remote: the remote command buffer could not be opened\n");
        return Exit(eRemoteExit::NotTaken);
    }
    // Wait the turn: no other sender looks at the slot or writes into it
    // until this one's command was taken or taken back.
    const DWORD turn = writer.LockWriters(DWORD(remainingMs()));
    if (turn != WAIT_OBJECT_0 && turn != WAIT_ABANDONED_0)
        return TellNotTaken(writer, waitMs,
                            turn == WAIT_TIMEOUT ? "it waited its turn behind other senders"
                                                 : "the senders' lock could not be had");
    SYSTEMTIME now{};
    GetSystemTime(&now);
    CRemoteCmd::sCmdData command{};
    command.time = now;
    command.code = static_cast<int32_t>(code);
    command.argument = static_cast<int32_t>(parameter);
    std::memcpy(command.data, payload, sizeof payload);
    // The slot is free once the previous command was taken: a live reader
    // settles whatever is signalled within its pass. What nobody is there to
    // take (a sender that ended before its command was taken) is replaced.
    while (!writer.IsFree() && remainingMs() > 0)
    {
        if (writer.ReaderState() != CRemoteCmd::eReader::Runs)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!writer.IsFree() && remainingMs() == 0)
        return TellNotTaken(writer, waitMs, "the command before it was not taken");
    // Handed over without a reader, a command would wait for one that
    // clears the slot as it starts.
    if (sendOnly && writer.ReaderState() != CRemoteCmd::eReader::Runs)
        return TellNotTaken(writer, 0, "nothing was sent");
    if (recordSize > 0)
    {
        if (!WriteWithRecordSize(writer, command, static_cast<uint32_t>(recordSize)))
            return Exit(eRemoteExit::NotTaken);
        handed = true;
        CIpcEvent event(writer.GetEventName());
        Rux::Win32::SetEvent(event.GetHandle());
    }
    else if (!writer.Hand(command))
    {
        std::fprintf(stderr, "rux-remote: the remote command buffer could not be written\n");
        return Exit(eRemoteExit::NotTaken);
    }
    handed = true;
    if (sendOnly)
    {
        // The next sender waits until the slot is free again.
        writer.UnlockWriters();
        std::fprintf(stderr, "rux-remote: command %d was handed over and not waited for (--wait-ms 0)\n", command.code);
        return Exit(eRemoteExit::Sent);
    }
    // Hold the turn until the command was taken: the reader resets the
    // event when it takes it; at the end of the wait it is taken back,
    // unless it was taken meanwhile.
    std::optional<CRemoteCmd::sReaderInfo> reader = writer.ReadReaderInfo();
    bool taken = false;
    auto nextLook = Clock::now() + std::chrono::milliseconds(kLivenessMs);
    while (!taken)
    {
        if (writer.IsFree())
        {
            taken = true;
            break;
        }
        // Whether the reader still runs is looked at now and then; the slot
        // (an event word) on every turn.
        bool readerEnded = false;
        CRemoteCmd::eReader state = CRemoteCmd::eReader::Runs;
        if (Clock::now() >= nextLook)
        {
            nextLook = Clock::now() + std::chrono::milliseconds(kLivenessMs);
            if (const std::optional<CRemoteCmd::sReaderInfo> runs = writer.ReadReaderRecord())
                reader = runs;
            state = writer.ReaderState();
            readerEnded = reader && state != CRemoteCmd::eReader::Runs;
        }
        if (remainingMs() == 0 || readerEnded)
        {
            if (recordSize > 0 || writer.Withdraw())
            {
                if (readerEnded)
                {
                    std::fprintf(stderr,
                                 state == CRemoteCmd::eReader::Withdrawn
                                     ? "rux-remote: command %d was not taken: the controller (process %d) closes "
                                       "and takes no more commands\n"
                                     : "rux-remote: command %d was not taken: the controller (process %d) ended "
                                       "before it took it\n",
                                 command.code, int(reader->pid));
                    return Exit(eRemoteExit::NotTaken);
                }
                return TellNotTaken(writer, waitMs, nullptr);
            }
            taken = true;
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    writer.UnlockWriters();
    if (recordSize > 0)
    {
        // The controller answers a layout it refuses at once.
        const int status = AwaitRecordSizeReply(writer, command);
        CIpcBuffer buffer(writer.GetBufferName(), 1);
        if (buffer.Lock())
        {
            buffer.GetBuffer().RemoveBlocksFrom(0);
            buffer.Unlock();
        }
        return status;
    }
    return AwaitReply(writer, command, reader);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string verb = argv[1];
    if (verb == "--help" || verb == "-h" || verb == "help")
        return Help();
    if (verb != "key" && verb != "cmd")
        return Usage();
    // A named object that cannot be made or read (a full folder, one another
    // program wrote over) ends the tool with its name and why, and with the
    // status of where it stopped: before the command or key was handed over
    // nothing was sent; after, it was not carried out in the wait.
    bool handed = false;
    try
    {
        return verb == "key" ? PressKey(argc, argv, handed) : SendCommand(argc, argv, handed);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "rux-remote: the %s %s: %s\n", verb == "key" ? "key" : "command",
                     handed ? "was handed over, but its answer cannot be read" : "was not sent", e.what());
        return Exit(handed ? eRemoteExit::NotDone : eRemoteExit::NotTaken);
    }
}
