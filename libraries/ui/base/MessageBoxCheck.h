#pragma once
// The question box with a "Don't ask me again" check box, as a plan: which
// push buttons a set of flags shows (with the program's Yes-to-all, No-to-all,
// Continue/Abort and Help additions), which one is the default, what Escape
// answers, which check box shows and how its state comes back in the answer.
// The plan becomes a message-box request that the process's message-box
// service shows, so a box needs no state outside its own call and boxes nest.
#include "platform/win32/MessageBox.h"

#include <array>
#include <string>

// The program's own flags beside the standard message-box bits.
constexpr UINT MBX_CONTINUEABORT = 0x00000008;
constexpr UINT MBX_DEFBUTTON5 = 0x00000400;
constexpr UINT MBX_DEFBUTTON6 = 0x00000500;
constexpr UINT MBX_DONTASKAGAIN = 0x01000000;
constexpr UINT MBX_DONTTELLAGAIN = 0x02000000;
constexpr UINT MBX_YESTOALL = 0x04000000;
constexpr UINT MBX_NOTOALL = 0x08000000;
constexpr UINT MBX_ENGLISHTEXTS = 0x10000000;
constexpr UINT MBX_CHECKED = 0x20000000;
constexpr UINT MBX_NOBEEP = 0x80000000;
// The bits a caller masks off the answer to compare the button id.
constexpr UINT MBX_CHECKBITS = MBX_DONTASKAGAIN | MBX_DONTTELLAGAIN;

constexpr int IDYESTOALL = 13;
constexpr int IDNOTOALL = 14;
constexpr int IDMBXHELP = 300;

namespace Rux
{
// The thirteen captions, in string-id order 9001..9013.
enum class MessageBoxCaption
{
    Ok,
    Cancel,
    Ignore,
    Retry,
    Abort,
    Help,
    Yes,
    No,
    Continue,
    DontAskAgain,
    DontTellAgain,
    YesToAll,
    NoToAll,
    Count
};
using MessageBoxCaptions = std::array<std::string, static_cast<size_t>(MessageBoxCaption::Count)>;
constexpr UINT kFirstMessageBoxCaptionId = 9001;
// The longest caption taken from the string table, in bytes.
constexpr size_t kMaxMessageBoxCaption = 99;

// The built-in captions ("OK", "Cancel", "&Ignore" ...).
const MessageBoxCaptions& BuiltInMessageBoxCaptions();

// The request that shows a box with these flags: buttons with their ids left
// to right, the default button, the Escape answer, the check box and its bit.
// The help hook is left for the caller. `captions` names the button texts.
MessageBoxRequest PlanMessageBoxWithCheck(const std::string& text, const std::string& caption, UINT flags,
                                          const MessageBoxCaptions& captions);

// The answer a caller gets from the service's answer: the check bit only
// where the flags offered that check box, and never on Cancel.
int ComposeMessageBoxWithCheckAnswer(UINT flags, int serviceAnswer);
} // namespace Rux
