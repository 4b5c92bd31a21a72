/*
 * Asks for the name and bin size of a new surface and checks both before closing. The name is not
 * typed but expanded from a format: OnFormatChanged previews it on each change, and OnOK expands
 * it again and turns it into a file name. Format and bin size are read from the registry in
 * OnInitDialog and written back once OnOK has passed all checks. The dialog creates and deletes no
 * surface itself; the results stay in its members.
 */
#include "Core/dialogs/ui/DiaEditCreateDynamicSurface.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "Core/dialogs/ui/DialogUnits.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/NumSpinCtrl.h"
#include "libraries/util/Paths.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;
using namespace Rux::FormatSpecifier;

namespace
{
constexpr const char* kSurfaceOverwriteText = "File %s already exists. Do you want to overwrite this file?"; // 2170
constexpr const char* kRangeText = "Please enter a value between %.2f and %.2f.";                            // 2178
constexpr const char* kBadNameText = "The surface name '%s' cannot be used as a file name.";

// Strips spaces and tabs at both ends but keeps inner ones: " a b " has its first other character
// at 1 and its last at 3, giving the three characters "a b". A text of blanks alone gives an empty
// one.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
} // namespace

// The format can draw on two specifiers, vessel name and job number, which are resolved through
// m_source.
CDiaEditCreateDynamicSurface::CDiaEditCreateDynamicSurface(const ISessionSetupValues& setup,
                                                           const Rux::IProjectFolders& folders, QWidget* parent)
    : QDialog(parent), m_source(setup),
      m_specifiers(std::make_unique<FormatSpecifierSet>(
          FormatSpecifierSet::List{std::make_shared<VesselName>(), std::make_shared<JobNumber>()}, &m_source)),
      m_folders(folders)
{
    setWindowTitle("Create New Dynamic Surface");
    SetClientUnits(this, 220, 84);
    setFixedSize(size());
    AddControl<QLabel>(this, IDC_FORMAT_LABEL, Units(this, 7, 9, 70, 8), "User defined format:");
    m_format = AddControl<QLineEdit>(this, IDC_FORMAT, Units(this, 80, 7, 133, 12));
    AddControl<QLabel>(this, -1, Units(this, 7, 25, 70, 8), "Name:");
    m_name = AddControl<QLineEdit>(this, IDC_NAME, Units(this, 80, 23, 133, 12));
    m_name->setReadOnly(true);
    AddControl<QLabel>(this, -1, Units(this, 7, 41, 70, 8), "Bin size:");
    // The spin box is edit and arrows in one; the edit keeps its own id.
    m_spin = AddControl<CNumSpinCtrl>(this, IDC_SPIN, Units(this, 80, 39, 60, 12));
    SetDlgItemId(m_spin->Buddy(), IDC_BIN_SIZE);
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 109, 63, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 163, 63, 50, 14), "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_format, &QLineEdit::textChanged, this, [this]() { OnFormatChanged(); });
}

// Defined here because destroying the unique_ptr member needs the complete FormatSpecifierSet
// type.
CDiaEditCreateDynamicSurface::~CDiaEditCreateDynamicSurface() = default;

int CDiaEditCreateDynamicSurface::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

bool CDiaEditCreateDynamicSurface::OnInitDialog()
{
    m_initialised = true;
    CRUXRegistry registry(kRegistrySection, kRegistryProduct, kRegistryComponent);
    // The values already in the members serve as defaults and remain if the registry has none.
    CString format(m_strFormat.c_str());
    if (registry.ReadString("Name Format", format))
        m_strFormat = format.str();
    double binSize = m_dBinSize;
    if (registry.ReadDouble("Cell Size", binSize))
        m_dBinSize = binSize;
    // Signals are blocked so that OnFormatChanged runs exactly once, through the call below. That
    // call is needed anyway, since setText emits nothing when the text does not change.
    m_format->blockSignals(true);
    m_format->setText(QString::fromStdString(m_strFormat));
    m_format->blockSignals(false);
    OnFormatChanged();
    m_spin->SetDecimals(2);
    m_spin->SetTrimZeros(false);
    m_spin->SetRangeAndStep(m_dBinSizeMin, m_dBinSizeMax, 0.5);
    m_spin->SetValue(m_dBinSize);
    m_format->setToolTip(QString::fromStdString(m_specifiers->GetHelpText(false)));
    return true;
}

// Shows the plain expansion; characters unfit for a file name are dealt with in OnOK, so the final
// name can differ from this preview.
void CDiaEditCreateDynamicSurface::OnFormatChanged()
{
    m_strFormat = m_format->text().toStdString();
    m_strName = m_specifiers->Expand(m_strFormat);
    m_name->setText(QString::fromStdString(m_strName));
}

void CDiaEditCreateDynamicSurface::OnOK()
{
    m_strFormat = m_format->text().toStdString();
    // Trimming comes after the clean-up, so a name made of blanks ends up empty and is refused
    // below.
    m_strName = Trimmed(MakeValidFileName(CString(m_specifiers->Expand(m_strFormat).c_str()), true, '_').str());
    m_name->setText(QString::fromStdString(m_strName));
    // The name becomes a file or folder of the grid-data folder: it must
    // name one entry there and nothing else.
    if (m_strName.empty() || m_strName == "." || m_strName == "..")
    {
        CString text;
        text.Format(kBadNameText, m_strName.c_str());
        AfxMessageBox(text.GetString(), MB_ICONWARNING);
        m_format->setFocus();
        return;
    }
    const std::filesystem::path entry =
        std::filesystem::path(m_folders.GetFolder(kProjectFolderGridData, false).str()) / m_strName;
    // With an error_code, exists returns false on failure instead of throwing, and the question is
    // then not asked.
    std::error_code ec;
    if (std::filesystem::exists(entry, ec))
    {
        CString text;
        text.Format(kSurfaceOverwriteText, m_strName.c_str());
        // Declining leaves the dialog open with the format intact, so another name can be tried.
        if (AfxMessageBox(text.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    const double binSize = m_spin->GetValue();
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    // The limits themselves are accepted.
    if (!(binSize >= m_dBinSizeMin && binSize <= m_dBinSizeMax))
    {
        CString text;
        text.Format(kRangeText, m_dBinSizeMin, m_dBinSizeMax);
        AfxMessageBox(text.GetString(), MB_ICONWARNING);
        return;
    }
    // From here nothing can refuse the input, so a cancelled or rejected attempt leaves the stored
    // defaults as they were.
    m_dBinSize = binSize;
    CRUXRegistry registry(kRegistrySection, kRegistryProduct, kRegistryComponent);
    registry.WriteString("Name Format", CString(m_strFormat.c_str()));
    registry.WriteDouble("Cell Size", m_dBinSize);
    accept();
}
