#include "Core/shell/ui/ApplicationMessageBoxes.h"

#include "libraries/core/QLog.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "platform/win32/BoxNotice.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <future>

namespace Rux::Shell
{
namespace
{
std::atomic<void (*)(bool)> g_boxShownHook{nullptr};

// Tells the hook that a box is up for as long as it is.
struct sBoxShown
{
    void (*hook)(bool) = g_boxShownHook.load();
    sBoxShown()
    {
        if (hook)
            hook(true);
    }
    ~sBoxShown()
    {
        if (hook)
            hook(false);
    }
    sBoxShown(const sBoxShown&) = delete;
    sBoxShown& operator=(const sBoxShown&) = delete;
};
} // namespace

void SetBoxShownHook(void (*hook)(bool shown))
{
    g_boxShownHook.store(hook);
}

CApplicationMessageBoxService::CApplicationMessageBoxService(std::shared_ptr<IMessageBoxService> shown)
    : m_shown(std::move(shown))
{}

int CApplicationMessageBoxService::Show(const MessageBoxRequest& request)
{
    MessageBoxRequest box = request;
    box.style &= ~(MB_SYSTEMMODAL | MB_TASKMODAL);
    QCoreApplication* app = QCoreApplication::instance();
    const bool uiThread = app && QThread::currentThread() == app->thread();
    if (uiThread && m_shown)
    {
        const sBoxShown shownNow;
        return m_shown->Show(box);
    }
    // Logged where it was raised, so that the order in the log is kept.
    const int answer = m_headless.Show(box);
    if (!uiThread && app && m_shown && box.waitForAnswer)
    {
        auto answered = std::make_shared<std::promise<int>>();
        std::future<int> shownAnswer = answered->get_future();
        m_queue.Post([shown = m_shown, box, answered]() { answered->set_value(shown->Show(box)); });
        try
        {
            return shownAnswer.get();
        }
        catch (const std::future_error&) // the queue went before it showed the box
        {
            return answer;
        }
    }
    if (!uiThread && app && m_shown && (box.style & MB_TYPEMASK) == MB_OK)
        m_queue.Post([shown = m_shown, box]() { shown->Show(box); });
    return answer;
}

void InstallApplicationMessageBoxes()
{
    std::shared_ptr<IMessageBoxService> shown;
    if (QGuiApplication::platformName() != "offscreen")
        // A box that holds the program is told to the programs that wait
        // for it meanwhile (a remote command nobody takes).
        shown = std::make_shared<Win32::NoticedMessageBoxService>(std::make_shared<QtMessageBoxService>());
    SetMessageBoxService(std::make_shared<CApplicationMessageBoxService>(shown));
}
} // namespace Rux::Shell
