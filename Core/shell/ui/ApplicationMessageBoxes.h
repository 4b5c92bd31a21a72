#pragma once
// The program's message boxes. A box is modal to the application, never to
// the whole desktop: a question must not lock the operator out of the other
// survey programs. A box asked for on any thread but the user-interface
// thread is not shown: it is logged and answers its default, so that the
// worker never waits for the operator. Without a display (offscreen) boxes
// are logged and answered the same way, so unattended runs never block.
#include "platform/win32/MessageBox.h"

#include <memory>

namespace Rux::Shell
{
class CApplicationMessageBoxService : public IMessageBoxService
{
public:
    // The service that shows boxes on the user-interface thread.
    explicit CApplicationMessageBoxService(std::shared_ptr<IMessageBoxService> shown);
    int Show(const MessageBoxRequest& request) override;

private:
    std::shared_ptr<IMessageBoxService> m_shown;
    HeadlessMessageBoxService m_headless;
};

// Installs the service over Qt's boxes (or over the headless ones offscreen).
void InstallApplicationMessageBoxes();
} // namespace Rux::Shell
