#pragma once
// ISettingsProvider: the one typed settings interface. A provider is opened on
// one section of a store (registry key or XML settings file) and reads and
// writes named values through it. No operation throws for a missing or
// unconvertible value: it returns false (the Get family then assigns the
// default).
#include <cstring>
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

// The kinds of typed value; each store keeps a kind in its own form (a
// registry value type and width, a typed XML element).
enum class eSettingType
{
    Bool,
    Word,
    DWord,
    Long,
    UInt,
    Int,
    Char,
    Byte,
    Float,
    Double,
};

class ISettingsProvider;

// A scope whose writes through one provider land together (see BeginBatch);
// leaving it without Commit drops them where the store can.
class SettingsBatch
{
public:
    explicit SettingsBatch(ISettingsProvider& settings);
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
    bool Commit();

private:
    ISettingsProvider& m_settings;
    bool m_open = true;
};

class ISettingsProvider
{
public:
    virtual ~ISettingsProvider();

    // Typed values go through the provider's one value pair (WriteValue and
    // ReadValue below) as their memory images.
    bool WriteBool(LPCTSTR name, bool value)
    {
        const BYTE byte = value ? 1 : 0;
        return WriteValue(name, eSettingType::Bool, &byte, 1);
    }
    bool WriteWord(LPCTSTR name, WORD value) { return Put(name, eSettingType::Word, value); }
    bool WriteDWord(LPCTSTR name, DWORD value) { return Put(name, eSettingType::DWord, value); }
    bool WriteDouble(LPCTSTR name, double value) { return Put(name, eSettingType::Double, value); }
    bool WriteFloat(LPCTSTR name, float value) { return Put(name, eSettingType::Float, value); }
    bool WriteLong(LPCTSTR name, LONG value) { return Put(name, eSettingType::Long, value); }
    bool WriteUInt(LPCTSTR name, UINT value) { return Put(name, eSettingType::UInt, value); }
    bool WriteInt(LPCTSTR name, int value) { return Put(name, eSettingType::Int, value); }
    bool WriteChar(LPCTSTR name, char value) { return Put(name, eSettingType::Char, value); }
    bool WriteByte(LPCTSTR name, BYTE value) { return Put(name, eSettingType::Byte, value); }
    bool WriteStdString(LPCTSTR name, const std::string& value);
    bool WriteSz(LPCTSTR name, LPCTSTR value);
    bool WriteByteArray(LPCTSTR name, const CByteArray& value);

    virtual bool WriteBinary(LPCTSTR name, const BYTE* data, UINT size) = 0;
    virtual bool WriteString(LPCTSTR name, const CString& value) = 0;
    virtual bool WriteBarState(IDockingFrame& frame, LPCTSTR name) = 0;
    virtual bool WriteWindowPlacement(WINDOWPLACEMENT placement) = 0;
    virtual bool WriteDisplaySettings(sDisplaySettings settings) = 0;

    // Read, and assign the default when the read fails; the result says
    // whether the value was stored.
    bool GetBool(LPCTSTR name, bool& value, int defaultValue);
    bool GetWord(LPCTSTR name, WORD& value, int defaultValue);
    bool GetDWord(LPCTSTR name, DWORD& value, int defaultValue);
    bool GetString(LPCTSTR name, CString& value, LPCTSTR defaultValue);
    bool GetDouble(LPCTSTR name, double& value, double defaultValue);
    bool GetFloat(LPCTSTR name, float& value, float defaultValue);
    bool GetLong(LPCTSTR name, LONG& value, int defaultValue);
    bool GetUInt(LPCTSTR name, UINT& value, int defaultValue);
    bool GetInt(LPCTSTR name, int& value, int defaultValue);
    bool GetChar(LPCTSTR name, char& value, int defaultValue);
    bool GetByte(LPCTSTR name, BYTE& value, int defaultValue);

    // A failed read leaves the target as it was.
    bool ReadBool(LPCTSTR name, bool& value)
    {
        // The target's byte is taken as it is: callers may pass a bool they
        // have not set yet, and a stored value of no bytes leaves it.
        static_assert(sizeof(bool) == 1);
        BYTE byte;
        std::memcpy(&byte, &value, 1);
        if (!ReadValue(name, eSettingType::Bool, &byte, 1))
            return false;
        value = byte != 0;
        return true;
    }
    bool ReadWord(LPCTSTR name, WORD& value) { return Get(name, eSettingType::Word, value); }
    bool ReadDWord(LPCTSTR name, DWORD& value) { return Get(name, eSettingType::DWord, value); }
    bool ReadDouble(LPCTSTR name, double& value) { return Get(name, eSettingType::Double, value); }
    bool ReadFloat(LPCTSTR name, float& value) { return Get(name, eSettingType::Float, value); }
    bool ReadLong(LPCTSTR name, LONG& value) { return Get(name, eSettingType::Long, value); }
    bool ReadUInt(LPCTSTR name, UINT& value) { return Get(name, eSettingType::UInt, value); }
    bool ReadInt(LPCTSTR name, int& value) { return Get(name, eSettingType::Int, value); }
    bool ReadChar(LPCTSTR name, char& value) { return Get(name, eSettingType::Char, value); }
    bool ReadByte(LPCTSTR name, BYTE& value) { return Get(name, eSettingType::Byte, value); }
    bool ReadStdString(LPCTSTR name, std::string& value);
    bool ReadByteArray(LPCTSTR name, CByteArray& value);

    virtual bool ReadBinary(LPCTSTR name, BYTE* buffer, UINT size) = 0;
    // The stored size of a binary value; false when there is none.
    virtual bool GetBinarySize(LPCTSTR name, UINT& size) = 0;
    virtual bool ReadString(LPCTSTR name, CString& value) = 0;
    virtual bool ReadBarState(IDockingFrame& frame, LPCTSTR name) = 0;
    virtual bool ReadWindowPlacement(WINDOWPLACEMENT& placement) = 0;
    virtual bool ReadDisplaySettings(sDisplaySettings& settings) = 0;

    virtual CString GetStoragePath() = 0;
    virtual void DeleteSection(LPCTSTR path) = 0;

    // Groups the writes that follow, up to EndBatch, into one change that
    // other readers see whole or not at all, where the store can (the
    // registry). EndBatch(false) drops them there. Stores that write each
    // value as it comes ignore both. Use SettingsBatch rather than the pair.
    virtual void BeginBatch() {}
    virtual bool EndBatch(bool commit) { return commit; }

protected:
    // The value pair of a store: a typed value as its memory image of size
    // bytes. ReadValue starts from the caller's current image, and a failed
    // read leaves it as it was.
    virtual bool WriteValue(LPCTSTR name, eSettingType type, const void* image, UINT size) = 0;
    virtual bool ReadValue(LPCTSTR name, eSettingType type, void* image, UINT size) = 0;

private:
    template <class T> bool Put(LPCTSTR name, eSettingType type, T value)
    {
        return WriteValue(name, type, &value, sizeof value);
    }
    template <class T> bool Get(LPCTSTR name, eSettingType type, T& value)
    {
        T image = value;
        if (!ReadValue(name, type, &image, sizeof image))
            return false;
        value = image;
        return true;
    }
};
