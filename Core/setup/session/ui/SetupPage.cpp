#include "Core/setup/session/ui/SetupPage.h"

#include "Core/session/ProjectSettings.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/S52Colours.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Rux::SessionSetup
{

CSetupPage::CSetupPage(CSetupPageHost& dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog)
{}

void CSetupPage::OnContentResized()
{
    // A page without a parent has no area to cover and keeps its geometry.
    if (parentWidget())
        FitWindowToParent(this);
}

void EnableS52TitleTips(CGridCtrl& grid)
{
    const auto scheme = std::uint32_t(CProjectSettings::Instance().GetColourScheme());
    grid.EnableTitleTips(true);
    grid.SetTipColours(GetS52ColorRGB(0, scheme), GetS52ColorRGB(7, scheme));
}

CPlaceholderPage::CPlaceholderPage(CSetupPageHost& dialog, QWidget* parent, const QString& caption,
                                   const QString& className)
    : CSetupPage(dialog, parent), m_className(className)
{
    // The object name lets findChild locate the page by the class name given.
    setObjectName(className);
    auto* layout = new QVBoxLayout(this);
    auto* title = new ::QLabel(caption, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new ::QLabel(QStringLiteral("This page is not available in this version."), this));
    // The stretch takes the spare height and keeps both labels at the top.
    layout->addStretch(1);
}
} // namespace Rux::SessionSetup
