#include "libraries/core/RUXSettings.h"

#include <cstring>

#include "platform/mfc/Exception.h"

using namespace Rux::SettingsXml;

CRUXSettings::CRUXSettings(LPCTSTR root, LPCTSTR name) : CRUXSettings(root, name, "")
{}

CRUXSettings::CRUXSettings(LPCTSTR root, LPCTSTR name, LPCTSTR section)
    : m_strRoot(root), m_strName(name), m_strSection(section)
{
    if (m_strRoot.IsEmpty())
        AfxThrowInvalidArgException();
    BuildNodePath();
}

void CRUXSettings::BuildNodePath()
{
    m_strNodePath = m_strRoot;
    if (!m_strSection.IsEmpty())
    {
        if (m_strSection[0] != '/')
            m_strNodePath += "/";
        m_strNodePath += m_strSection;
    }
}

void CRUXSettings::SetSection(LPCTSTR section)
{
    m_strSection = section;
    BuildNodePath();
}

CString CRUXSettings::MakeFileName(LPCTSTR root, LPCTSTR name)
{
    return CString("Settings.") + root + "." + name + ".xml";
}

CString CRUXSettings::JoinPath(LPCTSTR folder, LPCTSTR file)
{
    CString path = folder;
    path.TrimRight("/\\");
    if (path.IsEmpty() && folder && (*folder == '/' || *folder == '\\'))
        return CString("/") + file;
    return path + "/" + file;
}

bool CRUXSettings::Load(LPCTSTR folder)
{
    return m_document.Load(JoinPath(folder, GetFileName()));
}

bool CRUXSettings::LoadFile(LPCTSTR folder, LPCTSTR fileName)
{
    return m_document.Load(JoinPath(folder, fileName));
}

bool CRUXSettings::Save(LPCTSTR folder, bool indented, CString* path)
{
    CString target = JoinPath(folder, GetFileName());
    if (path)
        *path = target;
    return indented ? m_document.SaveIndented(target) : m_document.Save(target);
}

bool CRUXSettings::SaveAs(LPCTSTR folder, LPCTSTR baseName, bool indented)
{
    CString target = JoinPath(folder, CString(baseName) + ".xml");
    return indented ? m_document.SaveIndented(target) : m_document.Save(target);
}

bool CRUXSettings::WriteTyped(LPCTSTR name, const Variant& value)
{
    return m_document.WriteValue(m_strNodePath, name, value);
}

bool CRUXSettings::ReadTyped(LPCTSTR name, uint16_t vt, Variant& value)
{
    Variant v;
    if (!m_document.ReadValue(m_strNodePath, name, v, false) || !ChangeType(v, vt))
        return false;
    value = std::move(v);
    return true;
}

namespace
{
template <class T> T FromImage(const void* image)
{
    T value;
    std::memcpy(&value, image, sizeof value);
    return value;
}

template <class T> void ToImage(void* image, T value)
{
    std::memcpy(image, &value, sizeof value);
}

// The VARIANT type that tags each kind in the file.
uint16_t VariantType(eSettingType type)
{
    switch (type)
    {
    case eSettingType::Bool: return VT_BOOL;
    case eSettingType::Word: return VT_UI2;
    case eSettingType::DWord: return VT_UI4;
    case eSettingType::Long: return VT_I4;
    case eSettingType::UInt: return VT_UINT;
    case eSettingType::Int: return VT_INT;
    case eSettingType::Char: return VT_I1;
    case eSettingType::Byte: return VT_UI1;
    case eSettingType::Float: return VT_R4;
    case eSettingType::Double: return VT_R8;
    }
    return VT_EMPTY;
}

// The image width of each kind, which the pair's callers pass as size.
UINT Width(eSettingType type)
{
    switch (type)
    {
    case eSettingType::Bool:
    case eSettingType::Char:
    case eSettingType::Byte: return 1;
    case eSettingType::Word: return 2;
    case eSettingType::Double: return 8;
    default: return 4;
    }
}
} // namespace

bool CRUXSettings::WriteValue(LPCTSTR name, eSettingType type, const void* image, UINT size)
{
    if (size != Width(type))
        return false;
    switch (type)
    {
    case eSettingType::Bool: return WriteTyped(name, Variant::Bool(FromImage<uint8_t>(image) != 0));
    case eSettingType::Word: return WriteTyped(name, Variant::Int(VT_UI2, FromImage<WORD>(image)));
    case eSettingType::DWord: return WriteTyped(name, Variant::Int(VT_UI4, FromImage<DWORD>(image)));
    case eSettingType::Long: return WriteTyped(name, Variant::Int(VT_I4, FromImage<LONG>(image)));
    case eSettingType::UInt: return WriteTyped(name, Variant::Int(VT_UINT, FromImage<UINT>(image)));
    case eSettingType::Int: return WriteTyped(name, Variant::Int(VT_INT, FromImage<int>(image)));
    case eSettingType::Char: return WriteTyped(name, Variant::Int(VT_I1, FromImage<signed char>(image)));
    case eSettingType::Byte: return WriteTyped(name, Variant::Int(VT_UI1, FromImage<BYTE>(image)));
    case eSettingType::Float: return WriteTyped(name, Variant::Real(VT_R4, FromImage<float>(image)));
    case eSettingType::Double: return WriteTyped(name, Variant::Real(VT_R8, FromImage<double>(image)));
    }
    return false;
}

