/*
 * Builds the wizard page for the general driver data and carries its values to and from the
 * definition held by the sheet. OnSetActive fills the controls and then takes a snapshot of what
 * they show; OnKillActive compares against that snapshot, so that untouched fields keep their
 * values exactly. The radio buttons work outside this path and write the executable into the
 * definition at the click. OnKillBack stores the two texts without any check, while OnKillActive
 * can refuse to leave the page.
 */
#include "Utilities/Wendrel/PropGeneral.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "libraries/database/EnumTexts.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/ui/CheckListBoxEx.h"
#include "libraries/ui/DialogControls.h"
#include "platform/win32/MessageBox.h"

const std::vector<int>& CPropGeneral::SystemTypes()
{
    // The numbers serve both as row data of the list and as the values stored in systemIds, and
    // their order here is the order in which FillSystemList adds the rows.
    static const std::vector<int> types = {12, 2, 3, 5, 40, 24, 10, 31, 30, 22, 23, 1, 35, 36, 42};
    return types;
}

CPropGeneral::CPropGeneral(CInputSheetSetup* sheet) : m_sheet(sheet)
{
    setTitle("General Information");
    auto* layout = new QGridLayout(this);
    auto* info = new QGroupBox("File info");
    auto* infoLayout = new QGridLayout(info);
    auto* versionLabel = new QLabel("&File version:");
    infoLayout->addWidget(versionLabel, 0, 0);
    m_version = new QLineEdit;
    versionLabel->setBuddy(m_version);
    SetDlgItemId(m_version, 1022);
    infoLayout->addWidget(m_version, 0, 1);
    auto* descriptionLabel = new QLabel("&Driver description as displayed in DB Setup:");
    infoLayout->addWidget(descriptionLabel, 1, 0);
    m_description = new QLineEdit;
    descriptionLabel->setBuddy(m_description);
    SetDlgItemId(m_description, 1023);
    infoLayout->addWidget(m_description, 1, 1);
    layout->addWidget(info, 0, 0, 1, 2);

    auto* io = new QGroupBox("IO");
    auto* ioLayout = new QVBoxLayout(io);
    // "&Next >" of the wizard takes Alt+N: the network driver answers to Alt+W.
    const char* ioTexts[] = {"&Serial (COM port)", "Net&work (UDP)", "&OPC UA"};
    for (int i = 0; i < 3; ++i)
    {
        m_io[i] = new QRadioButton(ioTexts[i]);
        SetDlgItemId(m_io[i], 1134 + i);
        ioLayout->addWidget(m_io[i]);
    }
    ioLayout->addStretch();
    // The signal is clicked, which Qt does not send for setChecked, so WriteControls can show the
    // current program without writing the executable back.
    connect(m_io[0], &QRadioButton::clicked, this, &CPropGeneral::OnBnClickedSerial);
    connect(m_io[1], &QRadioButton::clicked, this, &CPropGeneral::OnBnClickedNetwork);
    connect(m_io[2], &QRadioButton::clicked, this, &CPropGeneral::OnBnClickedOpcUa);
    layout->addWidget(io, 1, 0);

    auto* systems = new QGroupBox("System selection");
    auto* sysLayout = new QGridLayout(systems);
    m_list = new CCheckListBoxEx;
    SetDlgItemId(m_list, 1060);
    sysLayout->addWidget(m_list, 0, 0, 4, 1);
    sysLayout->addWidget(
        new QLabel("Select one or more systems to be decoded.\nOnly one system of each type is supported."), 0, 1);
    sysLayout->addWidget(new QLabel("Multiple observations are supported for the following systems:"), 1, 1);
    sysLayout->addWidget(new QLabel("- Rotation Sensor\n- Surface Navigation\n- Underwater Sensor\n- Speed Log\n- Tide "
                                    "Gauge\n- Miscellaneous\n- Dredging Sensor\n- Acceleration Velocity\n"),
                         2, 1);
    sysLayout->addWidget(new QLabel("Note that it is possible to use multiple ini files per COM Port!"), 3, 1);
    layout->addWidget(systems, 1, 1);
}

void CPropGeneral::FillSystemList()
{
    m_list->ResetContent();
    for (int type : SystemTypes())
        m_list->AddString(QString::fromUtf8(static_cast<const char*>(GetSystemTypeName(type))), type);
}

