#pragma once
// ISettingsProvider: the one typed settings interface. A provider is opened on
// one section of a store (registry key or XML settings file) and reads and
// writes named values through it. No operation throws for a missing or
// unconvertible value: it returns false (the Get family then assigns the
// default).
#include <string>
#include <vector>

#include "platform/mfc/ByteArray.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowPlacement.h"

// A byte array N is kept as the binary value N and the Int value with this
// suffix holding its size.
inline constexpr const char* kByteArraySizeSuffix = "-size of bytearray";

// The 64-byte display settings block: a window placement and five words that
// belong to the caller (the main frame keeps bar visibility and window order).
struct sDisplaySettings
{
    WINDOWPLACEMENT placement;
    DWORD words[5];
};
static_assert(sizeof(sDisplaySettings) == 64);
static_assert(offsetof(sDisplaySettings, words) == 44);

// A frame window whose control-bar docking layout can be saved and restored.
// The layout is an opaque byte image that the frame itself produces; it checks
// an image before applying it, since stored images may be stale or damaged.
class IDockingFrame
{
public:
    virtual ~IDockingFrame() = default;
    virtual std::vector<BYTE> SaveDockState() const = 0;
    // True when the image is well formed and every bar it names exists.
    virtual bool VerifyDockState(const std::vector<BYTE>& state) const = 0;
    virtual bool LoadDockState(const std::vector<BYTE>& state) = 0;
};

class ISettingsProvider
{
public:
    virtual ~ISettingsProvider();

    virtual bool WriteStdString(LPCTSTR name, const std::string& value);
    virtual bool WriteBool(LPCTSTR name, bool value) = 0;
    virtual bool WriteWord(LPCTSTR name, WORD value) = 0;
    virtual bool WriteDWord(LPCTSTR name, DWORD value) = 0;
    virtual bool WriteByteArray(LPCTSTR name, const CByteArray& value);
    virtual bool WriteBinary(LPCTSTR name, const BYTE* data, UINT size) = 0;
    virtual bool WriteSz(LPCTSTR name, LPCTSTR value);
    virtual bool WriteString(LPCTSTR name, const CString& value) = 0;
    virtual bool WriteDouble(LPCTSTR name, double value) = 0;
    virtual bool WriteFloat(LPCTSTR name, float value) = 0;
    virtual bool WriteLong(LPCTSTR name, LONG value) = 0;
    virtual bool WriteUInt(LPCTSTR name, UINT value) = 0;
    virtual bool WriteInt(LPCTSTR name, int value) = 0;
    virtual bool WriteChar(LPCTSTR name, char value) = 0;
    virtual bool WriteByte(LPCTSTR name, BYTE value) = 0;
    virtual bool WriteBarState(IDockingFrame& frame, LPCTSTR name) = 0;
    virtual bool WriteWindowPlacement(WINDOWPLACEMENT placement) = 0;
    virtual bool WriteDisplaySettings(sDisplaySettings settings) = 0;

    // Read, and assign the default when the read fails; the result says
    // whether the value was stored.
    virtual bool GetBool(LPCTSTR name, bool& value, int defaultValue);
    virtual bool GetWord(LPCTSTR name, WORD& value, int defaultValue);
    virtual bool GetDWord(LPCTSTR name, DWORD& value, int defaultValue);
    virtual bool GetString(LPCTSTR name, CString& value, LPCTSTR defaultValue);
    virtual bool GetDouble(LPCTSTR name, double& value, double defaultValue);
    virtual bool GetFloat(LPCTSTR name, float& value, float defaultValue);
    virtual bool GetLong(LPCTSTR name, LONG& value, int defaultValue);
    virtual bool GetUInt(LPCTSTR name, UINT& value, int defaultValue);
    virtual bool GetInt(LPCTSTR name, int& value, int defaultValue);
    virtual bool GetChar(LPCTSTR name, char& value, int defaultValue);
    virtual bool GetByte(LPCTSTR name, BYTE& value, int defaultValue);

    // A failed read leaves the target as it was.
    virtual bool ReadStdString(LPCTSTR name, std::string& value);
    virtual bool ReadBool(LPCTSTR name, bool& value) = 0;
    virtual bool ReadWord(LPCTSTR name, WORD& value) = 0;
    virtual bool ReadDWord(LPCTSTR name, DWORD& value) = 0;
    virtual bool ReadByteArray(LPCTSTR name, CByteArray& value);
    virtual bool ReadBinary(LPCTSTR name, BYTE* buffer, UINT size) = 0;
    virtual bool ReadString(LPCTSTR name, CString& value) = 0;
    virtual bool ReadDouble(LPCTSTR name, double& value) = 0;
    virtual bool ReadFloat(LPCTSTR name, float& value) = 0;
    virtual bool ReadLong(LPCTSTR name, LONG& value) = 0;
    virtual bool ReadUInt(LPCTSTR name, UINT& value) = 0;
    virtual bool ReadInt(LPCTSTR name, int& value) = 0;
    virtual bool ReadChar(LPCTSTR name, char& value) = 0;
    virtual bool ReadByte(LPCTSTR name, BYTE& value) = 0;
    virtual bool ReadBarState(IDockingFrame& frame, LPCTSTR name) = 0;
    virtual bool ReadWindowPlacement(WINDOWPLACEMENT& placement) = 0;
    virtual bool ReadDisplaySettings(sDisplaySettings& settings) = 0;

    virtual CString GetStoragePath() = 0;
    virtual void DeleteSection(LPCTSTR path) = 0;
};
