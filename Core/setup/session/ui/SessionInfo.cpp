/*
 * Shows the properties of one survey line as read-only text in a window that stays open beside the
 * page. The owner hands over the session, calls OnInitDialog for the stored rectangle and the
 * number formats, then ShowLine for the line wanted; before OnInitDialog the text would be built
 * with default formats. Closing runs OnDestroy, which writes the rectangle and the shown flag back
 * to the settings, and then the window deletes itself. Settings, session and document are plain
 * pointers and must outlive it.
 */
#include "Core/setup/session/ui/SessionInfo.h"

#include "Core/dialogs/ui/DialogUnits.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/SessionSetupData.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/SplitDialog.h"
#include "libraries/ui/base/IconSets.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace Rux::SessionSetup
{

CSessionInfo::CSessionInfo(QWidget* parent, sPlanningPageSettings* settings, ISessionSetupDocument* doc)
    : QDialog(parent, Qt::Window), m_pSettings(settings), m_pDoc(doc)
{
    setWindowTitle(QStringLiteral("Line Information"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_Edit = new QPlainTextEdit(this);
    m_Edit->setObjectName(QString::number(IDC_TEXT));
    m_Edit->setReadOnly(true);
    m_Edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The table's columns line up only in a fixed-pitch font.
    m_Edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A tab stop is eight spaces wide, measured in the font set above, so the font has to be set
    // first. With a space of 7 pixels the stops lie 56 pixels apart.
    m_Edit->setTabStopDistance(m_Edit->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
    QPalette palette = m_Edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    m_Edit->setPalette(palette);
    layout->addWidget(m_Edit);
    const QFont f = font();
    resize(DialogUnitsToPixelsX(f, 320), DialogUnitsToPixelsY(f, 140));
}

void CSessionInfo::OnInitDialog()
{
    if (m_pSettings)
    {
        const RECT& r = m_pSettings->rcLineInfo;
        // A rectangle stored on another desktop is used only when a desktop can hold it.
        if (r.right > r.left && r.bottom > r.top && IsPlausibleStoredRect(r))
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    m_formats = LineInfoFormats(CProjectSettings::Instance().GetDecimals());
}

void CSessionInfo::OnDestroy()
{
    // A second run would clear the shown flag again and overwrite the stored rectangle, so the
    // first run alone counts.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    if (!m_pSettings)
        return;
    m_pSettings->nPlanningFlags &= ~kPlanningLineInfoShown;
    const QRect g = geometry();
    // RECT's right and bottom lie one past the last pixel, while QRect::right() is left + width -
    // 1. A window at 100 with width 640 is stored as 100 to 740, and OnInitDialog gets 640 back by
    // subtraction.
    m_pSettings->rcLineInfo = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CSessionInfo::ShowLine(int lineIndex)
{
    if (lineIndex == -1 || !m_pSession)
    {
        m_strText.Empty();
        m_Edit->setPlainText(QString());
        return;
    }
    CSurveyLine* line = m_pSession->GetLine(lineIndex);
    if (!line)
        return;
    sLineInfoOptions options;
    options.formats = m_formats;
    options.advancedUserLevel = m_pDoc ? m_pDoc->AdvancedUserLevel() : 0;
    options.degreeText = DegreeText();
    options.transformation = m_pDoc ? m_pDoc->LineTransformation() : nullptr;
    setWindowTitle(QString::fromUtf8(LineInfoTitle(line->GetLineType()).GetString()));
    SetLineTypeIcon(line->GetLineType());
    m_strText = BuildLineInfoText(*line, options);
    QString text = QString::fromUtf8(m_strText.GetString());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_Edit->setPlainText(text);
}

void CSessionInfo::SetLineTypeIcon(int lineType)
{
    // The program's icons 145 to 147 show the pictures the line grids give
    // these types (icon set 4: image 0 point, 1 single line, 2 route).
    if (lineType < 0 || lineType > 2)
        return;
    std::vector<RegisteredIcons> icons;
    GetIconSet(icons, 4);
    const QIcon icon = Rux::Dialogs::SmallWindowIcon(icons[size_t(lineType)]);
    if (icon.isNull())
        return;
    setWindowIcon(icon);
    m_iconId = kLineTypeIconFirst + lineType;
}

void CSessionInfo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSessionInfo::closeEvent(QCloseEvent* event)
{
    OnDestroy();
    event->accept();
    // Deletion waits until control is back in the event loop, because this handler is still
    // running on the object.
    deleteLater();
}
} // namespace Rux::SessionSetup
