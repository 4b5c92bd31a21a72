/*
 * Keeps separate trace files for positions, observations and results beside the process-wide log,
 * and configures that log from stored settings. Settings are read from registry stores, and Init
 * turns them into file paths, opens the files and sets the main log's level. A traced record then
 * becomes one text line of time labels, values and an optional node name, passes a gate of type
 * bit, open file and debug level, and is appended under QLog's lock. One shared state object holds
 * the settings and the three streams. Settings and log names that decide which files are opened
 * must be in place before Init runs.
 */
#include "libraries/core/QLogFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "platform/win32/KnownFolders.h"

namespace
{

// A stream together with the tail of its file name. The tail can change while the stream is open;
// it is read when Init next builds a path.
struct TypeLog
{
    QLogStream stream;
    // Carries no leading dot, because type_file puts one between the program name and this text.
    std::string extension;
};

struct State
{
    // The level in here reaches the gates only through QLog::Configure; types, adjId and nodeId
    // are consulted directly at each check.
    QLogFile::Settings settings;
    TypeLog position{{}, "pos.log"};
    TypeLog observation{{}, "obs.log"};
    TypeLog result{{}, "res.log"};
    // Last text made by GetTimeText, stored under QLog's lock.
    std::string timeText;
};

// Built at the first call, so code that runs during static initialisation can already use it. The
// language guards the construction against races, but not later access to the members.
State& state()
{
    static State s;
    return s;
}

// Takes exactly one type. TypeMain or a combination of types gives null, so callers that accept a
// type from outside must test the result.
TypeLog* type_log(int type)
{
    switch (type)
    {
    case QLogFile::TypePosition: return &state().position;
    case QLogFile::TypeObservation: return &state().observation;
    case QLogFile::TypeResult: return &state().result;
    default: return nullptr;
    }
}

std::string vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Formats in two passes, first measuring, then writing. A text of 5 characters gets a buffer of 6
// for the terminating zero and is then cut back to 5. A null format, a formatting error and an
// empty result all give an empty string.
std::string vformat(const char* format, va_list args)
{
    if (!format)
        return {};
    // The measuring pass uses up the argument list it is given, so it works on a copy and leaves
    // args for the second pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

// Writes a line into a type log, flushed; the writer checks the log is open.
void write_line(TypeLog& log, const std::string& text)
{
    // The same lock serialises writers of the main log. The open check belongs under it, since
    // type_gate looks at the stream earlier, without the lock, and the file may have been closed
    // since.
    std::lock_guard<std::recursive_mutex> lock(QLog::GetLock());
    if (!log.stream.is_open())
        return;
    log.stream.WriteWhole(text + "\n");
}

// Passes when the type has its own log, its bit is set in the settings, its file is open and the
// main log's level admits the code. The level stored in the type's own stream plays no part.
bool type_gate(int type, int debugCode)
{
    TypeLog* log = type_log(type);
    return log && (state().settings.types & type) && log->stream.is_open() && QLogFile::IsDebugEnabled(debugCode);
}

void printf_type(int type, int debugCode, bool always, const char* fmt, va_list args)
    __attribute__((format(printf, 4, 0)));
// With always set, the type bit and the level are skipped, but the file must still be open, which
// write_line checks. Otherwise the gate comes before the formatting, so a disabled trace costs
// little.
void printf_type(int type, int debugCode, bool always, const char* fmt, va_list args)
{
    TypeLog* log = type_log(type);
    if (!log || (!always && !type_gate(type, debugCode)))
        return;
    write_line(*log, vformat(fmt, args));
}

std::string program_name()
{
    return Rux::platform::GetExecutableName();
}

// For folder "/data/logs", program "app" and extension "pos.log" the path is
// "/data/logs/app.pos.log".
std::string type_file(const std::string& folder, const std::string& extension)
{
    return format("%s/%s.%s", folder.c_str(), program_name().c_str(), extension.c_str());
}

// An invalid time stays visible as, for example, "RT INVALID TIME ". The trailing space separates
// it from the next part of the line.
std::string time_label(const char* label, const CRUXTime* t)
{
    if (!t || !t->IsValid())
        return format("%s %s ", label, "INVALID TIME");
    return format("%s %s ", label, FormatTimeOfDay(*t, 3, ':').GetString());
}

// Numbers below 1 count as no node. The dump methods leave the label out for a null node, so from
// them "INVALID NODE " means a node was passed but its number is 0 or negative.
std::string node_label(const sNodeLabel* node)
{
    if (!node || node->number <= 0)
        return "INVALID NODE ";
    return format("%s %s ", "ND", node->name.c_str());
}

// Common end of the dump and text methods. The gate also proves that type_log(type) is not null
// further down. Lines get no time stamp of their own; times appear only through the labels.
void dump(int type, int debugCode, const std::string& labels, const std::string& values, const sNodeLabel* node,
          bool withNode)
{
    if (!type_gate(type, debugCode))
        return;
    std::string line = labels + values;
    if (withNode)
        line += node_label(node);
    // write_line adds the line end
    write_line(*type_log(type), line);
}

// Turns a variance into the standard deviation that is printed: 0.04 becomes 0.200. A negative
// variance gives NaN, which shows up as such in the line.
double root(double variance)
{
    return std::sqrt(variance);
}

// With name "run" the extension becomes "run.log"; with a time as well, the clock text and a dot
// go in front. With neither, it stays unchanged and is just returned. An open file keeps its name:
// the new one takes effect at the next Init.
CString set_log_name(TypeLog& log, const char* name, const CRUXTime* time)
{
    const bool hasName = name && *name;
    const std::string clock = time ? FormatTimeOfDay(*time, 0, 0).str() : std::string();
    if (hasName && time)
        log.extension = format("%s.%s.%s", clock.c_str(), name, "log");
    else if (hasName)
        log.extension = format("%s.%s", name, "log");
    else if (time)
        log.extension = format("%s.%s", clock.c_str(), "log");
    return CString(log.extension);
}

// Removed from the general store whenever settings are written. The two id keys are still read
// from there first, so old values can move to the override store.
const char* const kObsoleteKeys[] = {"Logging AdjId",  "Logging NodeId", "Logging Allow",
                                     "Logging allow1", "Logging Output", "Logging output1"};

} // namespace

QLogFile::Settings QLogFile::GetSettings()
{
    return state().settings;
}

// Opens and closes nothing. The type bits and the id filters act at once, while mode, level and
// times wait for the next Init.
void QLogFile::SetSettings(const Settings& settings)
{
    state().settings = settings;
}

bool QLogFile::IsTypeLogOpen(int type)
{
    TypeLog* log = type_log(type);
    std::lock_guard<std::recursive_mutex> lock(QLog::GetLock());
    return log && log->stream.is_open();
}

std::string QLogFile::GetTypeLogPath(int type)
{
    TypeLog* log = type_log(type);
    return log ? log->stream.path : std::string();
}

// Closes the three type logs and returns their names and the settings to the defaults. The main
// log is not touched, so its level and file remain in force.
void QLogFile::Reset()
{
    for (int type : {TypePosition, TypeObservation, TypeResult})
    {
        TypeLog* log = type_log(type);
        log->stream.Close();
        log->stream.path.clear();
        log->stream.level = 0;
        log->stream.flags = 0;
    }
    state().position.extension = "pos.log";
    state().observation.extension = "obs.log";
    state().result.extension = "res.log";
    state().settings = Settings();
}

// The override store is read last so that its ids win over those of the general store. Either
// store may be null and is then skipped.
void QLogFile::ReadSettings(CRUXRegistry* overrideStore, CRUXRegistry* generalStore)
{
    Settings& s = state().settings;
    if (generalStore)
    {
        generalStore->ReadInt("Logging Mode", s.mode);
        generalStore->ReadInt("Logging Types", s.types);
        generalStore->ReadInt("Logging Level", s.level);
        generalStore->ReadInt("Logging Times", s.times);
        generalStore->ReadInt("Logging AdjId", s.adjId);
        generalStore->ReadInt("Logging NodeId", s.nodeId);
    }
    if (overrideStore)
    {
        overrideStore->ReadInt("Logging AdjId", s.adjId);
        overrideStore->ReadInt("Logging NodeId", s.nodeId);
    }
}

void QLogFile::WriteSettings(CRUXRegistry* overrideStore, CRUXRegistry* generalStore)
{
    const Settings& s = state().settings;
    if (generalStore)
    {
        generalStore->WriteInt("Logging Mode", s.mode);
        generalStore->WriteInt("Logging Types", s.types);
        generalStore->WriteInt("Logging Level", s.level);
        generalStore->WriteInt("Logging Times", s.times);
        for (const char* key : kObsoleteKeys)
            generalStore->DeleteValue(key);
    }
    if (overrideStore)
    {
        overrideStore->WriteInt("Logging AdjId", s.adjId);
        overrideStore->WriteInt("Logging NodeId", s.nodeId);
    }
}

// Writing straight after reading stores the merged result. An id found only in the general store
// thus ends up in the override store before its old key is gone.
void QLogFile::InitFromSettings(CRUXRegistry* overrideStore, CRUXRegistry* generalStore,
                                const Rux::IProjectFolders* project)
{
    ReadSettings(overrideStore, generalStore);
    WriteSettings(overrideStore, generalStore);
    Init(project);
}

// Derives a registry key per project from the last part of its folder. Without a project the key
// ends in "LogFile"; settings are then still read and written, but Init returns without opening
// files.
void QLogFile::InitFromProject(CRUXRegistry* generalStore, const Rux::IProjectFolders* project)
{
    std::string name = "LogFile";
    if (project)
    {
        CString folder = project->GetProjectFolder();
        // Trailing separators must go first, or the last part would be empty. The length test
        // keeps a folder that is a lone separator from being emptied.
        while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
            folder.Truncate(folder.GetLength() - 1);
        // For "C:\Work\Demo" the last separator is at 7, so the name starts at 8 and is "Demo".
        // Without a separator the search gives -1 and the whole text is the name.
        const int sep = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
        name = folder.Mid(sep + 1).str();
    }
    const std::string key = format("Projects\\%s", name.c_str());
    CRUXRegistry overrideStore(key.c_str(), 2, 1, HKEY_CURRENT_USER);
    InitFromSettings(&overrideStore, generalStore, project);
}

void QLogFile::Init(const Rux::IProjectFolders* project)
{
    if (!project)
        return;
    const Settings s = state().settings;
    // Without a project folder there is no log folder: the files would land
    // in the file system's root.
    const bool haveFolder = !project->GetProjectFolder().IsEmpty();
    const std::string folder = haveFolder ? project->GetFolder(kProjectFolderLogFiles, false).str() : std::string();
    const std::string mainPath = haveFolder ? type_file(folder, "log") : std::string();
    // Mode 0 means no file, 1 starts a file without appending, and 2 or more appends.
    const bool append = s.mode >= 2;
    // The settings choose the file; the console and the signal stay as the
    // program set them.
    const int kept = QLog::GetFlags() & (QLog::FlagConsole | QLog::FlagSignal);
    // With current flags 14 and mode 1, kept is 12 and the new flags are 13: the message box bit
    // is dropped and the file bit added. Mask 10 is MaskConsole (2) plus MaskNoDebugger (8).
    QLog::Configure(s.level, kept | (s.mode >= 1 && haveFolder ? QLog::FlagFile : 0), 10, mainPath.c_str(), append,
                    s.times, true, true);

    // Logged after Configure, so that these entries follow the new level and reach the new file.
    // Being Debug entries, they need level 3 or higher.
    QLog::Log(QLog::Debug, "%s %s", "QLogFile::Init", Rux::platform::GetExecutablePath().c_str());
    QLog::Log(QLog::Debug, "%s Registry file %d types %d level %d times %d", "QLogFile::Init", s.mode, s.types, s.level,
              s.times);
    QLog::Log(QLog::Debug, "%s Registry adj %d (0x%08x) node %d (0x%08x)", "QLogFile::Init", s.adjId,
              static_cast<unsigned>(s.adjId), s.nodeId, static_cast<unsigned>(s.nodeId));
    QLog::Log(QLog::Debug, "%s Log File %s %s", "QLogFile::Init", s.mode >= 1 ? mainPath.c_str() : "disabled",
              append ? "(append)" : "");

    for (int type : {TypePosition, TypeObservation, TypeResult})
    {
        // A type that is switched off is skipped, and its stream stays as it was.
        if (!(s.types & type))
            continue;
        TypeLog& log = *type_log(type);
        const std::string path = haveFolder ? type_file(folder, log.extension) : std::string();
        log.stream.level = s.level;
        log.stream.flags = 1;
        log.stream.defaultMask = 8;
        // Zero leaves the stream's earlier number of decimals in place.
        if (s.times != 0)
            log.stream.timeDecimals = s.times;
        log.stream.localTime = true;
        if (s.mode >= 1 && s.level != 0 && !path.empty())
        {
            // Open does nothing while a file is open, so the old one has to be closed before the
            // new path can take effect.
            log.stream.Close();
            log.stream.path = path;
            log.stream.Open(path, append);
        }
        QLog::Log(QLog::Debug, "%s Log File %s %s", "QLogFile::Init", s.mode >= 1 ? path.c_str() : "disabled",
                  append ? "(append)" : "");
    }
}

// Sets up one log directly, without the stored settings. For a type log, gated output still needs
// the type's bit in the settings, which is not set here. The file is reopened only when level is
// not 0, flag bit 1 is set and the path is not empty; otherwise a file already open stays open.
void QLogFile::Configure(int type, int level, int flags, int defaultMask, const char* path, bool append, int decimals,
                         bool localTime)
{
    if (type == TypeMain)
    {
        QLog::Configure(level, flags, defaultMask, path, append, decimals, true, true);
        return;
    }
    TypeLog* log = type_log(type);
    if (!log)
        return;
    log->stream.defaultMask = defaultMask;
    log->stream.level = level;
    log->stream.flags = flags;
    if (decimals != 0)
        log->stream.timeDecimals = decimals;
    log->stream.localTime = localTime;
    if (level != 0 && (flags & 1) && path && *path)
    {
        log->stream.Close();
        log->stream.path = path;
        log->stream.Open(path, append);
    }
}

CString QLogFile::SetPosLogName(const char* name, const CRUXTime* time)
{
    return set_log_name(state().position, name, time);
}

CString QLogFile::SetObsLogName(const char* name, const CRUXTime* time)
{
    return set_log_name(state().observation, name, time);
}

CString QLogFile::SetResLogName(const char* name, const CRUXTime* time)
{
    return set_log_name(state().result, name, time);
}

// Codes up to 5 are read as severities, negative ones as Info; 4 and 5 both need level 3. Higher
// codes are bit masks whose bits must all be present in the level: at level 19, code 16 passes,
// but 24 does not, since 19 & 24 is 16.
bool QLogFile::IsDebugEnabled(int debugCode)
{
    if (debugCode <= 5)
        return QLog::IsLogged(static_cast<QLog::eSeverity>(debugCode < 0 ? 0 : debugCode));
    return (QLog::GetLevel() & debugCode) == debugCode;
}

bool QLogFile::IsTypeEnabled(int type, int debugCode)
{
    if (type == TypeMain)
        return IsDebugEnabled(debugCode);
    return type_gate(type, debugCode);
}

// Ids of 0 or less mean that the caller has none and are not filtered; a negative setting admits
// every id. With adjId 3, adjustments 3 and 0 pass and 4 does not. A type below 1 skips the type
// and level check.
bool QLogFile::IsEnabledFor(int type, int debugCode, int adjustmentId, int nodeId)
{
    const Settings& s = state().settings;
    if (type >= 1 && !IsTypeEnabled(type, debugCode))
        return false;
    if (adjustmentId > 0 && s.adjId >= 0 && adjustmentId != s.adjId)
        return false;
    if (nodeId > 0 && s.nodeId >= 0 && nodeId != s.nodeId)
        return false;
    return true;
}

// Stricter than the filter in IsEnabledFor: an id below 1 is never selected, even when the setting
// admits every id.
bool QLogFile::IsAdjustmentSelected(int adjustmentId)
{
    const int sel = state().settings.adjId;
    return adjustmentId >= 1 && (sel < 0 || sel == adjustmentId);
}

bool QLogFile::IsNodeSelected(int nodeId)
{
    const int sel = state().settings.nodeId;
    return nodeId >= 1 && (sel < 0 || sel == nodeId);
}

// Skips the level gate for the main log, and the type bit and level for a type log. The severity
// matters only for the main log.
void QLogFile::Write(int type, QLog::eSeverity severity, const std::string& text)
{
    if (type == TypeMain)
    {
        QLog::Dispatch(QLog::GetDefaultMask(), severity, text);
        return;
    }
    if (TypeLog* log = type_log(type))
        write_line(*log, text);
}

// Supplies a whole function body. The function using it must name its last fixed parameter format,
// because va_start refers to it.
#define RUX_TYPE_PRINTF(fn, type, always, codeArg)                                                                     \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        printf_type(type, codeArg, always, format, args);                                                              \
        va_end(args);                                                                                                  \
    }

