/*
 * Builds three modal about dialogs and offers plain functions that show them. A show function
 * creates a dialog on the stack, fills its public members and calls exec(), which runs
 * OnInitDialog() before entering Qt's modal loop. OnInitDialog() reads the version strings out of
 * the named module file, settles the texts in the members and then creates the widgets from them.
 * Members must therefore be set before exec(), since later changes don't reach the labels. The
 * helpers at the top are shared, so the icon, name, version line and OK button are alike in all
 * three boxes.
 */
#include "libraries/ui/AboutBox.h"

#include "libraries/core/VersionInfo.h"
#include "platform/suite/ResourceStrings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// Control ids of the three boxes, kept as the widgets' object names so that
// the boxes can be found and read back.
constexpr int kAboutIcon = 50707;
constexpr int kAboutName = 50708;
constexpr int kAboutVersionLine = 50709;
constexpr int kAboutCopyright = 50710;
constexpr int kAboutCreditsBox = 50711;
constexpr int kAboutSupport = 50716;
constexpr int kAboutLink = 50722;
// First of three consecutive ids, one per contact row: regions take 50719 to 50721 and phones
// 50723 to 50725, so neither run touches kAboutLink at 50722.
constexpr int kAboutRegion1 = 50719;
constexpr int kAboutPhone1 = 50723;

// Id 50708 gives "about_50708", the name to pass to findChild().
QString AboutControlName(int id)
{
    return QString("about_%1").arg(id);
}

// fromStdString() decodes the bytes as UTF-8, so text in another encoding would show wrong
// characters beyond ASCII.
QString AboutText(const CString& text)
{
    return QString::fromStdString(text.str());
}

// What every box takes from the module: title, icon, name and version line.
struct AboutModuleFacts
{
    CString productVersion;
    CString fileVersion;
    CString specialBuild;
    CString copyright;
};

AboutModuleFacts ReadAboutModule(const CString& modulePath)
{
    CFileVersion version(modulePath, "040904B0", "040904E4");
    // The values are matched to the fields by position. All four are strings, so a changed order
    // here or in the struct would still compile and show the wrong text.
    return {version.GetProductVersion(), version.GetFileVersion(), version.GetSpecialBuild(),
            version.GetLegalCopyright()};
}

CString AboutVersionLine(const CString& version, const AboutModuleFacts& facts)
{
    CString line = "Version " + version + " (Build " + facts.fileVersion + ")";
    if (!facts.specialBuild.IsEmpty())
        line += " (" + facts.specialBuild + ")";
    return line;
}

// The program's own file shows the program's icon; no other file carries one
// here, so their icon stays empty.
QPixmap AboutModuleIcon(const CString& modulePath, int iconIndex)
{
    const auto own = Rux::OwnModulePath();
    // Canonical paths resolve links and relative parts, so two spellings of one file match. A file
    // that doesn't exist yields an empty canonical path, so without the own.empty() test an
    // unknown own path would equal any missing module.
    if (iconIndex != 0 || QApplication::windowIcon().isNull() || own.empty() ||
        QFileInfo(AboutText(modulePath)).canonicalFilePath() !=
            QFileInfo(QString::fromStdString(own)).canonicalFilePath())
        return {};
    return QApplication::windowIcon().pixmap(32, 32);
}

QLabel* AddAboutLabel(QWidget* box, QLayout* layout, int id)
{
    auto* label = new QLabel(box);
    label->setObjectName(AboutControlName(id));
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
}

// Icon, program name and version line on top, as all three boxes have them.
QVBoxLayout* BuildAboutTop(QDialog* box, const CString& name, const CString& programName, const CString& versionLine,
                           const QPixmap& icon)
{
    box->setWindowTitle(QString("About %1").arg(AboutText(name)));
    // The window manager shows the title beside the window's icon and its
    // buttons, cut short when the box is narrower than all of them: the box
    // is as wide as its title needs (in a bold title font).
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // The title must already be set, as its width is measured here. The space for the buttons is
    // reckoned in title bar heights, one for each counted button.
    box->setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) +
                         kAboutTitleBarButtons * box->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // Constructing the layout with the box installs it as the dialog's layout. Qt accepts only one
    // per widget, so this runs once for each dialog object.
    auto* column = new QVBoxLayout(box);
    auto* top = new QHBoxLayout;
    column->addLayout(top);
    auto* iconLabel = new QLabel(box);
    iconLabel->setObjectName(AboutControlName(kAboutIcon));
    iconLabel->setPixmap(icon);
    iconLabel->setAlignment(Qt::AlignTop);
    top->addWidget(iconLabel);
    auto* lines = new QVBoxLayout;
    top->addLayout(lines, 1);
    AddAboutLabel(box, lines, kAboutName)->setText(AboutText(programName));
    AddAboutLabel(box, lines, kAboutVersionLine)->setText(AboutText(versionLine));
    return column;
}

