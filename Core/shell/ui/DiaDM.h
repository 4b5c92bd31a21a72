#pragma once
// The Display Manager bound to the controller document: CDiaDM answers the
// dialog's questions from the document (its mutex, the options, the set
// switch), and CDisplayManagerHost keeps the one dialog of the main window:
// the "Display Manager..." command opens it or brings it to the front, its
// end refreshes the main window's set combo, and a remote re-apply of the
// set closes it.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "Core/displays/ui/DiaDisplayManager.h"
#include "Core/shell/ui/DisplayManagerFrame.h"

namespace Rux::App
{
class CControllerDoc;
struct sDisplayOptions;
} // namespace Rux::App
struct RuxIcon;

namespace Rux::Shell
{

// Modal dialogs are run through here (tests answer them).
using ModalRunner = std::function<int(::QDialog&)>;

class CDiaDM : public CDiaDisplayManager
{
    Q_OBJECT
public:
    CDiaDM(App::CControllerDoc& doc, const IData& data, int timeSyncState, int logEditorState, QWidget* parent,
           ModalRunner runModal);
    ~CDiaDM() override;

    bool Lock() override;
    void Unlock() override;
    void SetDialogIcon() override;
    bool ShowOptionsDialog() override;
    bool ToggleTimeSyncDisplay() override;
    bool ToggleLogEditorDisplay() override;
    bool SetActiveDisplaySet(const CString& name, bool quiet) override;

protected:
    int RunModal(::QDialog& dialog) override;

private:
    App::CControllerDoc& m_doc;
    ModalRunner m_runModal;
    RuxIcon* m_icon = nullptr;
};

class CDisplayManagerHost : public QObject
{
    Q_OBJECT
public:
    // Binds the document's display hooks to the frame.
    CDisplayManagerHost(App::CControllerDoc& doc, IDisplayManagerFrame& frame);
    ~CDisplayManagerHost() override;

    // The command: opens the dialog, or restores and raises the open one.
    void Open();
    bool IsOpen() const { return !m_dialog.isNull(); }
    CDiaDM* Dialog() const { return m_dialog.data(); }
    // Runs the display options dialog on the document's options; true on OK.
    bool RunOptionsDialog(App::sDisplayOptions& options);

    ModalRunner m_runModal = [](::QDialog& d) { return d.exec(); };

private:
    void OnClosed();

    App::CControllerDoc& m_doc;
    IDisplayManagerFrame& m_frame;
    QPointer<CDiaDM> m_dialog;
    std::unique_ptr<dm::ui::IProjectSettings> m_projectSettings;
};
} // namespace Rux::Shell
