// The document's sound-velocity profiles after open: a profile taken in from
// a sound-velocity profile system or from the monitored profile folder, made
// effective (header records, the modules, a fresh recording file, the stored
// profile file), and the refraction check that tells the operator when a
// system's refraction and the profile do not fit together.
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>

#include "Core/app/VelocityProfiles.h"
#include "Core/app/DocumentBoxes.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DocumentMessages.h"
#include "libraries/ascii/format/Layout.h"
#include "libraries/core/QLog.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/svp/ProfileImport.h"
#include "libraries/svp/ProfileImporter.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/svp/UserFormats.h"
#include "libraries/ui/base/MessageBoxCheck.h"
#include "libraries/util/Paths.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
namespace
{
// Takes sound-velocity profiles in and makes them effective. They arrive from a system's file,
// from the monitored folder or, at open, from the stored file and the template's header records;
// each path adds to the one list in m_soundVelocity. After open, OnNewVelocityProfile spreads the
// selected profile in a fixed order: header records, worker, recording split, stored file. The
// notices share one word of "don't tell again" bits held by the document settings. Open has to
// call LoadVelocityProfiles before the other paths add anything, because it clears the list first.
constexpr int kSvpSystemType = 34;
constexpr int kSvpReadModeSystem = 10;
constexpr uint32_t kRefractionOption = 0x8000; // bit 15 of the echosounder options
// These are bits of one shared word, so each notice can be silenced alone: after the first two are
// ticked the word holds 2 | 4 = 6, and the salinity notice still shows.
constexpr unsigned kTellNoProfile = 2;
constexpr unsigned kTellRefractionDisabled = 4;
constexpr unsigned kTellSalinityCalculated = 0x100;

constexpr const char* kSvpFolderFailed =
    "One or more files in the monitored SVP folder could not be imported as sound velocity profile. Please check "
    "the format settings and/or selected folder.";
constexpr const char* kSvpNewProfileAvailable = "A New Sound Velocity Profile is available\nUse Settings, "
                                                "Echosounders, Velocity Profiles to retrieve and validate the profile";
constexpr const char* kSvpUpdatedAutomatically =
    "A New Sound Velocity Profile was received and has been updated automatically";
constexpr const char* kSvpSalinityCalculated =
    "The file which was imported did not include salinity, so this value has been calculated from sound velocity, "
    "temperature and pressure.\nThis calculated salinity was then used to make the conversion from pressure to "
    "depth.";

// A notice with its "Don't tell me again" box; true when that box was ticked.
bool TellWithCheck(const std::string& text, const std::string& caption, UINT icon)
{
    const UINT flags = MB_OK | icon | MB_SYSTEMMODAL | MBX_DONTTELLAGAIN;
    // The tick does not come back as a value of its own: it is folded into the answer as the
    // MBX_DONTTELLAGAIN bit, which is why the same flags go into both the planning and the
    // composing of the answer.
    const Rux::MessageBoxRequest request =
        Rux::PlanMessageBoxWithCheck(text, caption, flags, Rux::BuiltInMessageBoxCaptions());
    const int answer = Rux::ComposeMessageBoxWithCheckAnswer(flags, Rux::GetMessageBoxService()->Show(request));
    return (answer & MBX_DONTTELLAGAIN) != 0;
}

// The monitor keeps its switches as numbers; any nonzero value counts as on. The user-defined
// format is not carried over here, ImportSvpFolder resolves it into a layout of its own.
Rux::Svp::sSvpImportSettings ImportSettingsOf(const sSvpMonitorSettings& monitor)
{
    Rux::Svp::sSvpImportSettings settings;
    settings.applyPressureOffset = monitor.applyPressureOffset != 0;
    settings.depthInterval = monitor.depthInterval;
    settings.useDepthInterval = monitor.useDepthInterval != 0;
    settings.convertPressureToDepth = monitor.convertPressureToDepth != 0;
    settings.recalculateDensity = monitor.recalculateDensity != 0;
    settings.rejectDuplicateDepths = monitor.rejectDuplicateDepths != 0;
    settings.filterCast = monitor.enableCastFilter != 0;
    settings.cast = monitor.castFilter;
    settings.pressureOffset = monitor.pressureOffset;
    settings.format = monitor.format;
    return settings;
}

// Lets a stored profile that carries only a bare file name be matched with the full path the
// folder listing gives.
std::string ProfileFileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}
} // namespace

