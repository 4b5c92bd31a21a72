#pragma once
// The Qt-free half of a combo box: the entries (text and item data), the
// selection and the enabled state that library code fills, and that the
// widget side shows. Indexes follow the combo box's: 0-based, -1 for none.
#include <cstdint>
#include <string>
#include <vector>

class CChoiceList
{
public:
    struct Item
    {
        std::string text;
        intptr_t data = 0;
    };

    void ResetContent()
    {
        m_items.clear();
        m_selection = -1;
    }
    // Appends an entry; its index.
    int AddString(const std::string& text, intptr_t data = 0)
    {
        m_items.push_back({text, data});
        return static_cast<int>(m_items.size()) - 1;
    }
    // Inserts an entry before index (-1 or past the end: appends); its index.
    // A selection at or after it moves with its entry.
    int InsertString(int index, const std::string& text, intptr_t data = 0)
    {
        if (index < 0 || index > GetCount())
            index = GetCount();
        m_items.insert(m_items.begin() + index, Item{text, data});
        if (m_selection >= index)
            ++m_selection;
        return index;
    }
    // Removes an entry; the count left, or -1 for an index out of range. A
    // removed selection is cleared, a later one moves with its entry.
    int DeleteString(int index)
    {
        if (index < 0 || index >= GetCount())
            return -1;
        m_items.erase(m_items.begin() + index);
        if (m_selection == index)
            m_selection = -1;
        else if (m_selection > index)
            --m_selection;
        return GetCount();
    }
    bool SetItemData(int index, intptr_t data)
    {
        if (index < 0 || index >= GetCount())
            return false;
        m_items[static_cast<std::size_t>(index)].data = data;
        return true;
    }
    // The item data of an entry, or -1 for an index out of range.
    intptr_t GetItemData(int index) const
    {
        return index < 0 || index >= GetCount() ? -1 : m_items[static_cast<std::size_t>(index)].data;
    }
    std::string GetText(int index) const
    {
        return index < 0 || index >= GetCount() ? std::string() : m_items[static_cast<std::size_t>(index)].text;
    }
    // Selects an entry (-1 or an index out of range clears the selection); the index or -1.
    int SetCurSel(int index)
    {
        m_selection = index >= 0 && index < GetCount() ? index : -1;
        return m_selection;
    }
    int GetCurSel() const { return m_selection; }
    // The index of the first entry with that item data, or -1.
    int FindItemData(intptr_t data) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].data == data)
                return static_cast<int>(i);
        return -1;
    }
    void EnableWindow(bool enable) { m_enabled = enable; }
    bool IsWindowEnabled() const { return m_enabled; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
    int m_selection = -1;
    bool m_enabled = true;
};
