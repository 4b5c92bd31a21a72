/*
 * Opens the display manager as a modeless dialog and connects it to the document in both
 * directions. CDiaDM turns the dialog's requests into calls on the document's displays, commands
 * and mutex. CDisplayManagerHost owns the single dialog, feeds it the document's display state and
 * registers callbacks through which the document can show the options, fill the frame's display
 * set list or close the manager. Those callbacks point back at the host, so the document must
 * outlive it, and the host withdraws them in its destructor.
 */
#include "Core/shell/ui/DiaDM.h"

#include <QImage>
#include <QPixmap>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/MenuCommands.h"
#include "Core/displays/ui/DiaDMSettings.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/ui/base/ResourceBitmaps.h"

namespace Rux::Shell
{
namespace
{
constexpr RegisteredIcons kDisplayManagerIcon = 10101;

// The project settings as the document names its folders: the display
// settings folder from its project folders, the user and template database
// from the project settings when the project is loaded.
class DocumentProjectSettings : public dm::ui::IProjectSettings
{
public:
    explicit DocumentProjectSettings(App::CControllerDoc& doc) : m_doc(doc) {}
    CString GetDisplaySettingsFolder(bool trailing) const override
    {
        return m_doc.ProjectFolders()->GetFolder(kProjectFolderDisplaySettings, trailing);
    }
    CString GetTemplateDatabase() const override
    {
        const auto folders = m_doc.ProjectFolders();
        // The folders object may be of another type or null; the cast then gives null and the name
        // comes back empty. The local shared pointer keeps the object alive while the raw pointer
        // is used.
        const auto* settings = dynamic_cast<const CProjectSettings*>(folders.get());
        return settings ? settings->GetTemplateDatabase() : CString();
    }
    CString GetUser() const override
    {
        const auto folders = m_doc.ProjectFolders();
        const auto* settings = dynamic_cast<const CProjectSettings*>(folders.get());
        return settings ? settings->GetUser() : CString();
    }

private:
    App::CControllerDoc& m_doc;
};

// Together with FromDialog this carries the options to the dialog and back. The flags keep their
// value despite the differing names: enableMinimize set here arrives as disableMinimize set, and
// FromDialog returns it the same way. A change to one function needs its counterpart in the other.
dm::sDisplayManagerOptions ToDialog(const App::sDisplayOptions& o)
{
    dm::sDisplayManagerOptions d;
    d.startupMode = o.retrieveMode;
    d.userDefinedSet = o.userDefinedActiveSet.c_str();
    d.lastSelectedSet = o.lastActiveSet.c_str();
    d.saveLayoutOnClose = o.saveStateOnExit;
    d.displaySnap = o.enableSticky;
    d.lockOnClose = o.enableFreeze;
    d.disableMinimize = o.enableMinimize;
    d.disableMaximize = o.enableMaximize;
    d.disableRestore = o.enableRestore;
    d.disableClose = o.enableClose;
    d.sharedSettings = o.loadSharedSettings;
    return d;
}

void FromDialog(const dm::sDisplayManagerOptions& d, App::sDisplayOptions& o)
{
    o.retrieveMode = d.startupMode;
    o.userDefinedActiveSet = d.userDefinedSet.str();
    o.lastActiveSet = d.lastSelectedSet.str();
    o.saveStateOnExit = d.saveLayoutOnClose != 0;
    o.enableSticky = d.displaySnap != 0;
    o.enableFreeze = d.lockOnClose != 0;
    o.enableMinimize = d.disableMinimize != 0;
    o.enableMaximize = d.disableMaximize != 0;
    o.enableRestore = d.disableRestore != 0;
    o.enableClose = d.disableClose != 0;
    o.loadSharedSettings = d.sharedSettings != 0;
}
} // namespace

CDiaDM::CDiaDM(App::CControllerDoc& doc, const IData& data, int timeSyncState, int logEditorState, QWidget* parent,
               ModalRunner runModal)
    : CDiaDisplayManager(data, timeSyncState, logEditorState, parent), m_doc(doc), m_runModal(std::move(runModal))
{}

CDiaDM::~CDiaDM()
{
    if (m_icon)
        CRuxResourceBitmaps::DeleteIcon(m_icon);
}

// Takes the document's mutex; a successful Lock must be matched by an Unlock, or the document's
// other users of the mutex stay shut out.
bool CDiaDM::Lock()
{
    return m_doc.Mutex().Wait(true);
}

void CDiaDM::Unlock()
{
    m_doc.Mutex().Release();
}

// A failed lookup returns early and keeps the present icon. The handle is owned by this object,
// which frees it on replacement and in the destructor.
void CDiaDM::SetDialogIcon()
{
    HICON icon = nullptr;
    if (!CRuxResourceBitmaps::GetIcon(icon, kDisplayManagerIcon))
        return;
    const std::vector<uint32_t> pixels = CRuxResourceBitmaps::GetIconPixels(icon);
    // Only a full 32 x 32 icon is turned into a window icon, since the loop reads 1024 pixels row
    // by row: x 3, y 2 is element 67. The QIcon has its own copy of the pixels and does not depend
    // on the handle.
    if (pixels.size() == 32u * 32u)
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.setPixel(x, y, pixels[size_t(y * 32 + x)]);
        setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
    if (m_icon)
        CRuxResourceBitmaps::DeleteIcon(m_icon);
    m_icon = icon;
}

bool CDiaDM::ShowOptionsDialog()
{
    return m_doc.Displays().EditDisplayOptions();
}

bool CDiaDM::ToggleTimeSyncDisplay()
{
    return m_doc.Commands().ToggleTimeSyncDisplay();
}

bool CDiaDM::ToggleLogEditorDisplay()
{
    return m_doc.Commands().ToggleLogEditorDisplay();
}

bool CDiaDM::SetActiveDisplaySet(const CString& name, bool quiet)
{
    return m_doc.Displays().SetActiveDisplaySet(name.str(), quiet);
}

int CDiaDM::RunModal(::QDialog& dialog)
{
    return m_runModal ? m_runModal(dialog) : dialog.exec();
}

// ---------------------------------------------------------------------------

CDisplayManagerHost::CDisplayManagerHost(App::CControllerDoc& doc, IDisplayManagerFrame& frame)
    : QObject(nullptr), m_doc(doc), m_frame(frame), m_projectSettings(std::make_unique<DocumentProjectSettings>(doc))
{
    doc.Displays().SetDisplayOptionsDialog([this](App::sDisplayOptions& options) { return RunOptionsDialog(options); });
    doc.Displays().SetFillDisplaySetCombo(
        [this](const std::string& folder, const std::string& active) { m_frame.FillDisplaySetCombo(folder, active); });
}

CDisplayManagerHost::~CDisplayManagerHost()
{
    m_doc.Displays().SetDisplayOptionsDialog(nullptr);
    m_doc.Displays().SetFillDisplaySetCombo(nullptr);
    m_doc.Displays().SetCloseDisplayManager(nullptr);
    // Done here rather than left to Qt, because the dialog has no parent. It also has to go before
    // the host's members, as it holds a pointer to m_projectSettings and a runner that uses
    // m_runModal.
    delete m_dialog.data();
}

// The options are written back only on OK, so a cancelled dialog leaves the caller's values
// unchanged. An open display manager becomes the parent, which keeps the options dialog in front
// of it.
bool CDisplayManagerHost::RunOptionsDialog(App::sDisplayOptions& options)
{
    QWidget* parent = m_dialog ? static_cast<QWidget*>(m_dialog.data()) : &m_frame.DialogParent();
    CDiaDMSettings dialog(*m_doc.ProjectFolders(), ToDialog(options), parent);
    if (m_runModal(dialog) != QDialog::Accepted)
        return false;
    FromDialog(dialog.GetResult(), options);
    return true;
}

void CDisplayManagerHost::Open()
{
    // There is at most one manager: a second call restores and raises the open one instead of
    // making another.
    if (m_dialog)
    {
        m_dialog->setWindowState(m_dialog->windowState() & ~Qt::WindowMinimized);
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    CDiaDisplayManager::IData data;
    // These are addresses of the document's own state, not copies, so that state must stay in
    // place while the dialog is open.
    data.activeSet = &m_doc.Displays().ActiveDisplaySet();
    data.displayKinds = &m_doc.Displays().State().available;
    data.projectSettings = m_projectSettings.get();
    // The time-synchronisation link is offered only while that display has a window.
    auto* dialog =
        new CDiaDM(m_doc, data, m_doc.Commands().TimeSyncDisplayState(), m_doc.Commands().LogEditorDisplayState(),
                   nullptr, [this](::QDialog& d) { return m_runModal(d); });
    m_dialog = dialog;
    connect(dialog, &CDiaDisplayManager::displayManagerClosed, this, [this]() { OnClosed(); });
    // This callback stays registered after the dialog closes, which is why it tests m_dialog at
    // each call.
    m_doc.Displays().SetCloseDisplayManager([this]() {
        if (m_dialog)
            m_dialog->OnCancel();
    });
    dialog->show();
}

void CDisplayManagerHost::OnClosed()
{
    if (CDiaDM* dialog = m_dialog.data())
    {
        // The pointer is cleared before the document is told, so an Open made in response builds a
        // new dialog. Deletion is deferred because this runs inside a signal from the dialog
        // itself, whose code is still executing.
        m_dialog = nullptr;
        dialog->deleteLater();
    }
    m_doc.Displays().OnDisplayManagerClosed();
}
} // namespace Rux::Shell