// Makes the same two tests as ReadProfileFromSvpSystem, which refuses without a message. Keep the
// two in step, or a system accepted here would be turned down there without a reason.
std::string CVelocityProfiles::WhyNotSvpSystem(int systemId) const
{
    const sSysDef* system = m_lists.systems.FindById(systemId);
    if (system == nullptr)
        return DocText::FormatText(DocText::kNoSuchSvpSystem, std::to_string(systemId));
    // The name field may be filled to its last byte without a terminator, so its length is bounded
    // by the field's size.
    if (system->type != kSvpSystemType)
        return DocText::FormatText(
            DocText::kNotAnSvpSystem,
            {std::to_string(systemId), std::string(system->name, strnlen(system->name, sizeof system->name))});
    return {};
}

// Reads the configured system's file into `list`, or into the document's own list when it is null.
// It only adds the profile; making it effective is left to the caller, as
// ImportProfileFromSvpSystem does with OnNewVelocityProfile. A missing file is logged and shown to
// the operator, the other refusals just return false.
bool CVelocityProfiles::ReadProfileFromSvpSystem(Svp::CVelocityProfileWrapper* list)
{
    Svp::CVelocityProfileWrapper& target = list ? *list : m_soundVelocity.profiles;
    const sSysDef* system = m_lists.systems.FindById(m_soundVelocity.settings.systemId);
    if (system == nullptr || system->type != kSvpSystemType)
        return false;
    const std::string name(system->name, strnlen(system->name, sizeof system->name));
    // The file is found by the system's name alone, made fit for a file name. Whatever writes the
    // file must build the name the same way.
    const std::string file = m_port.ProjectFolders()->GetFolder(kProjectFolderLogFiles, false).str() + "/" +
                             MakeValidFileName(CString(name.c_str()), true, '_').str() + ".SVP";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
    {
        const std::string text = DocText::FormatText(DocText::kNoSvpData, name);
        QLog::LogEx(0, QLog::Info, "%s", text.c_str());
        m_boxes.Show(text, MB_ICONINFORMATION | MB_OK);
        return false;
    }
    // Set before the file is read, so the mode stays changed even when the reading below fails.
    m_soundVelocity.settings.readMode = kSvpReadModeSystem;
    Svp::CVelocityProfile profile;
    Svp::ProfileAnalysis analysis;
    // The reader gives a profile without its own time the file's time.
    if (!Svp::ReadAndAnalyseProfile(file, profile, analysis, kSvpReadModeSystem, Format::ASCII::CLayout(), 1.0))
        return false;
    profile.latitude = m_host.SteeredPosition().latitude;
    profile.longitude = m_host.SteeredPosition().longitude;
    profile.easting = m_host.SteeredPosition().easting;
    profile.northing = m_host.SteeredPosition().northing;
    target.AddProfile(profile, true);
    return true;
}

// The header records come first, so that the worker's request and the new recording part both meet
// the new profile in the template. The result is true even when the stored file could not be
// written; SaveVelocityProfiles logs that itself.
bool CVelocityProfiles::OnNewVelocityProfile()
{
    WriteProfileRecords();
    m_port.RequestWorker(WorkerRequest::VelocityProfile);
    // A new profile applies from a fresh recording file.
    if (m_host.IsRecording() && !m_host.IsPaused())
        m_host.SplitRecording();
    SaveVelocityProfiles();
    m_host.WriteQualityReportEntry(kQualityVelocityProfile);
    return true;
}

// The short circuit matters: when nothing could be read, no records are rewritten and no recording
// is split.
bool CVelocityProfiles::ImportProfileFromSvpSystem()
{
    return ReadProfileFromSvpSystem(nullptr) && OnNewVelocityProfile();
}

