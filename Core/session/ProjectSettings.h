#pragma once
// CProjectSettings: the project of the whole suite. It holds the project
// settings file ("*.jlc"), the project folder that contains it, the optional
// support folder and the display conventions all programs share, and keeps the
// descriptive texts in step with "rux.project" beside the settings file.
//
// One instance per process is shared (Instance); its watcher thread reloads it
// whenever a program of the suite sets the event "Console_Global_Settings".
// Editors work on instances of their own without a watcher.
//
// Readers on other threads may use the shared instance while the watcher
// reloads it: every member is read and replaced under the object's lock, and a
// load takes effect only once the whole file was read and found valid.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "libraries/core/ProjectFolders.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

namespace Rux::Win32
{
class NamedEvent;
}

// Kinds that may live below the support folder instead of the project folder.
constexpr DWORD kRelocatableFolderMask = 0x01F880FF;

class CProjectSettings : public Rux::IProjectFileTypes
{
public:
    static constexpr int kSchema = 11;
    static constexpr int kPathLength = 260;
    static constexpr int kDescriptionLength = 2048;
    static constexpr int kRangeGroups = 5;
    static constexpr int kRangeEntries = 7;
    static constexpr const char* kRegistryFileValue = "ProjectSettingsFile 9";
    static constexpr const char* kRegistrySupportValue = "ProjectSupportFolder 9";
    static constexpr const char* kGlobalEventName = "Console_Global_Settings";
    static constexpr const char* kMetadataFileName = "rux.project";

    // File states.
    enum
    {
        kStateCurrent = 1,  // constructed, reset, or loaded from the current schema
        kStateOlder = 2,    // loaded from an older schema
        kStateUpgraded = 3, // saved after loading an older schema
    };

    // One entry of the range table, 288 bytes in the file.
    struct sRangeEntry
    {
        int32_t enabled;
        int32_t padding1;
        double minimum;
        double maximum;
        char text[kPathLength];
        int32_t padding2;
    };
    static_assert(sizeof(sRangeEntry) == 288);

    // Everything the settings file stores, plus the texts mirrored with the
    // metadata file. Texts are UTF-8; the fixed fields hold the file's bytes.
    struct sStored
    {
        CString supportFolder;
        CString projectText1;
        CString projectText2;
        uint32_t folderMask = 0xF9FFFFFF;
        CString user;
        int32_t optionWord1 = 1;
        int32_t optionWord2 = 0;
        int32_t optionWord3 = 1;
        int32_t processingLevel = 0; // any value but 0 starts the processed-data organiser online
        int32_t angleFormat = 0;
        int32_t colourScheme = 1;
        int32_t distanceReference = 1;
        int32_t bearingReference = 0;
        int32_t qualityReportKind = 0; // 0 to 3, see GetQualityReportKind
        int32_t decimals = 2;
        int32_t speedUnit = 24;
        int32_t optionWord5 = 0;
        int32_t timeZoneOffset = 0;
        int32_t optionWord6 = 1;
        char pathText[3][kPathLength] = {};
        sRangeEntry ranges[kRangeGroups][kRangeEntries] = {};
        char surveyType[kPathLength] = {};
        char description[kDescriptionLength] = {};
        int32_t optionWord7 = 0;
        uint32_t extension[4] = {};
        CString jobNumber;
        CString crsWkt;           // not in the settings file
        CString templateDatabase; // the project's template database; not in the settings file
    };

    // The shared instance, built with its watcher on first use.
    static CProjectSettings& Instance();

    explicit CProjectSettings(bool startWatcher = false);
    CProjectSettings(const CProjectSettings& source, bool startWatcher = false);
    CProjectSettings& operator=(const CProjectSettings&) = delete;
    ~CProjectSettings() override;

    void CopySettings(const CProjectSettings& source);
    void Reset();

    // Empty path: the current file. 1 on success, 0 on failure.
    int LoadProjectFile(const CString& path = CString());
    // A file standing at the path that does not read whole is never written
    // over: the save is refused and logged. why, when given, gets the reason
    // of a failed save, naming the file.
    int SaveProjectFile(const CString& path = CString(), bool remember = false, std::string* why = nullptr);
    // Names the loaded file as the user's current project, as a save with
    // the remember flag does, without writing the file.
    void RememberAsCurrent() const;

    // Loads or stores the file form; throws CArchiveException.
    void Serialize(CArchive& ar);

    // Folders (the project folder never ends in a separator).
    CString GetProjectFolder() const override;
    CString GetAlternateFolder() const override;
    DWORD GetAlternateExcludedMask() const override;
    CString GetProjectName() const;
    CString GetCurrentFile() const;
    void SetCurrentFile(const CString& path);

