#include "Core/shell/ui/StatusViewModel.h"

#include "libraries/core/LanguageCharacters.h"
#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeText.h"
#include "libraries/util/NumberText.h"
#include "libraries/util/Paths.h"
#include "libraries/util/S52Colours.h"
#include "platform/suite/ResourceStrings.h"
#include "platform/win32/LocaleService.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Rux::Shell
{

namespace
{

// Warnings are Orange Red, which does not stand out from the red of a
// recording or the green of a replay that plays: there they are Yellow.
constexpr sStatusColourIndices kStatusColourTable[kDisplayStateCount] = {
    {S52::White, S52::Black, S52::Blue, S52::OrangeRed},  // online, idle
    {S52::Red, S52::Black, S52::White, S52::Yellow},      // online, recording
    {S52::Yellow, S52::Black, S52::Blue, S52::OrangeRed}, // online, paused
    {S52::Cyan, S52::Black, S52::Blue, S52::OrangeRed},   // backup running
    {S52::White, S52::Black, S52::Blue, S52::OrangeRed},  // replay, stopped
    {S52::Green, S52::Black, S52::White, S52::Yellow},    // replay, playing
    {S52::Yellow, S52::Black, S52::Blue, S52::OrangeRed}, // replay, paused
};

struct sFontSizeStep
{
    int size;
    double factor;
    unsigned command;
};
constexpr sFontSizeStep kFontSizeSteps[] = {
    {-1, 0.75, 33204}, {0, 0.87, 32928}, {1, 1.0, 32929}, {2, 1.25, 32930},
    {3, 1.5, 33205},   {4, 1.75, 32931}, {5, 2.0, 33206},
};

constexpr unsigned kLayoutCommands[] = {StatusCommand::LayoutNormal, StatusCommand::LayoutCompact,
                                        StatusCommand::LayoutCondensed, StatusCommand::LayoutExtended,
                                        StatusCommand::LayoutUserDefined};

// printf-style text, independent of the process locale.
std::string StatusPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string StatusPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    return text.GetString();
}

// Replaces the first "%s" of a resource text; the text stays as it is without one.
std::string StatusWithWord(unsigned id, const std::string& word)
{
    std::string text = StatusText(id);
    auto at = text.find("%s");
    if (at == std::string::npos)
        return text;
    // Without a word its blank goes too: "Previous:", never "Previous :".
    if (word.empty() && at > 0 && text[at - 1] == ' ')
    {
        --at;
        text.erase(at, 1);
    }
    text.replace(at, 2, word);
    return text;
}

// What the view needs to colour one row.
struct sStatusPalette
{
    std::uint32_t label, value, warning, black, white, blue, lightGreen, lightCyan, orangeRed;
};
sStatusPalette StatusPaletteOf(const sStatusInputs& in)
{
    const sStatusColours c = LoadStatusColours(in.state, in.colourScheme);
    return {c.label,
            c.value,
            c.warning,
            StatusS52(S52::Black, in.colourScheme),
            StatusS52(S52::White, in.colourScheme),
            StatusS52(S52::Blue, in.colourScheme),
            StatusS52(S52::LightGreen, in.colourScheme),
            StatusS52(S52::LightCyan, in.colourScheme),
            StatusS52(S52::OrangeRed, in.colourScheme)};
}

std::string StatusPathText(const std::string& path, bool fullPath)
{
    return fullPath ? path : std::string(GetFileNameFromPath(CString(path.c_str())).GetString());
}

sStatusText StatusPlain(std::string text, std::uint32_t colour)
{
    return {std::move(text), false, colour};
}

// The values of the built-in kinds; the user-defined layout reuses them.
std::vector<sStatusText> RunStateValue(const sStatusInputs& in, const sStatusPalette& p)
{
    unsigned mode = 20421, state = 20423;
    bool warn = false;
    // Between two databases of a batch under way the worker has stopped, but
    // the batch plays on: that is no end to tell.
    const int shown =
        in.batchRun && in.batchPlaying > 0 && in.state == kStateReplayStopped ? kStateReplayPlaying : in.state;
    switch (shown)
    {
    case kStateOnlineIdle:
        mode = 20421;
        state = 20423;
        break;
    case kStateOnlineRecording:
        mode = 20421;
        state = 20424;
        break;
    case kStateOnlinePaused:
        mode = 20421;
        state = 20422;
        break;
    case kStateBackup:
        mode = 20438;
        state = 20414;
        warn = true;
        break;
    case kStateReplayStopped:
        mode = 20420;
        state = in.hasSteeredNode ? 20426 : 20419;
        break;
    case kStateReplayPlaying:
        mode = 20420;
        state = 20425;
        break;
    case kStateReplayPaused:
        mode = 20420;
        state = 20427;
        break;
    default: break;
    }
    std::string stateText = StatusText(state);
    if (shown == kStateReplayStopped && in.replayEnded)
        stateText = in.replayDamage.empty() ? std::string(kStatusReplayEnded)
                    : in.replayEmpty        ? "Ended (" + in.replayDamage + ")"
                                            : std::string(kStatusReplayEndedDamaged) + " (" + in.replayDamage + ")";
    if ((state == 20424 || state == 20423) && in.storageWriteError == ENOENT && !in.unwrittenRecording.empty())
    {
        // Its file is gone: no space frees it, and nothing of it is written.
        stateText = kStatusRemoved;
        stateText.replace(stateText.find("%s"), 2, StatusPathText(in.unwrittenRecording, false));
        warn = true;
    }
    else if (state == 20424 && in.storageWriteError != 0)
    {
        // Recording, but nothing reaches the disk: the view must not say so.
        stateText = kStatusNotWritten;
        warn = true;
    }
    else if (state == 20423 && in.storageWriteError != 0)
    {
        stateText = kStatusStoppedNotWritten;
        warn = true;
    }
    else if (state == 20424 && !in.stalledRecording.empty())
    {
        // Recording, but the storage file has stopped growing.
        stateText = std::string(kStatusNotGrowing) + in.stalledRecording;
        warn = true;
    }
    else if (state == 20424 && !in.splitDescription.empty() && in.splitNext.empty())
        stateText += " - " + in.splitDescription;
    if ((state == 20424 || state == 20422) && !in.splitNext.empty())
    {
        // The document names the next part already, which does not exist
        // yet: the operator is told which part the recording goes on into
        // and that the split waits.
        std::string waits = kStatusSplitWaits;
        waits.replace(waits.find("%s"), 2, StatusPathText(in.splitWritten, false));
        waits.replace(waits.find("%s"), 2, StatusPathText(in.splitNext, false));
        stateText += " - " + waits;
        warn = true;
    }
    // A module that did not answer a recording command is named while the
    // run goes on, and after a Stop it has not answered yet.
    if ((state == 20424 || state == 20422 || state == 20423) && !in.unansweredModule.empty())
    {
        stateText += " - " + in.unansweredModule;
        warn = true;
    }
    std::string text = StatusText(mode) + " - " + stateText;
    if (in.hasRedundancy)
    {
        const int redundancy = static_cast<int>(in.redundancyState);
        if (redundancy >= 0 && redundancy <= 2)
            text += " - " + StatusText(20450 + static_cast<unsigned>(redundancy));
    }
    if (in.batchRun)
    {
        text = "Batch " + text;
        // Where the run is in its list: the database it is under way with,
        // or how many the pass played once it ended (all of them when the
        // batch is done).
        char where[96] = "";
        const int listed = std::max(in.batchListed, in.batchCount);
        if (in.batchCount > 0 && in.batchPlaying > 0)
            std::snprintf(where, sizeof where, " - database %d of %d", in.batchPlaying, in.batchCount);
        else if (in.batchCount > 0 && in.batchStoppedDuring > 0)
            std::snprintf(where, sizeof where, " - stopped during database %d of %d", in.batchStoppedDuring,
                          in.batchCount);
        else if (in.batchCount > 0 && in.batchPlayedToDamage > 0)
            std::snprintf(where, sizeof where, " - %d of %d databases played whole, %d only up to a damaged place",
                          in.batchPlayed, listed, in.batchPlayedToDamage);
        else if (in.batchCount > 0 && in.batchPlayed > 0)
            std::snprintf(where, sizeof where, " - %d of %d databases played", in.batchPlayed, listed);
        text += where;
        // What the list holds that the batch cannot play, all along.
        for (size_t i = 0; i < in.batchNotPlayed.size(); ++i)
            text += (i == 0 ? " - not played: " : ", ") + in.batchNotPlayed[i];
    }
    return {{text, warn, warn ? p.warning : p.value}};
}

std::vector<sStatusText> EventsValue(const sStatusInputs& in, const sStatusPalette& p)
{
    std::vector<sStatusText> out;
    if (in.fixReceived)
    {
        if (in.fixStatus == 1)
            out.push_back({std::to_string(in.fixNumber), true, p.value});
        else
            out.push_back({"(" + std::to_string(in.fixNumber) + ")", true, p.warning});
    }
    else
    {
        out.push_back(StatusPlain("Waiting on first event", p.value));
    }
    if (in.onlineColouring)
        out.push_back(StatusPlain(" - " + in.fixDefinition, p.value));
    return out;
}

std::vector<sStatusText> SteeredNodeValue(const sStatusInputs& in, const sStatusPalette& p)
{
    std::vector<sStatusText> out;
    if (in.hasComputation)
    {
        if (!in.steeredComputation.empty() && !in.steeredNode.empty() && !in.steeredObject.empty())
            out.push_back(
                StatusPlain(in.steeredComputation + " - " + in.steeredNode + " on " + in.steeredObject, p.value));
        else if (in.state == kStateOnlineIdle)
            out.push_back(StatusPlain(StatusText(20429), p.warning));
        else if (in.state != kStateReplayStopped)
            out.push_back(StatusPlain(StatusText(20429), p.value));
    }
    else
    {
        out.push_back(StatusPlain(StatusText(20418), in.state == kStateOnlineIdle ? p.warning : p.value));
    }
    if (!in.steeredStatusText.empty())
        out.push_back(StatusPlain(" (" + in.steeredStatusText + ")", p.value));
    return out;
}

std::vector<sStatusText> CurrentLineValue(const sStatusInputs& in, const sStatusPalette& p)
{
    const sStatusLine& line = in.currentLine;
    if (!line.exists)
        return {StatusPlain("No current line selected - Please use Session Setup", p.value)};
    std::vector<sStatusText> out{{line.name, true, p.value}};
    if ((line.kind == 1 || line.kind == 2) && line.bearingValid)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", RoundedBearing(line.bearing));
        std::string text = " - Bearing: " + std::string(buffer) + in.degreeSign + " (" + in.northReference + ")";
        if (line.reversed)
            text += " (Reversed)";
        if (line.kind == 2 && line.narrowSearch)
            text += " (Narrow Search)";
        out.push_back(StatusPlain(text, p.value));
    }
    return out;
}

