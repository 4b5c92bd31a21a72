/*
 * Runs a four-page wizard whose page order follows from the definition that the sheet owns. Every
 * page change, forward or back, reaches OnPageChanged, which lets the new page load its controls,
 * while nextId decides where Next leads. Finish goes through accept, which closes the sheet only
 * after the last page and the callback in m_finish, if one is set, have both agreed.
 */
#include "Utilities/Wendrel/InputSheetSetup.h"

#include <QAbstractButton>

#include "Utilities/Wendrel/PropDecoding.h"
#include "Utilities/Wendrel/PropGeneral.h"
#include "Utilities/Wendrel/PropItems.h"
#include "Utilities/Wendrel/PropOpc.h"

CInputSheetSetup::CInputSheetSetup(QWidget* parent)
    : QWizard(parent), m_executables(sDriverExecutables::FromInstallation())
{
    setWindowTitle("Wizard");
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    m_general = new CPropGeneral(this);
    m_decoding = new CPropDecoding(this);
    m_opc = new CPropOpc(this);
    m_items = new CPropItems(this);
    setPage(PageGeneral, m_general);
    setPage(PageDecoding, m_decoding);
    setPage(PageOpc, m_opc);
    setPage(PageItems, m_items);
    setStartId(PageGeneral);
    connect(this, &QWizard::currentIdChanged, this, &CInputSheetSetup::OnPageChanged);
}

CInputSheetSetup::~CInputSheetSetup() = default;

int CInputSheetSetup::nextId() const
{
    switch (currentId())
    {
    case PageGeneral: return PageDecoding;
    case PageDecoding: return IsOpcUa() ? PageOpc : PageItems;
    case PageOpc: return PageItems;
    // -1 marks the items page as final, so the wizard offers Finish there.
    default: return -1;
    }
}

void CInputSheetSetup::SetWizardButtons(bool enabled)
{
    for (QWizard::WizardButton b : {QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton})
        if (QAbstractButton* button = this->button(b))
            button->setEnabled(enabled);
}

void CInputSheetSetup::accept()
{
    // The last page takes its edits and checks them before anything is
    // written (QWizard would only do so after this).
    if (!validateCurrentPage())
        return;
    if (m_finish && !m_finish())
        return;
    // QWizard validates the current page once more in here, so the last page's OnKillActive runs
    // twice for one Finish and has to tolerate that.
    QWizard::accept();
}

void CInputSheetSetup::OnPageChanged(int id)
{
    m_current = id;
    if (auto* p = qobject_cast<CInputSheetPage*>(page(id)))
        p->OnSetActive();
}
