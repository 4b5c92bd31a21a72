#include "libraries/ui/base/GridRowContainer.h"

#include <cstdlib>
#include <typeinfo>

namespace
{

// More rows than this in one block is not a device's settings but damage; it
// also bounds what a hostile count can make the reader attempt.
constexpr std::int32_t kMaxPackedRows = 1 << 20;

} // namespace

CGridRowContainer& CGridRowContainer::operator=(const CGridRowContainer& other)
{
    if (this == &other)
        return *this;
    m_rows.clear();
    m_nVersion = other.m_nVersion;
    m_enabledOptions = other.m_enabledOptions;
    m_rows.reserve(other.m_rows.size());
    for (auto& r : other.m_rows)
        if (auto c = r->Clone())
            m_rows.push_back(std::move(c));
    return *this;
}

QGridRowBase* CGridRowContainer::Add(std::unique_ptr<QGridRowBase> row)
{
    if (!row)
        return nullptr;
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

void CGridRowContainer::ResetToDefaults(bool only_shown)
{
    for (auto& r : m_rows)
        if (!only_shown || r->m_bShowUI)
            r->ResetToDefault();
}

void CGridRowContainer::ShowAll(bool show)
{
    for (auto& r : m_rows)
        r->m_bShowUI = show;
}

void CGridRowContainer::ShowRow(const CString& id, bool show)
{
    if (auto* r = FindById(id))
        r->m_bShowUI = show;
}

QGridRowBase* CGridRowContainer::FindById(const CString& id) const
{
    for (auto& r : m_rows)
        if (r->m_strId == id)
            return r.get();
    return nullptr;
}

bool CGridRowContainer::RemoveById(const CString& id)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if ((*it)->m_strId == id)
        {
            m_rows.erase(it);
            return true;
        }
    return false;
}

bool CGridRowContainer::IsRowVisible(const QGridRowBase& row) const
{
    if (!row.m_strVisibilityRow.IsEmpty())
    {
        const QGridRowBase* ctl = FindById(row.m_strVisibilityRow);
        if (!ctl)
            return true;
        return ctl->GetValueText() == row.m_strVisibilityValue;
    }
    if (!row.m_strVisibilityOption.IsEmpty())
        return m_enabledOptions.count(row.m_strVisibilityOption) != 0 && row.m_bShowUI;
    return row.m_bShowUI;
}

int CGridRowContainer::GetVisibleCount() const
{
    int n = 0;
    for (auto& r : m_rows)
        if (IsRowVisible(*r))
            ++n;
    return n;
}

QGridRowBase* CGridRowContainer::GetShownRow(int n) const
{
    if (n < 0)
        return nullptr;
    for (auto& r : m_rows)
        if (r->m_bShowUI && n-- == 0)
            return r.get();
    return nullptr;
}

QGridRowBase* CGridRowContainer::GetVisibleRow(int n) const
{
    if (n < 0)
        return nullptr;
    for (auto& r : m_rows)
        if (IsRowVisible(*r) && n-- == 0)
            return r.get();
    return nullptr;
}

CGridRowContainer& CGridRowContainer::Merge(CGridRowContainer& result, const CGridRowContainer& source,
                                            std::uint32_t flags)
{
    result.RemoveAll();
    if (&source == this)
    {
        // Merging a container into itself changes nothing and adds nothing.
        return result;
    }
    if (flags & kMergeReplaceAll)
        m_rows.clear();
    for (auto& src : source.m_rows)
    {
        QGridRowBase* own = FindById(src->m_strId);
        if (!own)
        {
            if (!(flags & kMergeNoAdd))
            {
                Add(src->Clone());
                result.Add(src->Clone());
            }
            continue;
        }
        const QGridRowBase& given = *src;
        if (own->m_nType != src->m_nType || typeid(*own) != typeid(given))
            continue;
        bool different = own->IsDifferent(*src);
        if ((flags & kMergeSkipEqual) && !different)
            continue;
        if (flags & kMergeValueOnly)
        {
            own->CopyValueFrom(*src);
        }
        else
        {
            for (auto& slot : m_rows)
                if (slot.get() == own)
                {
                    slot = src->Clone();
                    break;
                }
        }
        if (different)
            result.Add(src->Clone());
    }
    return result;
}

CGridRowContainer& CGridRowContainer::Diff(CGridRowContainer& result, const CGridRowContainer& other,
                                           bool skip_read_only) const
{
    result.RemoveAll();
    for (auto& own : m_rows)
    {
        const QGridRowBase* o = other.FindById(own->m_strId);
        if (!o)
            continue;
        if (skip_read_only && own->m_bReadOnly && o->m_bReadOnly)
            continue;
        if (own->IsDifferent(*o))
            result.Add(o->Clone());
    }
    return result;
}

bool CGridRowContainer::IsEqualTo(const CGridRowContainer& other) const
{
    CGridRowContainer d;
    Diff(d, other, false);
    return d.GetCount() == 0;
}

// ---- XML -------------------------------------------------------------------

