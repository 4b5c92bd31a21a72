#pragma once
// The progress dialog of long operations that run on the user-interface
// thread: the work reports through IProgress, the dialog shows message,
// percentage and bar, and answers "stop" once Cancel was pressed. Cancel
// only raises the flag; the caller closes the dialog when the work returns.
//
// The dialog is window-modal: while the work lets events through at each new
// percentage, the windows below it take no input, so only Cancel (and
// painting) can happen during the run.
#include <QDialog>

#include "libraries/core/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CDiaProgress : public QDialog, public Rux::IProgress
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2838,
        IDC_PROGRESS = 1409,
        IDC_MESSAGE = 1410,
        IDC_PERCENT = 1411,
    };
    explicit CDiaProgress(QWidget* parent = nullptr);

    bool OnProgress(Rux::ProgressInfo info) override;
    virtual void EnableCancel(bool enable);
    void OnCancel() { m_bCancelled = 1; }

    QLabel* MessageText() const { return m_message; }
    QLabel* PercentText() const { return m_percent; }
    QProgressBar* Bar() const { return m_bar; }
    QPushButton* CancelButton() const { return m_cancel; }

    int m_bCancelled = 0;
    int m_nLastPercent = -1;

protected:
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateDisplay(const Rux::ProgressInfo& info);

    QLabel* m_message = nullptr;
    QLabel* m_percent = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