bool CRUXSettings::ReadValue(LPCTSTR name, eSettingType type, void* image, UINT size)
{
    Variant v;
    if (size != Width(type) || !ReadTyped(name, VariantType(type), v))
        return false;
    switch (type)
    {
    case eSettingType::Bool: ToImage<uint8_t>(image, v.integer == VARIANT_TRUE ? 1 : 0); break;
    case eSettingType::Word: ToImage(image, static_cast<WORD>(v.integer)); break;
    case eSettingType::DWord: ToImage(image, static_cast<DWORD>(v.integer)); break;
    case eSettingType::Long: ToImage(image, static_cast<LONG>(v.integer)); break;
    case eSettingType::UInt: ToImage(image, static_cast<UINT>(v.integer)); break;
    case eSettingType::Int: ToImage(image, static_cast<int>(v.integer)); break;
    case eSettingType::Char: ToImage(image, static_cast<char>(v.integer)); break;
    case eSettingType::Byte: ToImage(image, static_cast<BYTE>(v.integer)); break;
    case eSettingType::Float: ToImage(image, static_cast<float>(v.real)); break;
    case eSettingType::Double: ToImage(image, static_cast<double>(v.real)); break;
    }
    return true;
}

bool CRUXSettings::WriteString(LPCTSTR name, const CString& value)
{
    return m_document.WriteString(m_strNodePath, name, value);
}

bool CRUXSettings::WriteBinary(LPCTSTR name, const BYTE* data, UINT size)
{
    return m_document.WriteBinary(m_strNodePath, name, data, size);
}

bool CRUXSettings::ReadString(LPCTSTR name, CString& value)
{
    return m_document.ReadString(m_strNodePath, name, value);
}

bool CRUXSettings::ReadBinary(LPCTSTR name, BYTE* buffer, UINT size)
{
    UINT count = 0;
    return m_document.ReadBinary(m_strNodePath, name, size, buffer, count);
}

bool CRUXSettings::GetBinarySize(LPCTSTR name, UINT& size)
{
    return m_document.GetBinarySize(m_strNodePath, name, size);
}

bool CRUXSettings::WriteWindowPlacement(WINDOWPLACEMENT placement)
{
    placement.length = sizeof(WINDOWPLACEMENT);
    return WriteBinary("WindowPlacement", reinterpret_cast<const BYTE*>(&placement), sizeof placement);
}

bool CRUXSettings::ReadWindowPlacement(WINDOWPLACEMENT& placement)
{
    placement.length = sizeof(WINDOWPLACEMENT);
    return ReadBinary("WindowPlacement", reinterpret_cast<BYTE*>(&placement), sizeof placement);
}

bool CRUXSettings::WriteDisplaySettings(sDisplaySettings settings)
{
    settings.placement.length = sizeof(WINDOWPLACEMENT);
    return WriteBinary("DspSettings", reinterpret_cast<const BYTE*>(&settings), sizeof settings);
}

bool CRUXSettings::ReadDisplaySettings(sDisplaySettings& settings)
{
    settings.placement.length = sizeof(WINDOWPLACEMENT);
    return ReadBinary("DspSettings", reinterpret_cast<BYTE*>(&settings), sizeof settings);
}

bool CRUXSettings::WriteBarState(IDockingFrame& frame, LPCTSTR name)
{
    CString valueName = CString(name) + "BarState";
    std::vector<BYTE> state = frame.SaveDockState();
    return WriteBinary(valueName, state.data(), static_cast<UINT>(state.size()));
}

bool CRUXSettings::ReadBarState(IDockingFrame& frame, LPCTSTR name)
{
    CString valueName = CString(name) + "BarState";
    try
    {
        UINT size = 0;
        if (!m_document.GetBinarySize(m_strNodePath, valueName, size))
            return false;
        std::vector<BYTE> state(size);
        UINT count = 0;
        if (!m_document.ReadBinary(m_strNodePath, valueName, size, state.data(), count))
            return false;
        state.resize(count);
        // A layout from a file is checked before the frame applies it.
        if (!frame.VerifyDockState(state))
            return false;
        return frame.LoadDockState(state);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void CRUXSettings::DeleteSection(LPCTSTR path)
{
    m_document.DeleteSection(path);
}
