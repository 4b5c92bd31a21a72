#pragma once
// The input-driver wizard: four pages over one definition (General
// Information, Decoding Parameters, OPC Configuration, Decoding properties).
// The sheet owns the definition for one edit of one file; the pages read it
// on entry and write it back when they are left. The OPC page is passed over
// unless the definition runs on the OPC UA input driver.
//
// Page entry and exit follow the wizard's moves: entering a page runs its
// OnSetActive; Next and Finish run the page's OnKillActive, which may keep
// the wizard on the page; Back runs OnKillBack.
#include <QWizard>
#include <QWizardPage>

#include <functional>

#include "Utilities/Wendrel/InputDefinition.h"

class CPropGeneral;
class CPropDecoding;
class CPropOpc;
class CPropItems;

class CInputSheetPage : public QWizardPage
{
    Q_OBJECT
public:
    using QWizardPage::QWizardPage;
    virtual void OnSetActive() {}
    virtual bool OnKillActive() { return true; }
    virtual void OnKillBack() {}
    bool validatePage() override { return OnKillActive(); }
    void cleanupPage() override { OnKillBack(); }
    void initializePage() override {}
};

class CInputSheetSetup : public QWizard
{
    Q_OBJECT
public:
    enum ePage
    {
        PageGeneral = 0,
        PageDecoding = 1,
        PageOpc = 2,
        PageItems = 3
    };

    explicit CInputSheetSetup(QWidget* parent = nullptr);
    ~CInputSheetSetup() override;

    CInputDefinition& Definition() { return m_definition; }
    // The file the definition was read from; empty for a new definition.
    const std::string& OpenedFile() const { return m_openedFile; }
    void SetOpenedFile(const std::string& path) { m_openedFile = path; }
    // The pages keep what the file holds where a control is left as shown;
    // a new definition takes every control.
    bool KeepsUntouched() const { return !m_openedFile.empty(); }
    const sDriverExecutables& Executables() const { return m_executables; }
    // The executable the opened file names; empty for a new definition.
    const std::string& ExecutableAsRead() const { return m_executableAsRead; }
    void SetExecutableAsRead(const std::string& executable) { m_executableAsRead = executable; }
    void SetExecutables(const sDriverExecutables& e) { m_executables = e; }
    bool IsOpcUa() const { return m_executables.InputKind(m_definition.executable) == 3; }

    int ParseSystemList(const std::string& text) { return m_definition.ParseSystemList(text); }
    int CheckRevision() { return m_definition.CheckRevision(); }
    std::string GetSystemIdList() const { return m_definition.GetSystemIdList(); }
    std::string AssignSlotNumbers() { return m_definition.AssignSlotNumbers(); }

    CPropGeneral* General() const { return m_general; }
    CPropDecoding* Decoding() const { return m_decoding; }
    CPropOpc* Opc() const { return m_opc; }
    CPropItems* Items() const { return m_items; }

    int nextId() const override;
    // Enables or disables Back, Next and Finish (while a scan runs).
    void SetWizardButtons(bool enabled);

    // Run by Finish once the last page has been left: saves the definition.
    // The wizard closes only when it returns true, so that a save that is
    // refused or fails keeps the edits on screen.
    void SetFinish(std::function<bool()> finish) { m_finish = std::move(finish); }
    void accept() override;

private:
    void OnPageChanged(int id);

    CInputDefinition m_definition;
    std::string m_openedFile;
    std::string m_executableAsRead;
    sDriverExecutables m_executables;
    CPropGeneral* m_general;
    CPropDecoding* m_decoding;
    CPropOpc* m_opc;
    CPropItems* m_items;
    int m_current = -1;
    std::function<bool()> m_finish;
};