void AddAboutOk(QDialog* box, QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton("OK", box);
    ok->setObjectName("about_ok");
    ok->setDefault(true);
    // Closing through OK makes exec() return QDialog::Accepted.
    QObject::connect(ok, &QPushButton::clicked, box, &QDialog::accept);
    row->addWidget(ok);
    column->addLayout(row);
}

CString AboutString(UINT id)
{
    return CRuxResourceStrings::GetString(id);
}
} // namespace

// Gives the line an about box would show for the running program, without creating a dialog.
CString OwnProgramVersionLine()
{
    const auto facts = ReadAboutModule(Rux::OwnModulePath().c_str());
    return AboutVersionLine(facts.productVersion, facts);
}

CAboutBoxDlg::CAboutBoxDlg(QWidget* parent) : ::QDialog(parent)
{}

bool CAboutBoxDlg::OnInitDialog()
{
    const auto facts = ReadAboutModule(m_strModulePath);
    m_strProgramName = m_strName;
    // A version given by the caller wins; only an empty one is replaced by the file's product
    // version.
    if (m_strVersion.IsEmpty())
        m_strVersion = facts.productVersion;
    m_strVersionLine = AboutVersionLine(m_strVersion, facts);
    m_strCopyright = facts.copyright;
    auto* column = BuildAboutTop(this, m_strName, m_strProgramName, m_strVersionLine,
                                 AboutModuleIcon(m_strModulePath, m_nIconIndex));
    AddAboutLabel(this, column, kAboutCopyright)->setText(AboutText(m_strCopyright));
    AddAboutOk(this, column);
    return true;
}

// The widgets are built here and not in the constructor, because they depend on members the caller
// sets in between.
int CAboutBoxDlg::exec()
{
    OnInitDialog();
    return ::QDialog::exec();
}

CAboutBoxDlgEx::CAboutBoxDlgEx(QWidget* parent) : ::QDialog(parent)
{}

// Two members have special roles in this class: m_strCopyright is input, the caller's extra text,
// and m_strVersion is overwritten with the whole body of the credits box. The version line always
// uses the file's product version.
bool CAboutBoxDlgEx::OnInitDialog()
{
    const auto facts = ReadAboutModule(m_strModulePath);
    m_strProgramName = m_strName;
    m_strVersionLine = AboutVersionLine(facts.productVersion, facts);
    m_strVersion = facts.copyright + "\r\n\r\n";
    // Credit pairs: library line, then its copyright line; only whole pairs.
    const struct
    {
        int flag;
        UINT library;
        UINT copyright;
    } credits[] = {
        {ABOUTBOX_CREDIT1, 50701, 50700}, {ABOUTBOX_CREDIT2, 50703, 50702}, {ABOUTBOX_CREDIT3, 50705, 50704}};
    for (const auto& credit : credits)
    {
        if (!(m_nCreditFlags & credit.flag))
            continue;
        const CString library = AboutString(credit.library);
        const CString copyright = AboutString(credit.copyright);
        if (library.IsEmpty() || copyright.IsEmpty())
            continue;
        // Nothing is put between the two strings, so a line break between them has to come from
        // the resources.
        m_strVersion += library + copyright + "\r\n";
    }
    // Both the flag and a text are needed; extra text without the flag is ignored.
    if ((m_nCreditFlags & ABOUTBOX_EXTRATEXT) && !m_strCopyright.IsEmpty())
        m_strVersion += m_strCopyright + "\r\n";

    auto* column =
        BuildAboutTop(this, m_strName, m_strProgramName, m_strVersionLine, AboutModuleIcon(m_strModulePath, 0));
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(AboutControlName(kAboutCreditsBox));
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The member keeps its CRLF line ends; the widget gets a copy with bare newlines.
    text->setPlainText(AboutText(m_strVersion).replace("\r\n", "\n"));
    column->addWidget(text);
    AddAboutOk(this, column);
    return true;
}

int CAboutBoxDlgEx::exec()
{
    OnInitDialog();
    return ::QDialog::exec();
}

CAboutBoxDlgInfo::CAboutBoxDlgInfo(QWidget* parent) : ::QDialog(parent)
{}

