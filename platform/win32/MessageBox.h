#pragma once
// Message boxes as an injectable service. Library code never shows UI itself:
// it asks the process-wide service, which the GUI program replaces with its own
// dialog implementation at start-up. The default is headless: it writes the
// text to a sink (stderr unless another is set) and answers with the box's
// default button, so tests and batch runs never block.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Types.h"

// Button sets (low nibble of the style).
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button (which one Enter presses).
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
// Modality and extras.
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

namespace Rux
{
// One push button of a box laid out by its caller: the answer it gives and
// its caption ('&' marks the mnemonic).
struct MessageBoxButton
{
    int id = IDOK;
    std::string text;
};

// One message box request. The plain form names a standard button set in the
// style; a caller that needs more (own buttons, a check box, Help) lists the
// buttons itself and the service shows exactly those.
struct MessageBoxRequest
{
    std::string text;
    std::string caption;
    UINT style = MB_OK;
    // Own buttons, left to right; empty: the set named by the style.
    std::vector<MessageBoxButton> buttons{};
    // With own buttons: the id Enter presses and that has the focus.
    int defaultButton = IDOK;
    // With own buttons: the answer to Escape or the close box; 0 ignores both.
    int escapeAnswer = 0;
    // A check box under the buttons when not empty; its starting state, and
    // the bits added to the answer when the box ends with it checked.
    std::string checkText{};
    bool checked = false;
    UINT checkBits = 0;
    // The id of a button that does not end the box but calls help.
    int helpButton = 0;
    std::function<void()> help{};
    bool beep = false;
    // Asked on a thread other than the user interface's: that thread waits
    // until the box has been answered there (where the program's next step
    // must come after the operator has read it). Otherwise such a thread
    // goes on at once.
    bool waitForAnswer = false;
};

class IMessageBoxService
{
public:
    virtual ~IMessageBoxService() = default;
    // Shows the box and returns the button pressed (IDOK, IDYES ...).
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// The answer a box gives when nobody presses anything: its default button
// (MB_DEFBUTTONn among the buttons of its set).
int DefaultMessageBoxAnswer(UINT style);

// Writes "[caption] text" lines to a sink and answers the default button
// (with the check bits when the check box starts checked).
class HeadlessMessageBoxService : public IMessageBoxService
{
public:
    using Sink = std::function<void(const MessageBoxRequest&)>;
    HeadlessMessageBoxService() = default; // writes to stderr
    explicit HeadlessMessageBoxService(Sink sink) : m_sink(std::move(sink)) {}
    int Show(const MessageBoxRequest& request) override;

private:
    Sink m_sink;
};

// The process-wide service. Never null: without an installed service the
// headless one answers. SetMessageBoxService(nullptr) restores the headless one.
// The shared pointer keeps a service alive while a box is up even if another
// thread replaces it meanwhile.
std::shared_ptr<IMessageBoxService> GetMessageBoxService();
void SetMessageBoxService(std::shared_ptr<IMessageBoxService> service);

// The program's title: the caption of a box asked for without one of its own
// (AfxMessageBox), as every other box of the program has it. Empty until
// the program names itself.
void SetApplicationTitle(std::string title);
std::string ApplicationTitle();
} // namespace Rux

// The familiar call shapes. The owner window is not modelled.
int MessageBox(const char* text, const char* caption, UINT style);
int AfxMessageBox(const char* text, UINT style = MB_OK);