// The variants that always write pass code 0, which printf_type does not look at when always is
// set.
void QLogFile::PosPrintf(int debugCode, const char* format, ...)
    RUX_TYPE_PRINTF(PosPrintf, TypePosition, false, debugCode) void QLogFile::ObsPrintf(int debugCode,
                                                                                        const char* format, ...)
        RUX_TYPE_PRINTF(ObsPrintf, TypeObservation, false, debugCode) void QLogFile::ResPrintf(int debugCode,
                                                                                               const char* format, ...)
            RUX_TYPE_PRINTF(ResPrintf, TypeResult, false, debugCode) void QLogFile::PosPrintfAlways(const char* format,
                                                                                                    ...)
                RUX_TYPE_PRINTF(PosPrintfAlways, TypePosition, true,
                                0) void QLogFile::ObsPrintfAlways(const char* format, ...)
                    RUX_TYPE_PRINTF(ObsPrintfAlways, TypeObservation, true,
                                    0) void QLogFile::ResPrintfAlways(const char* format, ...)
                        RUX_TYPE_PRINTF(ResPrintfAlways, TypeResult, true, 0)

                            void QLogFile::LogToMain(const char* format, ...)
{
    // Writes straight into the main log file, past level, masks and the other sinks. The text is
    // formatted before the lock is taken, to hold it briefly. GetTimeText takes the same lock
    // again, which works because it is recursive. Reading the time under the lock keeps the stamps
    // of these lines in the order of writing.
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    std::lock_guard<std::recursive_mutex> lock(QLog::GetLock());
    QLogStream& main = QLog::GetLogStream();
    if (!main.is_open())
        return;
    if (QLog::HasTimeStamps())
        main.WriteWhole(std::string(GetTimeText(true, true).GetString()) + " -> LOGFILE: " + text + "\n");
    else
        main.WriteWhole(" LOGFILE: " + text + "\n");
}

