#include "Core/setup/session/ui/SessionProperty.h"

#include "Core/setup/session/SessionSetupModel.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/SessionPageTable.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"

namespace Rux::SessionSetup
{

CSessionProperty::CSessionProperty(CSetupPageHost& dialog, QWidget* parent) : CPropertyCtrl(parent), m_dialog(dialog)
{}

CSessionProperty::~CSessionProperty()
{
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
        sheet->AddPage(page, title);
        page->OnInitDialog();
    }
    sheet->setCurrentIndex(0);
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
    m_nPage = DefaultPageOf(group, page);
    m_nData = data;

    QWidget* content = nullptr;
    CSetupPage* created = nullptr;
    if (group == kGroupStorage && m_nPage == 13)
        content = CreateSoundingGridSheet();
    else if (const sSessionPageEntry* entry = FindPageEntry(group, m_nPage))
    {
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
    // A page that needs more room than the dialog has gets it (the dialog
    // lays the page out again as it grows).
    for (int pass = 0; pass < 3 && GrowToContent(); ++pass)
    {
        RecalcLayout();
        OnContentResized();
    }
}

void CSessionProperty::OnContentResized()
{
    QWidget* content = GetContent();
    if (!content)
        return;
    if (auto* sheet = qobject_cast<CEmbeddedPropertySheet*>(content))
    {
        sheet->setGeometry(rect());
        for (int i = 0; i < sheet->count(); ++i)
            if (auto* page = qobject_cast<CSetupPage*>(sheet->widget(i)))
                page->OnContentResized();
        return;
    }
    const sSessionPageEntry* entry = FindPageEntry(m_nGroup, m_nPage);
    if (entry && entry->hasLayout)
        if (auto* page = qobject_cast<CSetupPage*>(content))
            page->OnContentResized();
}
} // namespace Rux::SessionSetup