bool CGridRowContainer::LoadXml(CQMarkup& doc, std::uint32_t merge_flags)
{
    CGridRowContainer tmp;
    doc.ResetMainPos();
    if (doc.FindElem("Version"))
        tmp.m_nVersion = std::atoi(doc.GetData().GetString());
    doc.ResetMainPos();
    if (doc.FindElem("Rows") && doc.IntoElem())
    {
        while (doc.FindElem("Row"))
        {
            if (!doc.IntoElem())
                continue;
            doc.ResetMainPos();
            CString type = doc.FindElem("Type") ? doc.GetData() : CString();
            std::int32_t t = type == "Double"   ? eGridRowDouble
                             : type == "Enum"   ? eGridRowEnum
                             : type == "Int"    ? eGridRowInt
                             : type == "String" ? eGridRowString
                                                : eGridRowBase;
            if (auto row = CreateGridRow(t))
            {
                row->LoadXml(doc);
                tmp.Add(std::move(row));
            }
            doc.OutOfElem();
        }
        doc.OutOfElem();
    }
    CGridRowContainer merged;
    Merge(merged, tmp, merge_flags);
    return tmp.GetCount() > 0;
}

bool CGridRowContainer::SaveXml(CQMarkup& doc) const
{
    doc.InitDocument();
    doc.m_strNumberFormat.Format("%%.%dlf", 3);
    doc.AddElem("Root");
    doc.IntoElem();
    doc.AddElemInt("Version", m_nVersion);
    doc.AddElem("Rows");
    doc.IntoElem();
    for (auto& r : m_rows)
    {
        doc.AddElem("Row");
        doc.IntoElem();
        r->SaveXml(doc);
        doc.OutOfElem();
    }
    doc.OutOfElem();
    doc.OutOfElem();
    return true;
}

bool CGridRowContainer::LoadXmlFile(const CString& path, std::uint32_t merge_flags)
{
    CQMarkup doc;
    if (!doc.LoadFile(path))
        return false;
    doc.ResetPos();
    if (!doc.FindElem() || !doc.IntoElem())
        return false;
    return LoadXml(doc, merge_flags);
}

bool CGridRowContainer::LoadXmlBytes(const std::vector<std::uint8_t>& bytes, std::uint32_t merge_flags)
{
    if (bytes.empty())
        return false;
    CQMarkup doc;
    std::string text(bytes.begin(), bytes.end());
    if (!doc.SetDoc(text))
        return false;
    if (!doc.FindElem() || !doc.IntoElem())
        return false;
    return LoadXml(doc, merge_flags);
}

bool CGridRowContainer::LoadXmlText(const CString& text, std::uint32_t merge_flags)
{
    if (text.IsEmpty())
        return false;
    CQMarkup doc;
    if (!doc.SetDoc(text))
        return false;
    // Like the other two forms, the text form starts inside the root element,
    // so it reads what SaveXml writes.
    if (!doc.FindElem() || !doc.IntoElem())
        return false;
    return LoadXml(doc, merge_flags);
}

bool CGridRowContainer::SaveXmlFile(const CString& path) const
{
    CQMarkup doc;
    SaveXml(doc);
    return doc.SaveFile(path);
}

bool CGridRowContainer::SaveXmlBytes(std::vector<std::uint8_t>& bytes) const
{
    CQMarkup doc;
    SaveXml(doc);
    const std::string& t = doc.GetDocText();
    bytes.assign(t.begin(), t.end());
    return true;
}

// ---- packed block ------------------------------------------------------------

bool CGridRowContainer::ReadBinary(const std::uint8_t* data, std::size_t size)
{
    CRowUnpacker in(data, size);
    std::int32_t reserved, version, count;
    if (!data || !in.I32(reserved) || !in.I32(version) || !in.I32(count))
        return false;
    if (count < 0 || count > kMaxPackedRows)
        return false;
    std::vector<std::unique_ptr<QGridRowBase>> rows;
    std::size_t pos = in.Pos();
    for (std::int32_t i = 0; i < count; ++i)
    {
        CRowUnpacker tw(data + pos, size - pos);
        std::int32_t type;
        if (!tw.I32(type))
            return false;
        pos += 4;
        auto row = CreateGridRow(type);
        if (!row)
            return false;
        std::size_t used = row->ReadBinary(data + pos, size - pos);
        if (used == 0)
            return false;
        pos += used;
        rows.push_back(std::move(row));
    }
    m_rows.swap(rows);
    m_nVersion = version;
    return true;
}

bool CGridRowContainer::WriteBinary(std::vector<std::uint8_t>& block) const
{
    block.clear();
    if (m_rows.empty())
        return false;
    // Grows as it is written, so rows with long texts or many options are
    // never cut.
    block.reserve(2048 * m_rows.size());
    CRowPacker p(block);
    p.I32(0);
    p.I32(m_nVersion);
    p.I32(static_cast<std::int32_t>(m_rows.size()));
    for (auto& r : m_rows)
    {
        p.I32(r->m_nType);
        r->WriteBinary(block);
    }
    return true;
}
