/*
 * Asks for confirmation before a session ends, as a plain message box, as a request to the
 * message-box service, or as the dialog built here. AskToEndSession picks the way from its flags
 * and reduces the result to IDOK or IDCANCEL plus two output values. The dialog creates its
 * widgets once, during construction, and each DoModal ticks the box afresh from m_checkState,
 * which only OK changes.
 */
#include "Core/shell/ui/QuestionBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/Label.h"
#include "platform/win32/MessageBox.h"

namespace Rux::Shell
{
namespace
{
constexpr const char* kCaption = "Controller";
constexpr const char* kCheckText = "Start Pelgra on exit";

// Rectangles are given in dialog units and mapped through the dialog's font, so the layout grows
// with the font.
QRect Units(const QWidget& dialog, int x, int y, int w, int h)
{
    return MapDialogRect(dialog.font(), QRect(x, y, w, h));
}
} // namespace

CQuestionBox::CQuestionBox(const QString& message, QWidget* parent) : ::QDialog(parent), m_message(message)
{
    Build();
}

// A literal 0 as second argument selects this constructor as a check state, not the other one with
// a null parent.
CQuestionBox::CQuestionBox(const QString& message, int checkState, QWidget* parent)
    : ::QDialog(parent), m_checkState(checkState), m_message(message), m_showCheckBox(true)
{
    Build();
}

CQuestionBox::~CQuestionBox() = default;

void CQuestionBox::Build()
{
    setWindowTitle(kCaption);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(Units(*this, 0, 0, 184, 76).size());

    auto* band = new QWidget(this);
    band->setObjectName("band");
    band->setGeometry(Units(*this, 0, 0, 183, 36));
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);

    auto* icon = new ::QLabel(this);
    const QRect iconRect = Units(*this, 16, 6, 20, 20);
    icon->setGeometry(iconRect);
    const int side = std::min(iconRect.width(), iconRect.height());
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(side, side));

    m_label = new Rux::QLabel(this);
    m_label->setObjectName("message");
    m_label->setGeometry(Units(*this, 42, 11, 132, 19));
    m_label->SetText("This will end your session");

    // Created in both variants, so OnInitDialog and DoModal can use m_check without a null test;
    // m_showCheckBox only decides its visibility.
    m_check = new QCheckBox(kCheckText, this);
    m_check->setObjectName("check");
    m_check->setGeometry(Units(*this, 30, 40, 139, 10));

    m_ok = new QPushButton("OK", this);
    m_ok->setGeometry(Units(*this, 72, 54, 50, 14));
    m_ok->setDefault(true);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setGeometry(Units(*this, 126, 54, 50, 14));
    connect(m_ok, &QPushButton::clicked, this, &::QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &::QDialog::reject);

    // Has to come last, because it fills and focuses the widgets created above and replaces the
    // provisional message text.
    OnInitDialog();
}

void CQuestionBox::OnInitDialog()
{
    m_check->setChecked(m_checkState != 0);
    m_label->SetText(m_message);
    m_label->SetBkColor(COLORREF(0x00FFFFFF)); // white, as the band
    m_check->setVisible(m_showCheckBox);
    m_ok->setFocus();
}

int CQuestionBox::DoModal()
{
    // Each showing starts from the state given at construction.
    m_check->setChecked(m_checkState != 0);
    // Cancel leaves m_checkState alone: with state 1, unticking and then cancelling keeps 1, and
    // the next showing is ticked again.
    if (exec() != ::QDialog::Accepted)
        return IDCANCEL;
    if (m_showCheckBox)
        m_checkState = m_check->isChecked() ? 1 : 0;
    return IDOK;
}

int AskToEndSession(QWidget* parent, bool online, bool offerPelgra, int& startPelgraOnExit, bool& startPelgra,
                    bool showWindow)
{
    const char* text = online ? kEndOnlineSession : kEndReplaySession;
    // Cleared first, so the plain question and a cancelled one both report no start.
    startPelgra = false;
    if (!offerPelgra)
        return MessageBox(text, kCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? IDOK : IDCANCEL;
    if (!showWindow)
    {
        // This bit lies above the button ids, so one int carries both answers: OK with a tick is
        // 0x10001, and masking the bit off leaves IDOK (1). On Cancel the stored option stays as
        // it was.
        constexpr UINT kTicked = 0x10000;
        MessageBoxRequest request;
        request.text = text;
        request.caption = kCaption;
        request.style = MB_OKCANCEL | MB_ICONQUESTION;
        request.buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        request.defaultButton = IDOK;
        request.escapeAnswer = IDCANCEL;
        request.checkText = kCheckText;
        request.checked = startPelgraOnExit != 0;
        request.checkBits = kTicked;
        const int answer = GetMessageBoxService()->Show(request);
        if ((answer & ~int(kTicked)) != IDOK)
            return IDCANCEL;
        startPelgraOnExit = (answer & int(kTicked)) != 0 ? 1 : 0;
        startPelgra = startPelgraOnExit != 0;
        return IDOK;
    }
    CQuestionBox box(text, startPelgraOnExit, parent);
    const int answer = box.DoModal();
    // Copied back after Cancel too, which is harmless to the option because DoModal then still
    // holds the value passed in.
    startPelgraOnExit = box.m_checkState;
    startPelgra = answer == IDOK && box.m_checkState != 0;
    return answer;
}
} // namespace Rux::Shell
