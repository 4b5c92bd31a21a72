#pragma once
// The echosounder settings dialog in the main window: commands 32924
// ("Echosounder Settings") and 32935 (the profiles) open it on the
// document, one at a time; the document's refreshes and remote driver
// control reach the open dialog, and its Apply reaches the document.
#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "Core/setup/echosounder/ui/DiaEchoSounderSettings.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace Rux::App
{
class CControllerDoc;
class CLegacyDatum;
} // namespace Rux::App

namespace Rux::Shell
{
class CCommandRouter;

class CEchosounderSettingsHost : public QObject, public Echosounder::IEchosounderSettingsHost
{
    Q_OBJECT
public:
    CEchosounderSettingsHost(App::CControllerDoc& doc, QWidget* frame);
    ~CEchosounderSettingsHost() override;

    // Opens the dialog on a group (1 echosounders, 2 profiles), or restores
    // and raises the open one.
    void Open(int groupId);
    bool IsOpen() const { return !m_dialog.isNull(); }
    Echosounder::ui::CDiaEchoSounderSettings* Dialog() const { return m_dialog.data(); }
    // A new echosounder list of the document (after an open or a storage check).
    void RefreshEchosounderList(const CEsDtmDefList& esDtm);
    // The datum front end whose survey datum the profile page shows grid positions in.
    void SetDatum(App::CLegacyDatum* datum) { m_datum = datum; }

    const CSysDefList& Systems() const override;
    Echosounder::sEchosounderWorkingCopies Copies() const override;
    int RunMode() const override;
    Echosounder::sHostPosition CurrentPosition() const override;
    App::sSvpSettingsBlock SvpSettings() const override;
    void SetSvpSettings(const App::sSvpSettingsBlock& settings) override;
    App::sSvpMonitorSettings MonitorSettings() const override;
    void SetMonitorSettings(const App::sSvpMonitorSettings& settings) override;
    bool LoadLoggerSystemProfile(int systemId, Svp::CVelocityProfileWrapper& profiles) override;
    // The installation's settings "SVP Logger Program" (a file name in the
    // program folder) and "SVP Logger Configuration" (below the user's local
    // application data).
    std::string LoggerProgram() const override;
    std::string LoggerConfiguration() const override;
    bool ReadDeviceList(App::CDeviceControlContainer& devices) override;
    void ApplyDeviceControl(const App::CDeviceControlContainer& devices) override;
    bool CheckProfiles(CEsDtmDefList& esDtm, int selectedSystem, Svp::CVelocityProfileWrapper& profiles,
                       bool profilesChanged) override;
    bool ApplyEchosounderSettings(const Echosounder::sEchosounderWorkingCopies& copies) override;
    void DialogClosed() override;
    // The open survey's datum, made again for each dialog (the document may
    // have opened another survey since).
    const Svp::ui::IPositionTransform* PositionTransform() override;
    // The driver catalogue's answers for the system, the multibeam module
    // in use, "AreaBlockingMaxPolygonSection", the session's lines (read
    // under the document mutex; none when it is not obtained) and the
    // project's folders and decimals.
    Echosounder::sProcessingContext ProcessingContext(const sSysDef& system) override;
    // The template's header list and lists, and sounding grid 0 with its kind.
    Echosounder::sSidescanContext SidescanContext() const override;

    // Modal dialogs of the open dialog run through here (tests answer them).
    std::function<int(::QDialog&)> m_runModal;

private:
    App::CControllerDoc& m_doc;
    QWidget* m_frame;
    App::CLegacyDatum* m_datum = nullptr;
    std::unique_ptr<Svp::ui::IPositionTransform> m_transform;
    QPointer<Echosounder::ui::CDiaEchoSounderSettings> m_dialog;
};

// Binds the commands to a host that lives as long as the frame, and the
// document's echosounder-list refresh to it.
CEchosounderSettingsHost* BindEchosounderSettings(CCommandRouter& router, App::CControllerDoc& doc,
                                                  App::CLegacyDatum& subsystems, QWidget* frame);
} // namespace Rux::Shell
