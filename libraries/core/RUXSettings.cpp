#include "libraries/core/RUXSettings.h"

#include <cstring>

#include "platform/mfc/Exception.h"

using namespace Rux::SettingsXml;

CRUXSettings::CRUXSettings(LPCTSTR root, LPCTSTR name) : CRUXSettings(root, name, "") {}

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

bool CRUXSettings::Load(LPCTSTR folder) { return m_document.Load(JoinPath(folder, GetFileName())); }

bool CRUXSettings::LoadFile(LPCTSTR folder, LPCTSTR fileName) { return m_document.Load(JoinPath(folder, fileName)); }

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

bool CRUXSettings::WriteBool(LPCTSTR name, bool value) { return WriteTyped(name, Variant::Bool(value)); }
bool CRUXSettings::WriteWord(LPCTSTR name, WORD value) { return WriteTyped(name, Variant::Int(VT_UI2, value)); }
bool CRUXSettings::WriteDWord(LPCTSTR name, DWORD value) { return WriteTyped(name, Variant::Int(VT_UI4, value)); }
bool CRUXSettings::WriteLong(LPCTSTR name, LONG value) { return WriteTyped(name, Variant::Int(VT_I4, value)); }
bool CRUXSettings::WriteUInt(LPCTSTR name, UINT value) { return WriteTyped(name, Variant::Int(VT_UINT, value)); }
bool CRUXSettings::WriteInt(LPCTSTR name, int value) { return WriteTyped(name, Variant::Int(VT_INT, value)); }
bool CRUXSettings::WriteChar(LPCTSTR name, char value)
{
    return WriteTyped(name, Variant::Int(VT_I1, static_cast<signed char>(value)));
}
bool CRUXSettings::WriteByte(LPCTSTR name, BYTE value) { return WriteTyped(name, Variant::Int(VT_UI1, value)); }
bool CRUXSettings::WriteFloat(LPCTSTR name, float value) { return WriteTyped(name, Variant::Real(VT_R4, value)); }
bool CRUXSettings::WriteDouble(LPCTSTR name, double value) { return WriteTyped(name, Variant::Real(VT_R8, value)); }

bool CRUXSettings::WriteString(LPCTSTR name, const CString& value)
{
    return m_document.WriteString(m_strNodePath, name, value);
}

bool CRUXSettings::WriteBinary(LPCTSTR name, const BYTE* data, UINT size)
{
    return m_document.WriteBinary(m_strNodePath, name, data, size);
}

bool CRUXSettings::ReadBool(LPCTSTR name, bool& value)
{
    Variant v;
    if (!ReadTyped(name, VT_BOOL, v))
        return false;
    value = v.integer == VARIANT_TRUE;
    return true;
}

#define RUX_XML_READ(Kind, Type, Vt, Field)                                                                            \
    bool CRUXSettings::Read##Kind(LPCTSTR name, Type& value)                                                          \
    {                                                                                                                  \
        Variant v;                                                                                                     \
        if (!ReadTyped(name, Vt, v))                                                                                   \
            return false;                                                                                              \
        value = static_cast<Type>(v.Field);                                                                            \
        return true;                                                                                                   \
    }

RUX_XML_READ(Word, WORD, VT_UI2, integer)
RUX_XML_READ(DWord, DWORD, VT_UI4, integer)
RUX_XML_READ(Long, LONG, VT_I4, integer)
RUX_XML_READ(UInt, UINT, VT_UINT, integer)
RUX_XML_READ(Int, int, VT_INT, integer)
RUX_XML_READ(Char, char, VT_I1, integer)
RUX_XML_READ(Byte, BYTE, VT_UI1, integer)
RUX_XML_READ(Float, float, VT_R4, real)
RUX_XML_READ(Double, double, VT_R8, real)
#undef RUX_XML_READ

bool CRUXSettings::ReadString(LPCTSTR name, CString& value)
{
    return m_document.ReadString(m_strNodePath, name, value);
}

bool CRUXSettings::ReadBinary(LPCTSTR name, BYTE* buffer, UINT size)
{
    UINT count = 0;
    return m_document.ReadBinary(m_strNodePath, name, size, buffer, count);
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

void CRUXSettings::DeleteSection(LPCTSTR path) { m_document.DeleteSection(path); }
