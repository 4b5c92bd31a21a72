#pragma once
// The program's message boxes. A box is modal to the application, never to
// the whole desktop: a question must not lock the operator out of the other
// survey programs. A box asked for on another thread (the worker's, or the
// document's work on it) never makes that thread wait for the operator: it
// is logged at once and, when it only informs (an OK box), queued to the
// user-interface thread, which shows it; a question asked there answers its
// default. A box that asks to be waited for (waitForAnswer) is queued all the
// same and its thread waits until the operator has answered it. Without a display (offscreen) boxes are logged and answered the
// same way, so unattended runs never block.
#include "Core/shell/ui/UiThreadQueue.h"
#include "platform/win32/MessageBox.h"

#include <memory>

namespace Rux::Shell
{
class CApplicationMessageBoxService : public IMessageBoxService
{
public:
    // The service that shows boxes on the user-interface thread; null
    // without a display. Made on the user-interface thread.
    explicit CApplicationMessageBoxService(std::shared_ptr<IMessageBoxService> shown);
    int Show(const MessageBoxRequest& request) override;

private:
    std::shared_ptr<IMessageBoxService> m_shown;
    HeadlessMessageBoxService m_headless;
    // Boxes of other threads on their way to the user-interface thread.
    CUiThreadQueue m_queue;
};

// Installs the service over Qt's boxes (or over the headless ones offscreen).
void InstallApplicationMessageBoxes();

// Told with true before a box is shown on the screen from the user-interface
// thread and with false once it is answered: a close signal during the start
// ends the program at once, but not while a box the start shows holds it,
// whose words would then be lost to the terminal.
void SetBoxShownHook(void (*hook)(bool shown));
} // namespace Rux::Shell
