#pragma once
// A real-time module that speaks the module handshake and nothing more: it
// answers every command as a module does, and for tests it can misbehave in
// the ways a real module may (never answer, answer late, crash, die holding
// its settings buffer's lock).
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace Rux
{
class MultiIPCBuffer;
}

namespace Rux::StandIn
{

struct StandInOptions
{
    bool mute = false;              // reads commands but never answers
    int delayMs = 0;                // waits this long before each answer...
    std::vector<int> delayOn;       // ...or only before the answers to these commands (given again for each)
    std::optional<int> crashOn;     // aborts on receiving this command
    std::optional<int> dieLockedOn; // takes the settings lock and dies on this command
    std::string transcript;         // appends one line per command received
    // The replay driver: epochs it plays, and, when above 0, the recorded
    // interval between them; it then plays one epoch per CMD_TRIGGER (a
    // recording replayed at the pace its controller triggers) instead of one
    // per tick. A database that holds no heartbeats (a template) plays the
    // epochs only when they are given ("--replay-epochs"): otherwise it
    // plays nothing, as a recording with no heartbeat does.
    int replayEpochs = 20;
    bool replayEpochsGiven = false;
    int replayStepMs = 0;
    // The role in the chain ("--role"); with a role, plain arguments after
    // the options are the ones the controller appends (kept, not parsed), and
    // transcript lines name the role, the prefix and the result-buffer names
    // the module found in its settings.
    std::string role;
    std::vector<std::string> arguments;
    // The pre-processor writes the anchor blocks it reads at each settings
    // command into this folder (see WriteAnchorBlocks); empty: not at all.
    std::string anchorBlocks;
    // The result output writes the dredging-setup block it reads at each
    // settings command into this file (see WriteDredgingBlock); empty: not.
    std::string dredgingBlock;
    // The raw-database output fails every write of its recording with a full
    // disk while this file exists (a disk that fills and is cleared again).
    std::string storageFullWhile;
    // While this file exists the raw-database output's appends fail between
    // their writes in place: the new epochs landed, the link to them does not.
    std::string linksFailWhile;
    // While this file exists the module stops itself (SIGSTOP) at a settings
    // command or a Play with its settings buffer locked: a module that stalls
    // in the middle of reading its settings or the names it plays to (with
    // --transcript), until something continues it.
    std::string stopLockedWhile;
};

// Parses the program's arguments; an error text on a bad argument.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, StandInOptions& options);

// The blank-separated words of a text (options handed down through the
// environment; no quoting).
std::vector<std::string> SplitWords(const std::string& text);

// The controller's process id: the first eight hexadecimal digits of a
// prefix; nullopt when it names none.
std::optional<pid_t> ControllerOfPrefix(const std::string& prefix);

// Runs the module for the prefix until "CMD_EXIT" or until the controller
// (the process whose id leads the prefix) ends. Returns the exit code.
int RunModule(const std::string& prefix, const StandInOptions& options);

// One transcript line: "<sequence> <code> <command name>[ blocks=<n>]".
std::string TranscriptLine(unsigned sequence, int code, int blocks);

// The recording file names a recording module of the role reads from its
// settings when told to play, record or split: " xtfmode=<n> storage=<path>"
// for the raw-database output (the XTF storage mode of block 5, the storage
// path of block 3) and with " dtm=<path>" for the result output (blocks 8 and
// 14); empty for every other role. The caller holds the buffer's lock.
std::string RecordingNames(const std::string& role, const Rux::MultiIPCBuffer& buffer);

// The fix generator's fix definition and closure records (blocks 3 and 4) in
// hex: " fix=<hex> closure=<hex>". The caller holds the buffer's lock.
std::string FixGeneratorRecords(const Rux::MultiIPCBuffer& buffer);

// The anchor definitions (block type 80), the anchor-handling setup (119)
// and the barge track (121) as the module finds them in its settings, each
// block whole into "<folder>/block<type>.bin", replaced at once so that a
// reader never sees part of one; false when one could not be written. The
// caller holds the buffer's lock.
bool WriteAnchorBlocks(const Rux::MultiIPCBuffer& buffer, const std::string& folder);

// The dredging setup record (the first of block type 92) as the module finds it in its
// settings, whole into the file, replaced at once; false when the buffer has
// none or the file could not be written. The caller holds the buffer's lock.
bool WriteDredgingBlock(const Rux::MultiIPCBuffer& buffer, const std::string& path);

// The computations an adjustment module finds in its settings, as
// "<id>:<observation>/<state>|..." per computation, separated by ';': the
// computation blocks (type 16) each followed by its items (type 18). The
// caller holds the buffer's lock.
std::string ReadComputationStates(const Rux::MultiIPCBuffer& buffer);

// The names in the records in use of every name block (type 4) of a settings
// buffer, in block order; the caller holds the buffer's lock.
std::vector<std::string> ReadBufferNames(const Rux::MultiIPCBuffer& buffer);

// The first geodetic parameter record (a type-28 block of 3080-byte records)
// of a settings buffer as hex, as a module reads it to convert positions;
// empty when the buffer has none. The caller holds the buffer's lock.
std::string ReadGeodeticRecord(const Rux::MultiIPCBuffer& buffer);

} // namespace Rux::StandIn