// A text that differs from the one shown on entry is stored as typed; one that equals it takes the
// value noted on entry. After "Echo" is changed to "Sonar" and back to "Echo", the definition
// holds the noted value again, not a conversion of the edit's text.
void CPropGeneral::ReadControls()
{
    CInputDefinition& d = m_sheet->Definition();
    d.version = m_version->text() != m_shownVersion ? m_version->text().toStdString() : m_shownVersionValue;
    d.description =
        m_description->text() != m_shownDescription ? m_description->text().toStdString() : m_shownDescriptionValue;
}

void CPropGeneral::WriteControls()
{
    const CInputDefinition& d = m_sheet->Definition();
    m_version->setText(QString::fromStdString(d.version));
    m_description->setText(QString::fromStdString(d.description));
    // InputKind is taken to count from 1 in the order of the buttons, so kind 2 checks m_io[1].
    // Below 1 no button is changed.
    const int kind = m_sheet->Executables().InputKind(d.executable);
    if (kind >= 1)
        m_io[kind - 1]->setChecked(true);
}

void CPropGeneral::OnSetActive()
{
    FillSystemList();
    const auto& ids = m_sheet->Definition().systemIds;
    for (int i = 0; i < m_list->GetCount(); ++i)
        m_list->SetCheck(i, std::find(ids.begin(), ids.end(), int(m_list->GetItemData(i))) != ids.end());
    WriteControls();
    // The snapshot has to follow the filling of the controls, since it records what they made of
    // the values and not the values themselves. An id that the list does not offer has no tick in
    // it.
    m_shownVersion = m_version->text();
    m_shownDescription = m_description->text();
    m_shownVersionValue = m_sheet->Definition().version;
    m_shownDescriptionValue = m_sheet->Definition().description;
    m_shownTicks.clear();
    for (int i = 0; i < m_list->GetCount(); ++i)
        m_shownTicks.push_back(m_list->GetCheck(i));
}

bool CPropGeneral::OnKillActive()
{
    // The texts are stored before they are checked, so a refused text is already in the definition
    // when the page stays open.
    ReadControls();
    CInputDefinition& d = m_sheet->Definition();
    if (d.description.empty())
    {
        AfxMessageBox("No driver description is entered.", MB_OK);
        m_description->setFocus();
        return false;
    }
    // The file is Windows-1252 text: a character outside it would be dropped
    // from the file and not from its name.
    for (QLineEdit* edit : {m_description, m_version})
    {
        if (edit->text() == (edit == m_description ? m_shownDescription : m_shownVersion))
            continue; // as the file holds it
        const std::string value = edit->text().toStdString();
        const std::string text = CharacterNotHeldMessage(
            std::string(edit == m_description ? "The driver description" : "The file version") + " \"" + value + "\"",
            value);
        if (text.empty())
            continue;
        RefuseOnPage("General Information page", text);
        edit->setFocus();
        return false;
    }
    std::vector<bool> ticks;
    std::vector<int> ticked;
    for (int i = 0; i < m_list->GetCount(); ++i)
    {
        ticks.push_back(m_list->GetCheck(i));
        if (ticks.back())
            ticked.push_back(int(m_list->GetItemData(i)));
    }
    // Unchanged ticks leave systemIds alone, with its order and its unlisted ids. If it holds 5
    // and an unlisted 99, only 5 shows a tick: leaving the page untouched keeps both, while
    // ticking 3 as well replaces them by 3 and 5.
    if (ticks != m_shownTicks || ticked.empty())
        d.systemIds = ticked;
    if (ticked.empty())
    {
        AfxMessageBox("Please make a system selection in order to continue...", MB_OK);
        m_list->setFocus();
        return false;
    }
    // The name is rebuilt only once all checks have passed. Just the space character is taken out,
    // so "Deck Gyro 2" becomes "DeckGyro2".
    d.name.clear();
    for (char c : d.description)
        if (c != ' ')
            d.name += c;
    return true;
}

void CPropGeneral::OnBnClickedSerial()
{
    m_sheet->Definition().executable = m_sheet->Executables().serialInput;
}

void CPropGeneral::OnBnClickedNetwork()
{
    m_sheet->Definition().executable = m_sheet->Executables().udpInput;
}

void CPropGeneral::OnBnClickedOpcUa()
{
    m_sheet->Definition().executable = m_sheet->Executables().opcUaInput;
}
