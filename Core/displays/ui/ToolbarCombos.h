#pragma once
// The two choosers of the main toolbar: the display-set combo switches the
// active display set without opening the display manager, the computation
// combo picks the priority computation. The main frame feeds them from the
// document and acts on their selection changes.

#include "libraries/ui/DynamicComboBox.h"
#include "platform/mfc/CString.h"

#include <vector>

class CAdjustDef;

class CDisplaySetComboBox : public Rux::UI::Customizable::CDynamicComboBox
{
    Q_OBJECT
public:
    using CDynamicComboBox::CDynamicComboBox;

    // Stores both and refills.
    void SetFolderAndSelection(const CString& displaysFolder, const CString& setName);
    // "<None>" and the folder's sets; the stored selection is selected
    // ignoring letter case, else the first item.
    void Refill() override;
    // Empty for "<None>" or no selection; otherwise the chosen set's name,
    // which also becomes the stored selection.
    CString GetSelectedSetName();
    // Selects the item equal to the name ignoring case, else item 0, and
    // switches redrawing on; true when a set (not "<None>") was found.
    static bool SelectSetByName(CDynamicComboBox* combo, const CString& name);

    const CString& GetFolder() const { return m_folder; }
    const CString& GetSelection() const { return m_selection; }

private:
    CString m_folder;
    CString m_selection;
};

class CComputationComboBox : public Rux::UI::Customizable::CDynamicComboBox
{
    Q_OBJECT
public:
    using CDynamicComboBox::CDynamicComboBox;

    // The document's computations in priority order (not owned); empties the
    // text and refills.
    void SetComputations(const std::vector<CAdjustDef*>& computations);
    // Shows only this text (while the computation setup runs); drops the
    // held computations and refills.
    void SetText(const CString& text);
    void Refill() override;
    // Makes the selected computation the priority computation; true when the
    // priorities changed (the caller then asks the worker to follow).
    bool PromoteSelectedComputation();

    const std::vector<CAdjustDef*>& GetComputations() const { return m_computations; }

private:
    std::vector<CAdjustDef*> m_computations;
    CString m_text;
};