    CString GetSubFolder(DWORD kind) const override;
    CString GetFolder(DWORD kind, bool trailingSeparator) const override;
    CString GetFileKindName(DWORD kind) const;
    CString GetDefaultExtension(DWORD kind) const override;
    CString BuildFileFilter(DWORD kind) const;
    CString GetFileDialogFilter(DWORD kind, bool nulSeparated) const override;
    CString GetNumberFormat(int decimals = -1) const;
    CString GetNumberFormatWithUnit(int decimals = -1) const;
    CString GetDirectionReferenceName(int reference) const;
    // The S-52 colour of that index in the project's colour scheme (0x00BBGGRR).
    uint32_t GetColor(int index) const;

    CString GetDisplaySettingsFolder(bool trailingSeparator) const
    {
        return GetFolder(kProjectFolderDisplaySettings, trailingSeparator);
    }
    CString GetGridDataFolder(bool trailingSeparator) const
    {
        return GetFolder(kProjectFolderGridData, trailingSeparator);
    }
    CString GetLineDataFolder(bool trailingSeparator) const
    {
        return GetFolder(kProjectFolderLineData, trailingSeparator);
    }
    CString GetAnnotationsFolder(bool trailingSeparator) const
    {
        return GetFolder(kProjectFolderAnnotations, trailingSeparator);
    }

    // A consistent copy of the stored settings, and its replacement.
    sStored GetStored() const;
    void SetStored(const sStored& stored);

    CString GetSupportFolder() const;
    void SetSupportFolder(const CString& folder);
    uint32_t GetFolderMask() const;
    void SetFolderMask(uint32_t mask);
    CString GetUser() const;
    void SetUser(const CString& user);
    CString GetJobNumber() const;
    void SetJobNumber(const CString& jobNumber);
    CString GetSurveyType() const;
    void SetSurveyType(const CString& surveyType);
    CString GetDescription() const;
    void SetDescription(const CString& description);
    CString GetCrsWkt() const;
    void SetCrsWkt(const CString& wkt);
    // The template database new display sets name themselves after (may be empty).
    CString GetTemplateDatabase() const;
    void SetTemplateDatabase(const CString& path);
    CString GetProjectText2() const;
    // The processed-data organiser option (0 to 3): any value but 0 has the
    // organiser started online.
    int GetProcessingLevel() const;
    // The quality-management report kind, a field of its own in the file
    // (the word after the bearing reference): 0 none, 1 the daily
    // acquisition (NB) reports, 2 the per-DTM-file (WSV) report, 3 the daily
    // event log. The session setup offers the WSV header with 2.
    int GetQualityReportKind() const;
    int GetAngleFormat() const;
    int GetColourScheme() const;
    void SetColourScheme(int scheme);
    int GetDistanceReference() const;
    int GetBearingReference() const;
    int GetDecimals() const;
    void SetDecimals(int decimals);
    int GetSpeedUnit() const;
    int GetTimeZoneOffset() const;

    bool GetErrorReporting() const { return m_errorReporting; }
    void SetErrorReporting(bool on) { m_errorReporting = on; }
    int GetFileState() const;

    // The watcher: reloads the current file whenever the global event is set.
    bool StartWatcher();
    void StopWatcher();
    bool IsWatching() const { return m_watcher.joinable(); }
    // Counts completed reloads (for callers that wait for one).
    unsigned GetReloadCount() const;

private:
    void WatcherThreadProc();
    void ReportArchiveError(const CArchiveException& e) const;
    // Reads the settings file form into `stored`; the schema read is returned.
    static int LoadStored(CArchive& ar, sStored& stored);
    static void StoreStored(CArchive& ar, const sStored& stored);
    static void ValidateStored(const sStored& stored, const CString& fileName);
    // Why the file at path does not read whole; empty when it does, or when
    // nothing stands there.
    static std::string WhyNotReadable(const CString& path);
    static void ReadMetadata(const CString& folder, sStored& stored);
    static void WriteMetadata(const CString& folder, const sStored& stored, bool onlyIfExists);
    void WriteRegistry(const CString& path, const sStored& stored) const;

    mutable std::shared_mutex m_lock;
    sStored m_stored;
    CString m_currentFile;
    CString m_projectFolder;
    CString m_projectName;
    int m_fileState = kStateCurrent;
    std::atomic<bool> m_errorReporting{false};

    std::unique_ptr<Rux::Win32::NamedEvent> m_globalEvent;
    std::unique_ptr<Rux::Win32::NamedEvent> m_stopEvent;
    std::thread m_watcher;
    std::atomic<unsigned> m_reloads{0};
};

// Makes the shared project settings the process-wide project folders, so that
// the logs and the core services find the project's folders.
void InstallProjectFolders();

// The user-interface style of the project the program runs on (its colour
// scheme, 0 to 3; the toolbars' images and the dialogs' setting colours
// follow it); the fallback when no project settings are installed.
int ProjectUiStyle(int fallback);
