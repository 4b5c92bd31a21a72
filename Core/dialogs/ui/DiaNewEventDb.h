#pragma once
// The name of the next event database: the operator edits a file name format
// specifier whose tokens stand for project, vessel, user, line, date and time,
// sees the tokens' list and tests what name the pattern gives now. The
// extension is always "evtdb"; characters a file name cannot hold become
// blanks; an empty name is never taken silently.
#include <QDialog>

#include <memory>
#include <string>

#include "Core/dialogs/SessionSetupSource.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CDiaNewEventDb : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 187,
        IDC_FORMAT = 1005,
        IDC_FOLDER = 1006,
        IDC_TEST = 1014,
        IDC_BROWSE = 1015,
        IDC_NEW_NAME = 1034,
        IDC_CURRENT = 1035,
        IDC_UTC = 1051,
        IDC_TOKENS = 1495,
        IDC_FOLDER_LABEL = 1549,
    };
    static constexpr const char* kDefaultFormat = "%Y%m%d_#P_#V_#U_#M.evtdb";
    // Paths are kept in fields of 260 characters with their terminator.
    static constexpr size_t kMaxPath = 259;

    CDiaNewEventDb(const Rux::FormatSpecifier::ISessionSetupValues& setup, QWidget* parent = nullptr);
    ~CDiaNewEventDb() override;

    bool OnInitDialog();
    // Runs the preview; false when it ended without a name.
    bool Preview();
    void OnTest() { TakeControls(), Preview(); }
    void OnUtcClicked();
    void OnOK();
    int exec() override;

    // Set by the caller before, read after OK.
    std::string m_strPatternPath;
    std::string m_strCurrentFileName;
    int m_bUtc = 0;
    std::string m_strNewFileName;

    QLineEdit* FormatEdit() const { return m_format; }
    QLineEdit* NewNameEdit() const { return m_newName; }
    QCheckBox* UtcCheck() const { return m_utc; }
    QPushButton* TestButton() const { return m_test; }
    QPlainTextEdit* TokenList() const { return m_tokens; }
    Rux::FormatSpecifier::FormatSpecifierSourceDiaSessionSetup& Source() { return m_source; }

private:
    void TakeControls();
    void ShowValues();

    Rux::FormatSpecifier::FormatSpecifierSourceDiaSessionSetup m_source;
    std::unique_ptr<Rux::FormatSpecifier::FormatSpecifierSet> m_specifiers;
    std::string m_strFormat, m_strFolder;
    QLineEdit* m_format = nullptr;
    QLineEdit* m_newName = nullptr;
    QLineEdit* m_current = nullptr;
    QCheckBox* m_utc = nullptr;
    QPushButton* m_test = nullptr;
    QPlainTextEdit* m_tokens = nullptr;
    bool m_initialised = false;
};