std::vector<sStatusText> NeighbourLineValue(const sStatusInputs& in, const sStatusLine& line, const sStatusPalette& p)
{
    if (in.nextLineMode == 2)
        return {StatusPlain("Dynamically", p.value)};
    if ((in.nextLineMode == 0 || in.nextLineMode == 1) && line.exists &&
        !(in.currentLine.exists && line.name == in.currentLine.name))
        return {StatusPlain(line.name, p.value)};
    return {};
}

std::vector<sStatusText> StorageValue(const sStatusInputs& in, const sStatusPalette& p)
{
    std::vector<sStatusText> out{StatusPlain(StatusPathText(in.storagePath, in.showFullPath), p.value)};
    if (in.onlineColouring && in.storageSize > 0)
        out.push_back(StatusPlain("   - " + FormatStatusByteSize(in.storageSize), p.value));
    return out;
}

std::vector<sStatusText> DtmValue(const sStatusInputs& in, const sStatusPalette& p, bool userLayout)
{
    if (!in.multibeam)
        return {};
    if (in.dtmStorageType == 0)
        return {StatusPlain(StatusText(20431), p.value)};
    std::vector<sStatusText> out{StatusPlain(StatusPathText(in.dtmPath, in.showFullPath), p.value)};
    if (!userLayout)
    {
        if (in.dtmSize > 0)
            out.push_back(StatusPlain("   - " + FormatStatusByteSize(in.dtmSize), p.value));
        return out;
    }
    static constexpr int kProcessedTypes[] = {5, 7, 12, 13, 14};
    const bool processed = std::find(std::begin(kProcessedTypes), std::end(kProcessedTypes), in.dtmStorageType) !=
                           std::end(kProcessedTypes);
    const std::string quality = in.highResolution && processed ? " - High Resolution" : "";
    if (in.dtmSize > 0)
        out.push_back(StatusPlain("  " + quality + "  - " + FormatStatusByteSize(in.dtmSize), p.value));
    else
        out.push_back(StatusPlain("  " + quality, p.value));
    return out;
}

