#pragma once
// The document's echosounder lists: the echosounder definitions of the open
// template and what the open found of them, the multibeam module variant,
// the snippet settings kept in step with the side-scan sonar records, the
// list the echosounder page shows (the definitions followed by one entry per
// snippet setting), the echosounders' control texts the worker reports, and
// the echosounder settings dialog's take-back.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Core/app/EchosounderSettings.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"
#include "libraries/svp/VelocityProfile.h"

namespace Rux::App
{
class IDeviceControlDialog;

// What the echosounder lists need of the rest of the program.
class IEchosounderListsHost
{
public:
    virtual ~IEchosounderListsHost() = default;
    // A batch run's databases after the first take the first one's settings.
    virtual bool IsBatchRun() const = 0;
    virtual int BatchIndex() const = 0;
    // The application's run mode at the last open.
    virtual int TemplateRunMode() const = 0;
    // From the driver catalogue: whether a system's driver supports beam
    // merging, and whether the draft may be taken from the template.
    virtual bool IsBeamMergingSupported(const sSysDef& system) const = 0;
    virtual bool DraftCorrectionAllowed(const sSysDef& system) const = 0;
    // The monitored observations follow the echosounder definitions.
    virtual void BuildMonitorMap() = 0;
    // The open echosounder settings dialog is refreshed and kept in step
    // with remote driver control.
    virtual void RefreshEchosounderDialog(const CEsDtmDefList& definitions) = 0;
    virtual void SetEchosounderDialog(IDeviceControlDialog* dialog) = 0;
    // The recording's file names take the echosounders' control texts.
    virtual bool IsRecording() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void SetNameSourceEchosounderControl(const std::string& text) = 0;
    virtual void SettleRecordingFileNames() = 0;
    // The settings' take-back: the database is changed, the save, the
    // worker's request bits and the quality entries (a new profile splits
    // the recording), and the computation setup is told when it is open.
    virtual void SetModified() = 0;
    virtual void FinishSettingsApply(WorkerRequest bits, const std::set<int>& kinds, bool newProfile) = 0;
    virtual bool IsComputationSetupOpen() const = 0;
    virtual void EchosounderSettingsApplied(const CEsDtmDefList& definitions,
                                            const CSnippetSettingsArray& snippets) = 0;
};

class CEchosounderLists
{
public:
    // The template's lists the echosounder settings are built from.
    struct sLists
    {
        const CHdrList& header;
        const CSysDefList& systems;
        const CObjDefList& objects;
        const CObsDefList& observations;
        const CNodeDefList& nodes;
        CDbSettingsBlocks& settingsBlocks;
    };

    CEchosounderLists(IEchosounderListsHost& host, const sLists& lists, CVelocityProfiles& profiles);
    CEchosounderLists(const CEchosounderLists&) = delete;
    CEchosounderLists& operator=(const CEchosounderLists&) = delete;

    // The kinds of changed settings that get a quality-report entry.
    static constexpr int kQualityEchosounders = 6;

    // The echosounder list: the echosounder definitions followed by one entry
    // per snippet setting. A null pointer applies the edited list back; any
    // other only refreshes the snippet enabled state in the list.
    void RebuildEchosounderList();
    void ApplyEchosounderList(const void* data);

    // Echosounder settings at open and the multibeam module variant.
    void BuildEchosounderSettings();
    // The echosounders' control texts into the recording's file names.
    void RefreshEchosounderControlText();

    // The snippet settings of the template, one per system with snippets or
    // side-scan; they count as echosounder settings entries.
    void ReadSnippetSettings();
    // Keeps the snippet settings in step with the side-scan sonar records of
    // the header list (one setting per side-scan sonar; others dropped).
    void UpdateSnippetSettings();
    // Puts the snippet settings back into their block.
    void StoreSnippetSettings();
    // Forgets the open template's definitions and snippet settings.
    void Clear();

    // Settings edited in the echosounder settings dialog.
    struct sEchosounderSettingsCopies
    {
        CEsDtmDefList esDtm;
        CSnippetSettingsArray snippets;
        Svp::CVelocityProfileWrapper profiles;
    };
    bool ApplyEchosounderSettings(const sEchosounderSettingsCopies& copies);
    void ClearEchosounderDialog() { m_echosounderSettingsOpen = false; }
    // The open echosounder settings dialog (null: none), kept in step by remote driver control.
    void SetEchosounderDialog(IDeviceControlDialog* dialog)
    {
        m_host.SetEchosounderDialog(dialog);
        m_echosounderSettingsOpen = dialog != nullptr;
    }
    bool IsEchosounderSettingsOpen() const { return m_echosounderSettingsOpen; }

    // The echosounder definitions, the list the echosounder page shows, what
    // the open found of them, the multibeam module variant and the snippet
    // settings. The session and computation setups change the definitions
    // and the snippet settings in place.
    const CEsDtmDefList& EchosounderDefinitions() const { return m_esDtm; }
    CEsDtmDefList& EchosounderDefinitions() { return m_esDtm; }
    const CEsDtmDefList& EchosounderList() const { return m_esList; }
    const sEchosounderResult& Echosounders() const { return m_echosounders; }
    int MultibeamVariant() const { return m_multibeamVariant; }
    const CSnippetSettingsArray& SnippetSettings() const { return m_snippetSettings; }
    CSnippetSettingsArray& SnippetSettings() { return m_snippetSettings; }

private:
    friend struct CControllerDocTestAccess;
    IEchosounderListsHost& m_host;
    sLists m_lists;
    CVelocityProfiles& m_profiles;

    CEsDtmDefList m_esList;
    // A batch run's first database's echosounder settings, for all others.
    CEsDtmDefList m_batchEsDtm;
    CSnippetSettingsArray m_batchSnippets;
    CEsDtmDefList m_esDtm;
    sEchosounderResult m_echosounders;
    int m_multibeamVariant = 0;
    CSnippetSettingsArray m_snippetSettings;
    int m_snippetSettingsCount = 0;
    std::vector<sEchosounderControlEntry> m_echosounderControls;
    bool m_echosounderSettingsOpen = false;
    // Configuration: the two multibeam module programs, in the installation
    // folder, and whether a system's driver supports beam merging (from the
    // driver catalogue; none without one).
    std::string m_multibeamProgram = "MultibeamModule";
    std::string m_oldMultibeamProgram = "MultibeamModuleOld";
    std::function<bool(const sSysDef&)> m_beamMergingSupported;
};
} // namespace Rux::App
