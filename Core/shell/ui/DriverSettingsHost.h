#pragma once
// The driver and DTM socket commands of the main window: Driver Settings
// (Ctrl+H) runs the output and taskbar settings on the document's copies,
// Ctrl+Shift+H shows or hides every driver at once, DTM Socket Out edits the
// socket outputs, and the two "Show ... Setup" commands choose whether the
// session setup offers the anchor and barge-track groups.
#include <functional>
#include <string>

#include "Core/app/DtmSocketOutput.h"
#include "Core/shell/ui/FrameSettings.h"

class QDialog;
class QWidget;

namespace Rux::App
{
class CControllerDoc;
} // namespace Rux::App

namespace Rux::Shell
{
class CCommandRouter;

class CDriverSettingsHost
{
public:
    // lastPage gives the frame-kept "LastDriverSettingsMenu" (null while the
    // frame has not read its settings).
    CDriverSettingsHost(App::CControllerDoc& doc, QWidget* frame, std::function<int*()> lastPage)
        : m_doc(doc), m_frame(frame), m_lastPage(std::move(lastPage))
    {}

    void OnOutputDriverSettings();
    void OnDtmSocketSetup();
    // Toggles a group bit of the session setup's shown-groups word.
    void ToggleShownGroup(unsigned bit);

    // The height-aiding driver's program (the module configuration's); its
    // taskbar row gets the name of its display.
    std::function<std::string()> m_heightAidingProgram;
    // The modal run of every dialog (tests answer without exec()).
    std::function<int(::QDialog&)> m_runModal;

private:
    int RunModal(::QDialog& dialog);

    App::CControllerDoc& m_doc;
    QWidget* m_frame;
    std::function<int*()> m_lastPage;
};

void BindDriverCommands(CCommandRouter& router, App::CControllerDoc& doc, CDriverSettingsHost& host);

// The socket outputs between the document's record and the frame's
// registry form.
App::sDtmSocketOutputSetup DtmSocketSetupFrom(const sDtmSocketOutput& output);
sDtmSocketOutput DtmSocketOutputFrom(const App::sDtmSocketOutputSetup& setup);
} // namespace Rux::Shell
