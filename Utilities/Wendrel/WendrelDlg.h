#pragma once
// The driver editor's main window: the list of driver definition files the
// suite's drivers read (input-driver INI files, old event-driver INI files
// and event-definition XML files), filtered by driver type and IO kind, from
// which a definition is opened for editing or a new one is created. A file
// name found in several definition folders is listed once, for the copy in
// the machine's data folder.
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "Utilities/Wendrel/InputDefinition.h"
#include "libraries/ui/RuxDialog.h"

class CGridCtrl;
class QComboBox;
class QLabel;
class QPushButton;
class QUrl;
class QGroupBox;

// One definition file.
struct FileInfo
{
    int driverType = -1; // 0 generic input, 2 event output, -1 not recognised
    std::string fileName;
    std::string name;
    std::string version;
    std::string systemTypes;
    int ioType = 1; // 1 serial, 2 network (UDP), 3 OPC UA
};

void AddDriverIniRows(std::vector<FileInfo>& list, const sDriverExecutables& executables);
void AddEventXmlRows(std::vector<FileInfo>& list);
// What the definition folders of a driver file type hold under a definition's
// name that is no file to list (a folder, a link to nothing), each as
// "<path>: <why>".
std::vector<std::string> LeftOutDefinitions(int type);

class CWendrelDlg : public Rux::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 102;
    static constexpr int kMinWidth = 383;
    static constexpr int kMinHeight = 390;
    // The system menu's about command and its text.
    static constexpr unsigned kAboutCommand = 0x0010;
    static constexpr const char* kAboutText = "&About I/O Driver Editor...";

    explicit CWendrelDlg(QWidget* parent = nullptr);
    ~CWendrelDlg() override;

    void OnInitDialog();
    void CheckDefinitionFolders();
    void InitDriverGrid();
    void FillDriverGrid();
    void UpdateOpenButton();
    void ReloadDriverList();
    void EditInputDriver(bool newDefinition);
    void EditEventDriver(bool newDefinition);
    const std::string& IconLocation() const { return m_iconLocation; }
    void SetIconLocation(const std::string& folder) { m_iconLocation = folder; }
    void OnBnClickedNew();
    void OnBnClickedOpen();
    void OnBnClickedOpenDirectory();
    void OnNMClickDriverGrid();
    void OnNMDblclkDriverGrid(int row);
    void OnCbnSelchangeType();
    void OnCbnSelchangeIoType();
    void OnDestroy();
    // The system menu: the about command shows the common about box.
    void OnSysCommand(unsigned command);
    // Runs the about box modally (tests answer it); empty: exec().
    std::function<int(::QDialog&)> m_runAbout;
    // Opens a folder in the file manager; empty: the desktop's own.
    std::function<bool(const QUrl&)> m_openFolder;

    const std::vector<FileInfo>& DriverList() const { return m_driverList; }
    CGridCtrl* Grid() const { return m_grid; }
    QComboBox* TypeCombo() const { return m_typeCombo; }
    QComboBox* IoTypeCombo() const { return m_ioCombo; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* CloseButton() const { return m_close; }
    QPushButton* OpenDirectoryButton() const { return m_openDirectory; }
    // Names what the list leaves out of the definition folders, and why
    // (hidden when nothing is).
    QLabel* LeftOutLabel() const { return m_leftOut; }
    // The file of the one selected row; empty when none is.
    std::string SelectedFile() const;
    int DriverType() const { return m_driverType; }
    const std::string& LastUsedFile() const { return m_lastUsedFile; }
    const sDriverExecutables& Executables() const { return m_executables; }

    void reject() override;
    // A close asked for from outside (a signal): what is open is closed as
    // the user closes it, and nothing that was about to open (a wizard after
    // its revision box) or to be written (after a question) is any more.
    void SetClosing() { m_closing = true; }
    bool Closing() const { return m_closing; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row number and the path columns are hidden.
    static constexpr int kFirstShownColumn = 2;

    void OpenRecord(int index);
    void SizeColumns();
    // Selects the whole row and puts the focus cell in it; a row outside the
    // list clears both.
    void SelectRow(int row);
    void OnGridFocusCellChanged(int row, int col);
    // Reads the definition folders into the list, and tells what it leaves out.
    void ReadDriverList();

    sDriverExecutables m_executables;
    QComboBox* m_typeCombo;
    QComboBox* m_ioCombo;
    QPushButton* m_open;
    QPushButton* m_openDirectory;
    QPushButton* m_new;
    QPushButton* m_close;
    CGridCtrl* m_grid;
    QLabel* m_leftOut;
    int m_driverType = 0;
    std::string m_lastUsedFile;
    std::string m_iconLocation;
    std::vector<FileInfo> m_driverList;
    // The file the next fill of the grid selects (the one just saved).
    std::string m_followFile;
    int m_selection[4] = {-1, -1, -1, -1};
    // The list was read anew after a row's file had gone: no row is chosen
    // for the user until the user chooses one.
    bool m_unchosenAfterReload = false;
    bool m_destroyed = false;
    bool m_closing = false;
};
