#include "libraries/ui/base/GridRows.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{

// strtoll-based reading that never overflows: the C conversions the rows
// document, with out-of-range texts saturating instead of being undefined.
long long RowTextToLongLong(const CString& text)
{
    return std::strtoll(text.GetString(), nullptr, 10);
}

std::int32_t RowTextToInt32(const CString& text)
{
    long long v = RowTextToLongLong(text);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

double RowTextToDouble(const CString& text)
{
    return std::strtod(text.GetString(), nullptr);
}

// Truncates towards zero, saturating at the 32-bit limits (NaN gives 0).
std::int32_t RowDoubleToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

CString RowFormatInt(std::int64_t v)
{
    CString s;
    s.Format("%lld", static_cast<long long>(v));
    return s;
}

// Finds an element from the first element of the current level.
bool RowFindFromStart(CQMarkup& doc, const char* name)
{
    doc.ResetMainPos();
    return doc.FindElem(name);
}

} // namespace

const char* GridRowTypeName(std::int32_t type)
{
    switch (type)
    {
    case eGridRowInt: return "Int";
    case eGridRowDouble: return "Double";
    case eGridRowEnum: return "Enum";
    case eGridRowString: return "String";
    default: return "????";
    }
}

std::unique_ptr<QGridRowBase> CreateGridRow(std::int32_t type)
{
    switch (type)
    {
    case eGridRowInt: return std::make_unique<QGridRowInt>();
    case eGridRowDouble: return std::make_unique<QGridRowDouble>();
    case eGridRowEnum: return std::make_unique<QGridRowEnum>();
    case eGridRowString: return std::make_unique<QGridRowString>();
    default: return nullptr;
    }
}

// ---- packing ---------------------------------------------------------------

