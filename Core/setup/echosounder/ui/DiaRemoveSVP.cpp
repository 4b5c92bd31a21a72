/*
 * Offers three exclusive radio buttons and keeps the result as an index in choice: OnInitDialog
 * checks the button for it, and accept reads it back.
 */
#include "Core/setup/echosounder/ui/DiaRemoveSVP.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDiaRemoveSVP::CDiaRemoveSVP(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Remove Sound Velocity Profiles"));
    auto* layout = new QVBoxLayout(this);
    const char* texts[] = {"&Current profile", "All &empty profiles", "&History (All profiles, except current)"};
    const int ids[] = {IDC_CURRENT, IDC_EMPTY, IDC_HISTORY};
    for (int i = 0; i < 3; ++i)
    {
        m_buttons[i] = new QRadioButton(QString::fromUtf8(texts[i]), this);
        m_buttons[i]->setObjectName(QString::number(ids[i]));
        layout->addWidget(m_buttons[i]);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDiaRemoveSVP::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDiaRemoveSVP::reject);
    layout->addWidget(box);
}

bool CDiaRemoveSVP::OnInitDialog()
{
    // An index outside 0 to 2 falls back to the first button; choice itself changes only in
    // accept.
    m_buttons[(choice >= 0 && choice < 3) ? choice : 0]->setChecked(true);
    return true;
}

// The choice is stored before the base class closes the dialog, so it is already current when exec
// returns. Cancel goes through reject and leaves it alone.
void CDiaRemoveSVP::accept()
{
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i]->isChecked())
            choice = i;
    QDialog::accept();
}
