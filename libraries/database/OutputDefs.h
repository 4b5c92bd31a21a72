#pragma once
// The output definitions: for each output system, the computation and the
// node it outputs. They travel inside the computation-settings block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/Types.h"

class CArchive;
namespace Rux
{
class IArchive;
}

class COutputDef
{
public:
    COutputDef() = default;
    virtual ~COutputDef() = default;
    COutputDef(const COutputDef& other) { Copy(other); }
    COutputDef& operator=(const COutputDef& other)
    {
        Copy(other);
        return *this;
    }

    // Returns the element version read minus 1: 0 for the current layout.
    int Read(Rux::IArchive& archive, BOOL withVersion);
    void Write(Rux::IArchive& archive) const;
    void Copy(const COutputDef& other);
    BOOL IsEqual(const COutputDef& other) const;

    // Reads the fields of one element of the given version; false for an unknown one.
    bool ReadFields(Rux::IArchive& archive, int version);

    int32_t m_nSystemId = 0;
    int32_t m_nAdjustmentId = 0; // -1: none
    int32_t m_nNodeId = 0;
    int32_t m_nExtra = 0;
};

class COutputDefList
{
public:
    COutputDefList() = default;
    virtual ~COutputDefList() = default;

    int GetSize() const { return int(m_items.size()); }
    COutputDef& operator[](int index) { return m_items.at(size_t(index)); }
    const COutputDef& operator[](int index) const { return m_items.at(size_t(index)); }
    void Add(const COutputDef& item) { m_items.push_back(item); }
    void RemoveAll() { m_items.clear(); }

    COutputDef* FindBySystem(int systemId);
    void Read(Rux::IArchive& archive, BOOL withVersion);
    void Write(Rux::IArchive& archive) const;
    void Copy(const COutputDefList& other);
    BOOL IsEqual(const COutputDefList& other) const;
    BOOL Differs(const COutputDefList& other) const { return !IsEqual(other); }

    // The array's own archive form: the count, then a 20-byte image per element.
    void Serialize(CArchive& ar);

private:
    std::vector<COutputDef> m_items;
};