std::vector<sStatusText> GridsValue(const sStatusInputs& in, const sStatusPalette& p)
{
    if (!in.multibeam)
        return {};
    std::string text;
    for (std::size_t i = 0; i < in.grids.size(); ++i)
    {
        const auto& grid = in.grids[i];
        if (!grid.used)
            continue;
        if (i > 0)
            text += ", ";
        text += StatusPathText(grid.path, in.showFullPath);
        if (grid.size > 0)
            text += " - " + FormatStatusByteSize(grid.size);
    }
    return {StatusPlain(text, p.value)};
}

std::vector<sStatusText> GenericLoggerValue(const sStatusInputs& in, const sStatusPalette& p)
{
    if (!in.onlineColouring)
        return {};
    const char* text = in.genericLogger == 0 ? "n/a" : nullptr;
    return {StatusPlain(text ? text : StatusText(in.genericLogger == 1 ? 8001 : 8002), p.value)};
}

std::vector<sStatusText> IoSystemOnline(const sStatusInputs& in, const sStatusPalette& p)
{
    if (in.ioResetPending)
        return {StatusPlain(StatusText(20432), p.warning)};
    return {StatusPlain(StatusText(20430), p.value)};
}

std::vector<sStatusText> ReplayValue(const sStatusInputs& in, const sStatusPalette& p)
{
    std::string text = in.replayDescription;
    if (in.fastestReplay)
        text += " - Fastest Possible";
    if (in.replaySpeed > 0)
        text += StatusPrintf(" (%.1f x)", in.replaySpeed);
    return {StatusPlain(text, p.value)};
}

