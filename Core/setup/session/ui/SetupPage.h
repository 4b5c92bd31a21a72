#pragma once
// A settings page of the session setup dialog. The page host creates one
// page at a time from its table (SessionPageTable.h), passing the dialog as
// the pages' host (SetupPageHost.h): a page reads and edits the host's data
// in place and calls its services; it copies nothing back. A
// page builds its controls from the members every time it is created (in
// OnInitDialog) and re-arranges them in OnContentResized after every resize
// of the host.
#include <QString>
#include <QWidget>

#include <cstdint>

class CGridCtrl;

namespace Rux::SessionSetup
{
class CSetupPageHost;

class CSetupPage : public QWidget
{
    Q_OBJECT
public:
    CSetupPage(CSetupPageHost& dialog, QWidget* parent);

    // The dialog hosting the page.
    CSetupPageHost& Dialog() const { return m_dialog; }

    // Once, after the host made the page its content.
    virtual void OnInitDialog() {}
    // The page's layout routine; by default the page covers its host.
    virtual void OnContentResized();
    // A page of a tab sheet: its tab was chosen again.
    virtual void OnSetActive() {}
    // The planning pages: the line information window was switched on or off.
    virtual void UpdateLineInfo() {}

private:
    CSetupPageHost& m_dialog;
};

// Switches the grid's title tips on, in the colours the operation pages
// use: S-52 colour 0 on colour 7 of the project's colour scheme.
void EnableS52TitleTips(CGridCtrl& grid);

// The page of a (group, page) pair whose page is not built yet: it names the
// page so that the operator sees where it will be, and edits nothing.
class CPlaceholderPage : public CSetupPage
{
    Q_OBJECT
public:
    CPlaceholderPage(CSetupPageHost& dialog, QWidget* parent, const QString& caption, const QString& className);
    const QString& ClassName() const { return m_className; }

private:
    QString m_className;
};
} // namespace Rux::SessionSetup
