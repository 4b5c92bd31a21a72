#pragma once
// The document's sound-velocity profiles: the list the open loads (the
// stored profile file beside the project settings and the template's
// profile records), the profile taken in from a sound-velocity profile
// system or from the monitored profile folder and made effective, the
// system's settings and the folder monitor, and the checks that tell the
// operator when the echosounders' refraction or the objects' pressure to
// depth conversion and the selected profile do not fit together.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/app/DocumentOpenState.h"
#include "Core/app/DocumentPort.h"
#include "Core/worker/WorkerDocument.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/svp/VelocityProfile.h"
#include "libraries/util/FolderWatch.h"

namespace Rux::App
{
class CDocumentBoxes;
class CDocumentSettings;

// What the profiles need of the rest of the program.
class IVelocityProfilesHost
{
public:
    virtual ~IVelocityProfilesHost() = default;
    // The echosounder definitions: with none the profiles are not kept.
    virtual const CEsDtmDefList& EchosounderDefinitions() const = 0;
    // Where the steered node is: a new profile is placed there.
    virtual bool HasSteeredNode() const = 0;
    virtual sSteeredPosition SteeredPosition() const = 0;
    // A new profile applies from a fresh recording file.
    virtual bool IsRecording() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void SplitRecording() = 0;
    virtual void WriteQualityReportEntry(int kind) = 0;
    // The template profile's position into the survey datum.
    virtual void ConvertProfilePosition(Svp::CVelocityProfile& profile) = 0;
};

class CVelocityProfiles
{
public:
    // The template's lists the profiles read and write.
    struct sLists
    {
        CHdrList& header;
        const CSysDefList& systems;
        const CObjDefList& objects;
        const CObsDefList& observations;
        const CNodeDefList& nodes;
    };

    CVelocityProfiles(IVelocityProfilesHost& host, IDocumentPort& port, const sLists& lists,
                      CDocumentSettings& settings, CDocumentBoxes& boxes)
        : m_host(host), m_port(port), m_lists(lists), m_settings(settings), m_boxes(boxes)
    {}
    CVelocityProfiles(const CVelocityProfiles&) = delete;
    CVelocityProfiles& operator=(const CVelocityProfiles&) = delete;

    static constexpr int kQualityVelocityProfile = 5;

    // The velocity profiles of an open.
    void LoadVelocityProfiles();
    void WriteProfileRecords();
    // The velocity profile file beside the project settings file; empty
    // without project settings.
    std::string VelocityProfileFile() const;
    // Writes the stored profiles into that file (with echosounders only). A
    // file there that cannot be read whole may hold profiles this run never
    // had: it is kept as it is and the refusal is logged. False when nothing
    // was written where it should have been.
    bool SaveVelocityProfiles();

    // Sound-velocity profiles taken in after open. The system's profile file
    // lies in the project's log-file folder; the monitored folder is watched
    // by listing it again at each call (the main frame's timer).
    bool ReadProfileFromSvpSystem(Svp::CVelocityProfileWrapper* list);
    bool OnNewVelocityProfile();
    bool ImportProfileFromSvpSystem();
    bool CheckRefractionProfile(const CEsDtmDefList* definitions, int system, Svp::CVelocityProfileWrapper* list);
    // Informs (with "don't tell again") when objects convert pressure to depth with the profile and the selected
    // profile lacks samples, pressure, salinity or temperature. Null arguments: the template's lists. Never stops
    // the caller.
    bool CheckPressureToDepthProfile(const CObjDefList* objects, Svp::CVelocityProfileWrapper* list);
    // Imports the profiles that appeared or changed in the monitored folder;
    // true when one was added. keepNewer keeps a stored profile that is as
    // new as the file's.
    bool ImportSvpFolder(bool keepNewer);

    // The sound-velocity profiles, the system's settings and the folder
    // monitor.
    const sSoundVelocityState& SoundVelocity() const { return m_soundVelocity; }
    // The profile list itself, for the open's import and the settings' take-back.
    Svp::CVelocityProfileWrapper& List() { return m_soundVelocity.profiles; }
    void SetSoundVelocitySettings(const sSvpSettingsBlock& settings, const sSvpMonitorSettings& monitor)
    {
        m_soundVelocity.settings = settings;
        m_soundVelocity.monitor = monitor;
    }
    void SetSoundVelocitySystem(int systemId) { m_soundVelocity.settings.systemId = systemId; }
    // Why a new profile cannot be taken from the system with this id (none
    // in the survey, or one of another type); empty when it can.
    std::string WhyNotSvpSystem(int systemId) const;

private:
    friend struct CControllerDocTestAccess;
    IVelocityProfilesHost& m_host;
    IDocumentPort& m_port;
    sLists m_lists;
    CDocumentSettings& m_settings;
    CDocumentBoxes& m_boxes;
    sSoundVelocityState m_soundVelocity;
    CFolderSpy m_svpFolderSpy;
    std::string m_svpWatchedFolder;
};
} // namespace Rux::App
