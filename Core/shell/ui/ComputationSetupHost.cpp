/*
 * Runs the computation setup dialog and answers its questions from the document, the datum engine
 * and the program's options. Menu commands bound in BindComputationSetup go to the document, whose
 * run of the setup comes back to Run with a set of working copies. While the dialog is up, Run
 * keeps pointers to the copies and the dialog, and the dialog calls back through the host
 * interface. Some answers are worked out from the copies being edited, others from the document's
 * own state, so it matters which of the two a method reads.
 */
#include "Core/shell/ui/ComputationSetupHost.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/ComputationSetup.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/ApproximatePositionText.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/RunState.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/VelocityProfiles.h"
#include "Core/app/LegacyDatum.h"
#include "Core/shell/ControllerApp.h"
#include "Core/session/Session.h"
#include "Core/shell/CommandRouter.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/TideValidationDefinitions.h"
#include "libraries/ipc/TideSettingsValidation.h"

namespace Rux::Shell
{

CComputationSetupHost::CComputationSetupHost(App::CControllerDoc& doc, App::CLegacyDatum& datum, QWidget* frame,
                                             const sOptionFlags* options)
    : m_doc(doc), m_datum(datum), m_frame(frame), m_options(options)
{}

// The dialog lives on this stack frame and the copies belong to the caller, so both members are
// cleared before returning. They are set before the dialog is initialised, so that a call back to
// the host from there already finds the copies. The page counts only together with shortcut;
// otherwise the dialog gets 0, no start shortcut.
bool CComputationSetupHost::Run(App::sComputationSetupCopies& copies, int page, bool shortcut)
{
    ComputationSetup::CDiaAdjustmentSetup dialog(*this, copies, m_frame);
    m_copies = &copies;
    m_dialog = &dialog;
    dialog.SetStartShortcut(shortcut ? page : 0);
    const App::sDocRegistrySettings& settings = m_doc.Settings().RegistrySettings();
    ComputationSetup::sSetupValues values;
    values.syncApproximatePosition = settings.syncApproximatePosition;
    values.syncTideSettings = settings.syncTideSettings;
    values.syncPressureToDepth = settings.syncPressureToDepthSettings;
    values.commonOffsetSds = settings.commonOffsetSDs;
    values.maximumDraftSensorCount = settings.maximumDraftSensorCount;
    values.runMode = m_doc.RunState().GetRunMode();
    if (m_options)
        values.tideDefaultFolder = m_options->tideDataDefaultTideFolder;
    dialog.SetValues(values);
    dialog.OnInitDialog();
    // A runner that is set takes the place of exec() and must return a QDialog result code, since
    // only Accepted counts as OK.
    const int result = m_runModal ? m_runModal(dialog) : dialog.exec();
    m_dialog = nullptr;
    m_copies = nullptr;
    return result == QDialog::Accepted;
}

bool CComputationSetupHost::ApplyWorkingSet(App::sComputationSetupCopies& copies)
{
    return m_doc.ComputationSetup().ApplyComputationSetup(copies);
}

// This is the document's own list, not the working copies that the dialog edits.
const CAdjDefList* CComputationSetupHost::DocumentComputations() const
{
    return &m_doc.Template().computations;
}

// Goes straight to the document's settings rather than into the copies, so Run does not take it
// back when the dialog is cancelled.
void CComputationSetupHost::SetCommonOffsetSds(int on)
{
    m_doc.Settings().SetCommonOffsetSds(on);
}

uint32_t CComputationSetupHost::SuppressionFlags() const
{
    return m_doc.Settings().DoNotTellAgainFlags();
}

void CComputationSetupHost::AddSuppressionFlags(uint32_t flags)
{
    m_doc.Settings().AddDoNotTellAgainFlags(flags);
}

// Header, objects, observations and nodes all come from the working copies, so the check sees
// edits that have not yet been applied to the document.
void CComputationSetupHost::CheckComputationHeights(const CAdjustDef& computation,
                                                    const App::sComputationSetupCopies& copies, std::string& text,
                                                    uint32_t& flags)
{
    App::CComputationSetup::CheckComputationHeights(computation, copies.header, &copies.objects, &copies.observations,
                                                    &copies.nodes, text, flags);
}

bool CComputationSetupHost::CheckRefraction(const CEsDtmDefList& definitions, int systemId)
{
    return m_doc.Profiles().CheckRefractionProfile(&definitions, systemId, nullptr);
}

bool CComputationSetupHost::CheckPressureToDepth(const CObjDefList& objects)
{
    return m_doc.Profiles().CheckPressureToDepthProfile(&objects, nullptr);
}

// Works on the tide settings inside the copies and leaves them untouched when the document has no
// project folders. The definitions are built from the same copies, so sensors and nodes edited in
// this run are the ones checked against. Tide files are looked for in the tide folder first in the
// list, then the log files folder.
void CComputationSetupHost::RepairTideSettings(App::sComputationSetupCopies& copies)
{
    const std::shared_ptr<Rux::IProjectFolders> folders = m_doc.ProjectFolders();
    if (!folders)
        return;
    CTideValidationDefinitions definitions(copies.observations, copies.nodes, copies.objects);
    const std::vector<std::string> searchFolders = {folders->GetFolder(kProjectFolderTide, true).str(),
                                                    folders->GetFolder(kProjectFolderLogFiles, true).str()};
    Rux::Tides::CTideSettingsValidator validator(copies.tides, definitions, searchFolders,
                                                 copies.computations.HasFlaggedComputation(0));
    validator.Run();
}

// Reads the position being edited while Run is active, and an all-zero record otherwise. The
// result is labelled geocentric with zone 0 whether or not the conversion succeeds; told is
// written only on failure, with the position as text for the operator.
bool CComputationSetupHost::DefaultApproximatePosition(double* xyz, int& kind, int& zone, std::string& told)
{
    const App::sApproxPositionRecord& r = m_copies ? m_copies->approximatePosition : App::sApproxPositionRecord{};
    App::sApproximatePosition position;
    position.latitude = r.latitude;
    position.longitude = r.longitude;
    position.height = r.height;
    // Only the low byte of the stored format is passed on: 0x0102 becomes 2.
    position.format = static_cast<unsigned char>(r.format & 0xFF);
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    const bool converted = m_datum.ApproximatePositionToReference(position, xyz);
    kind = 2; // geocentric
    zone = 0;
    if (converted)
        return true;
    // Nothing made up: the point stays at 0, 0, 0, which the computations
    // take as no approximate position.
    xyz[0] = xyz[1] = xyz[2] = 0.0;
    told = App::ApproximatePositionText(position);
    return false;
}

// Without option flags the level is 0, as it is for the attitude level below.
int CComputationSetupHost::AdvancedUserLevel() const
{
    return m_options ? m_options->advancedUserSupport : 0;
}

int CComputationSetupHost::ComputeAttitudeLevel() const
{
    return m_options ? m_options->computeAttitudeSupport : 0;
}

bool CComputationSetupHost::IsOldMultibeamModule() const
{
    return m_doc.EchosounderLists().MultibeamVariant() == 2;
}

int CComputationSetupHost::AreaBlockingMaxPolygonSections() const
{
    return static_cast<int>(m_doc.Settings().RegistrySettings().areaBlockingMaxPolygonSection);
}

const CDriversIO* CComputationSetupHost::Drivers() const
{
    return &m_doc.DriverSetup().Drivers();
}

const CSurveyLine* CComputationSetupHost::SessionMainLine() const
{
    const CSession& session = m_doc.Session();
    if (const CSurveyLine* main = session.GetMainLineGeometry(0))
        return main;
    return session.GetCurrentLine();
}

std::shared_ptr<const Rux::IProjectFolders> CComputationSetupHost::ProjectFolders() const
{
    return m_doc.ProjectFolders();
}

// False means that no conversion took place, which includes equal kinds: the point is then left as
// it was and is already in the wanted kind. The same answer comes back when the engine has no
// definition, a state the caller can tell apart with ConvertsPositions.
bool CComputationSetupHost::ConvertPosition(double* point, int fromKind, int toKind, int zone)
{
    CDatumTrafo& engine = m_datum.Engine();
    if (fromKind == toKind || engine.GetDefinitionState() == 0)
        return false;
    // Both ends on the survey datum; the survey's projection has one zone.
    (void)zone;
    engine.Convert(point, fromKind, toKind, 0, 0, 0);
    // Convert's own outcome is read from the engine, so this must follow directly, before another
    // conversion replaces it.
    return engine.LastConverted();
}

bool CComputationSetupHost::ConvertsPositions() const
{
    return m_datum.Engine().GetDefinitionState() != 0;
}

void CComputationSetupHost::ShowPriorityComputation(const std::string& name)
{
    m_doc.Services().Tools().SelectComputationText(name);
}

// The result serves as the page argument of the document's run: 33181 gives kStartSteeredNode,
// while 32800 falls to the default and gives 0.
int ComputationShortcutOf(unsigned command)
{
    switch (command)
    {
    case 33180: return ComputationSetup::CDiaAdjustmentSetup::kStartPriority;
    case 33181: return ComputationSetup::CDiaAdjustmentSetup::kStartSteeredNode;
    case 33182: return ComputationSetup::CDiaAdjustmentSetup::kStartDredgeModels;
    case 33183: return ComputationSetup::CDiaAdjustmentSetup::kStartTide;
    default: return 0;
    }
}

// The handlers hold the document by reference, so it must outlive the router's use of them.
void BindComputationSetup(CCommandRouter& router, App::CControllerDoc& doc)
{
    router.Add(Cmd::ComputationSetup, [&doc]() { doc.ComputationSetup().ExecuteComputationSetup(0, false); });
    router.Add(Cmd::ComputationManager, [&doc]() { doc.ComputationSetup().ExecuteComputationSetup(0, false); });
    // The command number is captured by value because the loop variable changes and is gone by the
    // time a handler runs. A shortcut added outside 33180 to 33183 needs both this range and the
    // switch in ComputationShortcutOf extended.
    for (unsigned command = 33180; command <= 33183; ++command)
        router.Add(command, [&doc, command]() {
            doc.ComputationSetup().ExecuteComputationSetup(ComputationShortcutOf(command), true);
        });
}
} // namespace Rux::Shell
