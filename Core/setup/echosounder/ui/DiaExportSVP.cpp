/*
 * Runs two forms over plain public members: OnInitDialog copies the members into the widgets, and
 * OnOK checks the widgets, copies them back and closes the dialog. The constructors leave the
 * combo boxes empty, so OnInitDialog has to run before a dialog is shown. OK is wired to OnOK
 * instead of accept, which keeps the dialog open while an entry is missing or too long. Cancel
 * goes straight to reject and copies nothing.
 */
#include "Core/setup/echosounder/ui/DiaExportSVP.h"

#include "Core/setup/echosounder/ProfileExportChoices.h"
#include "platform/win32/MessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Rux::Echosounder::ui
{
namespace
{
constexpr const char* kSelectText = "Please make a selection"; // 5100
} // namespace

CDiaExportSVP::CDiaExportSVP(QWidget* parent) : ::QDialog(parent)
{
    setWindowTitle(QStringLiteral("Export Sound Velocity Profiles"));
    auto* layout = new QVBoxLayout(this);
    m_format = new QComboBox(this);
    m_format->setObjectName(QString::number(IDC_FORMAT));
    layout->addWidget(m_format);
    const char* texts[] = {"&Current profile only", "All available profiles, to &one file",
                           ("All available profiles, to &separate files\n(date and time will be included in the "
                            "filename)")};
    for (int i = 0; i < 3; ++i)
    {
        m_range[size_t(i)] = new QRadioButton(QString::fromUtf8(texts[i]), this);
        layout->addWidget(m_range[size_t(i)]);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, [this]() { OnOK(); });
    connect(box, &QDialogButtonBox::rejected, this, &::QDialog::reject);
    layout->addWidget(box);
}

// The list is cleared first, so a second call does not double the entries. A format id that no
// entry carries leaves formatIndex at -1, and the user then has to pick an entry before OnOK
// closes the dialog.
bool CDiaExportSVP::OnInitDialog()
{
    m_format->clear();
    formatIndex = -1;
    for (const sExportFormat& f : ExportFormats())
    {
        m_format->addItem(QString::fromUtf8(f.text), f.id);
        // The entry just added is the last one, so a match on the third entry gives 3 - 1 = index
        // 2.
        if (f.id == format)
            formatIndex = m_format->count() - 1;
    }
    // Qt selects the first item added to an empty combo box by itself; setting -1 here is what
    // shows an unknown format as no selection.
    m_format->setCurrentIndex(formatIndex);
    // A range outside 0 to 2, such as -1 or 3, checks the first button, so one button is checked
    // when the dialog opens.
    m_range[size_t((range >= 0 && range < 3) ? range : 0)]->setChecked(true);
    return true;
}

void CDiaExportSVP::OnOK()
{
    for (int i = 0; i < 3; ++i)
        if (m_range[size_t(i)]->isChecked())
            range = i;
    // The range and the list index are stored before the check below; format keeps its old value
    // until an entry is selected.
    formatIndex = m_format->currentIndex();
    if (formatIndex < 0)
    {
        m_format->setFocus();
        AfxMessageBox(kSelectText, MB_OK | MB_ICONWARNING);
        return;
    }
    // The id comes from the item data set in OnInitDialog, so format does not depend on the order
    // of the list.
    format = m_format->itemData(formatIndex).toInt();
    accept();
}

CDiaStanagProperties::CDiaStanagProperties(QWidget* parent) : ::QDialog(parent)
{
    setWindowTitle(QStringLiteral("Additional Properties for Record Type 0 (STANAG 1317)"));
    auto* form = new QFormLayout(this);
    const int ids[] = {IDC_COUNTRY,  IDC_INSTRUMENT,   IDC_CLASSIFICATION, IDC_DETERMINATION,
                       IDC_ACCURACY, IDC_DIGITISATION, IDC_INTERPOLATION};
    const auto& lists = StanagCodeLists();
    // The ids, the code lists and the index given to StanagField share one order. Moving an entry
    // in one of them alone would put a code under the wrong label or into the wrong field.
    for (size_t i = 0; i < m_lists.size(); ++i)
    {
        m_lists[i] = new QComboBox(this);
        m_lists[i]->setObjectName(QString::number(ids[i]));
        form->addRow(QString::fromUtf8(lists[i].label), m_lists[i]);
        // The three text rows are added right after the first list, so they stand between the
        // first and the second code list on the form.
        if (i == 0)
        {
            const char* labels[] = {"Platform:", "Cruise:", "Serial Number:"};
            const int textIds[] = {IDC_PLATFORM, IDC_CRUISE, IDC_SERIAL};
            for (size_t t = 0; t < m_texts.size(); ++t)
            {
                m_texts[t] = new QLineEdit(this);
                m_texts[t]->setObjectName(QString::number(textIds[t]));
                form->addRow(QString::fromUtf8(labels[t]), m_texts[t]);
            }
        }
    }
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("Export"), QDialogButtonBox::AcceptRole);
    box->addButton(QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, [this]() { OnOK(); });
    connect(box, &QDialogButtonBox::rejected, this, &::QDialog::reject);
    form->addRow(box);
}

bool CDiaStanagProperties::OnInitDialog()
{
    const auto& lists = StanagCodeLists();
    for (size_t i = 0; i < m_lists.size(); ++i)
    {
        m_lists[i]->clear();
        const int32_t code = StanagField(metaData, int(i));
        int selected = -1;
        for (const auto& [text, value] : lists[i].items)
        {
            m_lists[i]->addItem(QString::fromStdString(text), value);
            // The first entry with the stored code wins. A code that is not in the list leaves -1,
            // and OnOK then asks for a selection.
            if (value == code && selected < 0)
                selected = m_lists[i]->count() - 1;
        }
        m_lists[i]->setCurrentIndex(selected);
    }
    m_texts[0]->setText(QString::number(metaData.platform));
    m_texts[1]->setText(QString::number(metaData.cruise));
    m_texts[2]->setText(QString::number(metaData.serialNumber));
    return true;
}

void CDiaStanagProperties::OnOK()
{
    // The length is checked on the characters typed, before any conversion: with a limit of 6,
    // "1234567" is refused and the focus goes to that field.
    for (size_t t = 0; t < m_texts.size(); ++t)
        if (m_texts[t]->text().size() > kTextLimits[t])
        {
            CString text;
            text.Format("Please enter no more than %d characters.", kTextLimits[t]);
            m_texts[t]->setFocus();
            AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i]->currentIndex() < 0)
        {
            m_lists[i]->setFocus();
            AfxMessageBox(kSelectText, MB_OK | MB_ICONWARNING);
            return;
        }
    // Writing starts only after every text and list has passed, so a refused OK leaves metaData as
    // it was. StanagField yields a reference into metaData, which is why it can be assigned to.
    for (size_t i = 0; i < m_lists.size(); ++i)
        StanagField(metaData, int(i)) = m_lists[i]->currentData().toInt();
    metaData.platform = LeadingNumber(m_texts[0]->text().toStdString());
    metaData.cruise = LeadingNumber(m_texts[1]->text().toStdString());
    metaData.serialNumber = LeadingNumber(m_texts[2]->text().toStdString());
    accept();
}
} // namespace Rux::Echosounder::ui