// Compares each echosounder's refraction option with whether the selected profile has samples.
// Null arguments stand for the document's own definitions and list. The result is true in every
// case, so the check informs but never stops a caller. No selected profile counts the same as one
// without samples.
bool CVelocityProfiles::CheckRefractionProfile(const CEsDtmDefList* definitions, int system,
                                               Svp::CVelocityProfileWrapper* list)
{
    const Svp::CVelocityProfileWrapper& profiles = list ? *list : m_soundVelocity.profiles;
    const Svp::CVelocityProfile* selected = profiles.GetSelectedProfile();
    const size_t samples = selected ? selected->samples.size() : 0;
    unsigned& tell = m_settings.Operations().doNotTellAgainFlag;
    for (const sEsDtmDef* def : definitions ? *definitions : m_host.EchosounderDefinitions())
    {
        // A system id below 1 means no filter: 0 checks all definitions, 12 only those of system
        // 12.
        if (system >= 1 && def->systemId != system)
            continue;
        const sSysDef* sys = m_lists.systems.FindById(def->systemId);
        // A definition whose system is not in the list gets an empty type name, so it is not
        // skipped here and is still checked, with an empty name in the notice.
        const std::string typeName = sys ? GetSystemTypeName(sys->type).str() : std::string();
        if (typeName == "Magnetometer" || typeName == "Singlebeam Echosounder" || typeName == "Dredging System")
            continue;
        uint32_t options = 0;
        // The options lie inside a raw byte block, so they are copied out rather than read through
        // a cast pointer, which could be misaligned. With options 0x8001 the mask 0x8000 leaves a
        // nonzero value and refraction counts as on.
        std::memcpy(&options, def->bytes + 760, sizeof options);
        const bool refraction = (options & kRefractionOption) != 0;
        const std::string name = sys ? std::string(sys->name, strnlen(sys->name, sizeof sys->name)) : std::string();
        if (refraction && samples == 0)
        {
            if (!(tell & kTellNoProfile) &&
                TellWithCheck(DocText::FormatText(DocText::kRefractionNeedsProfile, name),
                              std::string(DocText::kCaptionPrefix) + DocText::kVelocityProfileCaption,
                              MB_ICONINFORMATION))
                tell |= kTellNoProfile;
            // The loop ends at the first mismatch even when its notice is silenced, so one call
            // shows one notice at most, however many echosounders disagree with the profile.
            break;
        }
        if (!refraction && samples > 0)
        {
            if (!(tell & kTellRefractionDisabled) &&
                TellWithCheck(DocText::FormatText(DocText::kRefractionDisabled, name),
                              std::string(DocText::kCaptionPrefix) + DocText::kRefractionDisabledCaption,
                              MB_ICONINFORMATION))
                tell |= kTellRefractionDisabled;
            break;
        }
    }
    return true;
}