// The main stream's zone setting decides both the clock and the suffix, so the two agree.
CString QLogFile::GetTimeText(bool withDate, bool withZone)
{
    const bool local = QLog::GetLogStream().localTime;
    const CRUXTime now = local ? GetCurrentLocalTime() : GetCurrentUtcTime();
    CString text = withDate ? FormatDateTimeText(now, 3, ':') : FormatTimeOfDay(now, 3, ':');
    if (withZone)
        text += local ? " LTZ" : " UTC";
    std::lock_guard<std::recursive_mutex> lock(QLog::GetLock());
    state().timeText = text.str();
    return text;
}

// The types here are plain numbers. Type 4 gives 5 with the flag and 26 without it; numbers not
// listed give 26.
int QLogFile::GetTypeCode(int type, bool flag)
{
    if (flag)
    {
        switch (type)
        {
        case 1: return 3;
        case 2: return 4;
        case 4: return 5;
        case 5: return 6;
        case 6: return 7;
        default: return 26;
        }
    }
    switch (type)
    {
    case 1: return 0;
    case 2: return 1;
    default: return 26;
    }
}

void QLogFile::DumpAdjustment(int debugCode, sAdjustmentDump r, const CRUXTime* receiveTime,
                              const CRUXTime* adjustmentTime, const sNodeLabel* node)
{
    // Checked here as well as in dump, to avoid building this long line when the trace is off.
    if (!type_gate(TypePosition, debugCode))
        return;
    std::string labels;
    if (receiveTime)
        labels += time_label("RT", receiveTime);
    if (adjustmentTime)
        labels += time_label("AT", adjustmentTime);
    labels += time_label("PT", &r.processTime);
    const std::string values = format(
        "adj %2d node %5d mode %3d ER %+12.3lf NR %+12.3lf HE %+8.3lf EF %+12.3lf NF %+12.3lf HF %+8.3lf "
        "SDE %+8.3lf SDN %+8.3lf SDH %+8.3lf VSP %+8.3lf SOG %+8.3lf CMG %+8.3lf ROT %+8.3lf H %+8.3lf P %+8.3lf "
        "R %+8.3lf h %+8.3lf (0x%08X) ",
        r.adjustment, r.node, r.mode, r.er, r.nr, r.he, r.ef, r.nf, r.hf, root(r.varE), root(r.varN), root(r.varH),
        r.vsp, r.sog, r.cmg, r.rot, r.heading, r.pitch, r.roll, r.height, r.status);
    dump(TypePosition, debugCode, labels, values, node, node != nullptr);
}

