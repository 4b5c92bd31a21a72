/*
 * Keeps at most one modeless echosounder settings dialog and serves as its only way to the
 * document. The dialog works on copies: it asks the host for them, and the host passes changed
 * settings, profiles and device lists back to the matching document parts. Reads of the device
 * list, the position and the session take the document mutex, and each has its own answer for a
 * lock that is not granted. BindEchosounderSettings creates the host and connects the commands and
 * the list refresh to it.
 */
#include "Core/shell/ui/EchosounderSettingsHost.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/RunState.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/WorkerExchange.h"
#include "Core/app/LegacyDatum.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/svp/ui/DatumPositionTransform.h"
#include "Core/setup/computation/ui/PageSystemSSS.h"
#include "Core/setup/computation/ui/PageSystemSinglebeam.h"
#include "Core/setup/echosounder/ui/DiaEchoSounderSettings.h"
#include "Core/shell/CommandRouter.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/KnownFolders.h"

#include <QWidget>

#include <filesystem>

namespace Rux::Shell
{
using Echosounder::ui::CDiaEchoSounderSettings;

// The frame becomes the QObject parent and so deletes the host. The page creators go into a shared
// factory and capture nothing, so they do not depend on this host; what a page needs comes through
// its inputs.
CEchosounderSettingsHost::CEchosounderSettingsHost(App::CControllerDoc& doc, QWidget* frame)
    : QObject(frame), m_doc(doc), m_frame(frame)
{
    // A side-scan sonar's tab is the computation setup's side-scan page.
    Echosounder::ui::CEchosounderPageFactory::Instance().Register(
        Echosounder::ePage::Sidescan, [](const Echosounder::ui::sPageInputs& in, QWidget* parent) -> QWidget* {
            // Inputs without a side-scan callback give a default-made context instead of a failed
            // call.
            const Echosounder::sSidescanContext c = in.sidescan ? in.sidescan() : Echosounder::sSidescanContext{};
            ComputationSetup::TreeLists lists;
            // The page only reads the lists.
            lists.header = const_cast<CHdrList*>(c.header);
            lists.systems = const_cast<CSysDefList*>(c.systems);
            lists.observations = const_cast<CObsDefList*>(c.observations);
            auto* page = new ComputationSetup::CPageSystemSSS(in.host, parent);
            page->SetDefinitionLists(lists);
            page->SetSystem(in.system, in.snippets, c.soundingGridFile, c.soundingGridKind);
            page->OnSetActive();
            return page;
        });
    // A single-beam echosounder's first tab is the computation setup's single-beam page.
    Echosounder::ui::CEchosounderPageFactory::Instance().Register(
        Echosounder::ePage::Singlebeam, [](const Echosounder::ui::sPageInputs& in, QWidget* parent) -> QWidget* {
            auto* page = new ComputationSetup::CPageSystemSinglebeam(in.host, parent);
            page->SetSystem(in.system, in.esDtm, in.processing);
            page->OnInitDialog();
            return page;
        });
}

// The dialog holds a reference to this host, so an open one must not outlive it. A dialog that was
// already deleted has cleared the QPointer and is not deleted twice.
CEchosounderSettingsHost::~CEchosounderSettingsHost()
{
    if (m_dialog)
        delete m_dialog.data();
}

// The group counts only for a new dialog; an open one is brought to the front on the group it
// shows.
void CEchosounderSettingsHost::Open(int groupId)
{
    if (m_dialog)
    {
        if (m_dialog->isMinimized())
            m_dialog->showNormal();
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    auto* dialog = new CDiaEchoSounderSettings(*this, m_frame);
    // Closing deletes the dialog, which clears m_dialog, so the next Open builds a new one from
    // the document's state at that time.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (m_runModal)
        dialog->runModal = m_runModal;
    dialog->SetInitialGroup(groupId);
    m_dialog = dialog;
    // The document's lists now know the dialog until DialogClosed takes the pointer back.
    m_doc.EchosounderLists().SetEchosounderDialog(dialog);
    dialog->OnInitDialog();
    dialog->show();
}

// Without an open dialog the call does nothing; Copies() reads the document's list afresh for a
// later one.
void CEchosounderSettingsHost::RefreshEchosounderList(const CEsDtmDefList& esDtm)
{
    if (m_dialog)
        m_dialog->SetEsDtmDefs(&esDtm);
}

const CSysDefList& CEchosounderSettingsHost::Systems() const
{
    return m_doc.Template().systems;
}

Echosounder::sEchosounderWorkingCopies CEchosounderSettingsHost::Copies() const
{
    // The worker changes the device list and results under the mutex. As
    // the other dialogs do, a lock not granted in time is told to the
    // operator: the dialog then opens without the devices.
    App::CDocumentLock lock(m_doc.Mutex(), true);
    Echosounder::sEchosounderWorkingCopies copies;
    copies.esDtm.Assign(&m_doc.EchosounderLists().EchosounderDefinitions());
    copies.snippets.Copy(m_doc.EchosounderLists().SnippetSettings());
    copies.profiles = m_doc.Profiles().SoundVelocity().profiles;
    // Only the devices depend on the lock; the lists, snippets and profiles are filled either way.
    if (lock)
        copies.devices = m_doc.Devices().Entries();
    return copies;
}

int CEchosounderSettingsHost::RunMode() const
{
    return m_doc.RunState().GetRunMode();
}

// Returns a default-made position when the lock is not obtained, so a caller cannot tell that case
// from the result alone.
Echosounder::sHostPosition CEchosounderSettingsHost::CurrentPosition() const
{
    App::CDocumentLock lock(m_doc.Mutex(), false);
    if (!lock)
        return {};
    const auto& p = m_doc.Exchange().Results().currentPosition;
    return {p.latitude, p.longitude, p.easting, p.northing};
}

App::sSvpSettingsBlock CEchosounderSettingsHost::SvpSettings() const
{
    return m_doc.Profiles().SoundVelocity().settings;
}

// The document sets the settings and the monitor part together, so the current monitor part is
// passed back with the new settings. SetMonitorSettings does the same the other way round.
void CEchosounderSettingsHost::SetSvpSettings(const App::sSvpSettingsBlock& settings)
{
    m_doc.Profiles().SetSoundVelocitySettings(settings, m_doc.Profiles().SoundVelocity().monitor);
}

App::sSvpMonitorSettings CEchosounderSettingsHost::MonitorSettings() const
{
    return m_doc.Profiles().SoundVelocity().monitor;
}

void CEchosounderSettingsHost::SetMonitorSettings(const App::sSvpMonitorSettings& settings)
{
    m_doc.Profiles().SetSoundVelocitySettings(m_doc.Profiles().SoundVelocity().settings, settings);
}

bool CEchosounderSettingsHost::LoadLoggerSystemProfile(int systemId, Svp::CVelocityProfileWrapper& profiles)
{
    // The system has to be chosen first, because the read takes no system id of its own.
    m_doc.Profiles().SetSoundVelocitySystem(systemId);
    return m_doc.Profiles().ReadProfileFromSvpSystem(&profiles);
}

namespace
{
std::string InstallationSetting(const char* name, const char* fallback)
{
    CRUXRegistry machine("Controller", 2, 1, HKEY_LOCAL_MACHINE);
    CString value;
    machine.GetString(name, value, fallback);
    // An empty value counts as not set: an empty "SVP Logger Program" gives "rux_svp_logger".
    return value.IsEmpty() ? fallback : value.GetString();
}
} // namespace

std::string CEchosounderSettingsHost::LoggerProgram() const
{
    // Only a file name: the tool is always taken from the program folder.
    const std::string name =
        std::filesystem::path(InstallationSetting("SVP Logger Program", "rux_svp_logger")).filename().string();
    // parent_path() drops the executable's own name: a program /opt/rux/app with the tool name
    // "logger" gives /opt/rux/logger.
    return (std::filesystem::path(Rux::platform::GetExecutablePath()).parent_path() / name).string();
}

// Unlike the program name, the configured path keeps its subfolders. The result is empty when the
// local application data folder cannot be found.
std::string CEchosounderSettingsHost::LoggerConfiguration() const
{
    std::string local;
    if (!Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, local, false))
        return {};
    return (std::filesystem::path(local) / InstallationSetting("SVP Logger Configuration", "RUX/DORVu/SvpLogger.xml"))
        .string();
}

// On false the caller's container is left as it was.
bool CEchosounderSettingsHost::ReadDeviceList(App::CDeviceControlContainer& devices)
{
    App::CDocumentLock lock(m_doc.Mutex(), true);
    if (!lock)
        return false;
    devices = m_doc.Devices().Entries();
    return true;
}

void CEchosounderSettingsHost::ApplyDeviceControl(const App::CDeviceControlContainer& devices)
{
    m_doc.Devices().ApplyDeviceSettingsCallback(devices);
}

// The refraction check runs each time and ends the test when it fails. The pressure-to-depth check
// follows only for changed profiles, so unchanged ones pass on the first check alone.
bool CEchosounderSettingsHost::CheckProfiles(CEsDtmDefList& esDtm, int selectedSystem,
                                             Svp::CVelocityProfileWrapper& profiles, bool profilesChanged)
{
    if (!m_doc.Profiles().CheckRefractionProfile(&esDtm, selectedSystem, &profiles))
        return false;
    return !profilesChanged || m_doc.Profiles().CheckPressureToDepthProfile(nullptr, &profiles);
}

// Repacks the dialog's copies into the document's own structure. The devices are not part of it;
// they go through ApplyDeviceControl.
bool CEchosounderSettingsHost::ApplyEchosounderSettings(const Echosounder::sEchosounderWorkingCopies& copies)
{
    App::CEchosounderLists::sEchosounderSettingsCopies forDocument;
    forDocument.esDtm.Assign(&copies.esDtm);
    forDocument.snippets.Copy(copies.snippets);
    forDocument.profiles = copies.profiles;
    return m_doc.EchosounderLists().ApplyEchosounderSettings(forDocument);
}

// Without this the document would keep a pointer to a dialog that is deleted on closing.
void CEchosounderSettingsHost::DialogClosed()
{
    m_doc.EchosounderLists().SetEchosounderDialog(nullptr);
}

// The first three entries point into the document's template and are not copies, so they hold only
// as long as its lists do.
Echosounder::sSidescanContext CEchosounderSettingsHost::SidescanContext() const
{
    return {&m_doc.Template().header, &m_doc.Template().systems, &m_doc.Template().observations,
            m_doc.Storage().GetSoundingFile(0), m_doc.Storage().GridKind(0)};
}

// The values read before the lock are returned even when it fails. hasSession is set only under
// the lock, which tells a session without lines from one that could not be read.
Echosounder::sProcessingContext CEchosounderSettingsHost::ProcessingContext(const sSysDef& system)
{
    Echosounder::sProcessingContext c;
    const CDriversIO& drivers = m_doc.DriverSetup().Drivers();
    const int driver = system.driverCode;
    c.drivers = Echosounder::DriverCapabilities(drivers, driver);
    c.olderMultibeamModule = m_doc.EchosounderLists().MultibeamVariant() == 2;
    c.polygonSectionLimit = static_cast<int>(m_doc.Settings().RegistrySettings().areaBlockingMaxPolygonSection);
    Echosounder::ReadProjectSettings(c);
    App::CDocumentLock lock(m_doc.Mutex(), false);
    if (!lock)
        return c;
    const CSession& session = m_doc.Session();
    c.hasSession = true;
    c.lines = Echosounder::SessionLines(session);
    return c;
}

// The host owns the transform, and each call replaces it, so a pointer from an earlier call must
// no longer be used. Null when no datum is set.
const Svp::ui::IPositionTransform* CEchosounderSettingsHost::PositionTransform()
{
    m_transform = m_datum ? Svp::ui::MakeSurveyPositionTransform(&m_datum->Definition()) : nullptr;
    return m_transform.get();
}

// The frame owns the returned host, so the caller must not delete it. The command handlers hold
// the plain pointer and may run only while the host lives.
CEchosounderSettingsHost* BindEchosounderSettings(CCommandRouter& router, App::CControllerDoc& doc,
                                                  App::CLegacyDatum& subsystems, QWidget* frame)
{
    auto* host = new CEchosounderSettingsHost(doc, frame);
    host->SetDatum(&subsystems);
    router.Add(Cmd::EchosounderSettings, [host]() { host->Open(Echosounder::kGroupEchosounders); });
    router.Add(Cmd::SoundVelocityProfile, [host]() { host->Open(Echosounder::kGroupVelocityProfile); });
    // The refresh callback is stored outside the host, so it checks a QPointer and does nothing
    // once the host is gone.
    QPointer<CEchosounderSettingsHost> alive(host);
    subsystems.SetEchosounderDialogRefresh([alive](const CEsDtmDefList& esDtm) {
        if (alive)
            alive->RefreshEchosounderList(esDtm);
    });
    return host;
}
} // namespace Rux::Shell
