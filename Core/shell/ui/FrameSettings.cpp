/*
 * Carries settings between the settings store, plain structs and the document. Loading goes
 * through LoadFrameSettings into an sFrameSettings and from there through ApplyFrameSettings into
 * the document; saving goes back through CollectFrameSettings and SaveFrameSettings. The option
 * flags, the socket outputs, the window state and each project's file list have their own pairs of
 * functions on a settings provider given by the caller. Project sessions open their registry
 * section themselves, because a save needs the raw key to replace the section in one transaction.
 */
#include "Core/shell/ui/FrameSettings.h"
#include "libraries/drivers/FireDefinition.h"
#include "libraries/drivers/XtfStorageSetup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>

#include "Core/app/ControllerDoc.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MenuCommands.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/RunState.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/WorkerExchange.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

namespace Rux::Shell
{
namespace
{
// Both bits lie in the first four bytes of ppFlags, taken as one word. On a little-endian machine
// the bytes 00 00 00 03 give 0x03000000, which has both bits set.
constexpr uint32_t kAllowDisableSessionHistoryBit = 0x2000000;
constexpr uint32_t kLineHistoryOffBit = 0x1000000;

// Reads into target only when the value is stored.
void ReadBoolByte(ISettingsProvider& r, const char* name, BYTE& target)
{
    bool value = target != 0;
    if (r.ReadBool(name, value))
        target = value ? 1 : 0;
}

void WriteBoolByte(ISettingsProvider& r, const char* name, BYTE value)
{
    r.WriteBool(name, value != 0);
}

// "Get, written when absent".
void GetIntWrittenWhenAbsent(ISettingsProvider& r, const char* name, int& target, int defaultValue)
{
    // Writing target and not defaultValue relies on GetInt having put the default there when it
    // answers false. The entry then exists in the store from the first load on.
    if (!r.GetInt(name, target, defaultValue))
        r.WriteInt(name, target);
}

void ReadStdStringIfStored(ISettingsProvider& r, const char* name, std::string& target)
{
    CString value;
    if (r.ReadString(name, value))
        target = value.GetString();
}

template <std::size_t N> void ReadBinaryIfStored(ISettingsProvider& r, const char* name, std::array<BYTE, N>& target)
{
    // Reading into a copy keeps target whole when the read fails. N comes from the array type, so
    // the byte count asked for follows the field's own size.
    std::array<BYTE, N> buffer = target;
    if (r.ReadBinary(name, buffer.data(), UINT(N)))
        target = buffer;
}
} // namespace

bool sFrameSettings::AllowDisableSessionHistory() const
{
    uint32_t word = 0;
    // memcpy takes the word out of the byte array without the alignment and aliasing trouble of a
    // pointer cast.
    std::memcpy(&word, ppFlags.data(), sizeof word);
    return (word & kAllowDisableSessionHistoryBit) != 0;
}

bool sFrameSettings::LineHistoryKept() const
{
    // The bit means off, so the test is for zero: flags that are all zero mean that the line
    // history is kept.
    uint32_t word = 0;
    std::memcpy(&word, ppFlags.data(), sizeof word);
    return (word & kLineHistoryOffBit) == 0;
}

void sFrameSettings::SetAllowDisableSessionHistory(bool on)
{
    // Only the one bit changes and the other 31, the line history bit among them, go back as they
    // were: switching off turns 0x03000000 into 0x01000000.
    uint32_t word = 0;
    std::memcpy(&word, ppFlags.data(), sizeof word);
    word = on ? (word | kAllowDisableSessionHistoryBit) : (word & ~kAllowDisableSessionHistoryBit);
    std::memcpy(ppFlags.data(), &word, sizeof word);
}

// Finds a colour name anywhere in the text, in any letter case, and gives the choice number that
// FrameIconResource takes. The order of the tests decides a text with two names: "Blue-Green"
// gives 2. A text with none of them, such as "red", gives 0.
int IconColorFromText(const std::string& text)
{
    std::string lower = text;
    // tolower is undefined for a negative char, such as an accented letter can be, hence the
    // unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find("yellow") != std::string::npos)
        return 1;
    if (lower.find("blue") != std::string::npos)
        return 2;
    if (lower.find("green") != std::string::npos)
        return 3;
    return 0;
}

// Fills s and then corrects values that must not be used as stored. The Get calls name a default
// for an absent value; the Read calls name none and start from what s holds, so s should come in
// with its defaults set. Some absent values are also written to the store here.
void LoadFrameSettings(ISettingsProvider& r, sFrameSettings& s)
{
    // General values.
    r.GetInt("Use Global Keys", s.useGlobalKeys, 0);
    r.GetInt("Allow Remote Shut Down", s.allowRemoteShutDown, 0);
    r.GetInt("Copy Height Option", s.copyHeightOption, 1);
    r.GetUInt("DoNotTellAgainFlag", s.doNotTellAgainFlag, 0);
    // The six lowest bits are dropped on each load and do not carry over between runs: a stored
    // 0x47 comes in as 0x40.
    s.doNotTellAgainFlag &= ~0x3Fu;
    r.GetUInt("ShowSessionFlag", s.showSessionFlag, 973);
    // Bit 9 is set whatever was stored: 461 (0x1CD) comes in as 973 (0x3CD), which is also the
    // default.
    s.showSessionFlag |= 0x200u;
    {
        // Kept in whole seconds: an absent value rounds the time-out down.
        UINT seconds = s.displayStartupTimeoutMs / 1000;
        r.ReadUInt("Display Startup Timeout [s]", seconds);
        // A stored 0 is ignored. With nothing stored, a time-out under one second, say 999 ms,
        // also gives 0 here and so stays as it is. A stored 20 gives 20000 ms.
        if (seconds != 0)
            s.displayStartupTimeoutMs = seconds * 1000;
    }
    {
        UINT value = s.exitCommandTimeoutMs;
        r.ReadUInt("Exit Command Timeout [ms]", value);
        if (value != 0)
            s.exitCommandTimeoutMs = value;
        value = s.initCommandTimeoutMs;
        r.ReadUInt("Init Command Timeout [ms]", value);
        if (value != 0)
            s.initCommandTimeoutMs = value;
    }
    r.GetUInt("Beep Frequency", s.beepFrequency, 1000);
    r.GetUInt("Beep Length", s.beepLength, 100);
    r.GetUInt("Cycle Mode", s.cycleMode, 1);
    // Zero becomes 1000, as in ApplyFrameSettings, while an absent value gives 1.
    if (s.cycleMode == 0)
        s.cycleMode = 1000;
    r.GetInt("Max Trigger Frequency", s.maxTriggerFrequency, 0);
    r.ReadInt("Auto Exit", s.autoExit);
    r.ReadInt("Auto Save Settings", s.autoSaveSettings);
    r.ReadInt("Start KvtOrganizer In Replay", s.startKvtOrganizerInReplay);
    r.ReadInt("Start SocketServer", s.startSocketServer);
    r.ReadInt("History File Dump", s.historyFileDump);
    r.ReadInt("Grid Import - FileFormat", s.gridImport.fileFormat);
    ReadStdStringIfStored(r, "Grid Import - Source File", s.gridImport.sourceFile);
    r.ReadInt("Grid Import - Source Layer", s.gridImport.sourceLayer);
    r.ReadInt("Grid Import - Target Layer", s.gridImport.targetLayer);
    r.ReadInt("Grid Import - Mode", s.gridImport.mode);
    r.ReadInt("OpenESAtStartUp", s.openESAtStartUp);
    {
        RECT rect = s.rcDiaES;
        if (r.ReadBinary("rcDiaES", reinterpret_cast<BYTE*>(&rect), sizeof rect))
            s.rcDiaES = rect;
    }
    r.GetInt("StartPelgraOnExit", s.startPelgraOnExit, 1);
    r.ReadInt("LastDriverSettingsMenu", s.lastDriverSettingsMenu);
    {
        CString color;
        // With no colour stored, "red" goes into the store, which IconColorFromText reads as 0 on
        // a later load. This time s.iconColor keeps what it had.
        if (r.ReadString("Controller Icon Color", color))
            s.iconColor = IconColorFromText(color.GetString());
        else
            r.WriteString("Controller Icon Color", CString("red"));
    }
    GetIntWrittenWhenAbsent(r, "ShowOrcaFlexTouchdownMethod", s.showOrcaFlexTouchdownMethod, 0);

    // Display and window values.
    {
        int mode = 1;
        r.ReadInt("Display Set Retrieve Mode", mode);
        s.displaySetRetrieveMode = mode;
    }
    ReadStdStringIfStored(r, "User Defined Active Display Set", s.userDefinedActiveDisplaySet);
    ReadStdStringIfStored(r, "Last Active Display Set", s.lastActiveDisplaySet);
    r.ReadInt("Save Display State on Exit", s.saveDisplayStateOnExit);
    r.ReadInt("Enable Sticky Windows", s.enableStickyWindows);
    r.ReadInt("Enable Freeze Windows", s.enableFreezeWindows);
    r.ReadInt("Load Shared Settings", s.loadSharedSettings);
    r.ReadInt("Enable Minimize Windows", s.enableMinimizeWindows);
    r.ReadInt("Enable Maximize Windows", s.enableMaximizeWindows);
    r.ReadInt("Enable Restore Windows", s.enableRestoreWindows);
    r.ReadInt("Enable Close Windows", s.enableCloseWindows);

    // Search and sound-velocity values.
    {
        int all = 1;
        r.GetInt("SearchAllSections", all, 1);
        s.searchAllSections = all != 0;
    }
    r.GetDouble("NarrowSearchMaxDistAcross", s.narrowSearchMaxDistAcross, 5);
    r.GetDouble("NarrowSearchDistance", s.narrowSearchDistance, 10);
    GetIntWrittenWhenAbsent(r, "DoNotAutoCheckSessionFileChange", s.doNotAutoCheckSessionFileChange, 0);
    GetIntWrittenWhenAbsent(r, "AllowSessionPROSupport", s.allowSessionPROSupport, 0);
    GetIntWrittenWhenAbsent(r, "TideDataDefaultTideFolder", s.tideDataDefaultTideFolder, 1);
    {
        // The struct's raw bytes are what is stored, so its size and layout are part of the stored
        // format and cannot change freely.
        Rux::App::sSvpSettingsBlock block = s.svpSettings;
        if (r.ReadBinary("SVP Settings", reinterpret_cast<BYTE*>(&block), sizeof block))
        {
            // The stored bytes need not hold a terminator. Forcing one into the last place makes
            // text end inside its array for code that reads it as a C string.
            block.text[sizeof block.text - 1] = '\0';
            s.svpSettings = block;
        }
    }
    Rux::App::sSvpMonitorSettings& m = s.svpMonitor;
    ReadBoolByte(r, "SVP Monitor Use Depth Interval", m.useDepthInterval);
    r.ReadDouble("SVP Monitor Depth Interval", m.depthInterval);
    ReadBoolByte(r, "SVP Monitor Convert Pressure To Depth", m.convertPressureToDepth);
    ReadBoolByte(r, "SVP Monitor Apply Pressure Offset", m.applyPressureOffset);
    r.ReadDouble("SVP Monitor Pressure Offset", m.pressureOffset);
    ReadBoolByte(r, "SVP Monitor Recalculate Density", m.recalculateDensity);
    ReadBoolByte(r, "SVP Monitor Reject Duplicate Depths", m.rejectDuplicateDepths);
    ReadBoolByte(r, "SVP Monitor Enable filter down or up cast", m.enableCastFilter);
    r.ReadInt("SVP Monitor Filter down or up cast", m.castFilter);
    {
        // These two have fixed defaults, off for auto update and on for informing the user, and do
        // not fall back on the value in m as the flags above do.
        bool on = false;
        r.GetBool("SVP Monitor Auto Update", on, 0);
        m.autoUpdate = on ? 1 : 0;
        r.GetBool("SVP Monitor Inform User", on, 1);
        m.informUser = on ? 1 : 0;
    }
    {
        int format = 1;
        r.ReadInt("SVP Monitor Format", format);
        m.format = format;
    }
    {
        CString folder;
        r.GetString("SVP Monitor Folder", folder, "");
        m.folder = folder.GetString();
    }
    r.ReadInt("SVP Monitor User Format", m.userFormat);
    r.GetUInt("SVP Monitor Timer Interval [msec]", s.svpMonitorIntervalMs, 5000);
    s.svpMonitorIntervalMs = std::clamp(s.svpMonitorIntervalMs, kSvpMonitorIntervalMin, kSvpMonitorIntervalMax);

    // Post-processing values.
    ReadBinaryIfStored(r, "PP_Flags", s.ppFlags);
    ReadBinaryIfStored(r, "PP_Sort", s.ppSort);
    ReadBinaryIfStored(r, "PP_DiaLineInfo", s.ppDiaLineInfo);
    ReadBinaryIfStored(r, "PP_DiaSessionHistory", s.ppDiaSessionHistory);
    {
        // Must follow the read of PP_Flags: the setting is a bit inside those flags, and a later
        // read would overwrite it. When the separate value is stored it wins over the bit.
        int allow = s.AllowDisableSessionHistory() ? 1 : 0;
        if (r.ReadInt("AllowDisableSessionHistory", allow))
            s.SetAllowDisableSessionHistory(allow != 0);
    }
}

// Writes s under the names LoadFrameSettings reads. Values it does not write, such as the
// controller icon colour and the default tide folder, stay in the store as they are.
void SaveFrameSettings(ISettingsProvider& r, const sFrameSettings& s)
{
    r.WriteInt("Use Global Keys", s.useGlobalKeys);
    r.WriteInt("Allow Remote Shut Down", s.allowRemoteShutDown);
    r.WriteInt("Copy Height Option", s.copyHeightOption);
    r.WriteUInt("DoNotTellAgainFlag", s.doNotTellAgainFlag);
    r.WriteUInt("ShowSessionFlag", s.showSessionFlag);
    // Less than 1000 ms would be written as 0 seconds, which loading ignores, so the stored value
    // is left alone instead. 2500 ms is written as 2 and comes back as 2000.
    if (s.displayStartupTimeoutMs > 999)
        r.WriteUInt("Display Startup Timeout [s]", s.displayStartupTimeoutMs / 1000);
    if (s.exitCommandTimeoutMs != 0)
        r.WriteUInt("Exit Command Timeout [ms]", s.exitCommandTimeoutMs);
    if (s.initCommandTimeoutMs != 0)
        r.WriteUInt("Init Command Timeout [ms]", s.initCommandTimeoutMs);
    r.WriteUInt("Beep Frequency", s.beepFrequency);
    r.WriteUInt("Beep Length", s.beepLength);
    r.WriteUInt("Cycle Mode", s.cycleMode);
    r.WriteInt("Max Trigger Frequency", s.maxTriggerFrequency);
    r.WriteInt("Auto Exit", s.autoExit);
    r.WriteInt("Auto Save Settings", s.autoSaveSettings);
    r.WriteInt("Start SocketServer", s.startSocketServer);
    r.WriteInt("History File Dump", s.historyFileDump);
    r.WriteInt("Grid Import - FileFormat", s.gridImport.fileFormat);
    r.WriteString("Grid Import - Source File", CString(s.gridImport.sourceFile.c_str()));
    r.WriteInt("Grid Import - Source Layer", s.gridImport.sourceLayer);
    r.WriteInt("Grid Import - Target Layer", s.gridImport.targetLayer);
    r.WriteInt("Grid Import - Mode", s.gridImport.mode);
    r.WriteInt("OpenESAtStartUp", s.openESAtStartUp);
    r.WriteBinary("rcDiaES", reinterpret_cast<const BYTE*>(&s.rcDiaES), sizeof s.rcDiaES);
    r.WriteInt("StartPelgraOnExit", s.startPelgraOnExit);
    r.WriteInt("LastDriverSettingsMenu", s.lastDriverSettingsMenu);

    r.WriteInt("Display Set Retrieve Mode", s.displaySetRetrieveMode);
    r.WriteString("User Defined Active Display Set", CString(s.userDefinedActiveDisplaySet.c_str()));
    r.WriteString("Last Active Display Set", CString(s.lastActiveDisplaySet.c_str()));
    r.WriteInt("Save Display State on Exit", s.saveDisplayStateOnExit);
    r.WriteInt("Enable Sticky Windows", s.enableStickyWindows);
    r.WriteInt("Enable Freeze Windows", s.enableFreezeWindows);
    // Shared settings are taken for one start only.
    r.WriteBool("Load Shared Settings", false);
    r.WriteInt("Enable Minimize Windows", s.enableMinimizeWindows);
    r.WriteInt("Enable Maximize Windows", s.enableMaximizeWindows);
    r.WriteInt("Enable Restore Windows", s.enableRestoreWindows);
    r.WriteInt("Enable Close Windows", s.enableCloseWindows);

    r.WriteInt("SearchAllSections", s.searchAllSections ? 1 : 0);
    r.WriteDouble("NarrowSearchMaxDistAcross", s.narrowSearchMaxDistAcross);
    r.WriteDouble("NarrowSearchDistance", s.narrowSearchDistance);
    r.WriteBinary("SVP Settings", reinterpret_cast<const BYTE*>(&s.svpSettings), sizeof s.svpSettings);
    const Rux::App::sSvpMonitorSettings& m = s.svpMonitor;
    WriteBoolByte(r, "SVP Monitor Use Depth Interval", m.useDepthInterval);
    r.WriteDouble("SVP Monitor Depth Interval", m.depthInterval);
    WriteBoolByte(r, "SVP Monitor Convert Pressure To Depth", m.convertPressureToDepth);
    WriteBoolByte(r, "SVP Monitor Apply Pressure Offset", m.applyPressureOffset);
    r.WriteDouble("SVP Monitor Pressure Offset", m.pressureOffset);
    WriteBoolByte(r, "SVP Monitor Recalculate Density", m.recalculateDensity);
    WriteBoolByte(r, "SVP Monitor Reject Duplicate Depths", m.rejectDuplicateDepths);
    WriteBoolByte(r, "SVP Monitor Enable filter down or up cast", m.enableCastFilter);
    r.WriteInt("SVP Monitor Filter down or up cast", m.castFilter);
    WriteBoolByte(r, "SVP Monitor Auto Update", m.autoUpdate);
    WriteBoolByte(r, "SVP Monitor Inform User", m.informUser);
    r.WriteInt("SVP Monitor Format", m.format);
    r.WriteString("SVP Monitor Folder", CString(m.folder.c_str()));
    r.WriteInt("SVP Monitor User Format", m.userFormat);
    r.WriteUInt("SVP Monitor Timer Interval [msec]", s.svpMonitorIntervalMs);

    r.WriteBinary("PP_Flags", s.ppFlags.data(), UINT(s.ppFlags.size()));
    r.WriteBinary("PP_Sort", s.ppSort.data(), UINT(s.ppSort.size()));
    r.WriteBinary("PP_DiaLineInfo", s.ppDiaLineInfo.data(), UINT(s.ppDiaLineInfo.size()));
    r.WriteBinary("PP_DiaSessionHistory", s.ppDiaSessionHistory.data(), UINT(s.ppDiaSessionHistory.size()));
    // The same bit is inside PP_Flags above. Both are taken from s.ppFlags, so the two stored
    // forms agree.
    r.WriteInt("AllowDisableSessionHistory", s.AllowDisableSessionHistory() ? 1 : 0);
}

std::string DtmSocketOutputSectionName(const std::string& projectName)
{
    // The backslash makes a sub-section for each project.
    return "DTM Socket Output Setup\\" + projectName;
}

void LoadDtmSocketOutput(ISettingsProvider& r, sDtmSocketOutput& output)
{
    r.ReadInt("DTM Socket Output - Enable", output.enable);
    int count = 0;
    r.ReadInt("DTM Socket Output - Nr of Sockets", count);
    r.ReadInt("DTM Socket Output - Version", output.version);
    // A stored count is outside input: never more than the outputs there are.
    count = std::clamp(count, 0, sDtmSocketOutput::kMaxSockets);
    // Each socket starts from its defaults, so a value missing from the store does not show a
    // leftover of an earlier load.
    output.sockets.assign(std::size_t(count), sDtmSocket{});
    char name[96];
    for (int k = 0; k < count; ++k)
    {
        sDtmSocket& socket = output.sockets[std::size_t(k)];
        std::snprintf(name, sizeof name, "DTM Socket Output - Mode %d", k);
        r.ReadInt(name, socket.mode);
        std::snprintf(name, sizeof name, "DTM Socket Output - Format %d", k);
        r.ReadInt(name, socket.format);
        std::snprintf(name, sizeof name, "DTM Socket Output - IP %d", k);
        UINT ip = socket.ip;
        r.ReadUInt(name, ip);
        socket.ip = ip;
        std::snprintf(name, sizeof name, "DTM Socket Output - Port %d", k);
        r.ReadInt(name, socket.port);
        std::snprintf(name, sizeof name, "DTM Socket Output - Max. Packet Size %d", k);
        r.ReadInt(name, socket.maxPacketSize);
        std::snprintf(name, sizeof name, "DTM Socket Output - Sys Id %d", k);
        r.ReadInt(name, socket.systemId);
        for (int e = 0; e < 20; ++e)
        {
            std::snprintf(name, sizeof name, "DTM Socket Output - System %d - %d", k, e);
            r.ReadInt(name, socket.systems[std::size_t(e)]);
        }
    }
}

// Stores the leading run of sockets whose mode is not 0; modes 1, 2, 0, 3 store two sockets. When
// the first socket has mode 0, or there is none, nothing at all is written, not even the enable
// value, and the answer is false.
bool SaveDtmSocketOutput(ISettingsProvider& r, const sDtmSocketOutput& output)
{
    int count = 0;
    while (count < int(output.sockets.size()) && count < sDtmSocketOutput::kMaxSockets &&
           output.sockets[std::size_t(count)].mode != 0)
        ++count;
    if (count == 0)
        return false;
    r.WriteInt("DTM Socket Output - Enable", output.enable);
    // Loading reads only as many sockets as this count says, so numbered values left from a longer
    // list do no more than stay in the store.
    r.WriteInt("DTM Socket Output - Nr of Sockets", count);
    r.WriteInt("DTM Socket Output - Version", output.version);
    char name[96];
    for (int k = 0; k < count; ++k)
    {
        const sDtmSocket& socket = output.sockets[std::size_t(k)];
        std::snprintf(name, sizeof name, "DTM Socket Output - Mode %d", k);
        r.WriteInt(name, socket.mode);
        std::snprintf(name, sizeof name, "DTM Socket Output - Format %d", k);
        r.WriteInt(name, socket.format);
        std::snprintf(name, sizeof name, "DTM Socket Output - IP %d", k);
        r.WriteUInt(name, socket.ip);
        std::snprintf(name, sizeof name, "DTM Socket Output - Port %d", k);
        r.WriteInt(name, socket.port);
        std::snprintf(name, sizeof name, "DTM Socket Output - Max. Packet Size %d", k);
        r.WriteInt(name, socket.maxPacketSize);
        std::snprintf(name, sizeof name, "DTM Socket Output - Sys Id %d", k);
        r.WriteInt(name, socket.systemId);
        for (int e = 0; e < 20; ++e)
        {
            std::snprintf(name, sizeof name, "DTM Socket Output - System %d - %d", k, e);
            r.WriteInt(name, socket.systems[std::size_t(e)]);
        }
    }
    return true;
}

// Takes the document's present state into s for SaveFrameSettings. Fields without a source here,
// such as copyHeightOption, startSocketServer and rcDiaES, are left alone, so s should hold the
// loaded settings; a fresh struct would save its defaults over them.
void CollectFrameSettings(const Rux::App::CControllerDoc& doc, sFrameSettings& s)
{
    s.useGlobalKeys = doc.Settings().UseGlobalKeys();
    s.allowRemoteShutDown = doc.Settings().Operations().remoteShutDownAllowed ? 1 : 0;
    s.doNotTellAgainFlag = doc.Settings().Operations().doNotTellAgainFlag;
    s.showSessionFlag = unsigned(doc.Settings().Operations().showSessionFlag);
    const Rux::App::sModuleTimeouts timeouts = doc.Settings().Timeouts();
    // A negative value is raised to 0 before the cast, because -1 as unsigned would be 4294967295.
    // SaveFrameSettings then does not write a time-out of 0.
    s.displayStartupTimeoutMs = unsigned(std::max(0, timeouts.displayStart));
    s.exitCommandTimeoutMs = unsigned(std::max(0, timeouts.exit));
    s.initCommandTimeoutMs = unsigned(std::max(0, timeouts.init));
    s.beepFrequency = unsigned(std::max(0, doc.Settings().BeepFrequency()));
    s.beepLength = unsigned(std::max(0, doc.Settings().BeepLength()));
    // At least 1, because a stored 0 would come back as 1000 on the next load.
    s.cycleMode = unsigned(std::max(1, doc.Exchange().Requests().replayCycle));
    s.maxTriggerFrequency = doc.Exchange().Requests().maxTriggerFrequency;
    s.autoExit = doc.RunState().IsAutoExit() ? 1 : 0;
    s.historyFileDump = doc.Recording().IsHistoryActive() ? 1 : 0;
    s.gridImport = doc.Settings().Operations().gridImport;
    const Rux::App::sDisplaySetState& d = doc.Displays().State();
    s.displaySetRetrieveMode = d.retrieveMode;
    s.userDefinedActiveDisplaySet = d.userDefinedActiveSet;
    // Written as the name of the set active now.
    s.lastActiveDisplaySet = doc.Displays().GetActiveDisplaySetName();
    s.saveDisplayStateOnExit = d.saveStateOnExit ? 1 : 0;
    s.enableStickyWindows = d.enableSticky ? 1 : 0;
    s.enableFreezeWindows = d.enableFreeze ? 1 : 0;
    s.loadSharedSettings = d.loadSharedSettings ? 1 : 0;
    s.enableMinimizeWindows = d.enableMinimize ? 1 : 0;
    s.enableMaximizeWindows = d.enableMaximize ? 1 : 0;
    s.enableRestoreWindows = d.enableRestore ? 1 : 0;
    s.enableCloseWindows = d.enableClose ? 1 : 0;
    s.svpSettings = doc.Profiles().SoundVelocity().settings;
    s.svpMonitor = doc.Profiles().SoundVelocity().monitor;
    // The planning pages' settings, as the session setup left them.
    const Rux::App::sPlanningPageSettings& planning = doc.SessionSetup().PlanningPageSettings();
    // ppFlags is a byte copy of the start of the planning settings; the other three arrays copy
    // from single members. The array sizes set the lengths, so a change to the struct's layout
    // must be matched there and in ApplyFrameSettings.
    std::memcpy(s.ppFlags.data(), reinterpret_cast<const BYTE*>(&planning), s.ppFlags.size());
    std::memcpy(s.ppSort.data(), planning.aLineDbSort, s.ppSort.size());
    std::memcpy(s.ppDiaLineInfo.data(), &planning.rcLineInfo, s.ppDiaLineInfo.size());
    std::memcpy(s.ppDiaSessionHistory.data(), &planning.rcHistory, s.ppDiaSessionHistory.size());
    const Rux::App::sLineOffsetSettings& lineOffset = doc.Lines().LineOffsetSettings();
    s.searchAllSections = lineOffset.searchAllSections != 0;
    s.narrowSearchMaxDistAcross = lineOffset.narrowSearchMaxDistAcross;
    s.narrowSearchDistance = lineOffset.narrowSearchDistance;
}

void ApplyFrameSettings(const sFrameSettings& s, Rux::App::CControllerDoc& doc)
{
    {
        Rux::App::sPlanningPageSettings& planning = doc.SessionSetup().PlanningPageSettings();
        std::memcpy(reinterpret_cast<BYTE*>(&planning), s.ppFlags.data(), s.ppFlags.size());
        std::memcpy(planning.aLineDbSort, s.ppSort.data(), s.ppSort.size());
        std::memcpy(&planning.rcLineInfo, s.ppDiaLineInfo.data(), s.ppDiaLineInfo.size());
        std::memcpy(&planning.rcHistory, s.ppDiaSessionHistory.data(), s.ppDiaSessionHistory.size());
    }
    doc.Settings().SetUseGlobalKeys(s.useGlobalKeys);
    doc.Commands().SetOperatorOptions(s.allowRemoteShutDown != 0, s.doNotTellAgainFlag, int(s.showSessionFlag),
                                      s.gridImport);
    // Starting from the document's present time-outs lets a member that is not set here keep its
    // value when the struct goes back whole.
    Rux::App::sModuleTimeouts timeouts = doc.Settings().Timeouts();
    timeouts.displayStart = int(s.displayStartupTimeoutMs);
    timeouts.exit = int(s.exitCommandTimeoutMs);
    timeouts.init = int(s.initCommandTimeoutMs);
    doc.Settings().SetTimeouts(timeouts);
    doc.Settings().SetBeep(int(s.beepFrequency), int(s.beepLength));
    // The upper limit keeps the value inside int for the cast; 0 is caught for settings that did
    // not come through LoadFrameSettings.
    doc.Exchange().Requests().replayCycle = s.cycleMode == 0 ? 1000 : int(std::min(s.cycleMode, 3600000u));
    doc.Exchange().Requests().maxTriggerFrequency = s.maxTriggerFrequency;
    // One setting: the batch run closes the program after its last database.
    doc.RunState().SetAutoExit(s.autoExit != 0);
    // Recordings keep a history file while "History File Dump" is on.
    doc.Recording().SetHistoryActive(s.historyFileDump != 0);
    doc.Exchange().Requests().startSocketServer = s.startSocketServer != 0;
    doc.Exchange().Requests().openESAtStartUp = s.openESAtStartUp != 0;
    doc.Exchange().Requests().startKvtOrganizer = s.startKvtOrganizerInReplay != 0;
    Rux::App::sDisplayOptions d = doc.Displays().DisplayOptions();
    d.retrieveMode = s.displaySetRetrieveMode;
    d.userDefinedActiveSet = s.userDefinedActiveDisplaySet;
    d.lastActiveSet = s.lastActiveDisplaySet;
    d.saveStateOnExit = s.saveDisplayStateOnExit != 0;
    d.enableSticky = s.enableStickyWindows != 0;
    d.enableFreeze = s.enableFreezeWindows != 0;
    d.loadSharedSettings = s.loadSharedSettings != 0;
    d.enableMinimize = s.enableMinimizeWindows != 0;
    d.enableMaximize = s.enableMaximizeWindows != 0;
    d.enableRestore = s.enableRestoreWindows != 0;
    d.enableClose = s.enableCloseWindows != 0;
    doc.Displays().SetDisplayOptions(d);
    doc.Profiles().SetSoundVelocitySettings(s.svpSettings, s.svpMonitor);
    // Built new and not from the document's present settings, so a member added to the struct must
    // be set here too.
    Rux::App::sLineOffsetSettings lineOffset;
    lineOffset.searchAllSections = s.searchAllSections ? 1 : 0;
    lineOffset.narrowSearchMaxDistAcross = s.narrowSearchMaxDistAcross;
    lineOffset.narrowSearchDistance = s.narrowSearchDistance;
    doc.Lines().SetLineOffsetSettings(lineOffset);
}

// Reads the flags and returns the text to show, empty when there is nothing to tell. The level
// matters: advanced user support at 1 already turns on continueOnMissingComPorts but gives no
// notice, while from 2 on it does both.
std::string ReadOptionFlags(ISettingsProvider& common, sOptionFlags& flags)
{
    common.ReadInt("Advanced User Support", flags.advancedUserSupport);
    common.ReadInt("Compute Attitude Support", flags.computeAttitudeSupport);
    common.ReadInt("Suppress Message Boxes", flags.suppressMessageBoxes);
    // The space at the end is part of the value's name. WriteOptionFlags uses the same name, and
    // the two must stay alike.
    common.ReadInt("Continue on Missing Com Ports ", flags.continueOnMissingComPorts);
    // Must follow the reads, since it overrules the value just read: a stored 0 becomes 1 at any
    // level from 1 up.
    if (flags.advancedUserSupport >= 1)
        flags.continueOnMissingComPorts = 1;
    std::string notice;
    if (flags.advancedUserSupport > 1)
        notice = "Advanced user support is enabled";
    if (flags.computeAttitudeSupport > 1)
    {
        if (!notice.empty())
            notice += "\n";
        notice += "Attitude computation is enabled";
    }
    return notice;
}

void WriteOptionFlags(ISettingsProvider& common, const sOptionFlags& flags)
{
    common.WriteInt("Advanced User Support", flags.advancedUserSupport);
    common.WriteInt("Compute Attitude Support", flags.computeAttitudeSupport);
    common.WriteInt("Suppress Message Boxes", flags.suppressMessageBoxes);
    common.WriteInt("Continue on Missing Com Ports ", flags.continueOnMissingComPorts);
}

sWindowState DefaultWindowState()
{
    sWindowState state;
    // Win32 expects length to hold the struct's size, so it is set here and again whenever a
    // placement is stored or loaded.
    state.placement.length = sizeof(WINDOWPLACEMENT);
    state.placement.flags = 0;
    state.placement.showCmd = 1;
    state.placement.ptMinPosition = POINT{-1, -1};
    state.placement.ptMaxPosition = POINT{-1, -1};
    state.placement.rcNormalPosition = RECT{100, 100, 550, 485};
    return state;
}

// Packs the state into the section's fixed block: words 1, 2 and 3 carry the status bar, menu and
// title, and always on top. LoadWindowState reads the same places, so their order is a stored
// format. Words 0 and 4 are written as 0 and not read back.
void StoreWindowState(ISettingsProvider& section, const sWindowState& state)
{
    sDisplaySettings block{};
    block.placement = state.placement;
    block.placement.length = sizeof(WINDOWPLACEMENT);
    block.words[0] = 0;
    block.words[1] = state.statusBarVisible ? 1 : 0;
    block.words[2] = state.menuAndTitle ? 1 : 0;
    block.words[3] = state.alwaysOnTop ? 1 : 0;
    block.words[4] = 0;
    section.WriteDisplaySettings(block);
}

bool LoadWindowState(ISettingsProvider& section, sWindowState& state)
{
    sDisplaySettings block{};
    // Setting the default first means that each false answer leaves a usable state, also for a
    // stored rectangle that is refused, such as one with left and right both 100.
    state = DefaultWindowState();
    if (!section.ReadDisplaySettings(block))
        return false;
    const RECT& rc = block.placement.rcNormalPosition;
    // A stored block from a damaged store must not give a window of no size.
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return false;
    state.placement = block.placement;
    state.placement.length = sizeof(WINDOWPLACEMENT);
    state.statusBarVisible = block.words[1] != 0;
    state.menuAndTitle = block.words[2] != 0;
    state.alwaysOnTop = block.words[3] != 0;
    return true;
}

namespace
{
constexpr UINT kPlacementShowMinimized = 2;
constexpr UINT kPlacementShowMaximized = 3;

// A rectangle moved into the area and shrunk to fit it.
QRect FitIntoArea(const QRect& rect, const QRect& area)
{
    QRect fitted = rect;
    // The size comes first, since only a rectangle no larger than the area can be moved wholly
    // inside. In an area 1920 wide from 0, a rectangle 800 wide at left 1500 ends at 2299; it is
    // moved to end at 1919, which puts its left at 1120.
    fitted.setWidth(std::min(rect.width(), area.width()));
    fitted.setHeight(std::min(rect.height(), area.height()));
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    return fitted;
}

// Keeps a rectangle on a screen: moved onto the nearest screen's available
// area and shrunk to fit it.
QRect FitToScreen(const QRect& rect)
{
    // screenAt gives null when the centre lies on no screen, for instance after a monitor was
    // unplugged. The primary screen is then used.
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return rect;
    return FitIntoArea(rect, screen->availableGeometry());
}
} // namespace

sWindowState CaptureWindowState(const QMainWindow& window)
{
    sWindowState state = DefaultWindowState();
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    // QRect::right() is left plus width less one, while the right of a RECT lies just outside, so
    // the edges are built from the sizes. Left 100 and width 450 give right 550, and
    // ApplyWindowState gets 450 back.
    state.placement.rcNormalPosition =
        RECT{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    // Maximised is tested first, so a window minimised from the maximised state is stored as
    // maximised when it carries both states.
    state.placement.showCmd = window.isMaximized()   ? kPlacementShowMaximized
                              : window.isMinimized() ? kPlacementShowMinimized
                                                     : 1;
    // isHidden asks about the bar itself; isVisible would also be false while the main window is
    // not shown.
    state.statusBarVisible = window.statusBar() != nullptr && !window.statusBar()->isHidden();
    state.alwaysOnTop = (window.windowFlags() & Qt::WindowStaysOnTopHint) != 0;
    state.menuAndTitle = true;
    return state;
}

// Best called before the window is shown, since in Qt a change of window flags hides a visible
// window until show() is called again. Always on top is only switched on here, not off, and a
// state stored as minimised sets no window state.
void ApplyWindowState(QMainWindow& window, const sWindowState& state)
{
    const RECT& rc = state.placement.rcNormalPosition;
    const QRect normal = FitToScreen(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
    // The normal geometry goes in before the maximised state, so that the window has this
    // rectangle to return to when it is restored.
    window.setGeometry(normal);
    if (state.alwaysOnTop)
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.statusBar()->setVisible(state.statusBarVisible);
    if (state.placement.showCmd == kPlacementShowMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
namespace
{
// The width of title bar, in pixels, that must be on a screen for the
// window to be taken and moved by it.
constexpr int kGrabWidth = 48;
} // namespace

bool PlatformKeepsWindowPlace()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Gives client back unchanged while the title bar can be reached, and otherwise moves the window
// to the nearest screen. The client rectangle leaves out the title bar, so titleRoom is added
// above it for the tests: with 30, a client at top 100 has its frame at top 70.
QRect PlaceWindowOnScreen(const QRect& client, int titleRoom)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty() || !client.isValid())
        return client;
    const QRect frame = client.adjusted(0, -std::max(0, titleRoom), 0, 0);
    // The title bar is reachable when some screen shows a piece of it the
    // mouse can take hold of: as wide as kGrabWidth (or the whole bar when it
    // is narrower) and half its height. A window left across two screens, or
    // hanging over an edge, stays where the operator put it.
    const QRect title(frame.left(), frame.top(), frame.width(), std::max(1, titleRoom));
    // Of a title bar 800 by 30, a piece of 48 by 15 must show on one screen; of one only 40 wide,
    // a piece of 40 by 15.
    const int grabWidth = std::min(kGrabWidth, title.width());
    const int grabHeight = std::max(1, title.height() / 2);
    for (const QScreen* screen : screens)
    {
        const QRect shown = screen->availableGeometry().intersected(title);
        if (shown.width() >= grabWidth && shown.height() >= grabHeight)
            return client;
    }
    // The screen nearest to the window: the one it overlaps most, else the
    // one whose centre lies nearest to the window's.
    const QScreen* nearest = nullptr;
    // Starting at -1 lets the first screen win even with an overlap of 0, so nearest is set after
    // the loop. With equal overlaps the earlier screen stays.
    qint64 best = -1;
    for (const QScreen* screen : screens)
    {
        const QRect common = screen->availableGeometry().intersected(frame);
        const qint64 overlap = common.isValid() ? qint64(common.width()) * common.height() : 0;
        if (overlap > best)
        {
            best = overlap;
            nearest = screen;
        }
    }
    // The window overlaps no screen. Squared distances between the centres are enough here, as
    // they sort in the same order as the distances.
    if (best == 0)
    {
        qint64 shortest = -1;
        for (const QScreen* screen : screens)
        {
            const QPoint d = screen->availableGeometry().center() - frame.center();
            const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
            if (shortest < 0 || distance < shortest)
            {
                shortest = distance;
                nearest = screen;
            }
        }
    }
    // The whole frame is fitted so that the title bar comes onto the screen too, and its height is
    // then taken off the top again. With titleRoom 30, a frame moved to top 0 gives a client that
    // starts at 30.
    return FitIntoArea(frame, nearest->availableGeometry()).adjusted(0, frame.height() - client.height(), 0, 0);
}
} // namespace Rux::Shell

namespace Rux::Shell
{
namespace
{
// Loading and saving a project session both open the section with this pair, so they find the same
// one.
constexpr int kProjectRegistryProduct = 2;
constexpr int kProjectRegistryComponent = 1;

bool Exists(const std::string& path)
{
    // The overload with an error code answers false where the other one would throw.
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// Either separator at the end of a is accepted. An empty a gives b alone, a relative path, which
// is why GetProjectFilePath tests for empty folders itself.
std::string Join(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    return (a.back() == '/' || a.back() == '\\') ? a + b : a + "/" + b;
}

// Name and extension of a stored path, which may carry either separator.
void SplitStoredPath(const std::string& path, std::string& base, std::string& extension)
{
    // Only the last separator and the last dot count: C:\grids\area.v2.grd gives the base area.v2
    // and the extension grd, while .grd gives an empty base.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    base = dot == std::string::npos ? name : name.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
} // namespace

namespace
{
// A value of a section as the store holds it.
struct sStoredValue
{
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

// The section's own values (not those of its sub-sections) that the test
// picks.
template <class Pick> std::vector<sStoredValue> StoredValues(HKEY key, Pick pick)
{
    std::vector<sStoredValue> values;
    // A null key gives an empty list. Values are numbered from 0 until a call fails, as it does
    // past the last one. Deleting values during the loop would shift the numbers, so callers
    // delete from the finished list.
    for (DWORD i = 0; key; ++i)
    {
        char name[512];
        DWORD nameLength = sizeof name, type = 0, size = 0;
        if (RegEnumValue(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        if (!pick(std::string(name)))
            continue;
        sStoredValue value{name, type, std::vector<BYTE>(size)};
        // An empty value has no data to fetch and is kept with the type already found. One whose
        // data cannot be read is left out.
        if (size == 0 || RegQueryValueEx(key, name, nullptr, &value.type, value.data.data(), &size) == ERROR_SUCCESS)
            values.push_back(std::move(value));
    }
    return values;
}
} // namespace

std::string ProjectSectionName(const std::string& projectName)
{
    return "Projects\\" + projectName;
}

const char* ProjectSessionSubName(bool online)
{
    return online ? "Session\\Online" : "Session\\Replay";
}

// Tries the project's own section first, then the alternate one, and returns true at the first
// that holds a session. Empty names are skipped, and a null pointer leaves its part out. The
// optional parts are read before it is known whether the section holds a session.
bool LoadProjectSession(CSession& session, const std::string& projectName, const std::string& alternateName,
                        bool online, Rux::Xtf::CStorageSetup* xtfSetup, sProjectEventing* eventing,
                        Rux::Dredging::CDredgingSetup* dredgingSetup)
{
    for (const std::string* name : {&projectName, &alternateName})
    {
        if (name->empty())
            continue;
        CRUXRegistry section(ProjectSectionName(*name).c_str(), ProjectSessionSubName(online), kProjectRegistryProduct,
                             kProjectRegistryComponent);
        if (xtfSetup)
            Rux::Xtf::CRegistryIO(section).Load(*xtfSetup); // a missing setup leaves the defaults
        if (dredgingSetup)
            dredgingSetup->ReadFromSettings(section); // likewise
        if (eventing)
        {
            Rux::Event::RegistryIO io(section);
            if (eventing->settings)
                io.Load(*eventing->settings);
            if (!eventing->fireDefs.empty())
                io.LoadMarkCollections(eventing->fireDefs);
        }
        if (session.ReadRegistry(section) != 0)
        {
            // An unreadable value does not fail the load. It is logged, and SaveProjectSession
            // puts it back as long as the session's KeepsStoredValue accepts its name.
            for (const CSession::sUnreadValue& value : session.UnreadValues())
                QLog::LogEx(QLog::MaskConsole, QLog::Warning,
                            "The stored session value \"%s\" of project %s cannot be read: %s. The store keeps it as "
                            "it is until that setting is made anew",
                            value.name.c_str(), name->c_str(), value.why.c_str());
            return true;
        }
    }
    return false;
}

// Loading stops at the first section with a session, but saving writes the same session under both
// names, each in a transaction of its own.
void SaveProjectSession(const CSession& session, const std::string& projectName, const std::string& alternateName,
                        bool online, const Rux::Xtf::CStorageSetup* xtfSetup, const sProjectEventing* eventing,
                        const Rux::Dredging::CDredgingSetup* dredgingSetup)
{
    for (const std::string* name : {&projectName, &alternateName})
    {
        if (name->empty())
            continue;
        const std::string section = ProjectSectionName(*name);
        CRUXRegistry registry(section.c_str(), ProjectSessionSubName(online), kProjectRegistryProduct,
                              kProjectRegistryComponent);
        // The section is replaced whole, in one transaction of the store: it
        // is rewritten whenever a setting is confirmed, and a run that ends
        // meanwhile must leave the old section or the new one, never an
        // emptied one. (The writers' own batches join this one.)
        Rux::Registry::Batch batch(registry.GetKey());
        // What the start could not read stays as it is stored, unless its
        // part of the session has been set anew since.
        const auto kept = [&session](const std::string& value) { return session.KeepsStoredValue(value); };
        // The values must be copied out before the tree is deleted, with their types and raw
        // bytes.
        const std::vector<sStoredValue> stored =
            session.UnreadValues().empty() ? std::vector<sStoredValue>() : StoredValues(registry.GetKey(), kept);
        // With a null sub-key name the key is emptied but stays itself, so its handle serves the
        // writes below. Whatever is to remain in the section must be written again before the
        // commit.
        if (registry.GetKey())
            RegDeleteTree(registry.GetKey(), nullptr);
        session.WriteRegistry(registry);
        if (!stored.empty())
        {
            // WriteRegistry may have written values under kept names. They are removed first, and
            // then the old bytes go back with their old types, so the stored form wins over the
            // session's.
            for (const sStoredValue& value : StoredValues(registry.GetKey(), kept))
                RegDeleteValue(registry.GetKey(), value.name.c_str());
            for (const sStoredValue& value : stored)
                RegSetValueEx(registry.GetKey(), value.name.c_str(), 0, value.type, value.data.data(),
                              static_cast<DWORD>(value.data.size()));
        }
        if (xtfSetup)
            Rux::Xtf::CRegistryIO(registry).Save(*xtfSetup);
        if (dredgingSetup)
            dredgingSetup->WriteToSettings(registry);
        if (eventing)
        {
            Rux::Event::RegistryIO io(registry);
            if (eventing->settings)
                io.Save(*eventing->settings);
            io.SaveMarkCollections(std::vector<const Rux::Event::CFireDefCollection*>(eventing->fireDefs.begin(),
                                                                                      eventing->fireDefs.end()));
        }
        batch.Commit();
    }
}

// Looks for a project file by its name alone; the folder in storedPath is ignored. The extension
// is compared in lower case but used as stored. The result is empty for an extension other than
// these three, an empty base, or a file not found.
std::string GetProjectFilePath(const std::string& storedPath, const sProjectFolders& folders)
{
    std::string base, extension;
    SplitStoredPath(storedPath, base, extension);
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (base.empty() || (lower != "grd" && lower != "surface" && lower != "kvt"))
        return {};
    if (lower == "kvt")
    {
        // A kvt file is sought in the project folder only. Without the test for an empty folder, a
        // relative path would be tried against the working directory.
        const std::string candidate = Join(Join(folders.projectFolder, folders.dtmFolderName), base + "." + extension);
        return !folders.projectFolder.empty() && Exists(candidate) ? candidate : std::string();
    }
    // A dynamic surface is a folder of its own name below the grid folder.
    const std::string tail = lower == "grd" ? base + "." + extension : Join(base, base + "." + extension);
    // The project folder comes first, so its file wins over the alternate one. With a grid folder
    // Grids, area.surface is sought as Grids/area/area.surface and area.grd as Grids/area.grd.
    for (const std::string* root : {&folders.projectFolder, &folders.alternateFolder})
    {
        if (root->empty())
            continue;
        const std::string candidate = Join(Join(*root, folders.gridFolderName), tail);
        if (Exists(candidate))
            return candidate;
    }
    return {};
}

void LoadProjectFiles(ISettingsProvider& r, sProjectFiles& files, const sProjectFolders& folders)
{
    files.soundingFiles.clear();
    CString first;
    // The single value gives entry 0. The numbered values are laid over it, so a stored
    // SoundingFile-0 replaces it.
    if (r.ReadString("SoundingFile", first))
        files.soundingFiles.push_back(first.GetString());
    int count = 0;
    r.ReadInt("SoundingFiles", count);
    // Outside input: never more than the grids there are.
    count = std::clamp(count, 0, sProjectFiles::kGrids);
    char name[64];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(name, sizeof name, "SoundingFile-%d", i);
        CString value;
        // A missing number leaves a gap, so that each file keeps its index: with a count of 3 and
        // only 0 and 2 stored, there are three entries and the middle one is empty.
        if (!r.ReadString(name, value))
            continue;
        if (files.soundingFiles.size() <= std::size_t(i))
            files.soundingFiles.resize(std::size_t(i) + 1);
        files.soundingFiles[std::size_t(i)] = value.GetString();
    }
    // Runs once all names are read. A path that no longer exists is sought in the project's
    // folders and becomes empty when it is not found; the entry itself stays, so the indexes hold.
    for (std::string& file : files.soundingFiles)
        if (!file.empty() && !Exists(file))
            file = GetProjectFilePath(file, folders);
    r.GetInt("SoundingFileFormat", files.soundingFileFormat, 0);
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(name, sizeof name, "SoundingFileFormat-%d", i);
        int format = 0;
        r.GetInt(name, format, 0);
        files.gridFormats[std::size_t(i)] = int8_t(format);
    }
    r.GetDouble("SoundingSensitivityCorridor", files.sensitivityCorridor, 0);
    CString dtm;
    if (r.ReadString("DTMFile", dtm))
        files.dtmFile = dtm.GetString();
    r.GetInt("DTMFileFormat", files.dtmFileFormat, 0);
    r.GetInt("DTMFileMode", files.dtmFileMode, 0);
}

// The first file is written twice, as SoundingFile and as SoundingFile-0, the two forms
// LoadProjectFiles reads. An empty list writes an empty SoundingFile and a count of 0, which keeps
// loading from taking up numbered names left by an earlier list.
void SaveProjectFiles(ISettingsProvider& r, const sProjectFiles& files)
{
    r.WriteString("SoundingFile", CString(files.soundingFiles.empty() ? "" : files.soundingFiles[0].c_str()));
    r.WriteUInt("SoundingFiles", UINT(files.soundingFiles.size()));
    char name[64];
    for (std::size_t i = 0; i < files.soundingFiles.size(); ++i)
    {
        std::snprintf(name, sizeof name, "SoundingFile-%d", int(i));
        r.WriteString(name, CString(files.soundingFiles[i].c_str()));
    }
    r.WriteInt("SoundingFileFormat", files.soundingFileFormat);
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(name, sizeof name, "SoundingFileFormat-%d", i);
        r.WriteInt(name, files.gridFormats[std::size_t(i)]);
    }
    r.WriteDouble("SoundingSensitivityCorridor", files.sensitivityCorridor);
    r.WriteString("DTMFile", CString(files.dtmFile.c_str()));
    r.WriteInt("DTMFileFormat", files.dtmFileFormat);
    r.WriteInt("DtmFileMode", files.dtmFileMode);
}
} // namespace Rux::Shell