// Missing times leave out their labels altogether. The line goes to the position log, with the
// three variances printed as standard deviations.
void QLogFile::DumpNode(int debugCode, sNodeDump r, const CRUXTime* receiveTime, const CRUXTime* adjustmentTime,
                        const sNodeLabel* node)
{
    std::string labels;
    if (receiveTime)
        labels += time_label("RT", receiveTime);
    if (adjustmentTime)
        labels += time_label("AT", adjustmentTime);
    const std::string values =
        format("node %5d mode %3d obs %3d crd %3d datum %3d XR %+12.3lf YR %+12.3lf ZR %+8.3lf SDX %+8.3lf SDY %+8.3lf "
               "SDZ %+8.3lf H %+8.3lf P %+8.3lf R %+8.3lf age %+8.3lf (0x%08X) ",
               r.node, r.mode, r.observation, r.coordinate, r.datum, r.xr, r.yr, r.zr, root(r.varX), root(r.varY),
               root(r.varZ), r.heading, r.pitch, r.roll, r.age, r.status);
    dump(TypePosition, debugCode, labels, values, node, node != nullptr);
}

// The status, tide model, tide offset and WGS84 columns print constants, not values from the
// record.
void QLogFile::DumpObject(int debugCode, sObjectDump r, const CRUXTime* receiveTime, const CRUXTime* observationTime,
                          const sNodeLabel* node)
{
    std::string labels;
    if (receiveTime)
        labels += time_label("RT", receiveTime);
    if (observationTime)
        labels += time_label("OT", observationTime);
    // The total is printed ahead of its three parts: 0.10, 0.25 and -0.05 give 0.300.
    const double delta = r.deltaHeave + r.deltaHeight + r.deltaObject;
    const std::string values = format(
        "obj %5d obs %3d setup 0x%04X status 0x%08X flags 0x%08X H %+8.3lf SD %+8.3lf heave %+8.3lf bathy %+8.3lf "
        "draft %+8.3lf squat %+8.3lf tide %+8.3lf (model %+8.3lf offset %+8.3lf) geoid %+8.3lf (geoid %+8.3lf "
        "level %+8.3lf offset %+8.3lf) water %+8.3lf WGS84 %+8.3lf delta %+8.3lf (heave %+8.3lf height %+8.3lf "
        "object %+8.3lf) id1 %d id2 %d ",
        r.object, r.observation, r.setup, 0xFFFFFFFFu, r.flags, r.height, r.sd, r.heave, r.bathy, r.draft, r.squat,
        r.tide, -999.0, -999.0, r.geoid, r.geoidModel, r.level, r.geoidOffset, r.water, -999.0, delta, r.deltaHeave,
        r.deltaHeight, r.deltaObject, r.id1, r.id2);
    dump(TypeResult, debugCode, labels, values, node, node != nullptr);
}

