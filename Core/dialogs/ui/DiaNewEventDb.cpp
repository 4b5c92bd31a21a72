/*
 * Turns a file name pattern into the name of a new event database. OnInitDialog splits
 * m_strPatternPath into folder and pattern, and OnOK joins them again. In between, TakeControls
 * copies the controls into the members, Preview completes and expands the pattern, and ShowValues
 * writes the members back. Handlers must call TakeControls before Preview, or Preview would work
 * on old text and overwrite what was typed. The caller's pattern path changes only when OK
 * succeeds.
 */
#include "Core/dialogs/ui/DiaNewEventDb.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cctype>

#include "Core/dialogs/ui/DialogUnits.h"
#include "libraries/util/Paths.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;
using namespace Rux::FormatSpecifier;

namespace
{
constexpr const char* kEmptyNameQuestion =
    "The new file name will be empty\n\nSelect Yes to use the default file format specifier\nSelect No modify the "
    "file format specifier manually";
constexpr const char* kTooLongText =
    "The file name format specifier and its folder are too long.\n\nAt most 259 characters can be used.";

std::string FileNamePart(const std::string& path)
{
    return GetFileNameFromPath(CString(path.c_str())).str();
}

// Accepts both kinds of separator: "jobs/a.evtdb" gives "jobs", and a bare "a.evtdb" gives an
// empty folder.
std::string FolderPart(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// An empty folder yields the bare name, since a leading slash would turn it into a path from the
// root.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// The one list serves both the help text and the expansion, so a specifier added here is offered
// and understood alike.
FormatSpecifierSet::List EventDbSpecifiers()
{
    return {std::make_shared<ProjectName>(),
            std::make_shared<UserName>(),
            std::make_shared<VesselName>(),
            std::make_shared<LineName>(),
            std::make_shared<MaterialName>(),
            std::make_shared<PrefixSequenceNumber>(),
            std::make_shared<DayNumber>(),
            std::make_shared<MonthNumber>(),
            std::make_shared<YearNumberNoCentury>(),
            std::make_shared<YearNumberWithCentury>(),
            std::make_shared<JulianDay>(),
            std::make_shared<HoursIn24Format>(),
            std::make_shared<Minutes>(),
            std::make_shared<HoursIn12Format>(),
            std::make_shared<AmPmIndicator>(),
            std::make_shared<WeekdayNameAbbreviated>(),
            std::make_shared<WeekdayName>(),
            std::make_shared<MonthNameAbbreviated>(),
            std::make_shared<MonthName>(),
            std::make_shared<WeekNumberStartingSunday>(),
            std::make_shared<WeekdayNumber>(),
            std::make_shared<WeekNumberStartingMonday>()};
}
} // namespace

// The set is given the address of m_source, so the source must stay alive for as long as the set
// uses it.
CDiaNewEventDb::CDiaNewEventDb(const ISessionSetupValues& setup, QWidget* parent)
    : QDialog(parent), m_source(setup),
      m_specifiers(std::make_unique<FormatSpecifierSet>(EventDbSpecifiers(), &m_source))
{
    setWindowTitle("New Event Database");
    SetClientUnits(this, 300, 250);
    AddControl<QGroupBox>(this, -1, Units(this, 7, 7, 286, 110), "Format specifiers you may use:")->lower();
    m_tokens = AddControl<QPlainTextEdit>(this, IDC_TOKENS, Units(this, 14, 19, 272, 92));
    m_tokens->setReadOnly(true);
    AddControl<QGroupBox>(this, -1, Units(this, 7, 121, 286, 48), "File name Format specifier:")->lower();
    m_format = AddControl<QLineEdit>(this, IDC_FORMAT, Units(this, 14, 133, 214, 12));
    m_test = AddControl<QPushButton>(this, IDC_TEST, Units(this, 236, 132, 50, 14), "&Test");
    m_utc = AddControl<QCheckBox>(this, IDC_UTC, Units(this, 14, 152, 220, 10),
                                  "UTC Time (when using time format specifier)");
    AddControl<QGroupBox>(this, -1, Units(this, 7, 173, 286, 48), "Filename:")->lower();
    AddControl<QLabel>(this, -1, Units(this, 14, 187, 30, 8), "Current:");
    m_current = AddControl<QLineEdit>(this, IDC_CURRENT, Units(this, 48, 185, 238, 12));
    m_current->setReadOnly(true);
    AddControl<QLabel>(this, -1, Units(this, 14, 203, 30, 8), "New");
    m_newName = AddControl<QLineEdit>(this, IDC_NEW_NAME, Units(this, 48, 201, 238, 12));
    // The folder row of the template stays hidden: the folder is the caller's.
    for (QWidget* w :
         {static_cast<QWidget*>(AddControl<QLabel>(this, IDC_FOLDER_LABEL, Units(this, 0, 0, 1, 1), "Folder:")),
          static_cast<QWidget*>(AddControl<QLineEdit>(this, IDC_FOLDER, Units(this, 0, 0, 1, 1))),
          static_cast<QWidget*>(AddControl<QPushButton>(this, IDC_BROWSE, Units(this, 0, 0, 1, 1), "Browse..."))})
    {
        w->hide();
        w->setEnabled(false);
    }
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 189, 229, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 243, 229, 50, 14), "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_test, &QPushButton::clicked, this, [this]() { OnTest(); });
    connect(m_utc, &QCheckBox::clicked, this, [this]() { OnUtcClicked(); });
    // textEdited is sent for typing but not for setText, so ShowValues inside Preview does not
    // switch the test button back on.
    connect(m_format, &QLineEdit::textEdited, this, [this]() { m_test->setEnabled(true); });
}