std::vector<sStatusText> FreeDiskValue(const sStatusInputs& in, const sStatusPalette& p, bool userLayout)
{
    if (in.freeDisk < 0)
        return {StatusPlain("No check", p.value)};
    std::string text = FormatStatusByteSize(in.freeDisk);
    if (!userLayout)
    {
        if (in.freeDisk < 10485760.0)
            return {{text + " !!!", true, p.value}};
        return {StatusPlain(text, p.value)};
    }
    if (in.databaseFolder.size() >= 2 && in.databaseFolder[1] == ':')
        text += " (" + in.databaseFolder.substr(0, 2) + ")";
    if (in.freeDisk < 524288000.0)
        return {{text + " !!!", true, p.warning}};
    return {StatusPlain(text, p.value)};
}

std::vector<sStatusText> TransferValue(const sStatusInputs& in, const sStatusPalette& p)
{
    return {StatusPlain(StatusPrintf("%s storage file after EOL to %s", in.transferAfterEol == 1 ? "Move" : "Copy",
                                     in.transferFolder.c_str()),
                        p.value)};
}

bool TransferShown(const sStatusInputs& in)
{
    return in.onlineColouring && (in.transferAfterEol == 1 || in.transferAfterEol == 2);
}

bool ProgressShown(const sStatusInputs& in)
{
    return !in.onlineColouring && in.replayProgress > 0 && in.replayProgress <= 100;
}

sStatusRow ProgressRow(const sStatusInputs& in, const sStatusPalette& p, int row)
{
    sStatusRow r;
    r.kind = eRowKind::Progress;
    r.row = row;
    r.progress = in.replayProgress;
    r.fillProgress = in.state != kStateReplayStopped;
    if (r.fillProgress)
    {
        std::string text = StatusPrintf("%.0f%%", in.replayProgress);
        if (in.replayRemaining >= 0)
            text += " (" + std::string(FormatTimeOfDay(CRUXTime(in.replayRemaining), 0).GetString()) + " to finish)";
        r.value.push_back(StatusPlain(text, p.value));
    }
    return r;
}

// The notices in their order; each is one row.
std::vector<sStatusRow> NoticeRows(const sStatusInputs& in, const sStatusPalette& p, int firstRow)
{
    std::vector<sStatusRow> out;
    auto add = [&](eNotice notice, std::uint32_t fill, sStatusText label) {
        sStatusRow r;
        r.kind = eRowKind::Notice;
        r.notice = notice;
        r.fill = fill;
        r.row = firstRow + static_cast<int>(out.size());
        r.label.push_back(std::move(label));
        r.labelWidthCounts = false;
        out.push_back(std::move(r));
    };
    if (in.onlineColouring)
    {
        if (in.battery)
            add(eNotice::Battery, p.orangeRed,
                StatusPlain("Your computer is currently running on battery power", p.label));
        if (in.waterColumnNamed)
            add(eNotice::WaterColumn, in.waterColumnEnabled ? p.lightGreen : p.orangeRed,
                StatusPlain(
                    StatusPrintf("Storage of Water Column Data is %s", in.waterColumnEnabled ? "enabled" : "disabled"),
                    p.label));
        if (in.autoSurveySet)
        {
            std::string text = StatusPrintf("%s auto recording is %sactivated", in.autoSurveyName.c_str(),
                                            in.autoRecordingActive ? "" : "not ");
            if (in.autoSurveyAreaBased)
                text += StatusPrintf(" (%d valid rule%s)", in.validAreaRules, in.validAreaRules == 1 ? "" : "s");
            if (in.autoRecordingActive)
                add(eNotice::AutoRecording, p.orangeRed, StatusPlain(text, p.white));
            else
                add(eNotice::AutoRecording, p.lightCyan, StatusPlain(text, p.blue));
        }
    }
    if (IsSoundingGridNoticeShown(in))
    {
        add(eNotice::SoundingGrid, ColourRGB(127, 127, 255), StatusPlain("No sounding grid defined.", p.label));
        out.back().labelWidthCounts = true;
        out.back().value.push_back(StatusPlain("Just click here to create one", p.black));
    }
    return out;
}

