#pragma once
// The document's settings that are not the template's: the values kept in
// the program's registry key (read at open, written at close), the module
// time-outs, the fix beep, the operator's choices (global hot keys, the
// notices not to show again and the rest of the operations state) and the
// configuration switches the program was started with.
//
// The main frame loads and saves most of them with its own settings; the
// worker reads the time-outs at every module command and the remote
// settings from its thread, so the time-outs have a lock of their own.
#include <mutex>
#include <string>

#include "Core/app/DocumentOpenState.h"
#include "Core/worker/WorkerDocument.h"
#include "platform/win32/Types.h"

namespace Rux::App
{
// The document settings kept in the program's registry key rather than in the
// database: read at open, written at close. Missing values keep these
// defaults.
struct sDocRegistrySettings
{
    int commonOffsetSDs = 0;
    int syncTideSettings = 1;
    int syncPressureToDepthSettings = 1;
    int syncApproximatePosition = 1;
    int maximumDraftSensorCount = 4;
    // The default approximate position is a configuration value: none set.
    double latApproximatePosition = 0.0;
    double lonApproximatePosition = 0.0;
    BYTE formatApproximatePosition = 0;
    UINT computationStatusOnlineSlowReplay = 1;
    UINT computationStatusFullSpeedReplay = 0;
    double maximumFilterPredictionTime = 10.0;
    UINT areaBlockingMaxPolygonSection = 50;
};

class CDocumentSettings
{
public:
    // storagePath: the recording's storage database, which the registry key
    // keeps too ("Storage Database").
    explicit CDocumentSettings(std::string& storagePath) : m_storagePath(storagePath) {}
    CDocumentSettings(const CDocumentSettings&) = delete;
    CDocumentSettings& operator=(const CDocumentSettings&) = delete;

    // The registry key's values; a missing value keeps what it was.
    void ReadRegistrySettings();
    void WriteRegistrySettings();
    const sDocRegistrySettings& RegistrySettings() const { return m_registry; }
    sDocRegistrySettings& RegistrySettings() { return m_registry; }
    void SetCommonOffsetSds(int on) { m_registry.commonOffsetSDs = on; }

    // The worker thread reads the time-outs at every module command while the
    // settings dialog may change them: both go through these two.
    sModuleTimeouts Timeouts() const
    {
        std::lock_guard<std::mutex> lock(m_timeoutsMutex);
        return m_timeouts;
    }
    void SetTimeouts(const sModuleTimeouts& timeouts)
    {
        std::lock_guard<std::mutex> lock(m_timeoutsMutex);
        m_timeouts = timeouts;
    }

    // The fix beep of the main view.
    int BeepFrequency() const { return m_beepFrequency; }
    int BeepLength() const { return m_beepLength; }
    void SetBeep(int frequency, int length)
    {
        m_beepFrequency = frequency;
        m_beepLength = length;
    }

    // "Use Global Keys": hot keys pressed in other programs' windows count.
    int UseGlobalKeys() const { return m_useGlobalKeys; }
    void SetUseGlobalKeys(int value) { m_useGlobalKeys = value; }
    // The operator's settings kept by the main frame, the anchor, dredging
    // and storage state of the session, and what the worker reported of
    // them.
    const sOperationsState& Operations() const { return m_operations; }
    sOperationsState& Operations() { return m_operations; }
    // The notices the operator chose not to see again.
    unsigned DoNotTellAgainFlags() const { return m_operations.doNotTellAgainFlag; }
    void AddDoNotTellAgainFlags(unsigned flags) { m_operations.doNotTellAgainFlag |= flags; }

    // "Advanced User Support": above 0 the setup pages show more detail.
    int AdvancedUserSupport() const { return m_advancedUserSupport; }
    // "Auto Save Settings": an applied setup is written into the database at once.
    bool AutoSaveSettings() const { return m_autoSaveSettings; }
    void SetAutoSaveSettings(bool on) { m_autoSaveSettings = on; }
    // The session's full-speed replay setting.
    bool FullSpeedReplay() const { return m_fullSpeedReplay; }
    // The project settings file the program was started with (empty: none).
    const std::string& ProjectSettingsPath() const { return m_projectSettingsPath; }
    void SetProjectSettingsPath(std::string path) { m_projectSettingsPath = std::move(path); }

private:
    friend struct CControllerDocTestAccess;

    std::string& m_storagePath;
    sDocRegistrySettings m_registry;
    sModuleTimeouts m_timeouts;
    mutable std::mutex m_timeoutsMutex;
    int m_beepFrequency = 1000;
    int m_beepLength = 100;
    int m_useGlobalKeys = 0;
    sOperationsState m_operations;
    int m_advancedUserSupport = 0;
    bool m_autoSaveSettings = false;
    bool m_fullSpeedReplay = false;
    std::string m_projectSettingsPath;
};
} // namespace Rux::App
