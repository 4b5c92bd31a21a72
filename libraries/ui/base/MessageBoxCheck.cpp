/*
 * Turns a set of message-box flags into a request and, once the box has closed, turns the
 * service's answer into the one the caller gets. PlanMessageBoxWithCheck runs before the box shows
 * and ComposeMessageBoxWithCheckAnswer after it, and both need the same flags, since both work out
 * from them which check box was offered. Nothing is kept between the two calls.
 */
#include "libraries/ui/base/MessageBoxCheck.h"

namespace Rux
{
const MessageBoxCaptions& BuiltInMessageBoxCaptions()
{
    // The order must follow MessageBoxCaption, because captions are picked by the enum's value.
    static const MessageBoxCaptions builtIn = {
        "OK",
        "Cancel",
        "&Ignore",
        "&Retry",
        "&Abort",
        "&Help",
        "&Yes",
        "&No",
        "&Continue",
        "Don't ask me again",
        "Don't tell me again",
        "Yes to &All",
        "No to A&ll",
    };
    return builtIn;
}

MessageBoxRequest PlanMessageBoxWithCheck(const std::string& text, const std::string& caption, UINT flags,
                                          const MessageBoxCaptions& captions)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.style = flags;
    auto add = [&](int id, MessageBoxCaption which) {
        request.buttons.push_back({id, captions[static_cast<size_t>(which)]});
    };
    // MBX_CONTINUEABORT (8) lies inside the type mask, so it is a type of its own and not a bit to
    // combine with another type.
    const UINT type = flags & MB_TYPEMASK;
    switch (type)
    {
    case MB_OKCANCEL:
        add(IDOK, MessageBoxCaption::Ok);
        add(IDCANCEL, MessageBoxCaption::Cancel);
        break;
    case MB_ABORTRETRYIGNORE:
        add(IDABORT, MessageBoxCaption::Abort);
        add(IDRETRY, MessageBoxCaption::Retry);
        add(IDIGNORE, MessageBoxCaption::Ignore);
        break;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        add(IDYES, MessageBoxCaption::Yes);
        // The additions shift the numbers of later buttons: with MBX_YESTOALL, No is button 3 and
        // no longer 2, which matters for the default-button flags.
        if (flags & MBX_YESTOALL)
            add(IDYESTOALL, MessageBoxCaption::YesToAll);
        add(IDNO, MessageBoxCaption::No);
        if (flags & MBX_NOTOALL)
            add(IDNOTOALL, MessageBoxCaption::NoToAll);
        if (type == MB_YESNOCANCEL)
            add(IDCANCEL, MessageBoxCaption::Cancel);
        break;
    case MB_RETRYCANCEL:
        add(IDRETRY, MessageBoxCaption::Retry);
        add(IDCANCEL, MessageBoxCaption::Cancel);
        break;
    case MBX_CONTINUEABORT:
        add(IDCONTINUE, MessageBoxCaption::Continue);
        add(IDABORT, MessageBoxCaption::Abort);
        break;
    default: // MB_OK and every unlisted type
        add(IDOK, MessageBoxCaption::Ok);
        break;
    }
    if (flags & MB_HELP)
    {
        add(IDMBXHELP, MessageBoxCaption::Help);
        request.helpButton = IDMBXHELP;
    }

    // Push buttons are numbered from 1 in the order added, Help included; a
    // number past the last one (or an unknown value) makes the first the default.
    const size_t number = ((flags & MB_DEFMASK) >> 8) + 1;
    // MBX_DEFBUTTON5 gives 4 + 1 = 5, which is Cancel in a Yes, Yes to All, No, No to All, Cancel
    // box. Each case adds a button, so front() exists.
    request.defaultButton =
        number <= request.buttons.size() ? request.buttons[number - 1].id : request.buttons.front().id;

    bool hasCancel = false;
    for (const auto& button : request.buttons)
        hasCancel = hasCancel || button.id == IDCANCEL;
    request.escapeAnswer = hasCancel ? IDCANCEL : (type == MB_OK ? IDOK : 0);

    // A box has one check box; "ask" wins when both flags are set, and the answer function must
    // keep the same order.
    if (flags & MBX_DONTASKAGAIN)
    {
        request.checkText = captions[static_cast<size_t>(MessageBoxCaption::DontAskAgain)];
        request.checkBits = MBX_DONTASKAGAIN;
    }
    else if (flags & MBX_DONTTELLAGAIN)
    {
        request.checkText = captions[static_cast<size_t>(MessageBoxCaption::DontTellAgain)];
        request.checkBits = MBX_DONTTELLAGAIN;
    }
    request.checked = !request.checkText.empty() && (flags & MBX_CHECKED) != 0;
    request.beep = (flags & MBX_NOBEEP) == 0;
    return request;
}

int ComposeMessageBoxWithCheckAnswer(UINT flags, int serviceAnswer)
{
    const UINT answer = static_cast<UINT>(serviceAnswer);
    const UINT id = answer & ~MBX_CHECKBITS;
    if (id == IDCANCEL)
        return IDCANCEL;
    UINT offered = 0;
    if (flags & MBX_DONTASKAGAIN)
        offered = MBX_DONTASKAGAIN;
    else if (flags & MBX_DONTTELLAGAIN)
        offered = MBX_DONTTELLAGAIN;
    // With MBX_DONTASKAGAIN offered, 0x01000006 comes back whole; without it, the caller gets
    // plain 6 (IDYES).
    return static_cast<int>(id | (answer & offered));
}
} // namespace Rux
