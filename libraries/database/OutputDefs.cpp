/*
 * Compares, copies and stores output entries and their list, in two binary forms that cannot be
 * interchanged. Read and Write work on a Rux::IArchive with version bytes ahead of the data, while
 * Serialize works on a CArchive with a count and fixed-size elements but no version. Loading
 * replaces the list's contents, and fields must be read in the order they are written.
 */
#include "libraries/database/OutputDefs.h"

#include <algorithm>
#include <cstring>

#include "libraries/core/Archive.h"
#include "platform/mfc/Archive.h"

namespace
{
// An element image in the array's archive form: a leading slot that carries
// nothing, then the four fields.
constexpr UINT kElementImageSize = 20;

// A count read from a file is not trusted for allocation; the array grows as
// elements really arrive.
constexpr size_t kReserveLimit = 4096;
} // namespace

// Version 0 holds three integers; version 1 adds m_nExtra, which is zeroed for the older form.
// Another version consumes nothing and leaves the fields as they were.
bool COutputDef::ReadFields(Rux::IArchive& archive, int version)
{
    if (version != 0 && version != 1)
        return false;
    archive.read_int32(m_nSystemId);
    archive.read_int32(m_nAdjustmentId);
    archive.read_int32(m_nNodeId);
    if (version == 1)
        archive.read_int32(m_nExtra);
    else
        m_nExtra = 0;
    return true;
}

// Returns the version minus one: 0 for the form Write produces, -1 for version 0 or when no
// version byte is requested.
int COutputDef::Read(Rux::IArchive& archive, BOOL withVersion)
{
    uint8_t version = 0;
    if (withVersion)
        archive.read_uint8(version);
    ReadFields(archive, version);
    return int(version) - 1;
}

void COutputDef::Write(Rux::IArchive& archive) const
{
    archive.write_uint8(1);
    archive.write_int32(m_nSystemId);
    archive.write_int32(m_nAdjustmentId);
    archive.write_int32(m_nNodeId);
    archive.write_int32(m_nExtra);
}

void COutputDef::Copy(const COutputDef& other)
{
    if (&other == this)
        return;
    m_nSystemId = other.m_nSystemId;
    m_nAdjustmentId = other.m_nAdjustmentId;
    m_nNodeId = other.m_nNodeId;
    m_nExtra = other.m_nExtra;
}

BOOL COutputDef::IsEqual(const COutputDef& other) const
{
    return &other == this || (m_nSystemId == other.m_nSystemId && m_nAdjustmentId == other.m_nAdjustmentId &&
                              m_nNodeId == other.m_nNodeId && m_nExtra == other.m_nExtra);
}

// The pointer leads into the array itself, so adding or clearing items can invalidate it.
COutputDef* COutputDefList::FindBySystem(int systemId)
{
    for (auto& item : m_items)
        if (item.m_nSystemId == systemId)
            return &item;
    return nullptr;
}

void COutputDefList::Read(Rux::IArchive& archive, BOOL withVersion)
{
    uint8_t listVersion = 0;
    if (withVersion)
        archive.read_uint8(listVersion);
    uint32_t count = 0;
    archive.read_uint32(count);
    m_items.clear();
    m_items.reserve(std::min<size_t>(count, kReserveLimit));
    for (uint32_t i = 0; i < count; ++i)
    {
        COutputDef item;
        uint8_t version = 0;
        // From list version 2 on, each element has its own version byte. In older lists the
        // version stays 0, so an element is three integers, 12 bytes.
        if (listVersion >= 2)
            archive.read_uint8(version);
        item.ReadFields(archive, version);
        m_items.push_back(item);
    }
}

void COutputDefList::Write(Rux::IArchive& archive) const
{
    // The 2 announces the version byte that COutputDef::Write puts before each element; with a
    // lower value, Read would take that byte as field data.
    archive.write_uint8(2);
    archive.write_uint32(uint32_t(m_items.size()));
    for (const auto& item : m_items)
        item.Write(archive);
}

void COutputDefList::Copy(const COutputDefList& other)
{
    if (&other != this)
        m_items = other.m_items;
}

// Order counts: the same entries in a different sequence are not equal.
BOOL COutputDefList::IsEqual(const COutputDefList& other) const
{
    if (&other == this)
        return TRUE;
    if (m_items.size() != other.m_items.size())
        return FALSE;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i].IsEqual(other.m_items[i]))
            return FALSE;
    return TRUE;
}

void COutputDefList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(DWORD(m_items.size()));
        for (const auto& item : m_items)
        {
            BYTE image[kElementImageSize] = {};
            const int32_t fields[4] = {item.m_nSystemId, item.m_nAdjustmentId, item.m_nNodeId, item.m_nExtra};
            // The first four bytes stay zero, and the loading branch skips them.
            std::memcpy(image + 4, fields, sizeof fields);
            ar.Write(image, sizeof image);
        }
        return;
    }
    const DWORD count = ar.ReadCount();
    m_items.clear();
    m_items.reserve(std::min<size_t>(count, kReserveLimit));
    for (DWORD i = 0; i < count; ++i)
    {
        BYTE image[kElementImageSize];
        // A short read throws instead of adding a partly filled element; the elements read before
        // it remain in the list.
        if (ar.Read(image, sizeof image) != sizeof image)
        {
            CFile* file = ar.GetFile();
            AfxThrowArchiveException(CArchiveException::endOfFile, file ? file->GetFilePath().GetString() : nullptr);
        }
        int32_t fields[4];
        std::memcpy(fields, image + 4, sizeof fields);
        COutputDef item;
        item.m_nSystemId = fields[0];
        item.m_nAdjustmentId = fields[1];
        item.m_nNodeId = fields[2];
        item.m_nExtra = fields[3];
        m_items.push_back(item);
    }
}
