/*
 * Keeps one page, or a sheet of two sounding-grid pages, as the pane's content and swaps it on
 * request. ShowPage removes the old content, makes the new one, initialises it and lays it out,
 * then GrowToPage enlarges the dialog, at once if the pane is visible or else from showEvent.
 * Sheet pages take a second path: the event filter lays them out when they are resized, and
 * m_inSheetPageLayout keeps the two layout paths from running inside each other.
 */
#include "Core/setup/session/ui/SessionProperty.h"

#include "Core/setup/session/SessionSetupModel.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/SessionPageTable.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"

#include <QEvent>

namespace Rux::SessionSetup
{

CSessionProperty::CSessionProperty(CSetupPageHost& dialog, QWidget* parent) : CPropertyCtrl(parent), m_dialog(dialog)
{}

CSessionProperty::~CSessionProperty()
{
    // A virtual call in a destructor stays in this class, so this is the version that runs, before
    // the base class is destroyed.
    RemoveContent();
}

QColor CSessionProperty::RemoveContent()
{
    return CPropertyCtrl::RemoveContent();
}

CSetupPage* CSessionProperty::Page() const
{
    QWidget* content = GetContent();
    if (auto* sheet = qobject_cast<CEmbeddedPropertySheet*>(content))
        return qobject_cast<CSetupPage*>(sheet->currentWidget());
    return qobject_cast<CSetupPage*>(content);
}

QWidget* CSessionProperty::CreateSoundingGridSheet()
{
    auto* sheet = new CEmbeddedPropertySheet(this);
    const GridPageFactory factory = SoundingGridPageFactory();
    for (int grid = 0; grid < 2; ++grid)
    {
        const CString name = m_dialog.GetStorageName(grid);
        const QString title =
            name.IsEmpty() ? QStringLiteral("Disabled") : QString::fromUtf8(GetFileNameFromPath(name).GetString());
        CSetupPage* page = factory ? factory(m_dialog, sheet, grid)
                                   : new CPlaceholderPage(m_dialog, sheet, QStringLiteral("Storage Sounding Grid"),
                                                          QStringLiteral("CSessionStorageSoundingGrid"));
        // The page joins the sheet before OnInitDialog, and the filter goes on last, so resizes
        // during initialisation cause no layout through it.
        sheet->AddPage(page, title);
        page->OnInitDialog();
        // The sheet sizes its pages itself, a sheet not shown yet only
        // when it is shown: each page lays itself out at the size it gets.
        page->installEventFilter(this);
    }
    sheet->setCurrentIndex(0);
    // Connected after the pages are in, so filling the sheet calls no OnSetActive here. With the
    // sheet as context, the connection ends with it.
    connect(sheet, &QTabWidget::currentChanged, sheet, [sheet](int index) {
        if (auto* page = qobject_cast<CSetupPage*>(sheet->widget(index)))
            page->OnSetActive();
    });
    return sheet;
}

void CSessionProperty::ShowPage(int group, int page, std::intptr_t data, bool force)
{
    if (!force && group == m_nGroup && page == m_nPage && data == m_nData)
        return;
    RemoveContent();
    m_nGroup = group;
    // The resolved page id is stored, not the requested one, and the table lookup and
    // OnContentResized use it.
    m_nPage = DefaultPageOf(group, page);
    m_nData = data;

    QWidget* content = nullptr;
    CSetupPage* created = nullptr;
    if (group == kGroupStorage && m_nPage == 13)
        content = CreateSoundingGridSheet();
    else if (const sSessionPageEntry* entry = FindPageEntry(group, m_nPage))
    {
        // An entry without a create function still gets a placeholder that shows its caption and
        // class name.
        created = entry->create ? entry->create(m_dialog, this, data)
                                : new CPlaceholderPage(m_dialog, this, QString::fromUtf8(entry->caption),
                                                       QString::fromUtf8(entry->className));
        content = created;
    }
    if (content)
    {
        ++m_nCreated;
        SetContent(content);
        if (created)
            created->OnInitDialog();
    }
    RecalcLayout();
    OnContentResized();
    m_growPending = true;
    if (isVisible())
        GrowToPage();
}

void CSessionProperty::GrowToPage()
{
    m_growPending = false;
    // A page that needs more room than the dialog has gets it (the dialog
    // lays the page out again as it grows).
    for (int pass = 0; pass < 3 && GrowToContent(); ++pass)
    {
        RecalcLayout();
        OnContentResized();
    }
}

void CSessionProperty::showEvent(QShowEvent* event)
{
    CPropertyCtrl::showEvent(event);
    if (m_growPending)
        GrowToPage();
}

bool CSessionProperty::eventFilter(QObject* watched, QEvent* event)
{
    // The guard stops a page's own layout from re-entering here. The event still goes on to the
    // base class.
    if (event->type() == QEvent::Resize && !m_inSheetPageLayout)
        if (auto* page = qobject_cast<CSetupPage*>(watched))
        {
            m_inSheetPageLayout = true;
            page->OnContentResized();
            m_inSheetPageLayout = false;
        }
    return CPropertyCtrl::eventFilter(watched, event);
}

void CSessionProperty::OnContentResized()
{
    QWidget* content = GetContent();
    if (!content)
        return;
    if (auto* sheet = qobject_cast<CEmbeddedPropertySheet*>(content))
    {
        // The pages are laid out here, not again as the sheet resizes them.
        const bool nested = m_inSheetPageLayout;
        // The old value is restored at the end, so a call made during an outer layout does not
        // lift that layout's guard.
        m_inSheetPageLayout = true;
        sheet->setGeometry(ContentArea());
        for (int i = 0; i < sheet->count(); ++i)
            if (auto* page = qobject_cast<CSetupPage*>(sheet->widget(i)))
                page->OnContentResized();
        m_inSheetPageLayout = nested;
        return;
    }
    const sSessionPageEntry* entry = FindPageEntry(m_nGroup, m_nPage);
    if (entry && entry->hasLayout)
        if (auto* page = qobject_cast<CSetupPage*>(content))
            page->OnContentResized();
}
} // namespace Rux::SessionSetup
