/*
 * Plays a module's part in the command handshake with the controller and writes down what it was
 * sent. RunModule finds the controller's process from the prefix, then loops: it waits for a
 * command, copies what it needs from the settings buffer under its lock, appends one transcript
 * line, passes the command to the helpers of its role and signals its answer. The functions before
 * it parse the options and turn single blocks of the buffer into text or files; they take no lock
 * on the settings buffer, so the caller must hold it. The loop ends on the exit command or with
 * the controller.
 */
#include "modules/stand_in/StandInModule.h"
#include "modules/stand_in/StandInOrganiser.h"

#include "modules/stand_in/StandInRecorder.h"
#include "modules/stand_in/StandInSoundingGrid.h"
#include "modules/stand_in/StandInSurveyFile.h"
#include "modules/stand_in/StandInResults.h"

#include "libraries/database/AdjustDef.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBufferLock.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace Rux::StandIn
{

namespace
{

// The whole text must be a number: "12" gives 12, while "12x" stops after two characters and gives
// nothing. Empty text and numbers outside int make stoi throw, which gives nothing as well.
std::optional<int> ToInt(const std::string& text)
{
    try
    {
        size_t used = 0;
        const int v = std::stoi(text, &used);
        if (used == text.size())
            return v;
    }
    catch (const std::exception&)
    {}
    return std::nullopt;
}

// Commands after which a module has processed something to report.
bool IsProcessingCommand(int code)
{
    return code == CMD_TRIGGER || code == CMD_RES_UPDATE || code == CMD_RAW_UPDATE || code == CMD_FIX_UPDATE ||
           code == CMD_HEARTBEAT;
}

// For these commands RunModule opens the settings buffer, counts its blocks and reads what the
// role needs.
bool IsSettingsCommand(int code)
{
    return code == CMD_INIT || code == CMD_SETTINGS || code == CMD_DEVICE_SETTINGS;
}

} // namespace

// The controller's process id: the first eight hexadecimal digits of the prefix.
std::optional<pid_t> ControllerOfPrefix(const std::string& prefix)
{
    // Eight digits and the underscore make nine characters at least. Checking the size first also
    // keeps the index 8 within the text.
    if (prefix.size() < 9 || prefix[8] != '_')
        return std::nullopt;
    unsigned long v = 0;
    for (int i = 0; i < 8; ++i)
    {
        // Only capital letters count as hexadecimal digits, so "0000004d_" is refused while
        // "0000004D_" gives 77.
        const char c = prefix[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        // Each digit shifts the value by four bits: 4, D, 2 at the end give 4, then 77, then 1234.
        // Eight digits fill at most 32 bits, so the value cannot overflow.
        v = v * 16 + static_cast<unsigned long>(d);
    }
    // A process id must be positive. Zero names no single process, and anything above 0x7FFFFFFF
    // would turn negative in a 32-bit pid_t.
    if (v == 0 || v > 0x7FFFFFFF)
        return std::nullopt;
    return static_cast<pid_t>(v);
}

// Returns an error text, or nothing when all arguments were understood. Options are stored as they
// are met, so after an error those before the bad argument are already set.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, StandInOptions& options)
{
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // Plain words are collected only once a role is known. Before that a plain word is treated
        // like an option: it takes the next word as its value and ends in one of the errors below.
        if (!options.role.empty() && a.rfind("--", 0) != 0)
        {
            options.arguments.push_back(a);
            continue;
        }
        // The one option without a value. It has to be tested before the next word is taken, or it
        // would swallow the option after it.
        if (a == "--mute")
        {
            options.mute = true;
            continue;
        }
        if (i + 1 >= args.size())
            return "missing value after " + a;
        // Moves the index past the value, so the loop goes on with the word after it. The value is
        // taken as it stands, even if it begins with two dashes.
        const std::string& value = args[++i];
        if (a == "--transcript")
        {
            options.transcript = value;
            continue;
        }
        if (a == "--role")
        {
            options.role = value;
            continue;
        }
        if (a == "--anchor-blocks")
        {
            options.anchorBlocks = value;
            continue;
        }
        if (a == "--dredging-block")
        {
            options.dredgingBlock = value;
            continue;
        }
        if (a == "--storage-full-while")
        {
            options.storageFullWhile = value;
            continue;
        }
        if (a == "--links-fail-while")
        {
            options.linksFailWhile = value;
            continue;
        }
        if (a == "--stop-locked-while")
        {
            options.stopLockedWhile = value;
            continue;
        }
        // The options left all take a number, so this check comes before the name is known: an
        // unknown option with a word behind it is reported as "not a number".
        const std::optional<int> n = ToInt(value);
        if (!n)
            return "not a number after " + a + ": " + value;
        // A negative value fails the condition and falls through to the last branch, so
        // "--delay-ms -5" is reported as an unknown argument. "--delay-on" may be repeated; each
        // use adds a code to the list.
        if (a == "--delay-ms" && *n >= 0)
            options.delayMs = *n;
        else if (a == "--delay-on")
            options.delayOn.push_back(*n);
        else if (a == "--replay-epochs" && *n >= 0)
        {
            options.replayEpochs = *n;
            // Lets the replay plan tell a given 0 from an option that was left out.
            options.replayEpochsGiven = true;
        }
        else if (a == "--replay-step-ms" && *n >= 0)
            options.replayStepMs = *n;
        else if (a == "--crash-on")
            options.crashOn = *n;
        else if (a == "--die-locked-on")
            options.dieLockedOn = *n;
        else
            return "unknown argument " + a;
    }
    return std::nullopt;
}

std::string TranscriptLine(unsigned sequence, int code, int blocks)
{
    // The line begins with the sequence number, the command's code and its name, parted by single
    // blanks.
    std::string line = std::to_string(sequence) + " " + std::to_string(code) + " " + CChildProcess::CommandName(code);
    // A negative count means that no settings were read for this command; 0 is a real count and is
    // written.
    if (blocks >= 0)
        line += " blocks=" + std::to_string(blocks);
    return line;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\n')
        {
            // Blanks in a row, or at the start, leave the word empty and add nothing: " a  b"
            // gives "a" and "b".
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is cleared before the next word
            // is built up.
            word.clear();
        }
        else
        {
            word += c;
        }
    }
    // The last word has no blank behind it and is added here.
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

namespace
{
// The text of the first record of block `number` (counted from 1), bounded by
// the record; empty when the block is not there.
std::string BlockText(const Rux::MultiIPCBuffer& buffer, uint32_t number)
{
    // Blocks are numbered from 1 but indexed from 0. Zero has to be refused before the
    // subtraction, which would wrap around in an unsigned number.
    if (number == 0 || number > buffer.GetBlockCount())
        return {};
    const uint32_t i = number - 1;
    if (buffer.GetCapacity(i) == 0 || buffer.GetRecordSize(i) == 0)
        return {};
    const char* text = static_cast<const char*>(buffer.GetRecordData(i, 0));
    // The text may fill its record without a closing zero, so the search for the end stops at the
    // record size.
    return std::string(text, strnlen(text, buffer.GetRecordSize(i)));
}

// The first record of block `number` as hex, at most `bytes` of it; empty when
// the block is not there.
std::string BlockHex(const Rux::MultiIPCBuffer& buffer, uint32_t number, uint32_t bytes)
{
    if (number == 0 || number > buffer.GetBlockCount() || buffer.GetCapacity(number - 1) == 0)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    const auto* data = static_cast<const uint8_t*>(buffer.GetRecordData(number - 1, 0));
    std::string text;
    // Two digits per byte, the high half first: the byte 0x3F gives "3f". A record shorter than
    // the limit gives a shorter text, which GridOption uses as its length check.
    for (uint32_t k = 0; k < std::min(bytes, buffer.GetRecordSize(number - 1)); ++k)
        text += {kHex[data[k] >> 4], kHex[data[k] & 15]};
    return text;
}

// The sounding-grid record's first word, the main grid's format.
std::string GridOption(const Rux::MultiIPCBuffer& buffer, uint32_t number)
{
    const std::string hex = BlockHex(buffer, number, 4);
    // Eight digits mean that four bytes were there. A missing block or a shorter record gives
    // another length, and the copy below would read past the data.
    if (hex.size() != 8)
        return "none";
    int32_t option = 0;
    // Copied byte by byte because the record need not be aligned for an int32_t.
    std::memcpy(&option, buffer.GetRecordData(number - 1, 0), sizeof option);
    return std::to_string(option);
}

// The XTF storage mode the raw-database module is to record with: the second
// word of the storage-setup archive (version, mode, file count, ...); "none"
// when the block is not the storage setup or too short to hold it.
std::string XtfStorageMode(const Rux::MultiIPCBuffer& buffer, uint32_t number)
{
    // The number is tested before the block's type and size are asked for, and the size must cover
    // two words because the second one is read.
    if (number == 0 || number > buffer.GetBlockCount() ||
        buffer.GetBlockType(number - 1) != Rux::Protocol::kTypeStorageSetup ||
        buffer.GetBlockSize(number - 1) < 2 * sizeof(int32_t))
        return "none";
    int32_t mode = 0;
    std::memcpy(&mode, static_cast<const uint8_t*>(buffer.GetBlockData(number - 1)) + sizeof(int32_t), sizeof mode);
    return std::to_string(mode);
}
} // namespace

// Gives the part of a transcript line that shows where and how a role is to record. Each piece
// brings its own leading blank, so the caller appends the text as it is; a role without such
// blocks gives an empty text and leaves the line unchanged.
std::string RecordingNames(const std::string& role, const Rux::MultiIPCBuffer& buffer)
{
    using namespace Rux::Protocol;
    if (role == "DbOut")
        return " xtfmode=" + XtfStorageMode(buffer, DbOutBlock::kStorageSetup) +
               " storage=" + BlockText(buffer, DbOutBlock::kStoragePath);
    // The grid name holds blanks: it goes last but for the storage names.
    if (role == "ResultOut")
        return " gridoption=" + GridOption(buffer, ResultOutBlock::kSoundingGrid) +
               " gridrecord=" + BlockHex(buffer, ResultOutBlock::kSoundingGrid, kSoundingGridRecordSize) +
               " recording=" + BlockHex(buffer, ResultOutBlock::kStorageRecord, 16) +
               " grid=" + BlockText(buffer, ResultOutBlock::kSoundingFiles) +
               " storage=" + BlockText(buffer, ResultOutBlock::kStoragePath) +
               " dtm=" + BlockText(buffer, ResultOutBlock::kDtmFile);
    if (role == "Multibeam")
        return " gridoption=" + GridOption(buffer, MultibeamBlock::kSoundingGrid) +
               " gridrecord=" + BlockHex(buffer, MultibeamBlock::kSoundingGrid, kSoundingGridRecordSize) +
               " recording=" + BlockHex(buffer, MultibeamBlock::kStorageRecord, 16) +
               " grid=" + BlockText(buffer, MultibeamBlock::kSoundingFile) +
               " storage=" + BlockText(buffer, MultibeamBlock::kStoragePath) +
               " dtm=" + BlockText(buffer, MultibeamBlock::kDtmFile);
    return {};
}

// Both records are written as hex, cut to the size of their structures. A block that is not there
// leaves its key with nothing behind the equals sign.
std::string FixGeneratorRecords(const Rux::MultiIPCBuffer& buffer)
{
    using namespace Rux::Protocol;
    return " fix=" + BlockHex(buffer, FixGeneratorBlock::kFixDefinition, kFixRecordSize) +
           " closure=" + BlockHex(buffer, FixGeneratorBlock::kClosure, sizeof(sClosureSummary));
}

// Writes the first block of each of the three types to its own file, named after the type's
// number. A type that the buffer lacks is passed over and does not count as a failure.
bool WriteAnchorBlocks(const Rux::MultiIPCBuffer& buffer, const std::string& folder)
{
    bool written = true;
    for (const uint32_t type :
         {Rux::Protocol::kTypeAnchors, Rux::Protocol::kTypeAnchorHandling, Rux::Protocol::kTypeBargeTrack})
    {
        for (uint32_t b = 0; b < buffer.GetBlockCount(); ++b)
        {
            if (buffer.GetBlockType(b) != type)
                continue;
            const std::string_view bytes(static_cast<const char*>(buffer.GetBlockData(b)), buffer.GetBlockSize(b));
            // The write stands before the "&& written", so one that fails does not keep the later
            // types from being written, and the failure is still remembered.
            written = Rux::WriteFileAtomically(folder + "/block" + std::to_string(type) + ".bin", bytes) && written;
            break;
        }
    }
    return written;
}

// Writes the first record of the first dredging block that has one. False means either that no
// such block was found or that the file could not be written.
bool WriteDredgingBlock(const Rux::MultiIPCBuffer& buffer, const std::string& path)
{
    for (uint32_t b = 0; b < buffer.GetBlockCount(); ++b)
    {
        if (buffer.GetBlockType(b) != Rux::Protocol::kTypeDredgingSetup || buffer.GetRecordCount(b) < 1)
            continue;
        const std::string_view bytes(static_cast<const char*>(buffer.GetRecordData(b, 0)), buffer.GetRecordSize(b));
        return Rux::WriteFileAtomically(path, bytes);
    }
    return false;
}

std::vector<std::string> ReadBufferNames(const Rux::MultiIPCBuffer& buffer)
{
    // The records come from the controller: a name is at most its 14 bytes.
    std::vector<std::string> names;
    for (uint32_t b = 0; b < buffer.GetBlockCount(); ++b)
    {
        if (buffer.GetBlockType(b) != Rux::Protocol::kTypeNames ||
            buffer.GetRecordSize(b) != Rux::Protocol::kNameRecordSize)
            continue;
        // The record count comes out of the shared buffer. Limiting it to the capacity keeps the
        // loop inside the block even when the count is larger.
        const uint32_t n = std::min(buffer.GetRecordCount(b), buffer.GetCapacity(b));
        for (uint32_t r = 0; r < n; ++r)
        {
            const char* text = static_cast<const char*>(buffer.GetRecordData(b, r));
            // A name that fills its record has no closing zero, hence the bounded length. Empty
            // names are kept, so that the others hold their place in the list.
            names.emplace_back(text, strnlen(text, Rux::Protocol::kNameRecordSize));
        }
    }
    return names;
}

// Describes each computation and the state of its observations, such as "3:11/1|12/0;4:15/1" for
// computation 3 with observations 11 and 12 and computation 4 with observation 15.
std::string ReadComputationStates(const Rux::MultiIPCBuffer& buffer)
{
    using namespace Rux::Protocol;
    std::string text;
    const uint32_t blocks = buffer.GetBlockCount();
    // Looks at blocks in pairs. Written as b + 1 < blocks, the test also holds for an empty
    // buffer, where blocks - 1 would wrap around to a huge number.
    for (uint32_t b = 0; b + 1 < blocks; ++b)
    {
        // A computation counts only if the block right after it holds its items. The record sizes
        // must match exactly because the bytes are copied straight into the structures below.
        if (buffer.GetBlockType(b) != kTypeComputation || buffer.GetRecordSize(b) != kComputationRecordSize ||
            buffer.GetCapacity(b) == 0 || buffer.GetBlockType(b + 1) != kTypeComputationItems ||
            buffer.GetRecordSize(b + 1) != kComputationItemRecordSize)
            continue;
        sAdjustDef computation;
        std::memcpy(&computation, buffer.GetRecordData(b, 0), sizeof computation);
        // The separator goes before every computation but the first, so skipped blocks leave no
        // stray semicolons.
        if (!text.empty())
            text += ';';
        text += std::to_string(computation.id) + ":";
        const uint32_t n = std::min(buffer.GetRecordCount(b + 1), buffer.GetCapacity(b + 1));
        for (uint32_t r = 0; r < n; ++r)
        {
            sAdjObsEntryRecord item;
            std::memcpy(&item, buffer.GetRecordData(b + 1, r), sizeof item);
            text += (r ? "|" : "") + std::to_string(item.obsId) + "/" + std::to_string(item.state);
        }
    }
    return text;
}

// The a-priori standard deviation of every computation item ("obs:sd|...").
std::string ReadComputationSds(const Rux::MultiIPCBuffer& buffer)
{
    using namespace Rux::Protocol;
    std::string text;
    for (uint32_t b = 0; b < buffer.GetBlockCount(); ++b)
    {
        // Item blocks are taken wherever they stand, without looking at the block before them, so
        // the list does not show which computation an item belongs to.
        if (buffer.GetBlockType(b) != kTypeComputationItems || buffer.GetRecordSize(b) != kComputationItemRecordSize)
            continue;
        const uint32_t n = std::min(buffer.GetRecordCount(b), buffer.GetCapacity(b));
        for (uint32_t r = 0; r < n; ++r)
        {
            sAdjObsEntryRecord item;
            std::memcpy(&item, buffer.GetRecordData(b, r), sizeof item);
            char sd[32];
            std::snprintf(sd, sizeof sd, "%g", double(item.aprioriSd));
            // The separator depends on the whole text and not on the record index, because the
            // list runs on over several blocks: "11:0.5|12:0.25".
            text += (text.empty() ? "" : "|") + std::to_string(item.obsId) + ":" + sd;
        }
    }
    return text;
}

// The position filter's filter block (block 10): "computation:object:model"
// of each 264-byte definition, joined by "|"; "-" for an empty block.
std::string ReadFilterBlock(const Rux::MultiIPCBuffer& buffer)
{
    using namespace Rux::Protocol;
    // The constant counts blocks from 1, the buffer's functions from 0.
    const uint32_t b = PositionFilterBlock::kFilters - 1;
    if (b >= buffer.GetBlockCount() || buffer.GetBlockType(b) != kTypeFilters ||
        buffer.GetRecordSize(b) != kFilterRecordSize)
        return {};
    std::string text;
    const uint32_t n = std::min(buffer.GetRecordCount(b), buffer.GetCapacity(b));
    for (uint32_t r = 0; r < n; ++r)
    {
        sFiltDef filter;
        std::memcpy(&filter, buffer.GetRecordData(b, r), sizeof filter);
        text += (r ? "|" : "") + std::to_string(filter.computationId) + ":" + std::to_string(filter.objectId) + ":" +
                std::to_string(filter.dynamicModel);
    }
    // "-" says that the block was there without a filter. RunModule treats an empty text as no
    // filter block and then leaves out the tide settings as well.
    return text.empty() ? "-" : text;
}

// The tide settings buffer as a module reads it: "id:type:name" of each
// strategy (blanks in names as "_"), joined by "|"; empty when unreadable.
std::string ReadTideStrategies()
{
    CIpcObjectBuffer buffer(CIpcObjectBuffer::kTideSettings);
    Rux::Tides::CTideSettingsContainer tides;
    if (!buffer.OpenReader() || !buffer.Read(tides, nullptr))
        return {};
    std::string text;
    for (const auto& s : tides.get_strategies())
    {
        // Transcript entries are parted by blanks, so a blank inside a name would look like the
        // start of a new entry.
        std::string name = s->get_name();
        std::replace(name.begin(), name.end(), ' ', '_');
        text +=
            (text.empty() ? "" : "|") + std::to_string(s->get_id()) + ":" + std::to_string(s->get_type()) + ":" + name;
    }
    return text.empty() ? "-" : text;
}

// The session history as the modules read it: the archive in block 1 of
// "CTRL_SESSIONHISTORY_BUFFER", written to the file beside the transcript
// (the stand-in does not read the archive itself); its length, 0 when the
// buffer could not be read.
size_t CopySessionHistory(const std::string& path)
{
    CIpcBuffer buffer(CString("CTRL_SESSIONHISTORY_BUFFER"), 0);
    std::string bytes;
    {
        // The inner braces end the lock object before the file is written, so the disk work is not
        // done while it lives. Length and bytes are read under the same lock and therefore belong
        // together.
        CIpcBufferLock lock(buffer);
        if (!lock.Holds() || buffer.IsAvailable() == FALSE)
            return 0;
        bytes.resize(buffer.GetBlockDataLength(1));
        if (!bytes.empty())
            buffer.ReadBlock(1, bytes.data());
    }
    // An empty history writes no file, and a file left by an earlier call stays as it was; the
    // result is 0 in that case and after a failed write.
    if (bytes.empty() || !Rux::WriteFileAtomically(path, bytes))
        return 0;
    return bytes.size();
}

// Hex of the first geodetic block with the expected record size, or an empty text. BlockHex counts
// blocks from 1, hence the b + 1.
std::string ReadGeodeticRecord(const Rux::MultiIPCBuffer& buffer)
{
    for (uint32_t b = 0; b < buffer.GetBlockCount(); ++b)
        if (buffer.GetBlockType(b) == Rux::Protocol::kTypeGeodetic &&
            buffer.GetRecordSize(b) == Rux::Protocol::kGeodeticRecordSize && buffer.GetCapacity(b) > 0)
            return BlockHex(buffer, b + 1, Rux::Protocol::kGeodeticRecordSize);
    return {};
}

// Returns 2 when the prefix or the transcript cannot be used, 1 when the recorder could not finish
// its recording, and 0 otherwise, also when the controller has already ended.
int RunModule(const std::string& prefix, const StandInOptions& options)
{
    const std::optional<pid_t> controllerId = ControllerOfPrefix(prefix);
    if (!controllerId)
    {
        std::fprintf(stderr, "stand-in module: prefix %s names no controller\n", prefix.c_str());
        return 2;
    }
    Rux::Process controller = Rux::Process::Open(*controllerId);
    if (!controller.Valid())
        return 0; // the controller is gone already
    Rux::Win32::FdWaitObject controllerEnd(controller.Fd(), false);

    CChildProcess module(CString(prefix.c_str()));
    Rux::OutFile transcript;
    if (!options.transcript.empty())
    {
        // Opened for appending, since other modules may write to the same transcript. A transcript
        // that was asked for but cannot be opened stops the module before it answers anything.
        transcript.open(options.transcript, std::ios::app);
        if (!transcript)
        {
            std::fprintf(stderr, "stand-in module: cannot open transcript %s\n", options.transcript.c_str());
            return 2;
        }
    }

    // A module of a role publishes results between commands.
    std::unique_ptr<CStandInResults> results;
    // Having a role also decides how the loop waits: with results it wakes up at every tick,
    // without a role it sleeps until a command comes or the controller ends. The helpers below
    // need a role too, so they can rely on the ticks.
    if (!options.role.empty())
        results = std::make_unique<CStandInResults>(options.role, prefix, module);
    if (results)
        results->SetReplayPlan(options.replayEpochs, options.replayStepMs, options.replayEpochsGiven);
    // The raw-database output driver writes the recording.
    std::unique_ptr<CStandInRecorder> recorder;
    if (options.role == "DbOut")
        recorder = std::make_unique<CStandInRecorder>(module, options.storageFullWhile, options.linksFailWhile);
    // The multibeam module writes the processed-data file of the recording.
    std::unique_ptr<CStandInSurveyFile> surveyFile;
    // ... and fills the sounding grid from the same pings.
    std::unique_ptr<CStandInSoundingGrid> soundingGrid;
    if (options.role == "Multibeam")
    {
        surveyFile = std::make_unique<CStandInSurveyFile>(module);
        soundingGrid = std::make_unique<CStandInSoundingGrid>(module);
        // The listener refers to the soundingGrid variable itself, so the grid has to exist before
        // the survey file reports its first ping.
        surveyFile->SetPingListener(
            [&soundingGrid](double t, double e, double n, double course) { soundingGrid->OnPing(t, e, n, course); });
    }
    // The processed-data organiser keeps a catalogue of the folder it is given.
    std::unique_ptr<CStandInOrganiser> organiser;
    if (options.role == "KvtOrganizer")
        organiser = std::make_unique<CStandInOrganiser>(
            options.arguments.empty() ? std::string() : options.arguments.front(), [&](const std::string& text) {
                // The organiser may report while no transcript is kept; its text is then dropped.
                if (transcript.is_open())
                    transcript << "organiser role=" + options.role + " prefix=" + prefix + " " + text + "\n"
                               << std::flush;
            });

    for (;;)
    {
        // The command event stands first, so WAIT_OBJECT_0 below means a command and the next
        // value the end of the controller.
        HANDLE waits[2] = {module.GetEventHandle(EVT_NEW_SETTINGS), &controllerEnd};
        const DWORD r =
            Rux::Win32::WaitForMultipleObjects(2, waits, FALSE, results ? CStandInResults::kTickMs : INFINITE);
        if (r == WAIT_TIMEOUT && results)
        {
            results->OnTick();
            if (recorder)
                recorder->OnTick();
            if (surveyFile)
                surveyFile->OnTick();
            if (organiser)
                organiser->OnTick();
            // A tick is no command: nothing is read from the buffer and no answer is signalled.
            continue;
        }
        if (r != WAIT_OBJECT_0)
        {
            // The controller ended (or the wait broke): end with it, and say
            // so when the recording could not be completed.
            if (recorder && !recorder->Finish())
                return 1;
            return 0;
        }
        // Reset before the command is read. The other way round, a signal for a new command that
        // came in between would be wiped out and the command missed.
        module.ResetEvent(EVT_NEW_SETTINGS);
        const int code = module.ReadCommand();

        // Stays -1 for commands without settings and when the lock was not obtained; the
        // transcript line then has no block count.
        int blocks = -1;
        std::vector<std::string> names;
        std::string geodetic;
        std::string computations, sds;
        std::string filters;
        std::string recordingNames;
        std::string fixRecords;
        // These commands carry no block count in the transcript. The buffer is opened only to note
        // the recording names, so without a transcript or a role it is not locked at all.
        if ((code == CMD_PLAY || code == CMD_RECORD || code == CMD_SPLIT) && transcript.is_open() &&
            !options.role.empty())
        {
            CIpcBuffer* settings = module.GetSettingsBuffer();
            if (settings->Lock())
            {
                // Copied into a string while the lock is held; the line itself is put together
                // after the unlocking.
                recordingNames = RecordingNames(options.role, settings->GetBuffer());
                // The replay driver stalls as it starts to play.
                if (code == CMD_PLAY && !options.stopLockedWhile.empty() &&
                    ::access(options.stopLockedWhile.c_str(), F_OK) == 0)
                    ::raise(SIGSTOP);
                settings->Unlock();
            }
        }
        std::string deviceCommand;
        if (IsSettingsCommand(code))
        {
            // A module reads its settings from the other blocks of the buffer.
            CIpcBuffer* settings = module.GetSettingsBuffer();
            // If the lock is not obtained, the command is still noted, passed on and answered,
            // only without anything from the buffer.
            if (settings->Lock())
            {
                blocks = static_cast<int>(settings->GetBuffer().GetBlockCount());
                if (!options.role.empty())
                {
                    names = ReadBufferNames(settings->GetBuffer());
                    // The texts read here serve the transcript alone, so they are not built when
                    // there is none.
                    if (transcript.is_open())
                        geodetic = ReadGeodeticRecord(settings->GetBuffer());
                    if (transcript.is_open() && options.role == "Adjustment")
                    {
                        computations = ReadComputationStates(settings->GetBuffer());
                        sds = ReadComputationSds(settings->GetBuffer());
                    }
                    if (transcript.is_open() && options.role == "FixGenerator")
                        fixRecords = FixGeneratorRecords(settings->GetBuffer());
                    if (transcript.is_open() && options.role == "PositionFilter")
                        filters = ReadFilterBlock(settings->GetBuffer());
                }
                if (code == CMD_DEVICE_SETTINGS)
                    deviceCommand = DescribeDeviceCommand(settings->GetBuffer());
                // Stops the process with the lock held, because the unlocking comes after it. The
                // file is looked for at each settings command, so once it is deleted later
                // commands run through. The process goes on from here when it is continued from
                // outside.
                if (!options.stopLockedWhile.empty() && ::access(options.stopLockedWhile.c_str(), F_OK) == 0)
                    ::raise(SIGSTOP);
                // A failed write is only reported on stderr; the command is still answered as
                // usual.
                if (options.role == "PreProcessor" && !options.anchorBlocks.empty() &&
                    !WriteAnchorBlocks(settings->GetBuffer(), options.anchorBlocks))
                    std::fprintf(stderr, "stand-in module: cannot write the anchor blocks into %s\n",
                                 options.anchorBlocks.c_str());
                if (options.role == "ResultOut" && !options.dredgingBlock.empty() &&
                    !WriteDredgingBlock(settings->GetBuffer(), options.dredgingBlock))
                    std::fprintf(stderr, "stand-in module: cannot write the dredging block into %s\n",
                                 options.dredgingBlock.c_str());
                settings->Unlock();
            }
        }
        // The line is written before the crash options and the mute option are looked at, so the
        // command that ends the process or stays unanswered is in the transcript too.
        if (transcript.is_open())
        {
            std::string line = TranscriptLine(module.GetSequence(), code, blocks);
            if (!options.role.empty())
            {
                line += " role=" + options.role + " prefix=" + prefix;
                if (!options.arguments.empty())
                    line += " args=" + options.arguments.front();
                if (!geodetic.empty())
                    line += " geodetic=" + geodetic;
                if (!computations.empty())
                    line += " computations=" + computations;
                if (!sds.empty())
                    line += " sds=" + sds;
                // What the position filter reads besides its buffer: its
                // filter block and the tide settings.
                if (!filters.empty())
                {
                    // The tide settings lie in a buffer of their own and are read only when a
                    // filter block was found.
                    line += " filters=" + filters;
                    const std::string tides = ReadTideStrategies();
                    if (!tides.empty())
                        line += " tides=" + tides;
                }
                // The pre-processor is sent its settings when the session's
                // change: it reads the session history anew.
                if (blocks >= 0 && options.role == "PreProcessor")
                    if (const size_t n = CopySessionHistory(options.transcript + ".history"))
                        line += " history-bytes=" + std::to_string(n);
                if (blocks >= 0)
                {
                    // An empty name is written as "-", so each name keeps its position: "A,-,B"
                    // has nothing in the second place.
                    line += " names=";
                    for (size_t i = 0; i < names.size(); ++i)
                        line += (i ? "," : "") + (names[i].empty() ? std::string("-") : names[i]);
                }
                // What the grid took up to the end of a part, before the
                // names, which hold blanks and come last.
                if (soundingGrid && (code == CMD_SPLIT || code == CMD_STOP || code == CMD_EXIT))
                    line += " inserted=" + std::to_string(soundingGrid->Inserted());
                line += recordingNames + fixRecords;
            }
            if (!deviceCommand.empty())
                line += " " + deviceCommand;
            // One write per line: several modules may share the transcript.
            line += '\n';
            transcript << line << std::flush;
        }

        // The option is optional and not a plain number, so that a command with code 0 can be
        // chosen as well.
        if (options.crashOn && *options.crashOn == code)
        {
            // The default action is put back first, so that the process ends by the signal itself
            // and no handler set earlier gets in between.
            std::signal(SIGABRT, SIG_DFL);
            std::abort();
        }
        if (options.dieLockedOn && *options.dieLockedOn == code)
        {
            // Dies inside the lock: the controller must get the lock back.
            module.GetSettingsBuffer()->GetBuffer().LockShared(CIpcBuffer::kLockBound);
            // Leaves without running destructors or exit handlers, so nothing in this process
            // gives the lock back on the way out.
            _exit(3);
        }
        // The helpers get the command before it is answered, so their work on it comes before the
        // controller is told that the settings were read.
        if (results)
            results->OnCommand(code);
        if (recorder)
            recorder->OnCommand(code);
        if (surveyFile)
            surveyFile->OnCommand(code);
        if (organiser)
            organiser->OnCommand(code);
        if (soundingGrid)
            soundingGrid->OnCommand(code);
        // A muted module notes and handles commands but signals nothing. It skips the exit branch
        // too, so it runs until the controller ends.
        if (options.mute)
            continue;
        // An empty list means that every command is delayed. With a delay of 200 and the list {5},
        // only the command with code 5 waits 200 ms before its answer.
        if (options.delayMs > 0 && (options.delayOn.empty() || std::find(options.delayOn.begin(), options.delayOn.end(),
                                                                         code) != options.delayOn.end()))
            std::this_thread::sleep_for(std::chrono::milliseconds(options.delayMs));

        // Signalled before EVT_SETTINGS_READ, so a controller that waits for that answer finds the
        // update already announced.
        if (IsProcessingCommand(code))
            module.SetEvent(EVT_UPDATE_READY);
        module.SetEvent(EVT_SETTINGS_READ);
        if (code == CMD_EXIT)
        {
            // The close is signalled before the recorder finishes, so a recording that fails at
            // this point shows only in the exit code.
            module.SetEvent(EVT_CLOSE);
            return recorder && !recorder->Finish() ? 1 : 0;
        }
    }
}

} // namespace Rux::StandIn
