#include "libraries/core/SettingsProvider.h"

ISettingsProvider::~ISettingsProvider() = default;

bool ISettingsProvider::WriteStdString(LPCTSTR name, const std::string& value)
{
    return WriteString(name, CString(value));
}

bool ISettingsProvider::WriteSz(LPCTSTR name, LPCTSTR value)
{
    return WriteString(name, CString(value));
}

bool ISettingsProvider::WriteByteArray(LPCTSTR name, const CByteArray& value)
{
    CString sizeName = CString(name) + kByteArraySizeSuffix;
    WriteInt(sizeName, value.GetSize());
    return WriteBinary(name, value.GetData(), static_cast<UINT>(value.GetSize()));
}

bool ISettingsProvider::ReadByteArray(LPCTSTR name, CByteArray& value)
{
    CString sizeName = CString(name) + kByteArraySizeSuffix;
    int count = 0;
    // The size companion comes from the store as the bytes do: a size beyond
    // the stored value is refused before anything is allocated for it.
    UINT stored = 0;
    if (!ReadInt(sizeName, count) || count < 0 || !GetBinarySize(name, stored) || UINT(count) > stored)
    {
        value.RemoveAll();
        return false;
    }
    value.SetSize(count);
    if (count == 0)
    {
        // Still report whether the binary value itself exists.
        BYTE dummy = 0;
        return ReadBinary(name, &dummy, 0);
    }
    return ReadBinary(name, value.GetData(), static_cast<UINT>(count));
}

bool ISettingsProvider::ReadStdString(LPCTSTR name, std::string& value)
{
    CString s(value);
    bool ok = ReadString(name, s);
    value = s.str();
    return ok;
}

#define RUX_GET_IMPL(Kind, Type, DefType)                                                                              \
    bool ISettingsProvider::Get##Kind(LPCTSTR name, Type& value, DefType defaultValue)                                 \
    {                                                                                                                  \
        if (Read##Kind(name, value))                                                                                   \
            return true;                                                                                               \
        value = static_cast<Type>(defaultValue);                                                                       \
        return false;                                                                                                  \
    }

RUX_GET_IMPL(Bool, bool, int)
RUX_GET_IMPL(Word, WORD, int)
RUX_GET_IMPL(DWord, DWORD, int)
RUX_GET_IMPL(Double, double, double)
RUX_GET_IMPL(Float, float, float)
RUX_GET_IMPL(Long, LONG, int)
RUX_GET_IMPL(UInt, UINT, int)
RUX_GET_IMPL(Int, int, int)
RUX_GET_IMPL(Char, char, int)
RUX_GET_IMPL(Byte, BYTE, int)
#undef RUX_GET_IMPL

bool ISettingsProvider::GetString(LPCTSTR name, CString& value, LPCTSTR defaultValue)
{
    if (ReadString(name, value))
        return true;
    value = defaultValue ? defaultValue : "";
    return false;
}

SettingsBatch::SettingsBatch(ISettingsProvider& settings) : m_settings(settings)
{
    m_settings.BeginBatch();
}

SettingsBatch::~SettingsBatch()
{
    if (m_open)
        m_settings.EndBatch(false);
}

bool SettingsBatch::Commit()
{
    m_open = false;
    return m_settings.EndBatch(true);
}