sStatusRow TextRow(int row, std::vector<sStatusText> label, std::vector<sStatusText> value)
{
    sStatusRow r;
    r.row = row;
    r.label = std::move(label);
    r.value = std::move(value);
    return r;
}

sStatusRow SeparatorRow(int row)
{
    sStatusRow r;
    r.kind = eRowKind::Separator;
    r.row = row;
    return r;
}

// An empty label draws nothing.
std::vector<sStatusText> StatusLabel(const std::string& text, const sStatusPalette& p)
{
    if (text.empty())
        return {};
    return {StatusPlain(text, p.label)};
}

} // namespace

sStatusColourIndices StatusColourIndices(int state)
{
    return kStatusColourTable[state >= 0 && state < kDisplayStateCount ? state : 0];
}

std::uint32_t StatusS52(std::uint32_t index, std::uint32_t scheme)
{
    return GetS52ColorRGB(index, scheme);
}

sStatusColours LoadStatusColours(int state, std::uint32_t scheme)
{
    const sStatusColourIndices i = StatusColourIndices(state);
    return {StatusS52(i.background, scheme), StatusS52(i.label, scheme), StatusS52(i.value, scheme),
            StatusS52(i.warning, scheme), StatusS52(S52::LightGray, scheme)};
}

bool ComputeDisplayState(const sRunFlags& flags, int& state, bool& onlineColouring)
{
    bool reload = false;
    if (flags.runMode == 2)
    {
        state = flags.paused ? kStateOnlinePaused : flags.recording ? kStateOnlineRecording : kStateOnlineIdle;
        onlineColouring = true;
        reload = true;
    }
    else if (flags.runMode == 1)
    {
        state = flags.paused ? kStateReplayPaused : flags.playing ? kStateReplayPlaying : kStateReplayStopped;
        onlineColouring = false;
        reload = true;
    }
    if (state == kStateOnlineIdle && flags.backup)
    {
        state = kStateBackup;
        onlineColouring = true;
        reload = true;
    }
    return reload;
}

int ScaledFontHeight(int messageFontHeight, int size)
{
    for (const auto& step : kFontSizeSteps)
        if (step.size == size)
            return static_cast<int>(messageFontHeight * step.factor);
    return messageFontHeight;
}

unsigned FontSizeCommand(int size)
{
    for (const auto& step : kFontSizeSteps)
        if (step.size == size)
            return step.command;
    return 0;
}

bool FontSizeOfCommand(unsigned command, int& size)
{
    for (const auto& step : kFontSizeSteps)
        if (step.command == command)
        {
            size = step.size;
            return true;
        }
    return false;
}

int StepFontSize(int size, int wheelDelta)
{
    if (wheelDelta > 0 && size < kMaxFontSize)
        return size < kMinFontSize ? kMinFontSize : size + 1;
    if (wheelDelta < 0 && size > kMinFontSize)
        return size > kMaxFontSize ? kMaxFontSize : size - 1;
    return size;
}

unsigned LayoutCommand(int layout)
{
    return layout >= 0 && layout < 5 ? kLayoutCommands[layout] : 0;
}

bool LayoutOfCommand(unsigned command, int& layout)
{
    for (int i = 0; i < 5; ++i)
        if (kLayoutCommands[i] == command)
        {
            layout = i;
            return true;
        }
    return false;
}

unsigned LayoutEditorOptions(int layout)
{
    switch (layout)
    {
    case 1: return 4 | 16;
    case 2: return 4 | 32;
    case 3: return 4 | 64;
    case 4: return 128;
    default: return 4;
    }
}

std::string GetLineKindWord(bool hasLine, int kind)
{
    if (!hasLine)
        return {};
    switch (kind)
    {
    case 0: return "point";
    case 1: return "line";
    case 2: return "route";
    default: return {};
    }
}

