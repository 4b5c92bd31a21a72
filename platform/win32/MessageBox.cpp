/*
 * Answers message boxes through a replaceable service. MessageBox packs its arguments into a
 * request and passes it to the installed service, or to a headless one that reports the text and
 * returns the default answer without waiting. One mutex guards both the installed service and the
 * application title.
 */
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageBoxTerminal.h"

#include <cstdio>
#include <mutex>

namespace Rux
{
namespace
{
std::mutex g_box_mutex;
std::shared_ptr<IMessageBoxService> g_box_service;
std::string g_application_title;
// Counted per thread, so a caller can compare the value before and after a call without seeing
// boxes of other threads.
thread_local unsigned t_told_on_terminal = 0;

// The buttons of each set, left to right.
int ButtonOf(UINT type, int index)
{
    // The row is the box type and 0 marks a missing button; the first column is always filled.
    static const int kButtons[][3] = {
        {IDOK, 0, 0},                       // MB_OK
        {IDOK, IDCANCEL, 0},                // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
        {IDYES, IDNO, 0},                   // MB_YESNO
        {IDRETRY, IDCANCEL, 0},             // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, // MB_CANCELTRYCONTINUE
    };
    // An unknown type is treated as a plain OK box.
    if (type >= sizeof kButtons / sizeof kButtons[0])
        type = MB_OK;
    // A default that points at a missing button falls back to the first: the third button of
    // MB_YESNO gives IDYES.
    if (index < 0 || index > 2 || kButtons[type][index] == 0)
        index = 0;
    return kButtons[type][index];
}
} // namespace

int DefaultMessageBoxAnswer(UINT style)
{
    // The shift turns the default-button bits into an index from 0: MB_YESNO with MB_DEFBUTTON2
    // gives 1, hence IDNO.
    const int index = static_cast<int>((style & MB_DEFMASK) >> 8);
    return ButtonOf(style & MB_TYPEMASK, index);
}

int HeadlessMessageBoxService::Show(const MessageBoxRequest& request)
{
    if (m_sink)
        m_sink(request);
    else
    {
        std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
        ++t_told_on_terminal;
    }
    if (request.buttons.empty())
        return DefaultMessageBoxAnswer(request.style);
    // The check bits are added to the button id only if the box really has a check text.
    const bool checked = request.checked && !request.checkText.empty();
    return request.defaultButton + static_cast<int>(checked ? request.checkBits : 0);
}

unsigned BoxesToldOnTerminal()
{
    return t_told_on_terminal;
}

std::shared_ptr<IMessageBoxService> GetMessageBoxService()
{
    static const auto headless = std::make_shared<HeadlessMessageBoxService>();
    std::lock_guard<std::mutex> lock(g_box_mutex);
    if (g_box_service)
        return g_box_service;
    return headless;
}

void SetMessageBoxService(std::shared_ptr<IMessageBoxService> service)
{
    std::lock_guard<std::mutex> lock(g_box_mutex);
    // Passing nullptr brings the headless service back.
    g_box_service = std::move(service);
}

void SetApplicationTitle(std::string title)
{
    std::lock_guard<std::mutex> lock(g_box_mutex);
    g_application_title = std::move(title);
}

std::string ApplicationTitle()
{
    std::lock_guard<std::mutex> lock(g_box_mutex);
    return g_application_title;
}
} // namespace Rux

int MessageBox(const char* text, const char* caption, UINT style)
{
    Rux::MessageBoxRequest request{text ? text : "", caption ? caption : "", style};
    // The lock is already released when Show runs, so a service may itself ask for the application
    // title.
    return Rux::GetMessageBoxService()->Show(request);
}

int AfxMessageBox(const char* text, UINT style)
{
    return MessageBox(text, Rux::ApplicationTitle().c_str(), style);
}