bool CAboutBoxDlgInfo::OnInitDialog()
{
    const auto facts = ReadAboutModule(m_strModulePath);
    m_strProgramName = m_strName;
    if (m_strVersion.IsEmpty())
        m_strVersion = facts.productVersion;
    m_strVersionLine = AboutVersionLine(m_strVersion, facts);
    m_strCopyright = facts.copyright;
    m_strSupport = AboutString(50726);
    // Contacts the caller gave stay; the others come from the resources,
    // which hold none unless an installation adds its own.
    if (m_strLink.IsEmpty())
        m_strLink = AboutString(50730);
    for (int i = 0; i < 3; ++i)
    {
        // Region names always come from the resources, unlike link and phones. For i = 2 the ids
        // are 50729 and 50733; the link's 50730 lies between the two runs.
        m_strRegion[i] = AboutString(50727 + static_cast<UINT>(i));
        if (m_strPhone[i].IsEmpty())
            m_strPhone[i] = AboutString(50731 + static_cast<UINT>(i));
    }

    auto* column = BuildAboutTop(this, m_strName, m_strProgramName, m_strVersionLine,
                                 AboutModuleIcon(m_strModulePath, m_nIconIndex));
    // The support contacts are the installation's: without any (no address
    // and no number known) the box shows none, never made-up ones.
    bool anyContact = !m_strLink.IsEmpty();
    // Region names and the support line don't count as contacts, so they alone never bring up the
    // frame.
    for (const CString& phone : m_strPhone)
        anyContact = anyContact || !phone.IsEmpty();
    if (!anyContact)
    {
        AddAboutLabel(this, column, kAboutCopyright)->setText(AboutText(m_strCopyright));
        AddAboutOk(this, column);
        return true;
    }
    AddAboutLabel(this, column, kAboutSupport)->setText(AboutText(m_strSupport));
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    auto* link = new QLabel(frame);
    link->setObjectName(AboutControlName(kAboutLink));
    // As rich text, the string must carry its own anchor element; a bare address would be
    // displayed but would not emit linkActivated.
    link->setTextFormat(Qt::RichText);
    link->setText(AboutText(m_strLink));
    // If QLabel opened links itself it would not emit linkActivated, and OnClickLink() would never
    // run.
    link->setOpenExternalLinks(false);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, [this](const QString& address) { OnClickLink(address); });
    grid->addWidget(link, 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i)
    {
        // A region without a number is left out. The others keep their index, so a lone third
        // phone still sits in grid row 3 as "about_50725".
        if (m_strPhone[i].IsEmpty())
            continue;
        auto* region = new QLabel(AboutText(m_strRegion[i]), frame);
        region->setObjectName(AboutControlName(kAboutRegion1 + i));
        auto* phone = new QLabel(AboutText(m_strPhone[i]), frame);
        phone->setObjectName(AboutControlName(kAboutPhone1 + i));
        phone->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(region, i + 1, 0);
        grid->addWidget(phone, i + 1, 1);
    }
    column->addWidget(frame);
    AddAboutLabel(this, column, kAboutCopyright)->setText(AboutText(m_strCopyright));
    AddAboutOk(this, column);
    return true;
}

void CAboutBoxDlgInfo::OnClickLink(const QString& address)
{
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

int CAboutBoxDlgInfo::exec()
{
    OnInitDialog();
    return ::QDialog::exec();
}

// Returns at most 260 bytes: a path of 300 loses its last 40 and then no longer names the file.
// OwnProgramVersionLine() uses the uncut path instead.
CString GetModuleFilePath()
{
    std::string path = Rux::OwnModulePath();
    if (path.size() > 260)
        path.resize(260);
    return path;
}

int ShowAboutBox(const char* name, const char* modulePath, int iconIndex)
{
    CAboutBoxDlg box;
    box.m_strName = name;
    box.m_strModulePath = modulePath;
    box.m_nIconIndex = iconIndex;
    return box.exec();
}

int ShowAboutBoxInfo(const char* name, const char* modulePath, int iconIndex)
{
    // The empty version makes the dialog fall back to the product version of the module file.
    return ShowAboutBoxInfo(name, modulePath, "", iconIndex);
}

int ShowAboutBoxInfo(const char* name, const char* modulePath, const char* version, int iconIndex)
{
    CAboutBoxDlgInfo box;
    box.m_strName = name;
    box.m_strModulePath = modulePath;
    box.m_strVersion = version;
    box.m_nIconIndex = iconIndex;
    return box.exec();
}

int ShowAboutBoxEx(const char* name, const char* modulePath, int creditFlags)
{
    CAboutBoxDlgEx box;
    box.m_strName = name;
    box.m_strModulePath = modulePath;
    box.m_nCreditFlags = creditFlags;
    return box.exec();
}

int ShowAboutBoxEx(const char* name, const char* modulePath, const char* extraText)
{
    CAboutBoxDlgEx box;
    box.m_strName = name;
    box.m_strModulePath = modulePath;
    box.m_nCreditFlags = ABOUTBOX_EXTRATEXT;
    box.m_strCopyright = extraText;
    return box.exec();
}