std::string GetSpecialCharacter(int index)
{
    static std::once_flag once;
    static std::array<std::string, 11> table;
    std::call_once(once, [] {
        const WORD language = GetUserDefaultLangID();
        for (int i = 0; i < 11; ++i)
            table[static_cast<std::size_t>(i)] = GetSpecialCharacterText(language, i);
    });
    return index >= 0 && index <= 10 ? table[static_cast<std::size_t>(index)] : std::string();
}

eStatusClick ClassifyStatusClick(int x, int y, const sViewRect& autoNotice, bool gridNoticeShown,
                                 const sViewRect& gridNotice, const sViewRect& gridClose)
{
    if (autoNotice.Contains(x, y))
        return eStatusClick::AutoSurveyArea;
    if (gridNoticeShown && gridNotice.Contains(x, y))
        return gridClose.Contains(x, y) ? eStatusClick::DismissGridNotice : eStatusClick::SoundingGridPage;
    return eStatusClick::None;
}

bool IsSoundingGridNoticeShown(const sStatusInputs& in)
{
    return (in.state == kStateOnlineIdle || in.state == kStateReplayStopped) && in.echosounder && !in.hasSoundingFile &&
           !in.gridNoticeDismissed;
}

std::vector<sStatusItem> BuiltInStatusItems()
{
    return {{2, 1},  {3, 2},   {4, 3},  {1, 4},   {5, 5},   {6, 6},   {7, 7},   {1, 8},   {8, 9},
            {9, 10}, {10, 11}, {1, 12}, {13, 13}, {12, 14}, {11, 15}, {14, 16}, {18, 17}, {17, 15}};
}

std::vector<sStatusRow> BuildBuiltInRows(const std::vector<sStatusItem>& items, const sStatusInputs& in)
{
    const sStatusPalette p = StatusPaletteOf(in);
    std::vector<sStatusRow> rows;
    for (const sStatusItem& item : items)
    {
        const int r = item.row;
        switch (item.kind)
        {
        case Item::Separator: rows.push_back(SeparatorRow(r)); break;
        case Item::RunState:
            rows.push_back(TextRow(r, StatusLabel(StatusText(20400), p), RunStateValue(in, p)));
            rows.back().wraps = true;
            break;
        case Item::Events: rows.push_back(TextRow(r, StatusLabel(StatusText(20401), p), EventsValue(in, p))); break;
        case Item::SteeredNode:
            rows.push_back(TextRow(r, StatusLabel(StatusText(20402), p), SteeredNodeValue(in, p)));
            break;
        case Item::PreviousLine:
            rows.push_back(TextRow(
                r, StatusLabel(StatusWithWord(20403, GetLineKindWord(in.previousLine.exists, in.previousLine.kind)), p),
                NeighbourLineValue(in, in.previousLine, p)));
            break;
        case Item::CurrentLine:
            rows.push_back(TextRow(
                r, StatusLabel(StatusWithWord(20404, GetLineKindWord(in.currentLine.exists, in.currentLine.kind)), p),
                CurrentLineValue(in, p)));
            break;
        case Item::NextLine:
            rows.push_back(
                TextRow(r, StatusLabel(StatusWithWord(20405, GetLineKindWord(in.nextLine.exists, in.nextLine.kind)), p),
                        NeighbourLineValue(in, in.nextLine, p)));
            break;
        case Item::StorageDatabase:
            rows.push_back(
                TextRow(r, StatusLabel(StatusText(in.onlineColouring ? 20406 : 20413), p), StorageValue(in, p)));
            break;
        case Item::DtmFile:
            rows.push_back(TextRow(r, StatusLabel(StatusText(20407), p), DtmValue(in, p, false)));
            break;
        case Item::SoundingGrids:
            rows.push_back(TextRow(r, StatusLabel(StatusText(20408), p), GridsValue(in, p)));
            break;
        case Item::GenericLogger:
            if (in.onlineColouring)
                rows.push_back(TextRow(r, StatusLabel(StatusText(20416), p), GenericLoggerValue(in, p)));
            break;
        case Item::IoSystem:
            if (in.onlineColouring)
                rows.push_back(TextRow(r, StatusLabel(StatusText(20409), p), IoSystemOnline(in, p)));
            else
                rows.push_back(TextRow(r, StatusLabel(StatusText(20415), p), ReplayValue(in, p)));
            break;
        case Item::FreeDisk:
            rows.push_back(TextRow(r, StatusLabel(StatusText(20410), p), FreeDiskValue(in, p, false)));
            break;
        case Item::DataTransfer:
            if (TransferShown(in))
                rows.push_back(TextRow(r, StatusLabel(StatusText(20437), p), TransferValue(in, p)));
            break;
        case Item::Label15: rows.push_back(TextRow(r, StatusLabel(StatusText(20411), p), {})); break;
        case Item::Label16: rows.push_back(TextRow(r, StatusLabel(StatusText(20412), p), {})); break;
        case Item::ReplayProgress:
            if (ProgressShown(in))
                rows.push_back(ProgressRow(in, p, r));
            break;
        case Item::Notices:
            for (auto& notice : NoticeRows(in, p, r))
                rows.push_back(std::move(notice));
            break;
        default: break;
        }
    }
    return rows;
}