// These lines go to the result log, not to the observation log.
void QLogFile::DumpObservation(int debugCode, sObservationDump r, const CRUXTime* receiveTime,
                               const CRUXTime* observationTime, const sNodeLabel* node)
{
    std::string labels;
    if (receiveTime)
        labels += time_label("RT", receiveTime);
    if (observationTime)
        labels += time_label("OT", observationTime);
    dump(TypeResult, debugCode, labels,
         format("obs %5d obs %+8.3lf qi %+8.3lf ", r.observation, r.value, r.qualityIndicator), node, node != nullptr);
}

void QLogFile::DumpCoordinate(int debugCode, sCoordinateDump r, const CRUXTime* receiveTime, const sNodeLabel* node)
{
    dump(TypePosition, debugCode, receiveTime ? time_label("RT", receiveTime) : std::string(),
         format("crd %+8.3lf %+8.3lf %+8.3lf unit %d datum %d ", r.x, r.y, r.z, r.unit, r.datum), node,
         node != nullptr);
}

// Each angle or distance is followed by its own status in brackets.
void QLogFile::DumpAttitude(int debugCode, sAttitudeDump r, const CRUXTime* receiveTime, const sNodeLabel* node)
{
    dump(TypeObservation, debugCode, receiveTime ? time_label("RT", receiveTime) : std::string(),
         format("yaw %+8.3lf (%d) pitch %+8.3lf (%d) roll %+8.3lf (%d) heave %+8.3lf (%d) sway %+8.3lf (%d) "
                "surge %+8.3lf (%d) unit %d unit %d type %d ",
                r.yaw, r.yawStatus, r.pitch, r.pitchStatus, r.roll, r.rollStatus, r.heave, r.heaveStatus, r.sway,
                r.swayStatus, r.surge, r.surgeStatus, r.angleUnit, r.distanceUnit, r.type),
         node, node != nullptr);
}

