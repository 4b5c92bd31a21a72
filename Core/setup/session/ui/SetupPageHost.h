#pragma once
// What a session setup page needs of the dialog that hosts it: the setup's
// data and services (SessionSetupData.h), the sub-dialog makers and message
// services that tests replace, and the few windows of the dialog a page acts
// on. Pages and their sub-dialogs include this, never the dialog itself, so
// that the dialog, its page table and its pages do not include one another.
// The dialog (DiaSessionSetup.h) is the one implementation; it fills the
// services with the process-wide ones when it is made.
#include "Core/setup/session/SessionSetupData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CImageList;
class CDiaEditCreateDynamicSurface;
class CDiaJobnumberHistory;
class CDiaProgress;
class CShortcutBarCtrl;
class CTaboluHeader;
class QDialog;
class QMenu;
class QObject;
class QString;
class QWidget;

namespace Rux
{
class Process;
class IFileDialogService;
class IMessageBoxService;
} // namespace Rux
namespace Rux::App
{
class CControllerDoc;
}

namespace Rux::SessionSetup
{
class CSessionInfo;

// The user-defined WSV MBES header record as OK writes it.
inline constexpr std::size_t kWsvUserHeaderSize = 476;

class CSetupPageHost : public CSessionSetupData
{
public:
    // The dialog window: the parent of the pages' sub-dialogs.
    virtual QWidget& HostWindow() = 0;
    // A check or commit message was shown to the operator (tests watch it).
    virtual void NotifyMessageShown(const QString& text) = 0;

    // The planning pages' line information window.
    virtual void ShowLineInfo(bool show) = 0;
    virtual CSessionInfo* InfoWindow() const = 0;
    // The ASCII output headers of the log file page, read from their folder.
    virtual void LoadAsciiHeaders() = 0;
    // The log file page's folder watch: receiver gets a timer event 100 at
    // every change of a file name or write time in the ASCII output folder.
    virtual void StartFolderWatch(QObject* receiver) = 0;
    virtual void StopFolderWatch() = 0;
    virtual bool IsFolderWatchRunning() const = 0;
    // Disables the dialog while the process runs; the event loop keeps running.
    virtual void WaitWhileProcessRuns(QWidget* window, Rux::Process& process) = 0;
    // The shortcut bar, and the selection of one of its items (wParam 1
    // also selects the item in the bar).
    virtual CShortcutBarCtrl& ShortcutBar() const = 0;
    virtual void OnShortcutItem(int wParam, int group, int item) = 0;
    // The planning states' images, and the images of the system types
    // (image i: system type i) for the pages' systems grids.
    virtual CImageList* StateImages() const = 0;
    virtual CImageList* SystemTypeImages() const = 0;

    // The sub-dialogs the pages open, made with the page as parent (tests
    // put their own in): the job numbers used before (filled from the
    // job-number model), the progress of a long grid operation, and a new
    // dynamic surface named from this setup's values.
    std::function<std::unique_ptr<CDiaJobnumberHistory>(QWidget*)> m_makeJobNumberHistory;
    std::function<std::unique_ptr<CDiaProgress>(QWidget*)> m_makeProgress;
    std::function<std::unique_ptr<CDiaEditCreateDynamicSurface>(QWidget*)> m_makeDynamicSurface;

    // The running document the setup was opened from (null when it was not).
    const Rux::App::CControllerDoc* m_pControllerDoc = nullptr;

    // Injected services (the process-wide ones by default).
    std::shared_ptr<Rux::IMessageBoxService> m_boxes;
    Rux::IFileDialogService* m_fileDialogs = nullptr;
    // Shows a popup menu and returns the command chosen, 0 for none.
    std::function<unsigned(QMenu&)> m_trackPopup;
    // Runs a page's sub-dialog modally (tests script it); empty: exec().
    std::function<int(::QDialog&)> m_runSubDialog;
    // Writes the history file (tests point it elsewhere; empty: the user's data folder).
    std::function<bool(const CString&, const std::vector<CString>&)> m_saveJobNumberHistory;

    // Pointers into the document beyond the data's.
    std::vector<std::string>* m_pAsciiOutputs = nullptr;
    // Own state of the services.
    std::vector<std::unique_ptr<CTaboluHeader>>* m_pAsciiHeaders = nullptr;
    std::optional<std::array<std::uint8_t, kWsvUserHeaderSize>> m_WsvHeader;
    // Objects a page hands to the dialog for its lifetime.
    std::unique_ptr<QObject> m_pPageObject1, m_pPageObject2;

protected:
    CSetupPageHost();
    ~CSetupPageHost() override;
};
} // namespace Rux::SessionSetup