namespace
{
// The pieces of a text that end after a separator (kept at the piece's end).
std::vector<sStatusText> SplitAfter(const sStatusText& text, const std::string& separator)
{
    std::vector<sStatusText> out;
    size_t from = 0;
    for (size_t at = text.text.find(separator); at != std::string::npos; at = text.text.find(separator, from))
    {
        out.push_back({text.text.substr(from, at + separator.size() - from), text.bold, text.colour});
        from = at + separator.size();
    }
    if (from < text.text.size())
        out.push_back({text.text.substr(from), text.bold, text.colour});
    return out;
}

// A line as drawn: no blank at either end, neighbours of one style joined.
std::vector<sStatusText> TidyLine(std::vector<sStatusText> line)
{
    std::vector<sStatusText> out;
    for (sStatusText& t : line)
    {
        if (!out.empty() && out.back().bold == t.bold && out.back().colour == t.colour)
            out.back().text += t.text;
        else
            out.push_back(std::move(t));
    }
    if (!out.empty())
    {
        const size_t first = out.front().text.find_first_not_of(' ');
        out.front().text.erase(0, first == std::string::npos ? out.front().text.size() : first);
        const size_t last = out.back().text.find_last_not_of(' ');
        out.back().text.erase(last == std::string::npos ? 0 : last + 1);
    }
    return out;
}
} // namespace

std::vector<std::vector<sStatusText>>
WrapStatusValue(const std::vector<sStatusText>& value, int width,
                const std::function<int(const std::vector<sStatusText>&)>& measure)
{
    std::vector<std::vector<sStatusText>> lines;
    std::vector<sStatusText> line;
    auto place = [&](const sStatusText& piece) {
        std::vector<sStatusText> longer = line;
        longer.push_back(piece);
        if (!line.empty() && measure(TidyLine(longer)) > width)
        {
            lines.push_back(TidyLine(std::move(line)));
            line = {piece};
        }
        else
            line = std::move(longer);
    };
    for (const sStatusText& text : value)
        for (const sStatusText& part : SplitAfter(text, " - "))
        {
            if (measure({part}) <= width)
            {
                place(part);
                continue;
            }
            // Too wide on a line of its own: broken after its words.
            for (const sStatusText& word : SplitAfter(part, " "))
                place(word);
        }
    if (!line.empty())
        lines.push_back(TidyLine(std::move(line)));
    return lines;
}

