#pragma once
// The program's question box: the standard message box plus a "Don't ask me
// again" / "Don't tell me again" check box whose state comes back in the
// answer, "Yes to All" / "No to All" buttons for questions asked once per item
// of a list, a Continue/Abort pair, fifth and sixth default buttons and a Help
// button that opens the program's help file. The box stores nothing: a caller
// that offers the check box keeps the user's choice itself.
//
// Every box goes through the process's message-box service, so tests and batch
// runs answer without a window. Programs install the Qt service below.
#include "libraries/ui/base/MessageBoxCheck.h"

#include <QDialog>

#include <map>
#include <string>

class QCheckBox;

namespace Rux
{
// The thirteen button and check-box captions from the string table, each cut
// to 99 bytes, or the built-in text where the table has none.
MessageBoxCaptions LoadButtonCaptions();

// Shows the box and returns the id of the button that ended it, plus
// MBX_DONTASKAGAIN / MBX_DONTTELLAGAIN when that check box was offered and
// ticked (never on Cancel). Callers compare `answer & ~MBX_CHECKBITS`.
int MessageBoxWithCheck(const char* text, const char* caption, UINT flags, UINT helpId = 0);

// The program's help file: its own path with the extension replaced by ".hlp".
std::string MessageBoxHelpFilePath();
// Opens the help file with the desktop's viewer; says so in a box when there
// is no help file or no viewer for it. False when nothing opened.
bool OpenMessageBoxHelp(UINT helpId);

// The window of one request: icon, wrapped text, the request's buttons in a
// centred row, the check box under them. Application-modal.
class MessageBoxCheckDialog : public ::QDialog
{
    Q_OBJECT
public:
    explicit MessageBoxCheckDialog(const MessageBoxRequest& request, QWidget* parent = nullptr);
    // Escape and the close box answer the request's Escape answer, or nothing.
    void reject() override;

private:
    MessageBoxRequest m_request;
    QCheckBox* m_check = nullptr;
    void Finish(int id);
};

// The message-box service on Qt widgets: runs MessageBoxCheckDialog modally.
// Plain requests show the standard button set of their style.
class QtMessageBoxService : public IMessageBoxService
{
public:
    int Show(const MessageBoxRequest& request) override;
};
} // namespace Rux