void QLogFile::DumpMotion(int debugCode, sMotionDump r, const CRUXTime* receiveTime, const sNodeLabel* node)
{
    dump(TypeResult, debugCode, receiveTime ? time_label("RT", receiveTime) : std::string(),
         format("VSP %+8.3lf (%d) SOG %+8.3lf (%d) CMG %+8.3lf (%d) ROT %+8.3lf (%d) unit %d unit ", r.vsp, r.vspStatus,
                r.sog, r.sogStatus, r.cmg, r.cmgStatus, r.rot, r.rotStatus, r.speedUnit),
         node, node != nullptr);
}

// The text is appended as it stands, so percent signs in it have no effect. It should not end in a
// line break, since write_line adds one.
void QLogFile::WritePosText(int debugCode, const std::string& text, const CRUXTime* receiveTime, const sNodeLabel* node)
{
    dump(TypePosition, debugCode, receiveTime ? time_label("RT", receiveTime) : std::string(), text, node,
         node != nullptr);
}

void QLogFile::WriteObsText(int debugCode, const std::string& text, const CRUXTime* receiveTime, const sNodeLabel* node)
{
    dump(TypeObservation, debugCode, receiveTime ? time_label("RT", receiveTime) : std::string(), text, node,
         node != nullptr);
}

void QLogFile::WriteResText(int debugCode, const std::string& text, const CRUXTime* receiveTime, const sNodeLabel* node)
{
    dump(TypeResult, debugCode, receiveTime ? time_label("RT", receiveTime) : std::string(), text, node,
         node != nullptr);
}