CDiaNewEventDb::~CDiaNewEventDb() = default;

int CDiaNewEventDb::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

bool CDiaNewEventDb::OnInitDialog()
{
    m_initialised = true;
    m_format->setEnabled(true);
    m_test->setEnabled(true);
    m_utc->setEnabled(true);
    m_newName->setEnabled(true);
    m_strFormat = FileNamePart(m_strPatternPath);
    m_strFolder = FolderPart(m_strPatternPath);
    m_tokens->setPlainText(QString::fromStdString(m_specifiers->GetHelpText(false)));
    m_current->setText(QString::fromStdString(m_strCurrentFileName));
    m_utc->setChecked(m_bUtc != 0);
    // The time mode has to be set before Preview, or the first name shown could be expanded with
    // the wrong clock.
    m_source.SetTimeMode(m_bUtc ? 1 : 0);
    ShowValues();
    // With an empty pattern this already asks about the default, before the dialog is visible. The
    // answer does not stop the dialog from opening, so the result is not used.
    Preview();
    return true;
}

void CDiaNewEventDb::TakeControls()
{
    m_strFormat = m_format->text().toStdString();
    m_strNewFileName = m_newName->text().toStdString();
    m_bUtc = m_utc->isChecked() ? 1 : 0;
}

void CDiaNewEventDb::ShowValues()
{
    m_format->setText(QString::fromStdString(m_strFormat));
    m_newName->setText(QString::fromStdString(m_strNewFileName));
}

void CDiaNewEventDb::OnUtcClicked()
{
    TakeControls();
    // The source must know the new mode before the name is expanded again.
    m_source.SetTimeMode(m_bUtc ? 1 : 0);
    Preview();
}

// Returns false only if the pattern has no name and the operator declines the default; the members
// and both fields are then empty.
bool CDiaNewEventDb::Preview()
{
    // "Log.EVTDB" splits into "Log" and "EVTDB", which matches in lower case, so the pattern stays
    // as typed. "Log.db" and plain "Log" both become "Log.evtdb". The size test keeps substr from
    // starting past the end when there is no extension.
    std::string name = RemoveFileExtension(CString(m_strFormat.c_str())).str();
    std::string extension = m_strFormat.size() > name.size() ? m_strFormat.substr(name.size() + 1) : std::string();
    // The parameter is unsigned char because tolower is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension != "evtdb")
        m_strFormat = name + ".evtdb";
    // Also reached by a pattern that is only an extension, such as ".evtdb". The fields are
    // cleared before the question, so a "No" leaves them empty for a fresh start.
    if (name.empty())
    {
        m_strFormat.clear();
        m_strNewFileName.clear();
        ShowValues();
        if (AfxMessageBox(kEmptyNameQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        // Used as it stands: the extension step above has already passed, so the constant has to
        // carry its own extension.
        m_strFormat = kDefaultFormat;
    }
    // Validated after the expansion, because inserted values such as a project or line name can
    // contain characters that a file name may not.
    const std::string expanded = MakeValidFileName(CString(m_specifiers->Expand(m_strFormat).c_str()), true, ' ').str();
    m_strNewFileName = FileNamePart(JoinPath(m_strFolder, expanded));
    // The name now matches the pattern, so there is nothing to test until the next edit.
    m_test->setEnabled(false);
    ShowValues();
    m_format->setFocus();
    m_format->selectAll();
    return true;
}

// Runs Preview again, so a pattern edited without pressing the test button is still expanded
// before it is accepted. A completely empty pattern is turned back before Preview and raises no
// question.
void CDiaNewEventDb::OnOK()
{
    TakeControls();
    // Nothing to preview: the operator chose to edit the pattern.
    if (m_strFormat.empty() || !Preview() || m_strNewFileName.empty() ||
        RemoveFileExtension(CString(m_strNewFileName.c_str())).IsEmpty())
    {
        m_format->setFocus();
        return;
    }
    // The names are kept in fixed fields: one that does not fit is refused,
    // not cut, so that no other file than the one previewed is made.
    const std::string pattern = JoinPath(m_strFolder, m_strFormat);
    // Both paths are measured, since expansion can make the name longer or shorter than its
    // pattern. The sizes count UTF-8 bytes, so an accented letter takes two or more.
    if (pattern.size() > kMaxPath || JoinPath(m_strFolder, m_strNewFileName).size() > kMaxPath)
    {
        AfxMessageBox(kTooLongText, MB_ICONERROR);
        m_format->setFocus();
        return;
    }
    // Set only after both checks, so a refused or cancelled dialog leaves the caller's pattern
    // path untouched.
    m_strPatternPath = pattern;
    accept();
}
