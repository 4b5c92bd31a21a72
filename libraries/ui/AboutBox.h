#pragma once
// About boxes: the icon, name, version line and copyright of a program file,
// read from the file's version resource. CAboutBoxDlg is the plain form,
// CAboutBoxDlgEx shows the copyright and credits in a scrolling text box and
// CAboutBoxDlgInfo adds the support address and telephone numbers. The
// caller sets the public members and runs the box modally; the Show...
// functions do both.
#include "platform/mfc/CString.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// Credit flags of CAboutBoxDlgEx: which credit pairs follow the copyright,
// and whether the caller's extra text is appended.
constexpr int ABOUTBOX_CREDIT1 = 1;
constexpr int ABOUTBOX_CREDIT2 = 2;
constexpr int ABOUTBOX_CREDIT3 = 4;
constexpr int ABOUTBOX_EXTRATEXT = 8;

// The version line the plain box shows for the running program ("Version
// 8.0 (Build 1.0.0.0)"), for a program's --version to say the same.
CString OwnProgramVersionLine();

// What a title bar shows beside the title, in title-bar heights: the
// window's icon, its three buttons and the frame's margins.
constexpr int kAboutTitleBarButtons = 5;

class CAboutBoxDlg : public ::QDialog
{
public:
    explicit CAboutBoxDlg(QWidget* parent = nullptr);
    // Fills the box from the members and the module's version resource.
    bool OnInitDialog();
    int exec() override;

    CString m_strName;       // program name, shown in the title
    CString m_strModulePath; // file whose icon and version resource are shown
    CString m_strVersionLine;
    CString m_strProgramName;
    CString m_strVersion;   // empty: the product version
    CString m_strCopyright; // the module's legal copyright
    int m_nIconIndex = 0;
};

class CAboutBoxDlgEx : public ::QDialog
{
public:
    explicit CAboutBoxDlgEx(QWidget* parent = nullptr);
    bool OnInitDialog();
    int exec() override;

    CString m_strName;
    CString m_strModulePath;
    CString m_strVersionLine;
    CString m_strProgramName;
    CString m_strVersion;   // the text of the scrolling box
    CString m_strCopyright; // extra text appended with ABOUTBOX_EXTRATEXT
    int m_nCreditFlags = 0;
};

class CAboutBoxDlgInfo : public ::QDialog
{
public:
    explicit CAboutBoxDlgInfo(QWidget* parent = nullptr);
    bool OnInitDialog();
    int exec() override;
    // A click on the support link: opens its address with the desktop.
    void OnClickLink(const QString& address);

    CString m_strName;
    CString m_strModulePath;
    CString m_strVersionLine;
    CString m_strProgramName;
    CString m_strVersion;
    CString m_strCopyright;
    CString m_strSupport;
    CString m_strLink;
    CString m_strPhone[3];
    CString m_strRegion[3];
    int m_nIconIndex = 0;
};

// The program's own file, for the About command.
CString GetModuleFilePath();

int ShowAboutBox(const char* name, const char* modulePath, int iconIndex = 0);
int ShowAboutBoxInfo(const char* name, const char* modulePath, int iconIndex = 0);
int ShowAboutBoxInfo(const char* name, const char* modulePath, const char* version, int iconIndex = 0);
int ShowAboutBoxEx(const char* name, const char* modulePath, int creditFlags);
int ShowAboutBoxEx(const char* name, const char* modulePath, const char* extraText);
