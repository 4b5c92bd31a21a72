/*
 * Lists the driver definition files, ini and event XML, in a grid and starts the editing of a new
 * or chosen one. ReadDriverList fills m_driverList from disk, and FillDriverGrid shows the entries
 * that pass the two combos, with the entry's list index in a hidden cell that leads OpenRecord
 * back to the file. Since the rows point into the list, a reload first notes the selected file by
 * its path. EditInputDriver loads a definition, asks about what a save would lose and hands the
 * wizard a callback that saves it. The settings are stored once, whichever way the dialog ends.
 */
#include "Utilities/Wendrel/WendrelDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Utilities/Wendrel/InputSheetSetup.h"
#include "Utilities/Wendrel/PropGeneral.h"
#include "Utilities/Wendrel/WendrelApp.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/drivers/EventStorageXml.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/ui/AboutBox.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;

namespace
{
constexpr std::uint32_t kCellFormat = 0x824; // single line, vertically centred, no prefix

// Packs red into the lowest byte, so Rgb(255, 255, 208) is 0xD0FFFF. The parts must lie within 0
// to 255, or they spill into their neighbours.
constexpr GridColour Rgb(int r, int g, int b)
{
    return GridColour(r) | (GridColour(g) << 8) | (GridColour(b) << 16);
}

// Shows the wait cursor for one call, ended on every way out.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so every set needs its own restore. EditInputDriver
    // relies on this when it lifts the cursor for the wizard.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Turns a comma-separated list of type numbers into their names. Empty parts are skipped, so
// "3,,28" gives two names, and an empty list gives an empty text.
std::string SystemTypeNames(const std::string& types)
{
    std::string text;
    std::size_t start = 0;
    // The end itself is allowed as a start: after "3," start is 2, the length of the text, where
    // substr gives an empty part and the loop ends.
    while (start <= types.size())
    {
        const std::size_t comma = types.find(',', start);
        const std::string part = types.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty())
        {
            const int type = std::atoi(part.c_str());
            text += (text.empty() ? "" : ", ") + std::string(static_cast<const char*>(GetSystemTypeName(type)));
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return text;
}
} // namespace

// Appends to the list without clearing it. The program named in the definition decides the driver
// type; a definition naming neither an input program nor the event output program keeps the type
// FileInfo starts with.
void AddDriverIniRows(std::vector<FileInfo>& list, const sDriverExecutables& exe)
{
    std::vector<std::string> paths;
    FindDriverFiles(1, paths, true);
    for (const std::string& path : paths)
    {
        CRUXIniFile::General g;
        CRUXIniFile(path, false).ReadGeneral(g);
        FileInfo row;
        // Zero means that the program is none of the input programs. Any other value becomes
        // ioType, which the IO type combo filters by.
        const int kind = exe.InputKind(g.executable);
        if (kind)
        {
            row.driverType = 0;
            row.ioType = kind;
        }
        else if (!exe.eventOutput.empty() && g.executable == exe.eventOutput)
            row.driverType = 2;
        row.fileName = path;
        row.name = g.description;
        row.version = g.version;
        row.systemTypes = g.type;
        list.push_back(row);
    }
}

// Names the folder entries that carry a definition's ending but are no regular file, each with its
// reason. Type 1 looks for .ini, any other type for .xml.
std::vector<std::string> LeftOutDefinitions(int type)
{
    std::vector<std::string> leftOut;
    std::vector<std::string> folders;
    GetFolderPaths(type, folders);
    // The definitions' own ending, in any letter case, as the list matches it.
    const std::string ending = type == 1 ? ".ini" : ".xml";
    for (const std::string& folder : folders)
    {
        // With an error code the iteration stops at a folder that is missing or unreadable instead
        // of throwing, and the names found so far are still checked.
        std::error_code ec;
        std::vector<fs::path> names;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path());
        // Directory iteration has no defined order; sorting keeps the message the same from one
        // read to the next.
        std::sort(names.begin(), names.end());
        for (const fs::path& path : names)
        {
            std::string name = path.filename().string();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            // The name must be longer than the ending, so a file called just ".ini" is passed
            // over. For "a.ini" the comparison starts at position 1.
            if (name.size() <= ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
                continue;
            std::error_code why;
            // status follows links, so a link to a regular file counts as a file and is not
            // reported.
            const fs::file_status target = fs::status(path, why);
            if (fs::is_regular_file(target))
                continue;
            // Here symlink_status looks at the link itself. A link whose target does not exist has
            // to be told apart first, as its followed status is neither a folder nor a file.
            const char* reason = fs::is_symlink(fs::symlink_status(path, why)) && !fs::exists(target)
                                     ? "it is a link to nothing"
                                 : fs::is_directory(target) ? "it is a folder"
                                                            : "it is no regular file";
            leftOut.push_back(path.string() + ": " + reason);
        }
    }
    return leftOut;
}

void AddEventXmlRows(std::vector<FileInfo>& list)
{
    std::vector<std::string> paths;
    FindDriverFiles(3, paths, true);
    for (const std::string& path : paths)
    {
        // Other XML files may lie in the same folders; they are passed over without a word.
        if (!Rux::Event::IsEventDefinitionXml(path))
            continue;
        FileInfo row;
        // Nothing is read from the file for the row: the version and system type are fixed, and
        // the name is the file name without its ending, "Survey" for Survey.xml.
        row.driverType = 2;
        row.fileName = path;
        row.name = fs::path(path).stem().string();
        row.version = "Events Xml";
        row.systemTypes = "28";
        list.push_back(row);
    }
}

CWendrelDlg::CWendrelDlg(QWidget* parent) : Rux::QDialog(parent), m_executables(sDriverExecutables::FromInstallation())
{
    setWindowTitle("I/O Driver Editor");
    setObjectName("CWendrelDlg");
    // OnInitDialog tests a stored window size against the same two limits.
    setMinimumSize(kMinWidth, kMinHeight);
    resize(640, 480);
    auto* layout = new QGridLayout(this);
    auto* group = new QGroupBox("Driver");
    SetDlgItemId(group, 1102);
    auto* gl = new QGridLayout(group);
    auto* typeLabel = new QLabel("&Type:");
    gl->addWidget(typeLabel, 0, 0);
    gl->addWidget(m_typeCombo = new QComboBox, 0, 1);
    typeLabel->setBuddy(m_typeCombo);
    SetDlgItemId(m_typeCombo, 1103);
    gl->addWidget(new QLabel("IO type:"), 0, 2);
    gl->addWidget(m_ioCombo = new QComboBox, 0, 3);
    SetDlgItemId(m_ioCombo, 1104);
    gl->setColumnStretch(4, 1);
    gl->addWidget(m_grid = new CGridCtrl, 1, 0, 1, 5);
    SetDlgItemId(m_grid, 1051);
    m_leftOut = new QLabel;
    m_leftOut->setWordWrap(true);
    m_leftOut->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_leftOut->hide();
    gl->addWidget(m_leftOut, 2, 0, 1, 5);
    layout->addWidget(group, 0, 0, 1, 5);
    auto* hint = new QLabel("Create a new driver, or select one to open and modify its properties");
    SetDlgItemId(hint, 1045);
    layout->addWidget(hint, 1, 0, 1, 5);
    layout->addWidget(m_new = new QPushButton("&New..."), 2, 0);
    layout->addWidget(m_open = new QPushButton("&Open..."), 2, 1);
    SetDlgItemId(m_open, 1021);
    layout->addWidget(m_openDirectory = new QPushButton("Open directory"), 2, 2);
    SetDlgItemId(m_openDirectory, 1141);
    layout->setColumnStretch(3, 1);
    m_close = new QPushButton("Close");
    // Close answers Return until the list gets the focus; eventFilter then moves the default to
    // Open and back.
    m_close->setDefault(true);
    layout->addWidget(m_close, 2, 4);
    connect(m_close, &QPushButton::clicked, this, &CWendrelDlg::reject);
    connect(m_new, &QPushButton::clicked, this, &CWendrelDlg::OnBnClickedNew);
    connect(m_open, &QPushButton::clicked, this, &CWendrelDlg::OnBnClickedOpen);
    connect(m_openDirectory, &QPushButton::clicked, this, &CWendrelDlg::OnBnClickedOpenDirectory);
    connect(m_grid, &CGridCtrl::cellClicked, this, &CWendrelDlg::OnNMClickDriverGrid);
    // The keyboard chooses a row as the mouse does.
    connect(m_grid, &CGridCtrl::focusCellChanged, this, &CWendrelDlg::OnGridFocusCellChanged);
    // The filter watches the grid for focus changes and resizing.
    m_grid->installEventFilter(this);
    connect(m_grid, &CGridCtrl::cellDoubleClicked, this, [this](int row, int) { OnNMDblclkDriverGrid(row); });
    // activated comes from the user's choice alone, so filling the combos in code does not refill
    // the grid.
    connect(m_typeCombo, &QComboBox::activated, this, &CWendrelDlg::OnCbnSelchangeType);
    connect(m_ioCombo, &QComboBox::activated, this, &CWendrelDlg::OnCbnSelchangeIoType);
    connect(this, &Rux::QDialog::systemCommand, this, &CWendrelDlg::OnSysCommand);
    // Comes last because it fills the widgets made above. It can show message boxes, so a box may
    // be open before the constructor has returned.
    OnInitDialog();
}

// Covers a dialog that goes away without having been closed; after a close the call does nothing.
CWendrelDlg::~CWendrelDlg()
{
    OnDestroy();
}

// The order matters: the stored driver type must be known before the type combo selects it, and
// the combos, the list and the grid's columns must be ready before FillDriverGrid uses them.
void CWendrelDlg::OnInitDialog()
{
    InitDialog();
    SystemMenu()->addSeparator();
    SystemMenu()->addAction(QString::fromUtf8(kAboutText))->setData(kAboutCommand);
    CRUXRegistry store("Wendrel", 2, 5);
    DWORD version = 0;
    store.ReadDWord("Version", version);
    DWORD driverType = 0;
    // m_driverType keeps its initial value when nothing is stored.
    if (store.ReadDWord("Driver Type", driverType))
        m_driverType = int(driverType);
    store.ReadStdString("Icon Location", m_iconLocation);
    store.ReadStdString("LastUsedFile", m_lastUsedFile);
    WINDOWPLACEMENT placement{};
    // OnDestroy writes version 0; a placement stored under another version is ignored.
    if (version == 0 && store.ReadWindowPlacement(placement))
    {
        const RECT& r = placement.rcNormalPosition;
        // A stored size below the minimum or of 20000 and more is not used, and the window keeps
        // the size given in the constructor.
        if (r.right - r.left >= kMinWidth && r.bottom - r.top >= kMinHeight && r.right - r.left < 20000 &&
            r.bottom - r.top < 20000)
            setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // The item data are the values of FileInfo::driverType, and in the next combo those of ioType,
    // where 0 lets all through.
    m_typeCombo->clear();
    m_typeCombo->addItem("Generic Input", 0);
    m_typeCombo->addItem("Event Output", 2);
    m_typeCombo->setCurrentIndex(FindComboItemByData(m_typeCombo, m_driverType));
    m_ioCombo->clear();
    m_ioCombo->addItem("All", 0);
    m_ioCombo->addItem("Serial", 1);
    m_ioCombo->addItem("Network", 2);
    m_ioCombo->addItem("OPC UA", 3);
    // The IO type is not stored between runs; it starts on All.
    m_ioCombo->setCurrentIndex(0);
    CheckDefinitionFolders();
    ReadDriverList();
    InitDriverGrid();
    FillDriverGrid();
}

void CWendrelDlg::OnSysCommand(unsigned command)
{
    // The low four bits of a system command are reserved by Windows and masked off before
    // comparing, so 0xF012 would count as 0xF010.
    if ((command & 0xFFF0) != kAboutCommand)
        return;
    CAboutBoxDlg about(this);
    about.m_strName = CWendrelApp::kApplicationName;
    about.m_strModulePath = GetProgramPath();
    // With m_runAbout set, the box is prepared here and handed to that function instead of being
    // run modally.
    if (m_runAbout)
    {
        about.OnInitDialog();
        m_runAbout(about);
    }
    else
        about.exec();
}

// Reports missing folders but stops nothing: the caller goes on to read the list, which may then
// be empty or partial.
void CWendrelDlg::CheckDefinitionFolders()
{
    // The installation names the driver programs and holds their definitions.
    const std::string installation = Rux::platform::GetInstallationFolder();
    std::error_code noInstallation;
    if (!fs::is_directory(fs::path(installation) / "Drivers", noInstallation))
    {
        const std::string text =
            "The installation " + (installation.empty() ? std::string("(none found)") : installation) +
            " is missing: it holds no Drivers folder, which names the driver programs and holds their "
            "definitions.\n\nSet RUX_INSTALL_DIR to the installation folder (the one that holds Drivers and "
            "Setup), and RUX_MACHINE_DATA to the machine data folder that goes with it.";
        QLog::Log(QLog::Error, "CWendrelDlg::CheckDefinitionFolders: %s", text.c_str());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
    }
    // Windows always has the Public Documents folder; the folder that stands
    // for it here is made at its first use.
    std::string shared, variable;
    // Keeps the reason why the folder could not be made, which the message below quotes.
    std::error_code ec;
    if (Rux::platform::GetKnownFolderPlace(CSIDL_COMMON_DOCUMENTS, shared, variable) && !fs::is_directory(shared, ec))
        fs::create_directories(shared, ec);
    if (shared.empty() || !fs::is_directory(shared))
    {
        const std::string where =
            shared.empty()
                ? std::string("No home folder is known, so the folder that stands for it cannot be found.")
                : "On this system that folder is " + shared + " (the variable " + variable +
                      " sets it); it cannot be made: " + (ec ? ec.message() : std::string("it is no folder")) + ".";
        const std::string text =
            "The windows system folder 'Public Documents' seems to be missing on your system. Dorvu needs this folder "
            "to store the driver definition files created by the I/O Driver Editor.\n" +
            where + "\nPlease contact your system administrator.";
        QLog::Log(QLog::Error, "CWendrelDlg::CheckDefinitionFolders: %s", text.c_str());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
        // Leaves before the machine folders are tried, so their message does not follow this one.
        return;
    }
    std::string missing;
    // Both folders are tried before anything is said, so one box can name them together.
    for (int kind : {kDataFolderMachineInputDefinitions, kDataFolderMachineOutputDefinitions})
    {
        std::string path;
        if (!GetFolderPath(kind, path, true, true))
            missing += path + "\n";
    }
    if (!missing.empty())
        AfxMessageBox(("The following folders are missing on your file system and could not be created:\n" + missing +
                       "It may not be possible to save created driver definitions.\nPlease contact your system "
                       "administrator.")
                          .c_str(),
                      MB_OK | MB_ICONERROR);
}

// Sets up the header row and six columns. Their order has to match the texts FillDriverGrid
// writes; the first two, list number and path, are hidden by SizeColumns.
void CWendrelDlg::InitDriverGrid()
{
    // The list sizes its columns itself (SizeColumns), also when it is resized.
    m_grid->SetAutoFitColumns(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->EnableDragAndDrop(false);
    m_grid->SetHeaderSort(false);
    m_grid->SetEditable(false);
    m_grid->SetGridLines(CGridCtrl::GVL_BOTH);
    m_grid->SetColumnCount(6);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    const char* headers[] = {"", "Driver Ini Filename", "Driver Name", "System Type", "IO", "Driver Version"};
    for (int c = 0; c < 6; ++c)
    {
        m_grid->SetItemText(0, c, headers[c]);
        m_grid->GetCell(0, c)->SetFormat(kCellFormat);
    }
    SizeColumns();
}

void CWendrelDlg::SizeColumns()
{
    // With the header alone there is no content to measure, so the columns are spread over the
    // width of the list.
    if (m_grid->GetRowCount() <= 1)
    {
        m_grid->AutoSizeColumn(0);
        m_grid->ExpandColumnsToFit();
    }
    else
    {
        // No column wider than half the list, so that a long name does not
        // push the others out of sight.
        const int widest = std::max(120, m_grid->width() / 2);
        // The limit never falls below 120: a list 640 wide allows 320, one 200 wide still allows
        // 120. A column after the first two that has been narrowed to nothing is left that way.
        for (int c = 0; c < m_grid->GetColumnCount(); ++c)
            if (m_grid->GetColumnWidth(c) > 0 || c <= 1)
            {
                m_grid->AutoSizeColumn(c);
                if (m_grid->GetColumnWidth(c) > widest)
                    m_grid->SetColumnWidth(c, widest);
            }
    }
    // Done after the measuring, which would give the two columns a width again. They are hidden
    // rather than removed because the cells of column 0 carry the list index.
    m_grid->SetColumnWidth(0, 0);
    m_grid->SetColumnWidth(1, 0);
}

// Gives an empty string unless exactly one row below the header is selected. The result is right
// only while m_driverList is the list the grid was filled from.
std::string CWendrelDlg::SelectedFile() const
{
    int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
    m_grid->GetSelectedRange(minRow, minCol, maxRow, maxCol);
    if (minRow < 1 || minRow != maxRow || minRow >= m_grid->GetRowCount())
        return {};
    // The row number cannot be used as the index: under a filter, row 1 may show entry 4 of the
    // list.
    const std::uint32_t index = m_grid->GetCell(minRow, 0)->GetItemData();
    return index < m_driverList.size() ? m_driverList[index].fileName : std::string();
}

// A row outside the data rows, such as -1, clears both selection and focus.
void CWendrelDlg::SelectRow(int row)
{
    if (row < 1 || row >= m_grid->GetRowCount())
    {
        m_grid->SetSelectedRange(-1, -1, -1, -1);
        m_grid->SetFocusCell(-1, -1);
        return;
    }
    m_grid->SetSelectedRange(row, 0, row, m_grid->GetColumnCount() - 1);
    // The focus sits in the first column shown: the row number and the path are hidden.
    m_grid->SetFocusCell(row, kFirstShownColumn);
    m_grid->EnsureVisible(row, kFirstShownColumn);
}

void CWendrelDlg::FillDriverGrid()
{
    // The selection stays on its file (or goes to the file just saved), or
    // is cleared: never on a row that now shows another file.
    const std::string follow = m_followFile.empty() ? SelectedFile() : m_followFile;
    // The file to follow counts for one fill; the next one goes by the selection again.
    m_followFile.clear();
    m_grid->SetRedraw(false);
    // Cleared while the old rows still exist, so that no selection or focus is left on a row about
    // to go.
    SelectRow(-1);
    m_grid->SetRowCount(1);
    int followRow = -1;
    // Without a current entry the filter counts as All.
    const int ioFilter = m_ioCombo->currentIndex() < 0 ? 0 : m_ioCombo->currentData().toInt();
    for (std::size_t i = 0; i < m_driverList.size(); ++i)
    {
        const FileInfo& f = m_driverList[i];
        // The driver type always has to match, the IO type only when the filter is not 0.
        if (f.driverType != m_driverType || (ioFilter != 0 && ioFilter != f.ioType))
            continue;
        const int row = m_grid->GetRowCount();
        m_grid->SetRowCount(row + 1);
        const QString texts[] = {QString::number(i + 1),
                                 QString::fromStdString(f.fileName),
                                 QString::fromStdString(f.name),
                                 QString::fromStdString(SystemTypeNames(f.systemTypes)),
                                 f.ioType == 2   ? "Network"
                                 : f.ioType == 3 ? "OPC UA"
                                                 : "Serial",
                                 QString::fromStdString(f.version)};
        for (int c = 0; c < 6; ++c)
        {
            m_grid->SetItemText(row, c, texts[c]);
            m_grid->GetCell(row, c)->SetFormat(kCellFormat);
        }
        // The way back from the row to its entry, read by SelectedFile and OpenRecord.
        m_grid->GetCell(row, 0)->SetItemData(std::uint32_t(i));
        // As with the text, any IO type other than 2 and 3 is treated as Serial.
        m_grid->GetCell(row, 4)->SetTextClr(f.ioType == 2   ? Rgb(128, 0, 0)
                                            : f.ioType == 3 ? Rgb(0, 128, 0)
                                                            : Rgb(0, 0, 128));
        m_grid->GetCell(row, 5)->SetBackClr(Rgb(255, 255, 208));
        // equivalent throws without an error code when a file does not exist, and the followed
        // file may have been deleted.
        std::error_code ec;
        // The path is compared first, then the file itself, so that a file reached by another
        // path, through a link for instance, is found too. The first match wins.
        if (followRow < 0 && !follow.empty() && (f.fileName == follow || fs::equivalent(f.fileName, follow, ec)))
            followRow = row;
    }
    m_grid->SetRedraw(true);
    SizeColumns();
    // followRow is still -1 when the file is gone or filtered out, which leaves nothing selected.
    SelectRow(followRow);
    // Needed when the selection was cleared: OnGridFocusCellChanged ignores rows below 1 and would
    // leave the button as it was.
    UpdateOpenButton();
}

void CWendrelDlg::OnGridFocusCellChanged(int row, int col)
{
    // Clearing the focus, or moving it to the header, does not touch the selection.
    if (row < 1)
        return;
    // A focused data row counts as a choice, so the focus may pick a row by itself again.
    m_unchosenAfterReload = false;
    // Keeps the focus out of the hidden columns. The move to the first shown column calls this
    // method again, and that call selects the row.
    if (col < kFirstShownColumn)
    {
        m_grid->SetFocusCell(row, kFirstShownColumn); // comes back here
        return;
    }
    m_grid->SetSelectedRange(row, 0, row, m_grid->GetColumnCount() - 1);
    UpdateOpenButton();
}

bool CWendrelDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid)
    {
        if (event->type() == QEvent::FocusIn)
        {
            // Return opens the chosen row while the list has the focus, and
            // the list shows where the focus is.
            m_open->setDefault(true);
            // When the list gets the focus without a focused row, the selected row is taken, or
            // the first one. After OpenRecord found a file missing this is held back, since Return
            // would open a file nobody chose.
            if (m_grid->GetFocusRow() < 1 && m_grid->GetRowCount() > 1 && !m_unchosenAfterReload)
            {
                int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
                m_grid->GetSelectedRange(minRow, minCol, maxRow, maxCol);
                SelectRow(minRow >= 1 && minRow < m_grid->GetRowCount() ? minRow : 1);
                UpdateOpenButton();
            }
        }
        else if (event->type() == QEvent::FocusOut)
            m_close->setDefault(true);
        else if (event->type() == QEvent::Resize)
            SizeColumns();
    }
    // The events are only watched here; passing them on lets the grid handle them as usual.
    return Rux::QDialog::eventFilter(watched, event);
}

// Reads the selection anew into m_selection, as first row, first column, last row and last column.
// Open is enabled when first and last row are the same data row.
void CWendrelDlg::UpdateOpenButton()
{
    m_grid->GetSelectedRange(m_selection[0], m_selection[1], m_selection[2], m_selection[3]);
    m_open->setEnabled(m_selection[0] >= 1 && m_selection[0] == m_selection[2]);
}

// A file already named in m_followFile, as after a save, goes before the selected one.
void CWendrelDlg::ReloadDriverList()
{
    // The rows' files as they were: the grid's rows index the old list.
    if (m_followFile.empty())
        m_followFile = SelectedFile();
    ReadDriverList();
    FillDriverGrid();
}

// Replaces the list but not the grid. Until FillDriverGrid has run, the rows carry indexes into
// the old list.
void CWendrelDlg::ReadDriverList()
{
    m_driverList.clear();
    AddDriverIniRows(m_driverList, m_executables);
    AddEventXmlRows(m_driverList);
    // What stands under a definition's name but is no file is named below
    // the list, so that a definition missing from it is not a riddle.
    std::vector<std::string> leftOut = LeftOutDefinitions(1);
    for (const std::string& entry : LeftOutDefinitions(3))
        leftOut.push_back(entry);
    std::string text;
    for (const std::string& entry : leftOut)
    {
        QLog::Log(QLog::Warning, "The definition list leaves out %s", entry.c_str());
        // The heading goes before the first entry only; the later ones just start a new line.
        text += (text.empty() ? "Left out of the list:\n" : "\n") + entry;
    }
    m_leftOut->setText(QString::fromStdString(text));
    m_leftOut->setVisible(!text.empty());
}

void CWendrelDlg::OpenRecord(int row)
{
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    const std::uint32_t index = m_grid->GetCell(row, 0)->GetItemData();
    if (index >= m_driverList.size())
        return;
    // A copy, so that the record stays valid when a reload below replaces the list.
    const FileInfo record = m_driverList[index];
    std::error_code ec;
    if (!fs::is_regular_file(record.fileName, ec))
    {
        // Deleted or moved since the list was read: said so, and the list read anew.
        const std::string text = "The driver definition " + record.fileName +
                                 " is no longer there: it was deleted or moved after the list was read.\n"
                                 "The list is read anew.";
        QLog::Log(QLog::Warning, "CWendrelDlg::OpenRecord: %s", text.c_str());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
        // Runs before the flag below is set, because a data row focused during the refill would
        // clear it.
        ReloadDriverList();
        // The rows moved: none is chosen for Open until the user chooses one,
        // also when the focus comes back to the list.
        m_unchosenAfterReload = true;
        return;
    }
    // Must be set before the editing starts: EditInputDriver takes the path to open from here.
    m_lastUsedFile = record.fileName;
    if (record.driverType == 0)
        EditInputDriver(false);
    else if (record.driverType == 2)
        EditEventDriver(false);
}

void CWendrelDlg::OnBnClickedOpen()
{
    // The selection is read again rather than taken from the last click.
    UpdateOpenButton();
    if (m_selection[0] < 1 || m_selection[0] != m_selection[2])
        return;
    OpenRecord(m_selection[0]);
}

void CWendrelDlg::OnNMDblclkDriverGrid(int row)
{
    OpenRecord(row);
}

void CWendrelDlg::OnNMClickDriverGrid()
{
    UpdateOpenButton();
}

void CWendrelDlg::OnBnClickedNew()
{
    // No file stands behind a new definition. The stored last file stays empty too if the wizard
    // is cancelled.
    m_lastUsedFile.clear();
    if (m_driverType == 0)
        EditInputDriver(true);
    else if (m_driverType == 2)
        EditEventDriver(true);
}

void CWendrelDlg::OnCbnSelchangeType()
{
    if (m_typeCombo->currentIndex() >= 0)
        m_driverType = m_typeCombo->currentData().toInt();
    // Filters the list already in memory; the folders are not read again.
    FillDriverGrid();
}

void CWendrelDlg::OnCbnSelchangeIoType()
{
    if (m_typeCombo->currentIndex() >= 0)
        FillDriverGrid();
}

// Opens the machine data folder for the chosen driver type, not the folder of the selected row.
void CWendrelDlg::OnBnClickedOpenDirectory()
{
    std::string path;
    if (!GetFolderPath(m_driverType == 2 ? kDataFolderMachineEventing : kDataFolderMachineInputDefinitions, path, true,
                       true) ||
        !fs::is_directory(path))
    {
        const std::string text = "The folder " + (path.empty() ? std::string("of the definitions") : path) +
                                 " is missing and cannot be made.";
        QLog::Log(QLog::Warning, "CWendrelDlg::OnBnClickedOpenDirectory: %s", text.c_str());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // m_openFolder takes the place of the desktop's own opening when it is set; either way false
    // means that nothing could show the folder.
    if (!(m_openFolder ? m_openFolder(url) : QDesktopServices::openUrl(url)))
    {
        const std::string text = "No file manager could open the folder " + path +
                                 ".\nOpen it with a file manager of your own, or in a terminal.";
        QLog::Log(QLog::Warning, "CWendrelDlg::OnBnClickedOpenDirectory: %s", text.c_str());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
    }
}

namespace
{
// At most this many lines of what a definition's open could not take are listed.
constexpr std::size_t kNotHeldShown = 20;

// What the wizard's pages cannot show of a definition as read: they keep it
// while the control that would show it is left as it is, and a change there
// replaces it.
std::vector<std::string> NotShownByThePages(const CInputDefinition& d)
{
    // Collects one sentence for each value; an empty result means the pages can show all that is
    // tested here. EditInputDriver adds them to its question before the wizard opens.
    std::vector<std::string> said;
    const std::vector<int>& offered = CPropGeneral::SystemTypes();
    // Each system type is tested on its own, so a definition with two unknown types gets two
    // sentences.
    for (int type : d.systemIds)
        if (std::find(offered.begin(), offered.end(), type) == offered.end())
            said.push_back("[General] Type=" + d.GetSystemIdList() + ": the system type " + std::to_string(type) +
                           " is not offered on the General page; a change of the ticked systems drops it");
    // Besides a few control codes the printable ASCII range is offered: 59, the semicolon, passes,
    // while 27 is reported.
    auto offeredCharacter = [](int code) {
        return code == -1 || code == 0 || code == 1 || code == 2 || code == 3 || code == 9 || code == 10 ||
               code == 13 || (code >= 32 && code <= 126);
    };
    for (const auto& [key, code] : {std::pair<const char*, int>{"TerminationChar", d.terminationChar},
                                    std::pair<const char*, int>{"SeparationChar", d.separationChar}})
        if (!offeredCharacter(code))
            said.push_back(std::string("[String] ") + key + "=" + std::to_string(code) +
                           ": no character of that code is offered; the page shows None, and another choice "
                           "replaces it");
    // The sentence names both the stored and the shown number: a stored 1200 shows as 999, a
    // stored -5 as 0.
    for (const auto& [key, value] : {std::pair<const char*, int>{"[String] MinimumLength", d.minimumLength},
                                     std::pair<const char*, int>{"[String] MaximumLength", d.maximumLength},
                                     std::pair<const char*, int>{"[Checksum] StartAt", d.checksumStartAt},
                                     std::pair<const char*, int>{"[Checksum] StopAt", d.checksumStopAt},
                                     std::pair<const char*, int>{"[Checksum] Position", d.checksumPosition},
                                     std::pair<const char*, int>{"[Checksum] Length", d.checksumLength}})
        if (value < 0 || value > 999)
            said.push_back(std::string(key) + "=" + std::to_string(value) + ": the page takes 0 to 999 and shows " +
                           std::to_string(std::clamp(value, 0, 999)) + "; a change there replaces it");
    if (d.checksumEncoding == 2)
        said.push_back("[Checksum] Encoding=Decimal: the page offers Hexadecimal only; a choice there replaces it");
    for (std::size_t i = 0; i < d.items->GetCount(); ++i)
    {
        const CGenericItem& item = *d.items->GetAt(i);
        // The number in brackets counts from 1 and tells items of the same name apart.
        const std::string where = "the item \"" + item.obsName + "\" (" + std::to_string(i + 1) + ")";
        for (const auto& [key, value] : {std::pair<const char*, int>{"Position", item.position},
                                         std::pair<const char*, int>{"Length", item.length}})
            if (value < 0 || value > 999)
                said.push_back(where + " " + key + "=" + std::to_string(value) +
                               ": the page takes 0 to 999 and shows " + std::to_string(std::clamp(value, 0, 999)) +
                               "; a change there replaces it");
        if (item.encoding != 0 && item.encoding != 4 && item.encoding != 5 && item.encoding != -1)
            said.push_back(where + " Encoding=" + CGenericItem::GetEncodingName(item.encoding) +
                           ": the page does not offer it and shows none; a choice there replaces it");
    }
    return said;
}

} // namespace

// Runs the wizard on a new definition or on the file in m_lastUsedFile. The checks before it can
// each end the opening without anything being written; writing happens in the finish callback
// alone.
void CWendrelDlg::EditInputDriver(bool newDefinition)
{
    WaitCursor wait;
    CInputSheetSetup sheet(this);
    sheet.SetExecutables(m_executables);
    CInputDefinition& d = sheet.Definition();
    const std::string opened = newDefinition ? std::string() : m_lastUsedFile;
    sInputDefinitionRead read;
    // read receives what the definition object cannot tell: the number of item sections, the
    // sections read and what could not be held.
    LoadInputDefinition(opened, d, &read);
    sheet.SetOpenedFile(opened);
    if (!newDefinition)
        sheet.SetExecutableAsRead(d.executable);
    if (newDefinition)
    {
        const QString product = QCoreApplication::applicationVersion();
        // The version of a new definition is the program's version, a dot, and today's date as
        // year, month and day.
        d.version = (product + "." + QDate::currentDate().toString("yyyy.MM.dd")).toStdString();
        d.executable = m_executables.serialInput;
    }
    else if (m_executables.InputKind(d.executable) == 0)
    {
        // A definition naming a program that is not an input program ends here, before any
        // question about its content.
        AfxMessageBox("Wrong type of ini file", MB_OK | MB_ICONERROR);
        return;
    }
    if (!newDefinition && read.itemSections > CInputDefinition::kMaxItems)
    {
        // Only the first items could be shown, and a save would drop the rest.
        const std::string text = "The driver definition " + opened + " holds " + std::to_string(read.itemSections) +
                                 " items; the I/O Driver Editor holds at most " +
                                 std::to_string(CInputDefinition::kMaxItems) +
                                 ".\nIt is not opened, and nothing is written.";
        QLog::Log(QLog::Warning, "CWendrelDlg::EditInputDriver: %s", text.c_str());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    // What Finish writes of the definition as read, and what of the file that
    // does not keep: named now, before any Finish could drop it.
    const std::optional<std::string> asReadBytes = newDefinition ? std::nullopt : FileBytes(opened);
    // Has to be taken before the wizard can change d: the callback compares the edited definition
    // with these bytes to see whether anything changed.
    const sInputDefinitionBytes asRead = InputDefinitionBytes(d);
    if (!newDefinition && d.revision > CInputDefinition::kCurrentRevision)
    {
        sheet.CheckRevision(); // says why it is not edited
        return;
    }
    // Three sources are joined into one list: what the read could not hold, what a rewrite of the
    // file would lose, and what the pages cannot show.
    std::vector<std::string> notHeld = read.notHeld;
    if (asReadBytes)
        for (const std::string& text : DescribeRewrite(*asReadBytes, asRead.bytes, read.readSections))
        {
            // An old revision's upgrade is told by its own message.
            if (d.revision < CInputDefinition::kCurrentRevision && text.rfind("[General] Revision=", 0) == 0)
                continue;
            // What the read named already is not named twice.
            const std::string head = text.substr(0, text.find_first_of("=:", text.find(']')));
            // For "[Checksum] Length=1200: ..." the head is "[Checksum] Length". The character
            // after it must be = or :, so that a longer key starting the same way is not taken for
            // it.
            if (std::none_of(notHeld.begin(), notHeld.end(), [&](const std::string& t) {
                    return t.size() > head.size() && t.compare(0, head.size(), head) == 0 &&
                           (t[head.size()] == '=' || t[head.size()] == ':');
                }))
                notHeld.push_back(text);
        }
    if (!newDefinition)
        for (const std::string& text : NotShownByThePages(d))
            notHeld.push_back(text);
    if (!newDefinition && !notHeld.empty())
    {
        std::string list;
        // Of 23 entries, 20 are listed, followed by "and 3 more".
        for (std::size_t i = 0; i < notHeld.size() && i < kNotHeldShown; ++i)
            list += "- " + notHeld[i] + "\n";
        if (notHeld.size() > kNotHeldShown)
            list += "- and " + std::to_string(notHeld.size() - kNotHeldShown) + " more\n";
        const std::string text =
            "The driver definition " + opened +
            " holds what the I/O Driver Editor cannot show or write as it stands:\n" + list +
            "\nFinish without a change writes the file as it is; Finish after a change writes the definition "
            "without what is listed" +
            (asRead.refused.empty() ? std::string()
                                    : std::string(", once the values that hold a line break are replaced")) +
            ".\nOpen it anyway? Cancel leaves the file as it is.";
        QLog::Log(QLog::Warning, "CWendrelDlg::EditInputDriver: %s", text.c_str());
        // Cancel is the default button, and any answer but OK leaves the file unopened.
        if (AfxMessageBox(text.c_str(), MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
            return;
    }
    bool backup = false;
    if (!newDefinition)
    {
        // Result 2 ends the opening, 0 opens the definition and has the file backed up at Finish,
        // and any other opens it without a backup.
        const int revision = sheet.CheckRevision();
        if (revision == 2)
            return;
        backup = revision == 0;
    }
    // What the opened definition's own file held when it was read, to find at
    // Finish whether another editor wrote it meanwhile.
    const std::string openedTarget = newDefinition ? std::string() : SaveTargetOf(d.description);
    // Read from the place a save under the opened name would go to, which need not be the file
    // that was opened.
    const std::optional<std::string> openedBytes = openedTarget.empty() ? std::nullopt : FileBytes(openedTarget);
    // The wizard calls this on Finish; false keeps it open. The locals captured by reference stay
    // valid because sheet.exec runs within this method. Questions come first, then the backup,
    // then the write, so a No leaves the disk as it was.
    sheet.SetFinish([&]() {
        std::string why;
        const std::string target = SaveTargetOf(d.description, &why);
        const std::string file = DefinitionFileName(d.description) + ".ini";
        // Logs and shows the reason and returns false, so that a caller can return its result
        // directly.
        auto refuse = [&](const std::string& reason) {
            const std::string text = "Unable to save the driver definition \"" + file + "\": " + reason +
                                     ".\nThe wizard stays open; your changes are kept.";
            QLog::Log(QLog::Error, "CWendrelDlg::EditInputDriver: %s", text.c_str());
            AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
            return false;
        };
        // The target is worked out anew at each Finish, since the description it is made from may
        // have been edited; why tells the reason when there is none.
        if (target.empty())
            return refuse(why);
        // Nothing changed: the file is written as it was read.
        const bool unchanged = asReadBytes && !backup && UserDefinitionBytes(d).bytes == asRead.bytes &&
                               FileHoldsTheChoices(d, *asReadBytes, read.readSections);
        auto ask = [&](const std::string& text) {
            QLog::Log(QLog::Warning, "CWendrelDlg::EditInputDriver: %s", text.c_str());
            // No is the default. A Yes does not count once the program is closing, so nothing is
            // written on the way out.
            return AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES && !m_closing;
        };
        // Applies when the save goes where the opened name led. The whole content is compared, so
        // a file touched without a change raises no question.
        if (!openedTarget.empty() && target == openedTarget && FileBytes(target) != openedBytes)
        {
            const std::string text =
                "The driver definition " + target +
                " was changed on disk after it was opened here (by another editor?).\n" +
                (unchanged ? "Nothing was changed here: Yes writes it back as it was read.\n" : std::string()) +
                "Write over it with this definition?";
            if (!ask(text))
                return false;
        }
        // Another definition of the name the save takes, where the drivers
        // look it up: written over (or, in the installation, hidden by the
        // saved copy) only once the user says so.
        std::string other;
        std::error_code ec;
        // The file found is not another definition when it is the opened one or the one at its
        // save target. For a new definition any file found is another one.
        if (CRUXIniFile::FindDriverIniFile(file, other) &&
            (opened.empty() || !(fs::equivalent(other, opened, ec) || fs::equivalent(other, openedTarget, ec))))
        {
            CRUXIniFile::General its;
            CRUXIniFile(other, false).ReadGeneral(its);
            const std::string what = newDefinition
                                         ? "The new definition \"" + d.description + "\""
                                         : "The definition opened from " + opened + ", now \"" + d.description + "\",";
            // Tells the two questions apart: the save either writes over the other file or leaves
            // it in place and is read before it.
            const bool sameFile = fs::equivalent(other, target, ec);
            const std::string text =
                what + " is saved as " + file + ": that is the file of another definition, " + other + " (\"" +
                its.description + "\")" +
                (sameFile ? std::string(".\nWrite over it?")
                          : ".\nThe saved " + target + " takes its place: the drivers read it first. Save it?") +
                " No keeps it as it is, and the wizard stays open with your edits.";
            if (!ask(text))
                return false;
        }
        // Waits until all questions are answered, and comes before the write that may replace the
        // opened file.
        if (backup)
            BackupUpgradedDefinition(opened);
        std::string saved;
        bool written = false;
        {
            // Has a scope of its own, so that the wait cursor is gone before refuse shows its box.
            WaitCursor saving;
            // The bytes read at opening are passed along only for an unchanged definition.
            // unchanged is true only when asReadBytes holds a value, which makes the dereference
            // valid.
            written = SaveInputDefinition(d, saved, &why, unchanged ? &*asReadBytes : nullptr);
        }
        if (!written)
            return refuse(why);
        m_lastUsedFile = d.name + ".ini";
        // The reload after the wizard selects this file, also when the definition was saved under
        // a new name.
        m_followFile = saved;
        return true;
    });
    if (m_closing)
        return; // closed while a box of the open was shown
    // Lifts the wait cursor set at the top while the user works in the wizard. It is set again
    // afterwards, because the destructor of wait restores once more.
    QApplication::restoreOverrideCursor();
    const int result = sheet.exec();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // After a cancel nothing has been saved, so the list and its selection stay as they are.
    if (result != QDialog::Accepted)
        return;
    ReloadDriverList();
}

// Reached from closeEvent, reject and the destructor, of which one close can pass several. The
// first call stores the settings and the later ones return at once.
void CWendrelDlg::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    CRUXRegistry store("Wendrel", 2, 5);
    // OnInitDialog uses the stored placement only under this version, so the two must change
    // together.
    store.WriteDWord("Version", 0);
    store.WriteDWord("Driver Type", DWORD(m_driverType));
    store.WriteStdString("Icon Location", m_iconLocation);
    store.WriteStdString("LastUsedFile", m_lastUsedFile);
    store.WriteWindowPlacement(Rux::GetWidgetPlacement(*this));
}

void CWendrelDlg::closeEvent(QCloseEvent* event)
{
    OnDestroy();
    Rux::QDialog::closeEvent(event);
}

// The Close button and Esc come here. The settings are stored first, while the window still stands
// in its place.
void CWendrelDlg::reject()
{
    OnDestroy();
    Rux::QDialog::reject();
}
