#include "Core/shell/ui/ApplicationMessageBoxes.h"

#include "libraries/core/QLog.h"
#include "libraries/ui/MessageBoxWithCheck.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

namespace Rux::Shell
{
CApplicationMessageBoxService::CApplicationMessageBoxService(std::shared_ptr<IMessageBoxService> shown)
    : m_shown(std::move(shown))
{}

int CApplicationMessageBoxService::Show(const MessageBoxRequest& request)
{
    MessageBoxRequest box = request;
    box.style &= ~(MB_SYSTEMMODAL | MB_TASKMODAL);
    const QCoreApplication* app = QCoreApplication::instance();
    const bool uiThread = app && QThread::currentThread() == app->thread();
    if (!uiThread || !m_shown)
        return m_headless.Show(box);
    return m_shown->Show(box);
}

void InstallApplicationMessageBoxes()
{
    std::shared_ptr<IMessageBoxService> shown;
    if (QGuiApplication::platformName() != "offscreen")
        shown = std::make_shared<QtMessageBoxService>();
    SetMessageBoxService(std::make_shared<CApplicationMessageBoxService>(shown));
}
} // namespace Rux::Shell
