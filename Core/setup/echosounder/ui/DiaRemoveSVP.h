#pragma once
// Which profiles "Remove..." takes out of the dialog's copy: the current
// one, all empty ones, or all but the current one.
#include <QDialog>

class QRadioButton;

class CDiaRemoveSVP : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 155,
        IDC_CURRENT = 1393,
        IDC_EMPTY = 1394,
        IDC_HISTORY = 1392,
    };
    explicit CDiaRemoveSVP(QWidget* parent = nullptr);
    // Shows `choice`; read back on OK.
    bool OnInitDialog();
    void accept() override;
    QRadioButton* Choice(int index) const { return m_buttons[index]; }

    int choice = 0;

private:
    QRadioButton* m_buttons[3] = {};
};
