/*
 * Turns a question's text, caption and flag bits into a request, passes it to the process's
 * message-box service and converts the answer for the caller. QtMessageBoxService shows the
 * request in a MessageBoxCheckDialog, which ends with a button's id plus the request's check bits
 * when the box is ticked. A request that arrives without buttons first gets the standard set of
 * its style. The Help button runs the request's callback and leaves the dialog open, so it never
 * becomes an answer.
 */
#include "libraries/ui/MessageBoxWithCheck.h"

#include "platform/suite/ResourceStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace Rux
{
namespace
{
// The application title's string id, the caption of a box given none.
constexpr UINT kMessageBoxAppTitleId = 57344;
constexpr size_t kMessageBoxMaxCaption = 1023;

// A null caption counts as an empty one. Empty falls back to the application title and then to
// "Error", so the title bar is never blank even without a string table.
std::string MessageBoxCheckCaption(const char* caption)
{
    std::string text = caption ? caption : "";
    if (text.empty())
        text = CRuxResourceStrings::GetString(kMessageBoxAppTitleId);
    if (text.empty())
        text = "Error";
    if (text.size() > kMessageBoxMaxCaption)
        text.resize(kMessageBoxMaxCaption);
    return text;
}

// The plain request's standard buttons, for the Qt window.
MessageBoxRequest MessageBoxCheckPlainButtons(const MessageBoxRequest& plain)
{
    const auto& captions = BuiltInMessageBoxCaptions();
    const UINT type = plain.style & MB_TYPEMASK;
    MessageBoxRequest request;
    if (type == MB_CANCELTRYCONTINUE)
    {
        // The copy keeps the text, caption and style; only the buttons and the Escape answer are
        // replaced here.
        request = plain;
        request.buttons = {{IDCANCEL, captions[static_cast<size_t>(MessageBoxCaption::Cancel)]},
                           {IDTRYAGAIN, "&Try Again"},
                           {IDCONTINUE, captions[static_cast<size_t>(MessageBoxCaption::Continue)]}};
        request.escapeAnswer = IDCANCEL;
    }
    else
    {
        // The standard sets are the plan's without the program's additions.
        const UINT standard = plain.style & (MB_TYPEMASK | MB_ICONMASK | MB_HELP);
        // A type equal to MBX_CONTINUEABORT is no standard set, so its type bits are cleared,
        // which leaves type 0, the box with a single OK.
        request = PlanMessageBoxWithCheck(plain.text, plain.caption,
                                          type == MBX_CONTINUEABORT ? (standard & ~MB_TYPEMASK) : standard, captions);
        // The plan was made from the reduced style, so the full one goes back in, together with
        // the caller's help callback.
        request.style = plain.style;
        request.help = plain.help;
    }
    request.defaultButton = DefaultMessageBoxAnswer(plain.style);
    request.beep = plain.beep;
    return request;
}

// With shown false the returned pixmap is only a filler, so the caller must test shown before
// drawing it.
QStyle::StandardPixmap MessageBoxCheckIcon(UINT style, bool& shown)
{
    shown = true;
    switch (style & MB_ICONMASK)
    {
    case MB_ICONHAND: return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case MB_ICONEXCLAMATION: return QStyle::SP_MessageBoxWarning;
    case MB_ICONASTERISK: return QStyle::SP_MessageBoxInformation;
    default: shown = false; return QStyle::SP_MessageBoxInformation;
    }
}
} // namespace

MessageBoxCaptions LoadButtonCaptions()
{
    MessageBoxCaptions captions = BuiltInMessageBoxCaptions();
    for (size_t i = 0; i < captions.size(); ++i)
    {
        // The string ids run in step with the array: entry 2 is read from
        // kFirstMessageBoxCaptionId + 2. Strings and entries must therefore stay in the same
        // order.
        std::string text = CRuxResourceStrings::GetString(kFirstMessageBoxCaptionId + static_cast<UINT>(i));
        if (text.empty())
            continue;
        if (text.size() > kMaxMessageBoxCaption)
            text.resize(kMaxMessageBoxCaption);
        captions[i] = std::move(text);
    }
    return captions;
}

std::string MessageBoxHelpFilePath()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // completeBaseName drops only the last suffix: a program survey.v2.exe gives survey.v2.hlp in
    // the same directory.
    return (program.absolutePath() + "/" + program.completeBaseName() + ".hlp").toStdString();
}