std::vector<sStatusRow> BuildUserRows(const std::vector<sLayoutItem>& items, const sStatusInputs& in)
{
    const sStatusPalette p = StatusPaletteOf(in);
    const bool online = in.onlineColouring;
    const std::uint32_t background = LoadStatusColours(in.state, in.colourScheme).background;
    std::vector<sStatusRow> rows;
    int row = 1;
    auto text = [&](std::vector<sStatusText> label, std::vector<sStatusText> value) {
        rows.push_back(TextRow(row++, std::move(label), std::move(value)));
    };
    for (const sLayoutItem& item : items)
    {
        // The item's colour replaces the value colour of a value's first part.
        std::uint32_t itemColour = StatusS52(item.colour, in.colourScheme);
        if (itemColour == background)
            itemColour = p.value;
        auto coloured = [&](std::vector<sStatusText> value) {
            if (!value.empty() && value.front().colour == p.value)
                value.front().colour = itemColour;
            return value;
        };
        switch (item.id)
        {
        case 1: {
            auto value = RunStateValue(in, p);
            if (in.batchRun)
            {
                // Batch runs show mode and state only.
                sStatusInputs plain = in;
                plain.splitDescription.clear();
                plain.hasRedundancy = false;
                value = RunStateValue(plain, p);
            }
            text(StatusLabel(StatusText(20400), p), coloured(std::move(value)));
            rows.back().wraps = true;
            break;
        }
        case 2: text(StatusLabel(StatusText(20401), p), coloured(EventsValue(in, p))); break;
        case 3: text(StatusLabel(StatusText(20402), p), coloured(SteeredNodeValue(in, p))); break;
        case 4: text(StatusLabel("Tide Strategy:", p), coloured({StatusPlain(in.tideStrategy, p.value)})); break;
        case 5:
            text(StatusLabel(StatusWithWord(20403, GetLineKindWord(in.previousLine.exists, in.previousLine.kind)), p),
                 coloured(NeighbourLineValue(in, in.previousLine, p)));
            break;
        case 6:
            text(StatusLabel(StatusWithWord(20404, GetLineKindWord(in.currentLine.exists, in.currentLine.kind)), p),
                 coloured(CurrentLineValue(in, p)));
            break;
        case 7:
            text(StatusLabel(StatusWithWord(20405, GetLineKindWord(in.nextLine.exists, in.nextLine.kind)), p),
                 coloured(NeighbourLineValue(in, in.nextLine, p)));
            break;
        case 8: text(StatusLabel(StatusText(online ? 20406 : 20413), p), coloured(StorageValue(in, p))); break;
        case 9:
            if (in.multibeam)
                text(StatusLabel(StatusText(20407), p), coloured(DtmValue(in, p, true)));
            break;
        case 10:
            if (in.multibeam)
                text(StatusLabel(StatusText(20408), p), coloured(GridsValue(in, p)));
            break;
        case 11: text(StatusLabel(StatusText(20410), p), coloured(FreeDiskValue(in, p, true))); break;
        case 12:
            if (online)
                text(StatusLabel(StatusText(20409), p), coloured(IoSystemOnline(in, p)));
            break;
        case 13:
            if (online)
                text(StatusLabel("Local time:", p), coloured({StatusPlain(in.localTime, p.value)}));
            break;
        case 14:
            if (online)
                text(StatusLabel(StatusText(20416), p), coloured(GenericLoggerValue(in, p)));
            break;
        case 15:
            if (TransferShown(in))
                text(StatusLabel(StatusText(20437), p), coloured(TransferValue(in, p)));
            break;
        case 16:
            if (!online)
                text(StatusLabel(StatusText(20415), p), coloured(ReplayValue(in, p)));
            break;
        case 17:
            if (!online)
            {
                if (ProgressShown(in))
                    rows.push_back(ProgressRow(in, p, row));
                ++row;
            }
            break;
        case 19:
            for (auto& notice : NoticeRows(in, p, row))
            {
                rows.push_back(std::move(notice));
                ++row;
            }
            break;
        case 20: rows.push_back(SeparatorRow(row++)); break;
        case 21: {
            std::string t = item.text;
            auto replaceAll = [&t](const std::string& what, const std::string& with) {
                for (std::size_t at = t.find(what); at != std::string::npos; at = t.find(what, at + with.size()))
                    t.replace(at, what.size(), with);
            };
            replaceAll("#P", in.projectName);
            replaceAll("#U", in.userName);
            replaceAll("#J", in.jobNumber);
            text({}, {StatusPlain(t, itemColour)});
            break;
        }
        default: break;
        }
    }
    return rows;
}

std::vector<std::string> StartupScreenLines(const std::vector<unsigned>& hints)
{
    static constexpr const char* kStartupTexts[] = {
        "Analyzing drivers...",     "Starting PPS time synchronization...",
        "Starting I/O drivers...",  "Starting database reader...",
        "Starting core modules...", "Retrieving line planning and history...",
    };
    std::vector<std::string> lines{StatusText(20414)};
    for (unsigned hint : hints)
        lines.push_back(hint >= 157 && hint <= 162 ? kStartupTexts[hint - 157] : "");
    return lines;
}

std::string StatusText(unsigned id)
{
    return CRuxResourceStrings::GetString(id);
}

std::string FormatStatusByteSize(double bytes)
{
    return FormatByteSize(bytes).GetString();
}

double RoundedBearing(double bearing)
{
    const double rounded = std::round(bearing * 100.0) / 100.0; // std::round is half away from zero
    return rounded >= 360.0 ? 0.0 : rounded;
}

std::string RunStateText(const sStatusInputs& in)
{
    std::string text;
    for (const sStatusText& part : RunStateValue(in, sStatusPalette{}))
        text += part.text;
    return text;
}

} // namespace Rux::Shell
