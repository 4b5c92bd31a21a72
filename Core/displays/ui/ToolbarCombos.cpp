/*
 * Fills the two toolbar combos from stored state: a folder and set name for one, computations or a
 * single text for the other. Setters store their input and call Refill, which rebuilds the items
 * with redrawing off and then picks the current one.
 */
#include "Core/displays/ui/ToolbarCombos.h"

#include "Core/displays/ToolbarChoosers.h"

namespace
{
std::vector<QString> ComboTexts(const std::vector<CString>& items)
{
    std::vector<QString> texts;
    texts.reserve(items.size());
    for (const CString& s : items)
        texts.push_back(QString::fromStdString(s.str()));
    return texts;
}
} // namespace

void CDisplaySetComboBox::SetFolderAndSelection(const CString& displaysFolder, const CString& setName)
{
    m_folder = displaysFolder;
    m_selection = setName;
    Refill();
}

void CDisplaySetComboBox::Refill()
{
    SetRedraw(false);
    clear();
    const std::vector<CString> items = dm::DisplaySetChoices(m_folder);
    Fill(ComboTexts(items), {}, false);
    // The stored name outlives clear(), so the same set is found again even if its position moved.
    if (count() > 0)
        setCurrentIndex(dm::FindDisplaySetChoice(items, m_selection));
    SetRedraw(true);
}

CString CDisplaySetComboBox::GetSelectedSetName()
{
    const int index = currentIndex();
    // Index 0 is "<None>" and -1 means no selection; both return early and leave the stored
    // selection as it was.
    if (index < 1)
        return CString();
    m_selection = CString(itemText(index).toStdString());
    return m_selection;
}

bool CDisplaySetComboBox::SelectSetByName(CDynamicComboBox* combo, const CString& name)
{
    if (combo == nullptr)
        return false;
    std::vector<CString> items;
    // Searches the combo's own texts, not the folder, so the index found fits the items shown.
    for (int i = 0; i < combo->count(); ++i)
        items.emplace_back(combo->itemText(i).toStdString());
    const int index = dm::FindDisplaySetChoice(items, name);
    if (combo->count() > 0)
        combo->setCurrentIndex(index);
    combo->SetRedraw(true);
    return index > 0;
}

void CComputationComboBox::SetComputations(const std::vector<CAdjustDef*>& computations)
{
    // Copies only the pointers, so the computations must outlive their use here or be replaced by
    // another call.
    m_computations = computations;
    m_text = CString();
    Refill();
}

void CComputationComboBox::SetText(const CString& text)
{
    m_computations.clear();
    m_text = text;
    Refill();
}

void CComputationComboBox::Refill()
{
    SetRedraw(false);
    clear();
    Fill(ComboTexts(ComputationChoices(m_computations, m_text)), {}, false);
    if (count() > 0)
        setCurrentIndex(0);
    SetRedraw(true);
}

bool CComputationComboBox::PromoteSelectedComputation()
{
    if (!PromoteComputation(m_computations, currentIndex()))
        return false;
    // Rebuilds from the held list and selects item 0, so the earlier index is not kept.
    Refill();
    return true;
}