void CRowPacker::I32(std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        m_out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void CRowPacker::F64(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        m_out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

void CRowPacker::Str(const CString& s)
{
    // A text holds no NUL of its own; anything after one would not survive
    // the packed form, so it is cut there as a C string would be.
    const char* p = s.GetString();
    m_out.insert(m_out.end(), p, p + std::strlen(p));
    m_out.push_back(0);
}

bool CRowUnpacker::U8(std::uint8_t& v)
{
    if (Left() < 1)
        return false;
    v = m_data[m_pos++];
    return true;
}

bool CRowUnpacker::Bool(bool& v)
{
    std::uint8_t b;
    if (!U8(b))
        return false;
    v = b != 0;
    return true;
}

bool CRowUnpacker::I32(std::int32_t& v)
{
    if (Left() < 4)
        return false;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(m_data[m_pos + i]) << (8 * i);
    m_pos += 4;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool CRowUnpacker::F64(double& v)
{
    if (Left() < 8)
        return false;
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(m_data[m_pos + i]) << (8 * i);
    m_pos += 8;
    std::memcpy(&v, &u, 8);
    return true;
}

bool CRowUnpacker::Str(CString& s)
{
    const void* nul = Left() ? std::memchr(m_data + m_pos, 0, Left()) : nullptr;
    if (!nul)
        return false;
    auto end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - m_data);
    s = CString(reinterpret_cast<const char*>(m_data + m_pos), static_cast<int>(end - m_pos));
    m_pos = end + 1;
    return true;
}

// ---- base ------------------------------------------------------------------

void QGridRowBase::WriteCommon(CRowPacker& out) const
{
    out.I32(0);
    out.Str(m_strName);
    out.Str(m_strId);
    out.U8(m_bShowUI ? 1 : 0);
    out.U8(m_bReadOnly ? 1 : 0);
    out.U8(m_bUseCustomBack ? 1 : 0);
    out.I32(static_cast<std::int32_t>(m_crCustomBack));
    out.U8(m_bUseCustomText ? 1 : 0);
    out.I32(static_cast<std::int32_t>(m_crCustomText));
    out.Str(m_strTooltip);
    out.Str(m_strVisibilityRow);
    out.Str(m_strVisibilityValue);
    out.Str(m_strVisibilityOption);
    out.Str(m_strToolbar);
    out.I32(0); // reserved word that opens the type part
}

bool QGridRowBase::ReadCommon(CRowUnpacker& in, QGridRowBase& into) const
{
    // A short record leaves the colours at 0, not at what the stack held.
    std::int32_t reserved = 0, back = 0, text = 0;
    bool ok = in.I32(reserved) && in.Str(into.m_strName) && in.Str(into.m_strId) && in.Bool(into.m_bShowUI) &&
              in.Bool(into.m_bReadOnly) && in.Bool(into.m_bUseCustomBack) && in.I32(back) &&
              in.Bool(into.m_bUseCustomText) && in.I32(text) && in.Str(into.m_strTooltip) &&
              in.Str(into.m_strVisibilityRow) && in.Str(into.m_strVisibilityValue) &&
              in.Str(into.m_strVisibilityOption) && in.Str(into.m_strToolbar) && in.I32(reserved);
    into.m_crCustomBack = static_cast<COLORREF_ROW>(back);
    into.m_crCustomText = static_cast<COLORREF_ROW>(text);
    return ok;
}

std::size_t QGridRowBase::ReadBinary(const std::uint8_t* data, std::size_t size)
{
    CRowUnpacker in(data, size);
    QGridRowBase tmp(*this);
    if (!ReadCommon(in, tmp))
        return 0;
    *this = tmp;
    return in.Pos();
}

std::size_t QGridRowBase::WriteBinary(std::vector<std::uint8_t>& out) const
{
    CRowPacker p(out);
    std::size_t start = p.Size();
    WriteCommon(p);
    return p.Size() - start;
}

bool QGridRowBase::SaveXml(CQMarkup& doc)
{
    doc.AddElem("Type", GridRowTypeName(m_nType));
    doc.AddElem("Name", m_strName);
    doc.AddElem("ID", m_strId);
    doc.AddElem("ViewProperties");
    doc.SetAttribInt("ShowUI", m_bShowUI ? 1 : 0);
    doc.SetAttribInt("ReadOnly", m_bReadOnly ? 1 : 0);
    doc.SetAttribInt("UseCustomBckColor", m_bUseCustomBack ? 1 : 0);
    doc.SetAttribInt("CustomBckColor", static_cast<std::int32_t>(m_crCustomBack));
    doc.SetAttribInt("UseCustomTextColor", m_bUseCustomText ? 1 : 0);
    doc.SetAttribInt("CustomTextColor", static_cast<std::int32_t>(m_crCustomText));
    doc.SetAttrib("Tooltip", m_strTooltip);
    doc.SetAttrib("VisibilityRow", m_strVisibilityRow);
    doc.SetAttrib("VisibilityValue", m_strVisibilityValue);
    doc.SetAttrib("VisibilityOption", m_strVisibilityOption);
    doc.SetAttrib("Toolbar", m_strToolbar);
    return true;
}

bool QGridRowBase::LoadXml(CQMarkup& doc)
{
    if (!RowFindFromStart(doc, "Name"))
        return false;
    m_strName = doc.GetData();
    if (!RowFindFromStart(doc, "ID"))
        return false;
    m_strId = doc.GetData();
    if (RowFindFromStart(doc, "ViewProperties"))
    {
        CString show = doc.GetAttribText("ShowUI");
        if (!show.IsEmpty())
            m_bShowUI = RowTextToInt32(show) != 0;
        m_bReadOnly = RowTextToInt32(doc.GetAttribText("ReadOnly")) == 1;
        m_bUseCustomBack = RowTextToInt32(doc.GetAttribText("UseCustomBckColor")) == 1;
        m_bUseCustomText = RowTextToInt32(doc.GetAttribText("UseCustomTextColor")) == 1;
        m_crCustomBack = static_cast<COLORREF_ROW>(RowTextToInt32(doc.GetAttribText("CustomBckColor")));
        m_crCustomText = static_cast<COLORREF_ROW>(RowTextToInt32(doc.GetAttribText("CustomTextColor")));
        m_strTooltip = doc.GetAttribText("Tooltip");
        m_strVisibilityRow = doc.GetAttribText("VisibilityRow");
        m_strVisibilityValue = doc.GetAttribText("VisibilityValue");
        m_strVisibilityOption = doc.GetAttribText("VisibilityOption");
        m_strToolbar = doc.GetAttribText("Toolbar");
    }
    return true;
}

bool QGridRowBase::FindProperties(CQMarkup& doc)
{
    return RowFindFromStart(doc, "Properties");
}

bool QGridRowBase::IsEqual(const QGridRowBase& o) const
{
    return m_strId == o.m_strId && m_strName == o.m_strName && m_nType == o.m_nType && m_bShowUI == o.m_bShowUI &&
           m_bReadOnly == o.m_bReadOnly && m_bUseCustomBack == o.m_bUseCustomBack &&
           m_crCustomBack == o.m_crCustomBack && m_bUseCustomText == o.m_bUseCustomText &&
           m_crCustomText == o.m_crCustomText && m_strTooltip == o.m_strTooltip &&
           m_strVisibilityRow == o.m_strVisibilityRow && m_strVisibilityValue == o.m_strVisibilityValue &&
           m_strVisibilityOption == o.m_strVisibilityOption && m_strToolbar == o.m_strToolbar;
}

// ---- Int -------------------------------------------------------------------

bool QGridRowInt::SaveXml(CQMarkup& doc)
{
    QGridRowBase::SaveXml(doc);
    doc.AddElem("Properties");
    doc.SetAttribInt("Default", m_nDefault);
    doc.SetAttribInt("Value", m_nValue);
    doc.SetAttribInt("Min", m_nMin);
    doc.SetAttribInt("Max", m_nMax);
    return true;
}

bool QGridRowInt::LoadXml(CQMarkup& doc)
{
    if (!QGridRowBase::LoadXml(doc) || !FindProperties(doc))
        return false;
    m_nDefault = RowTextToInt32(doc.GetAttribText("Default"));
    m_nValue = RowTextToInt32(doc.GetAttribText("Value"));
    m_nMin = RowTextToInt32(doc.GetAttribText("Min"));
    m_nMax = RowTextToInt32(doc.GetAttribText("Max"));
    return true;
}

std::size_t QGridRowInt::WriteBinary(std::vector<std::uint8_t>& out) const
{
    CRowPacker p(out);
    std::size_t start = p.Size();
    WriteCommon(p);
    p.I32(m_nDefault);
    p.I32(m_nValue);
    p.I32(m_nMin);
    p.I32(m_nMax);
    return p.Size() - start;
}

std::size_t QGridRowInt::ReadBinary(const std::uint8_t* data, std::size_t size)
{
    CRowUnpacker in(data, size);
    QGridRowInt tmp(*this);
    if (!ReadCommon(in, tmp) || !in.I32(tmp.m_nDefault) || !in.I32(tmp.m_nValue) || !in.I32(tmp.m_nMin) ||
        !in.I32(tmp.m_nMax))
        return 0;
    *this = tmp;
    return in.Pos();
}

CString QGridRowInt::GetDisplayText() const
{
    return RowFormatInt(m_nValue);
}

bool QGridRowInt::SetFromDisplayText(const CString& text)
{
    long long v = RowTextToLongLong(text);
    if (v > m_nMax)
        v = m_nMax;
    if (v < m_nMin)
        v = m_nMin;
    auto nv = static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    bool changed = nv != m_nValue;
    m_nValue = nv;
    return changed;
}

void QGridRowInt::SetValueText(const CString& text)
{
    m_nValue = RowTextToInt32(text);
}
void QGridRowInt::SetValueDouble(double v)
{
    m_nValue = RowDoubleToInt32(v);
}

bool QGridRowInt::IsEqual(const QGridRowBase& other) const
{
    if (!QGridRowBase::IsEqual(other))
        return false;
    auto* po = dynamic_cast<const QGridRowInt*>(&other);
    if (!po)
        return false;
    auto& o = *po;
    return m_nValue == o.m_nValue && m_nDefault == o.m_nDefault && m_nMin == o.m_nMin && m_nMax == o.m_nMax;
}

bool QGridRowInt::CopyValueFrom(const QGridRowBase& other)
{
    auto* o = dynamic_cast<const QGridRowInt*>(&other);
    if (o)
        m_nValue = o->m_nValue;
    return o != nullptr;
}

// ---- Double ----------------------------------------------------------------

bool QGridRowDouble::SaveXml(CQMarkup& doc)
{
    QGridRowBase::SaveXml(doc);
    doc.AddElem("Properties");
    doc.SetAttribDouble("Default", m_dDefault);
    doc.SetAttribDouble("Value", m_dValue);
    doc.SetAttribDouble("Min", m_dMin);
    doc.SetAttribDouble("Max", m_dMax);
    doc.SetAttribInt("Precision", m_nPrecision);
    return true;
}

bool QGridRowDouble::LoadXml(CQMarkup& doc)
{
    if (!QGridRowBase::LoadXml(doc) || !FindProperties(doc))
        return false;
    m_dDefault = RowTextToDouble(doc.GetAttribText("Default"));
    m_dValue = RowTextToDouble(doc.GetAttribText("Value"));
    m_dMin = RowTextToDouble(doc.GetAttribText("Min"));
    m_dMax = RowTextToDouble(doc.GetAttribText("Max"));
    m_nPrecision = RowTextToInt32(doc.GetAttribText("Precision"));
    return true;
}

std::size_t QGridRowDouble::WriteBinary(std::vector<std::uint8_t>& out) const
{
    CRowPacker p(out);
    std::size_t start = p.Size();
    WriteCommon(p);
    p.F64(m_dDefault);
    p.F64(m_dValue);
    p.F64(m_dMin);
    p.F64(m_dMax);
    p.I32(m_nPrecision);
    return p.Size() - start;
}

std::size_t QGridRowDouble::ReadBinary(const std::uint8_t* data, std::size_t size)
{
    CRowUnpacker in(data, size);
    QGridRowDouble tmp(*this);
    if (!ReadCommon(in, tmp) || !in.F64(tmp.m_dDefault) || !in.F64(tmp.m_dValue) || !in.F64(tmp.m_dMin) ||
        !in.F64(tmp.m_dMax) || !in.I32(tmp.m_nPrecision))
        return 0;
    *this = tmp;
    return in.Pos();
}

CString QGridRowDouble::GetDisplayText() const
{
    // The precision comes from drivers and files: a value outside 0..15
    // would build a format that prints garbage or nothing useful.
    int prec = m_nPrecision < 0 ? 0 : (m_nPrecision > 15 ? 15 : m_nPrecision);
    CString s;
    s.Format("%.*f", prec, m_dValue);
    return s;
}

bool QGridRowDouble::SetFromDisplayText(const CString& text)
{
    double v = RowTextToDouble(text);
    // "nan" would pass both limits and reach the device as a setting.
    if (std::isnan(v))
        return false;
    if (v > m_dMax)
        v = m_dMax;
    if (v < m_dMin)
        v = m_dMin;
    bool changed = !(v == m_dValue);
    m_dValue = v;
    return changed;
}

void QGridRowDouble::SetValueText(const CString& text)
{
    m_dValue = RowTextToDouble(text);
}

bool QGridRowDouble::IsEqual(const QGridRowBase& other) const
{
    if (!QGridRowBase::IsEqual(other))
        return false;
    auto* po = dynamic_cast<const QGridRowDouble*>(&other);
    if (!po)
        return false;
    auto& o = *po;
    // NaN equals NaN here: a stored NaN must not make a row differ from its own copy.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return same(m_dValue, o.m_dValue) && same(m_dDefault, o.m_dDefault) && m_nPrecision == o.m_nPrecision &&
           same(m_dMin, o.m_dMin) && same(m_dMax, o.m_dMax);
}

bool QGridRowDouble::CopyValueFrom(const QGridRowBase& other)
{
    auto* o = dynamic_cast<const QGridRowDouble*>(&other);
    if (o)
        m_dValue = o->m_dValue;
    return o != nullptr;
}

// ---- String ----------------------------------------------------------------

bool QGridRowString::SaveXml(CQMarkup& doc)
{
    QGridRowBase::SaveXml(doc);
    doc.AddElem("Properties");
    doc.SetAttrib("Default", m_strDefault);
    doc.SetAttrib("Value", m_strValue);
    return true;
}

bool QGridRowString::LoadXml(CQMarkup& doc)
{
    if (!QGridRowBase::LoadXml(doc) || !FindProperties(doc))
        return false;
    m_strDefault = doc.GetAttribText("Default");
    m_strValue = doc.GetAttribText("Value");
    return true;
}

std::size_t QGridRowString::WriteBinary(std::vector<std::uint8_t>& out) const
{
    CRowPacker p(out);
    std::size_t start = p.Size();
    WriteCommon(p);
    p.Str(m_strDefault);
    p.Str(m_strValue);
    return p.Size() - start;
}

std::size_t QGridRowString::ReadBinary(const std::uint8_t* data, std::size_t size)
{
    CRowUnpacker in(data, size);
    QGridRowString tmp(*this);
    if (!ReadCommon(in, tmp) || !in.Str(tmp.m_strDefault) || !in.Str(tmp.m_strValue))
        return 0;
    *this = tmp;
    return in.Pos();
}

bool QGridRowString::SetFromDisplayText(const CString& text)
{
    bool changed = !(text == m_strValue);
    m_strValue = text;
    return changed;
}

void QGridRowString::SetValueUnsigned(std::uint32_t v)
{
    m_strValue = RowFormatInt(static_cast<std::int32_t>(v));
}
void QGridRowString::SetValueInt(std::int32_t v)
{
    m_strValue = RowFormatInt(v);
}
void QGridRowString::SetValueDouble(double v)
{
    CString s;
    s.Format("%.6f", v);
    m_strValue = s;
}

bool QGridRowString::IsEqual(const QGridRowBase& other) const
{
    if (!QGridRowBase::IsEqual(other))
        return false;
    auto* po = dynamic_cast<const QGridRowString*>(&other);
    if (!po)
        return false;
    auto& o = *po;
    return m_strDefault == o.m_strDefault && m_strValue == o.m_strValue;
}

bool QGridRowString::CopyValueFrom(const QGridRowBase& other)
{
    auto* o = dynamic_cast<const QGridRowString*>(&other);
    if (o)
        m_strValue = o->m_strValue;
    return o != nullptr;
}

// ---- Enum ------------------------------------------------------------------

bool QGridRowEnum::SaveXml(CQMarkup& doc)
{
    QGridRowBase::SaveXml(doc);
    doc.AddElem("Properties");
    doc.SetAttribInt("Default", static_cast<std::int32_t>(m_nDefault));
    doc.SetAttribInt("Value", static_cast<std::int32_t>(m_nValue));
    doc.AddElem("EnumOptions");
    doc.IntoElem();
    std::size_t n = std::min(m_aOptionNames.size(), m_aOptionValues.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        doc.AddElem("Option");
        doc.SetAttrib("Name", m_aOptionNames[i]);
        doc.SetAttribInt("Value", static_cast<std::int32_t>(m_aOptionValues[i]));
    }
    doc.OutOfElem();
    return true;
}

bool QGridRowEnum::LoadXml(CQMarkup& doc)
{
    if (!QGridRowBase::LoadXml(doc) || !FindProperties(doc))
        return false;
    m_nDefault = static_cast<std::uint32_t>(RowTextToInt32(doc.GetAttribText("Default")));
    m_nValue = static_cast<std::uint32_t>(RowTextToInt32(doc.GetAttribText("Value")));
    if (RowFindFromStart(doc, "EnumOptions") && doc.IntoElem())
    {
        while (doc.FindElem("Option"))
            AddOption(doc.GetAttribText("Name"),
                      static_cast<std::uint32_t>(RowTextToInt32(doc.GetAttribText("Value"))));
        doc.OutOfElem();
    }
    return true;
}

std::size_t QGridRowEnum::WriteBinary(std::vector<std::uint8_t>& out) const
{
    CRowPacker p(out);
    std::size_t start = p.Size();
    WriteCommon(p);
    std::size_t n = std::min(m_aOptionNames.size(), m_aOptionValues.size());
    p.I32(static_cast<std::int32_t>(m_nDefault));
    p.I32(static_cast<std::int32_t>(m_nValue));
    p.I32(static_cast<std::int32_t>(n));
    for (std::size_t i = 0; i < n; ++i)
    {
        p.Str(m_aOptionNames[i]);
        p.I32(static_cast<std::int32_t>(m_aOptionValues[i]));
    }
    return p.Size() - start;
}

std::size_t QGridRowEnum::ReadBinary(const std::uint8_t* data, std::size_t size)
{
    CRowUnpacker in(data, size);
    QGridRowEnum tmp(*this);
    std::int32_t def, val, count;
    if (!ReadCommon(in, tmp) || !in.I32(def) || !in.I32(val) || !in.I32(count))
        return 0;
    // Every option takes at least five bytes (an empty name and its value),
    // so a count the block cannot hold is refused before anything is reserved.
    if (count < 0 || static_cast<std::size_t>(count) > in.Left() / 5)
        return 0;
    tmp.m_nDefault = static_cast<std::uint32_t>(def);
    tmp.m_nValue = static_cast<std::uint32_t>(val);
    tmp.m_aOptionNames.clear();
    tmp.m_aOptionValues.clear();
    tmp.m_aOptionNames.reserve(static_cast<std::size_t>(count));
    tmp.m_aOptionValues.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        CString name;
        std::int32_t v;
        if (!in.Str(name) || !in.I32(v))
            return 0;
        tmp.AddOption(name, static_cast<std::uint32_t>(v));
    }
    *this = std::move(tmp);
    return in.Pos();
}

CString QGridRowEnum::GetDisplayText() const
{
    std::size_t n = std::min(m_aOptionNames.size(), m_aOptionValues.size());
    for (std::size_t i = 0; i < n; ++i)
        if (m_aOptionValues[i] == m_nValue)
            return m_aOptionNames[i];
    return CString();
}

CString QGridRowEnum::GetValueText() const
{
    return RowFormatInt(static_cast<std::int32_t>(m_nValue));
}

bool QGridRowEnum::SetFromDisplayText(const CString& text)
{
    std::size_t n = std::min(m_aOptionNames.size(), m_aOptionValues.size());
    if (n == 0)
        return false;
    std::uint32_t v = m_aOptionValues[0];
    for (std::size_t i = 0; i < n; ++i)
        if (m_aOptionNames[i] == text)
        {
            v = m_aOptionValues[i];
            break;
        }
    bool changed = v != m_nValue;
    m_nValue = v;
    return changed;
}

void QGridRowEnum::SetValueText(const CString& text)
{
    m_nValue = static_cast<std::uint32_t>(RowTextToInt32(text));
}

void QGridRowEnum::SetValueDouble(double v)
{
    // Through a 64-bit integer: a negative value wraps as the unsigned
    // conversion of its truncation, never undefined.
    if (std::isnan(v) || v >= 9.2e18 || v <= -9.2e18)
        m_nValue = 0;
    else
        m_nValue = static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
}

bool QGridRowEnum::IsEqual(const QGridRowBase& other) const
{
    if (!QGridRowBase::IsEqual(other))
        return false;
    auto* po = dynamic_cast<const QGridRowEnum*>(&other);
    if (!po)
        return false;
    auto& o = *po;
    return m_nDefault == o.m_nDefault && m_nValue == o.m_nValue && m_aOptionValues == o.m_aOptionValues &&
           m_aOptionNames == o.m_aOptionNames;
}

bool QGridRowEnum::CopyValueFrom(const QGridRowBase& other)
{
    auto* o = dynamic_cast<const QGridRowEnum*>(&other);
    if (o)
        m_nValue = o->m_nValue;
    return o != nullptr;
}