// Each call lists the folder again and imports what changed since the last one. The result tells
// whether the list gained or replaced a profile, not whether that profile was made effective:
// without automatic update it is true while the operator still has to choose the profile.
bool CVelocityProfiles::ImportSvpFolder(bool keepNewer)
{
    sSvpMonitorSettings& monitor = m_soundVelocity.monitor;
    unsigned& tell = m_settings.Operations().doNotTellAgainFlag;
    const std::string folder = monitor.folder;
    if (folder.empty())
    {
        // Turning the monitor off, like changing its folder below, brings the salinity notice back
        // for the next folder.
        tell &= ~kTellSalinityCalculated;
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return false;

    CFolderSpyReport listed;
    if (m_svpWatchedFolder != folder || !m_svpFolderSpy.IsStarted())
    {
        if (m_svpWatchedFolder != folder)
            tell &= ~kTellSalinityCalculated;
        if (!m_svpFolderSpy.IsStarted())
        {
            // Returning before the spy is started leaves it unstarted, so the first listing is
            // tried again at each later call until a steered node exists to place the profiles at.
            if (!m_host.HasSteeredNode())
                return false;
            // The first listing can hold files imported in an earlier run. Keeping stored profiles
            // that are as new stops them from being taken in again as news.
            keepNewer = true;
        }
        m_svpFolderSpy.Reset();
        m_svpFolderSpy.SetMask("*.*");
        if (!m_svpFolderSpy.SetFolder(CString(folder.c_str()), 0))
            return false;
        // Noted only once the spy has accepted the folder; a new folder that was refused still
        // differs from the watched one and is tried again at the next call.
        m_svpWatchedFolder = folder;
        m_svpFolderSpy.Start(listed);
    }
    else if (!m_svpFolderSpy.Check(listed) || listed.empty())
    {
        return false;
    }

    const Svp::sSvpImportSettings settings = ImportSettingsOf(monitor);
    // Files of a user-defined format are read with the operator's layout.
    Format::ASCII::CLayout layout;
    // Formats 1 to 20 keep the default layout. Outside that range userFormat is an index into the
    // loaded layouts: with three layouts, 2 picks the last, while 3 is out of range and leaves the
    // default.
    if ((monitor.format < 1 || monitor.format > 20) && monitor.userFormat >= 0)
    {
        std::vector<Format::ASCII::CLayout> userFormats;
        Svp::LoadUserDefinedSvpFormats(userFormats);
        if (size_t(monitor.userFormat) < userFormats.size())
            layout = userFormats[size_t(monitor.userFormat)];
    }
    Svp::CVelocityProfileWrapper& list = m_soundVelocity.profiles;
    bool failed = false;
    bool added = false;
    int32_t lastFoundId = -1;
    for (const CReportEntry& entry : listed)
    {
        if (entry.m_status < FileAdded || entry.m_status > FileReadOnlyChanged)
            continue;
        const std::string path = entry.m_name.str();
        const Svp::CVelocityProfile* found = nullptr;
        // A profile without a name never matches, and the first match wins. The match decides
        // whether the file replaces a stored profile or comes in as a new one.
        for (const Svp::CVelocityProfile& p : list.profiles)
            if (!p.name.empty() && (p.name == path || p.name == ProfileFileNameOf(path)))
            {
                found = &p;
                break;
            }
        // An id of -1 stands for "no stored counterpart". `found` points into the list itself, so
        // do not read it after AddProfile below, which may move the elements.
        const int32_t foundId = found ? found->id : -1;
        const double foundTime = found ? found->time : 0.0;

        struct stat status
        {};
        // A file that vanished between the listing and this point is passed over without counting
        // as a failure. The status also supplies the modification time used further down.
        if (::stat(path.c_str(), &status) != 0)
            continue;
        Svp::CVelocityProfile profile;
        Svp::ProfileAnalysis analysis;
        const int result = Svp::ImportProfileFile(path, profile, analysis, settings, layout,
                                                  m_host.SteeredPosition().latitude, 1.0, 1.0);
        // Derived salinity is still a usable import: the operator is told, and the profile goes on
        // through the steps below like an accepted one.
        if (result == Svp::kImportSalinityDerived)
        {
            if (QLog::MessageBoxesEnabled() && !(tell & kTellSalinityCalculated) &&
                TellWithCheck(kSvpSalinityCalculated, m_boxes.ApplicationName(), MB_ICONINFORMATION))
                tell |= kTellSalinityCalculated;
        }
        else if (result != Svp::kImportAccepted)
        {
            QLog::LogEx(0, QLog::Warning, "Sound velocity profile '%s' could not be imported (%d)", path.c_str(),
                        result);
            failed = true;
            // One unreadable file does not hold up the others; the operator gets a single warning
            // after the loop, the log one line per file.
            continue;
        }
        // A profile without its own time takes the file's modification time, since the comparison
        // below and the choice of the latest profile need one.
        if (profile.time == 0)
            profile.SetTime(double(status.st_mtime));
        if (profile.name.empty())
            profile.name = path;
        if (m_host.HasSteeredNode())
        {
            profile.latitude = m_host.SteeredPosition().latitude;
            profile.longitude = m_host.SteeredPosition().longitude;
            profile.easting = m_host.SteeredPosition().easting;
            profile.northing = m_host.SteeredPosition().northing;
        }
        profile.id = foundId;
        // With keepNewer a stored profile of time 1000 stays when the file's time is 1000 or 990,
        // and is replaced at 1001. Without keepNewer the file is taken whatever its time.
        if (!keepNewer || found == nullptr || foundTime < profile.time)
        {
            list.AddProfile(profile, false);
            added = true;
            lastFoundId = foundId;
            QLog::LogEx(0, QLog::Info, "Sound velocity profile imported from '%s'", path.c_str());
        }
    }
    if (failed && QLog::MessageBoxesEnabled())
        m_boxes.Show(kSvpFolderFailed, MB_ICONWARNING | MB_OK);
    if (!added)
        return false;
    if (keepNewer)
    {
        list.SelectLatest();
    }
    else if (!monitor.autoUpdate)
    {
        // Without automatic update the profile is only in the list: no header records are written,
        // the recording is not split and the stored file is not saved.
        if (QLog::MessageBoxesEnabled())
            m_boxes.Show(kSvpNewProfileAvailable, MB_ICONINFORMATION | MB_OK);
        return true;
    }
    else if (lastFoundId != -1)
    {
        list.SelectById(lastFoundId);
    }
    // keepNewer gets here without automatic update too, so autoUpdate is tested again; otherwise
    // the text would claim an automatic update that is not switched on.
    if (OnNewVelocityProfile() && monitor.autoUpdate && monitor.informUser && QLog::MessageBoxesEnabled())
        m_boxes.Show(kSvpUpdatedAutomatically, MB_ICONINFORMATION | MB_OK);
    return true;
}
std::string CVelocityProfiles::VelocityProfileFile() const
{
    if (m_settings.ProjectSettingsPath().empty())
        return {};
    // Only the extension changes, so "D:/Jobs/North.ini" gives "D:/Jobs/North.svp".
    return std::filesystem::path(m_settings.ProjectSettingsPath()).replace_extension("svp").string();
}

bool CVelocityProfiles::SaveVelocityProfiles()
{
    const std::string file = VelocityProfileFile();
    // Having nothing to store is no failure, hence true.
    if (file.empty() || m_host.EchosounderDefinitions().GetCount() == 0)
        return true;
    std::error_code ec;
    // The stored file is read into a scratch list purely to prove it readable before it is
    // overwritten. An empty file has nothing to lose and is written over without that test.
    if (std::filesystem::exists(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec)
    {
        Svp::CVelocityProfileWrapper stored;
        if (!stored.LoadFromFile(file))
        {
            QLog::Log(QLog::Warning,
                      "The velocity profiles were not written to %s: the file there cannot be read (cut short or "
                      "damaged) and is kept as it is; move it aside (the next save writes a new one) or put back a "
                      "copy of it",
                      file.c_str());
            return false;
        }
    }
    if (m_soundVelocity.profiles.SaveToFile(file))
        return true;
    QLog::LogEx(0, QLog::Warning, "The velocity profiles could not be written to %s", file.c_str());
    return false;
}

void CVelocityProfiles::LoadVelocityProfiles()
{
    Svp::CVelocityProfileWrapper& list = m_soundVelocity.profiles;
    list.Clear();
    const std::string file = VelocityProfileFile();
    std::error_code ec;
    // A file that does not exist is normal and leaves the list empty without a word; only one that
    // is there and cannot be read is logged.
    if (!file.empty() && std::filesystem::is_regular_file(file, ec) && !list.LoadFromFile(file))
        QLog::Log(QLog::Warning,
                  "The stored velocity profiles in %s could not be read: the file is kept as it is, and no profile "
                  "is written to it until it is moved aside",
                  file.c_str());
    // Counted after the load and before the template's profile is added, so that the last step can
    // tell whether that profile was new to the list.
    const size_t before = list.profiles.size();

    Svp::CVelocityProfile profile;
    // Both are needed: the template has a profile record, and that record can be read. Otherwise a
    // blank profile dated now takes its place.
    const bool held =
        m_lists.header.CountRecords(HdrId::SoundVelocity_iH1500) > 0 &&
        Svp::CVelocityProfileImporter::ReadProfileFromHeaderList(m_lists.header, profile) == Svp::kSvpReadOk;
    if (held)
    {
        m_host.ConvertProfilePosition(profile);
    }
    else
    {
        profile = Svp::CVelocityProfile();
        profile.SetTime(double(std::time(nullptr)));
        // A blank profile from an earlier open is dropped before the new one is added, so that
        // blanks do not pile up at the end of the stored list.
        if (!list.profiles.empty() && list.profiles.back().samples.empty())
            list.RemoveAt(int(list.profiles.size()) - 1);
    }
    // Profiles imported from the folder can share an id with an unrelated one in the template. If
    // the template's profile has id 4 and stored profile 4 has another name, the id becomes -1 and
    // the two are kept apart.
    if (!m_soundVelocity.monitor.folder.empty() && profile.id != -1)
    {
        const int stored = list.FindById(profile.id);
        if (stored >= 0 && list.profiles[size_t(stored)].name != profile.name)
            profile.id = -1;
    }
    list.AddProfile(profile, true);
    // With three stored profiles and a fourth from the template, 4 > 3 rewrites the records. When
    // the list did not grow, or the profile is only the blank one, the template's records stay as
    // they were.
    if (list.profiles.size() > before && held)
        WriteProfileRecords();
}

void CVelocityProfiles::WriteProfileRecords()
{
    const Svp::CVelocityProfile* selected = m_soundVelocity.profiles.GetSelectedProfile();
    if (selected == nullptr || m_soundVelocity.profiles.profiles.empty())
    {
        // Without a selected profile both record kinds are emptied, so that no old profile stays
        // in the template. Record 1 is removed until the count is zero.
        while (m_lists.header.CountRecords(HdrId::SoundVelocity_iH1500) > 0)
            m_lists.header.RemoveRecord(HdrId::SoundVelocity_iH1500, 1);
        while (m_lists.header.CountRecords(HdrId::SoundVelocity_iH1500 + 1) > 0)
            m_lists.header.RemoveRecord(HdrId::SoundVelocity_iH1500 + 1, 1);
        return;
    }
    Svp::CVelocityProfileImporter::WriteProfileToHeaderList(m_lists.header, *selected);
}

} // namespace Rux::App
