#pragma once
// The row container: an ordered set of property rows that is stored,
// compared, merged and exchanged as a unit. The device-control code keeps a
// device's settings in one, reads it from the packed block a driver
// publishes, merges the operator's changes and sends changed rows back.
//
// Loading (XML or packed) builds a new row set aside and only then replaces
// the container's, so a bad block or document leaves the settings as they
// were.

#include "libraries/ui/base/GridRows.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CGridRowContainer
{
public:
    // Merge flags.
    static constexpr std::uint32_t kMergeValueOnly = 0x01;  // copy only the value of matching rows
    static constexpr std::uint32_t kMergeNoAdd = 0x02;      // do not add rows missing here
    static constexpr std::uint32_t kMergeSkipEqual = 0x08;  // leave rows equal to the source alone
    static constexpr std::uint32_t kMergeReplaceAll = 0x10; // delete all own rows before merging

    CGridRowContainer() = default;
    CGridRowContainer(const CGridRowContainer& other) { *this = other; }
    CGridRowContainer& operator=(const CGridRowContainer& other);
    virtual ~CGridRowContainer() = default;

    void RemoveAll() { m_rows.clear(); }
    void ResetToDefaults(bool only_shown);
    void ShowAll(bool show);
    void ShowRow(const CString& id, bool show);
    QGridRowBase* FindById(const CString& id) const;
    bool RemoveById(const CString& id);
    int GetVisibleCount() const;
    QGridRowBase* GetShownRow(int n) const;
    // The n-th row of the fill's visibility rule: what grid row n shows.
    QGridRowBase* GetVisibleRow(int n) const;
    bool IsRowVisible(const QGridRowBase& row) const;

    CGridRowContainer& Merge(CGridRowContainer& result, const CGridRowContainer& source, std::uint32_t flags);
    CGridRowContainer& Diff(CGridRowContainer& result, const CGridRowContainer& other, bool skip_read_only) const;
    bool IsEqualTo(const CGridRowContainer& other) const;
    bool IsDifferentFrom(const CGridRowContainer& other) const { return !IsEqualTo(other); }

    // With the document positioned inside its root element.
    bool LoadXml(CQMarkup& doc, std::uint32_t merge_flags);
    bool SaveXml(CQMarkup& doc) const;
    bool LoadXmlFile(const CString& path, std::uint32_t merge_flags);
    bool LoadXmlBytes(const std::vector<std::uint8_t>& bytes, std::uint32_t merge_flags);
    bool LoadXmlText(const CString& text, std::uint32_t merge_flags);
    bool SaveXmlFile(const CString& path) const;
    bool SaveXmlBytes(std::vector<std::uint8_t>& bytes) const;

    // A block that is short, holds an unknown row type or a bad row leaves
    // the container unchanged and gives false.
    bool ReadBinary(const std::uint8_t* data, std::size_t size);
    bool ReadBinary(const std::vector<std::uint8_t>& block) { return ReadBinary(block.data(), block.size()); }
    // False (and an empty array) for a container without rows.
    bool WriteBinary(std::vector<std::uint8_t>& block) const;

    // Takes ownership of a row, appended at the end.
    QGridRowBase* Add(std::unique_ptr<QGridRowBase> row);
    int GetCount() const { return static_cast<int>(m_rows.size()); }
    QGridRowBase* GetAt(int i) const { return m_rows.at(static_cast<std::size_t>(i)).get(); }

    std::vector<std::unique_ptr<QGridRowBase>> m_rows;
    std::int32_t m_nVersion = 0;
    std::set<CString> m_enabledOptions;
};
