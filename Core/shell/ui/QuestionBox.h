#pragma once
// The question the program asks before it ends a running online or replay
// session: one message with the question icon on a white band, optionally
// the check box "Start Pelgra on exit", and OK and Cancel. The box holds
// nothing beyond one showing; the caller reads the check state after it.
//
// The box is modal to the application only: it must never block other
// programs of the desktop while the operator decides.
#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;

namespace Rux
{
class QLabel;
}

namespace Rux::Shell
{
inline constexpr const char* kEndOnlineSession = "This will end your online session";
inline constexpr const char* kEndReplaySession = "This will end your Replay session";

class CQuestionBox : public ::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDC_CHECK = 1545;
    static constexpr int IDC_MESSAGE = 1546;

    // Without the check box.
    CQuestionBox(const QString& message, QWidget* parent = nullptr);
    // With the check box in the given state.
    CQuestionBox(const QString& message, int checkState, QWidget* parent = nullptr);
    ~CQuestionBox() override;

    // IDOK or IDCANCEL (also for Escape and the close box). The check state
    // takes the box's state only on OK.
    int DoModal();

    int m_checkState = 0;

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QCheckBox* CheckBox() const { return m_check; }
    Rux::QLabel* MessageLabel() const { return m_label; }

private:
    void Build();
    void OnInitDialog();

    QString m_message;
    bool m_showCheckBox = false;
    Rux::QLabel* m_label = nullptr;
    QCheckBox* m_check = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The question before the close of a running session. With the processing
// program on offer, the box with the check box, whose state is stored back
// into the option after every showing; otherwise a plain OK/Cancel question.
// Without a window to show (an unattended run) the same question goes to the
// message-box service, which answers it. Returns IDOK or IDCANCEL;
// startPelgra tells whether to start the program once the worker has ended.
int AskToEndSession(QWidget* parent, bool online, bool offerPelgra, int& startPelgraOnExit, bool& startPelgra,
                    bool showWindow = true);
} // namespace Rux::Shell
