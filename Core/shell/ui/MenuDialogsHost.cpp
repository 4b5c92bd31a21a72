/*
 * Runs the modal dialogs behind the menu commands, finds the project's folders and binds command
 * ids to their handlers. The Run methods share one order: fill the dialog's public members, call
 * OnInitDialog, then pass the dialog to RunModal and compare its result with Accepted. The
 * reset-list dialogs work through pointers to the caller's containers, while the line offset and
 * area dialogs get values that are written back only after acceptance. The bound commands go to
 * the document's handlers, except the two explore commands, which come straight back to the host.
 */
#include "Core/shell/ui/MenuDialogsHost.h"

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>

#include "Core/app/ControllerDoc.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MenuCommands.h"
#include "Core/dialogs/AreaRules.h"
#include "Core/dialogs/ui/DiaAutoSurveyArea.h"
#include "Core/dialogs/ui/DiaResetLineOffset.h"
#include "Core/dialogs/ui/DiaResetLists.h"
#include "Core/shell/CommandRouter.h"
#include "libraries/core/ProjectFolders.h"

namespace Rux::Shell
{
int CMenuDialogsHost::RunModal(::QDialog& dialog)
{
    // A function set in m_runModal takes the place of exec(). It receives the dialog already
    // initialised, and callers treat any result other than QDialog::Accepted as a cancel.
    return m_runModal ? m_runModal(dialog) : dialog.exec();
}

bool CMenuDialogsHost::RunResetComputations(const CAdjDefList& computations, std::map<int, int>& reset)
{
    Dialogs::CDiaResetAdjustments dialog(m_frame);
    // The dialog keeps addresses, not copies, so both containers must live until RunModal returns.
    // Nothing here clears or restores the map; the return value alone tells the caller whether the
    // dialog was accepted.
    dialog.m_pAdjustments = &computations;
    dialog.m_pResetMap = &reset;
    dialog.OnInitDialog();
    return RunModal(dialog) == ::QDialog::Accepted;
}

bool CMenuDialogsHost::RunResetPositionFilters(const CObjDefList& objects, std::vector<int>& reset)
{
    Dialogs::CDiaResetKalmanFilters dialog(m_frame);
    dialog.m_pObjects = &objects;
    dialog.m_pResetIds = &reset;
    dialog.OnInitDialog();
    return RunModal(dialog) == ::QDialog::Accepted;
}

bool CMenuDialogsHost::RunResetSystemIo(const CSysDefList& systems, std::vector<int>& reset)
{
    Dialogs::CDiaResetSystemIO dialog(m_frame);
    dialog.m_pSystems = &systems;
    dialog.m_pResetIds = &reset;
    dialog.OnInitDialog();
    return RunModal(dialog) == ::QDialog::Accepted;
}

bool CMenuDialogsHost::RunResetLineOffset(App::sLineOffsetResetDialog& values)
{
    CDiaResetLineOffset dialog(m_frame);
    dialog.m_bReset = values.choice.resetSwitch;
    dialog.m_nPosition = values.choice.restartAt;
    dialog.m_bSearchAllSections = values.settings.searchAllSections != 0;
    dialog.m_dMaxDistAcross = values.settings.narrowSearchMaxDistAcross;
    dialog.m_dNarrowSearchLength = values.settings.narrowSearchDistance;
    dialog.OnInitDialog();
    // Leaving here keeps the caller's values exactly as they were passed in.
    if (RunModal(dialog) != ::QDialog::Accepted)
        return false;
    values.choice.resetSwitch = dialog.m_bReset;
    values.choice.restartAt = dialog.m_nPosition;
    // The setting is an integer that counts as on for any non-zero value, so a 2 comes back as 1
    // after acceptance.
    values.settings.searchAllSections = dialog.m_bSearchAllSections ? 1 : 0;
    values.settings.narrowSearchMaxDistAcross = dialog.m_dMaxDistAcross;
    values.settings.narrowSearchDistance = dialog.m_dNarrowSearchLength;
    return true;
}

bool CMenuDialogsHost::RunAutoSurveyArea(CAutoSurvey& autoSurvey, int& startRecording)
{
    CDiaAutoSurveyArea dialog(m_frame);
    dialog.m_ruleSet = Dialogs::sAreaRuleSet::From(autoSurvey);
    dialog.m_bActivate = startRecording;
    dialog.OnInitDialog();
    if (RunModal(dialog) != ::QDialog::Accepted)
        return false;
    dialog.m_ruleSet.To(autoSurvey);
    startRecording = dialog.m_bActivate;
    return true;
}

std::string CMenuDialogsHost::ProjectFolder() const
{
    // The local shared_ptr keeps the folders object alive during the call. Without one the result
    // is empty, which ExploreFolder refuses.
    const std::shared_ptr<Rux::IProjectFolders> folders = m_doc.ProjectFolders();
    return folders ? std::string(folders->GetProjectFolder().GetString()) : std::string();
}

std::string CMenuDialogsHost::DataFolder() const
{
    const std::shared_ptr<Rux::IProjectFolders> folders = m_doc.ProjectFolders();
    if (!folders)
        return {};
    // The data kinds share one base (the alternate one when the project has
    // it): the DTM-data folder without its own sub-folder.
    const std::string dtm = folders->GetFolder(kProjectFolderDtmData, false).GetString();
    const std::string sub = folders->GetSubFolder(kProjectFolderDtmData).GetString();
    // With "/data/DTM" and sub-folder "DTM" this gives "/data/", separator included. The strict
    // size test keeps the subtraction from wrapping and the result from being empty; when the
    // ending does not match, the parent path is used.
    if (!sub.empty() && dtm.size() > sub.size() && dtm.compare(dtm.size() - sub.size(), sub.size(), sub) == 0)
        return dtm.substr(0, dtm.size() - sub.size());
    return std::filesystem::path(dtm).parent_path().string();
}

bool CMenuDialogsHost::ExploreFolder(const std::string& folder)
{
    std::error_code ec;
    // The error_code overload makes an unreadable path count as no directory instead of throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return false;
    const QString path = QString::fromStdString(folder);
    if (m_openFolder)
        return m_openFolder(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The handlers capture by reference, so the document and the host must outlive every use of the
// router's commands. Commands() and Lines() are called when a command runs, not while binding.
void BindMenuCommands(CCommandRouter& router, App::CControllerDoc& doc, CMenuDialogsHost& host)
{
    router.Add(Cmd::ResetComputations, [&doc]() { doc.Commands().OnResetAdjustments(); });
    router.Add(Cmd::ResetPositionFilters, [&doc]() { doc.Commands().OnResetKalmanFilters(); });
    router.Add(Cmd::ResetSystemIo, [&doc]() { doc.Commands().OnResetSystemIO(); });
    router.Add(Cmd::AutoSurveyArea, [&doc]() { doc.Commands().OnOpenDiaAutoSurveyArea(); });
    router.Add(Cmd::SocketServer, [&doc]() { doc.Commands().OnOptionsSocketServer(); });
    router.Add(Cmd::TideMonitor, [&doc]() { doc.Commands().OnOptionsTideMonitor(); });
    router.Add(Cmd::TimeSyncDisplay, [&doc]() { doc.Commands().ToggleTimeSyncDisplay(); });
    router.Add(Cmd::TimeSyncDisplayButton, [&doc]() { doc.Commands().ToggleTimeSyncDisplay(); });
    router.Add(Cmd::LogEditor, [&doc]() { doc.Commands().ToggleLogEditorDisplay(); });
    router.Add(Cmd::ResetLineOffset, [&doc]() { doc.Lines().OnResetLineOffset(); });
    router.Add(Cmd::ExploreProjectFolder, [&host]() { host.ExploreFolder(host.ProjectFolder()); });
    router.Add(Cmd::ExploreDataFolder, [&host]() { host.ExploreFolder(host.DataFolder()); });
}
} // namespace Rux::Shell
