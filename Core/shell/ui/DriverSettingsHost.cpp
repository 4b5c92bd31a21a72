/*
 * Runs the driver, taskbar and DTM socket dialogs over values taken from the document and hands
 * accepted results to its driver part. Router commands come in through BindDriverCommands, which
 * passes them to the host or, for the taskbar toggle, straight to the document. Both dialogs are
 * filled by OnInitDialog and then go through RunModal. Apart from the dialogs, two functions
 * translate the socket record in either direction.
 */
#include "Core/shell/ui/DriverSettingsHost.h"

#include <algorithm>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/MenuCommands.h"
#include "Core/app/RunState.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/SessionSetupRun.h"
#include "Core/dialogs/ui/DiaDtmSocketSetup.h"
#include "Core/dialogs/ui/DiaOutputDriverSettings.h"
#include "Core/shell/CommandRouter.h"
#include "libraries/drivers/DriverInstallation.h"

namespace Rux::Shell
{
int CDriverSettingsHost::RunModal(::QDialog& dialog)
{
    return m_runModal ? m_runModal(dialog) : dialog.exec();
}

void CDriverSettingsHost::OnOutputDriverSettings()
{
    // The driver part is the dialog's applier: OK hands it the rows.
    App::CDriverSetup& drivers = m_doc.DriverSetup();
    // The output page needs at least one output driver and online mode; otherwise the copies stay
    // as default-made.
    const bool output = !drivers.OutputDrivers().empty() && m_doc.RunState().GetRunMode() == App::RunModeOnline;
    const bool taskbar = !drivers.Taskbar().empty();
    App::CDriverSetup::sDriverSettingsCopies copies;
    if (output)
        drivers.CopyDriverSettings(copies);
    CDiaOutputDriverSettings dialog(std::move(copies.drivers), copies.outputs, copies.nodes, copies.redundancyActive,
                                    copies.master, drivers.Taskbar(), &drivers, m_frame);
    // Both programs are configuration: the module chain's and the installation's.
    dialog.m_taskbarNames = {m_heightAidingProgram ? m_heightAidingProgram() : std::string(),
                             DriversIO::Installation::Get()->manualInput};
    dialog.m_bOutputPageAvailable = output;
    dialog.m_bTaskbarPageAvailable = taskbar;
    App::CDocumentMutex& mutex = m_doc.Mutex();
    // The lock is taken for each question, not for the whole modal run, which would hold the mutex
    // until the operator closes the dialog. False means that the lock was not granted and neither
    // output value was set.
    dialog.m_peerLookup = [&mutex, &drivers](int driverCode, int& driverType, int& socketSwitch) {
        App::CDocumentLock lock(mutex, true, App::CLockSite::current("CDiaOutputDriverSettings::getDriverPeer"));
        if (!lock)
            return false;
        // A driver the catalogue does not list has no port text.
        const CDriversIO& catalogue = drivers.Drivers();
        driverType = catalogue.Find(driverCode) ? catalogue.GetDriverType(driverCode) : 3;
        socketSwitch = catalogue.Find(driverCode) ? catalogue.GetWinsocketSwitch(driverCode) : 0;
        return true;
    };
    dialog.m_taskbarWriter = [&drivers](Worker::sDriverEntry* entry, bool show) {
        drivers.SetTaskbarFlag(entry, show);
    };
    int* lastPage = m_lastPage ? m_lastPage() : nullptr;
    // The page is a static of the dialog, so it is set before the run. The clamp brings a stored 5
    // to 1 and a stored -2 to 0.
    if (lastPage)
        CDiaOutputDriverSettings::s_page = std::clamp(*lastPage, 0, 1);
    dialog.OnInitDialog();
    RunModal(dialog);
    // Written back whatever the modal result, so a cancelled dialog also remembers its page.
    if (lastPage)
        *lastPage = CDiaOutputDriverSettings::s_page;
}

void CDriverSettingsHost::OnDtmSocketSetup()
{
    CDiaDtmSocketSetup dialog(m_doc.DriverSetup().DtmSocketOutput(), m_doc.EchosounderLists().EchosounderDefinitions(),
                              m_doc.Template().systems, m_frame);
    dialog.OnInitDialog();
    if (RunModal(dialog) == IDOK)
        m_doc.DriverSetup().ApplyDtmSocketOutput(dialog.Setup());
}

// The exclusive or flips one bit and keeps the others: a flag word of 5 with bit 4 gives 1, and a
// second call gives 5 again. The command takes four options together, so the other three go back
// with their present values.
void CDriverSettingsHost::ToggleShownGroup(unsigned bit)
{
    const App::sOperationsState& o = m_doc.Settings().Operations();
    m_doc.Commands().SetOperatorOptions(o.remoteShutDownAllowed, o.doNotTellAgainFlag,
                                        static_cast<int>(static_cast<unsigned>(o.showSessionFlag) ^ bit), o.gridImport);
}

void BindDriverCommands(CCommandRouter& router, App::CControllerDoc& doc, CDriverSettingsHost& host)
{
    router.Add(Cmd::DriverSettings, [&host]() { host.OnOutputDriverSettings(); });
    router.Add(Cmd::TaskbarToggle, [&doc]() { doc.DriverSetup().ToggleTaskbar(); });
    router.Add(Cmd::DtmSocketOut, [&host]() { host.OnDtmSocketSetup(); });
    router.Add(Cmd::ShowAnchorSetup, [&host]() { host.ToggleShownGroup(App::SessionGroupBit::kAnchors); });
    router.Add(Cmd::ShowBargeTrackSetup, [&host]() { host.ToggleShownGroup(App::SessionGroupBit::kBargetrack); });
}

App::sDtmSocketOutputSetup DtmSocketSetupFrom(const sDtmSocketOutput& output)
{
    App::sDtmSocketOutputSetup setup{};
    setup.enabled = output.enable;
    setup.version = output.version;
    // Sockets beyond kMaxOutputs are dropped; outputs without a socket keep their
    // value-initialized state.
    const size_t n = std::min<size_t>(output.sockets.size(), App::sDtmSocketOutputSetup::kMaxOutputs);
    for (size_t i = 0; i < n; ++i)
    {
        const sDtmSocket& s = output.sockets[i];
        App::sDtmSocketOutput& o = setup.outputs[i];
        o.mode = s.mode;
        o.format = s.format;
        o.maxPacketSize = s.maxPacketSize;
        o.ipAddress = s.ip;
        o.port = s.port;
        o.systemId = s.systemId;
        std::copy(s.systems.begin(), s.systems.end(), o.systems);
    }
    return setup;
}

sDtmSocketOutput DtmSocketOutputFrom(const App::sDtmSocketOutputSetup& setup)
{
    sDtmSocketOutput output;
    output.enable = setup.enabled;
    output.version = setup.version;
    // Only the used outputs become sockets, so the list can be shorter than the record's array.
    for (int i = 0; i < App::UsedDtmSocketOutputs(setup); ++i)
    {
        const App::sDtmSocketOutput& o = setup.outputs[i];
        sDtmSocket s;
        s.mode = o.mode;
        s.format = o.format;
        s.maxPacketSize = o.maxPacketSize;
        s.ip = o.ipAddress;
        s.port = o.port;
        s.systemId = o.systemId;
        // Both directions copy the whole source array, so the two systems arrays must keep the
        // same length.
        std::copy(std::begin(o.systems), std::end(o.systems), s.systems.begin());
        output.sockets.push_back(s);
    }
    return output;
}
} // namespace Rux::Shell