bool OpenMessageBoxHelp(UINT /*helpId: a desktop viewer opens the file at its start*/)
{
    const std::string path = MessageBoxHelpFilePath();
    // Tested before the viewer is asked, so that a missing file and a missing viewer get different
    // messages.
    if (!QFileInfo::exists(QString::fromStdString(path)))
    {
        MessageBox(("The help file " + path + " was not found.").c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))))
    {
        MessageBox(("No program is set up to show the help file " + path + ".").c_str(), "Help",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

int MessageBoxWithCheck(const char* text, const char* caption, UINT flags, UINT helpId)
{
    const std::string title = MessageBoxCheckCaption(caption);
    const std::string message = text ? text : "";
    // A system-modal error must show even when our own window can't: the
    // standard box takes it.
    if ((flags & MB_ICONMASK) == MB_ICONHAND && (flags & MB_SYSTEMMODAL))
        return MessageBox(message.c_str(), title.c_str(), flags);

    const MessageBoxCaptions captions = (flags & MBX_ENGLISHTEXTS) ? BuiltInMessageBoxCaptions() : LoadButtonCaptions();
    MessageBoxRequest request = PlanMessageBoxWithCheck(message, title, flags, captions);
    // The id is captured by value because the callback runs later, once for each press of Help
    // while the box is up.
    if (request.helpButton)
        request.help = [helpId] { OpenMessageBoxHelp(helpId); };
    return ComposeMessageBoxWithCheckAnswer(flags, GetMessageBoxService()->Show(request));
}

// The request is copied, since Finish and reject read its help callback, check bits and Escape
// answer after the constructor has returned.
MessageBoxCheckDialog::MessageBoxCheckDialog(const MessageBoxRequest& request, QWidget* parent)
    : ::QDialog(parent), m_request(request)
{
    setWindowTitle(QString::fromStdString(request.caption));
    setWindowModality(Qt::ApplicationModal);
    setObjectName("mbx_dialog");
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    column->addLayout(top);

    bool iconShown = false;
    const auto pixmap = MessageBoxCheckIcon(request.style, iconShown);
    int iconWidth = 0;
    if (iconShown)
    {
        auto* icon = new ::QLabel(this);
        icon->setObjectName("mbx_icon");
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(pixmap, nullptr, this).pixmap(size, size));
        icon->setAlignment(Qt::AlignTop);
        top->addWidget(icon);
        iconWidth = size + 4 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    }
    auto* label = new ::QLabel(QString::fromStdString(request.text), this);
    label->setObjectName("mbx_text");
    // As plain text, a message that contains characters such as < is shown literally and not read
    // as HTML.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Long texts wrap at half the screen width plus 100 pixels, less the icon.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    // On a screen 1920 pixels wide, with a 48-pixel icon and margins of 9, iconWidth is 48 + 36 =
    // 84 and the label may be 960 + 100 - 84 = 976 pixels wide.
    label->setMaximumWidth(screenWidth / 2 + 100 - iconWidth);
    top->addWidget(label, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const auto& button : request.buttons)
    {
        auto* push = new QPushButton(QString::fromStdString(button.text), this);
        push->setObjectName(QString("mbx_button_%1").arg(button.id));
        // Push buttons in a QDialog are auto-default by themselves, which would let another button
        // take over Enter.
        push->setAutoDefault(false);
        const int id = button.id;
        connect(push, &QPushButton::clicked, this, [this, id] { Finish(id); });
        if (id == request.defaultButton)
        {
            push->setDefault(true);
            push->setFocus();
        }
        row->addWidget(push);
    }
    row->addStretch();
    column->addLayout(row);

    if (!request.checkText.empty())
    {
        m_check = new QCheckBox(QString::fromStdString(request.checkText), this);
        m_check->setObjectName("mbx_check");
        m_check->setChecked(request.checked);
        column->addWidget(m_check);
    }
    // No Escape answer: the close box does nothing either, so hide it.
    if (request.escapeAnswer == 0)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
}

// The check bits are added to the button's id, so they must not overlap any id. A ticked box with
// button 6 ends the dialog with 6 + checkBits. m_check is null when the request has no check text,
// which counts as not ticked.
void MessageBoxCheckDialog::Finish(int id)
{
    if (id == m_request.helpButton && m_request.helpButton != 0)
    {
        if (m_request.help)
            m_request.help();
        return; // the box stays open
    }
    const bool checked = m_check && m_check->isChecked();
    done(id + static_cast<int>(checked ? m_request.checkBits : 0));
}

// QDialog calls this for Escape and for the close box. The base version is not called, because it
// would end the dialog with 0 even when the request has no Escape answer.
void MessageBoxCheckDialog::reject()
{
    // Escape is not a button: the check box is not reported with it.
    if (m_request.escapeAnswer != 0)
        done(m_request.escapeAnswer);
}

int QtMessageBoxService::Show(const MessageBoxRequest& request)
{
    const MessageBoxRequest shown = request.buttons.empty() ? MessageBoxCheckPlainButtons(request) : request;
    if (shown.beep)
        QApplication::beep();
    // The active window becomes the parent, which keeps the box in front of it; without one the
    // dialog is a top-level window of its own.
    MessageBoxCheckDialog dialog(shown, QApplication::activeWindow());
    return dialog.exec();
}
} // namespace Rux
