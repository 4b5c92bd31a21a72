#include "Core/app/RemoteDriverControl.h"

#include "libraries/core/QLog.h"
#include "libraries/ui/base/GridRowContainer.h"
#include "libraries/ui/base/GridRows.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

namespace Rux::RemoteDriverControl
{
namespace
{
constexpr char kSignature[] = "serialization::archive";
constexpr size_t kSignatureLength = sizeof kSignature - 1;
// The oldest library version whose binary form this reader knows: 32-bit
// class versions and object ids.
constexpr unsigned kOldestLibraryVersion = 8;

// Classes of the archive, in the order their class information appears.
enum eClass
{
    ClassCommandVector,
    ClassCommand,
    ClassParameterVector,
    ClassParameter,
    ClassCount
};

[[noreturn]] void Fail(const char* what)
{
    throw DeserializationError(std::string("Deserialization error. Archive exception: ") + what);
}

class ArchiveReader
{
public:
    ArchiveReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    void ReadHeader()
    {
        // The signature's length is a size: 4 bytes from a 32-bit sender, 8
        // from a 64-bit one. The text after it tells which.
        if (Remaining() >= 4 + kSignatureLength && ReadAt32(0) == kSignatureLength &&
            std::memcmp(m_data + 4, kSignature, kSignatureLength) == 0)
            m_sizeWidth = 4;
        else if (Remaining() >= 8 + kSignatureLength && ReadAt32(0) == kSignatureLength && ReadAt32(4) == 0 &&
                 std::memcmp(m_data + 8, kSignature, kSignatureLength) == 0)
            m_sizeWidth = 8;
        else
            Fail("invalid signature");
        m_pos = m_sizeWidth + kSignatureLength;
        // The library version: one byte, then (from version 6 on) a second,
        // zero byte that this library version always writes.
        const unsigned version = Byte();
        if (version < kOldestLibraryVersion)
            Fail("unsupported version");
        Byte();
        const uint8_t sizeOfInt = Byte(), sizeOfLong = Byte(), sizeOfFloat = Byte(), sizeOfDouble = Byte();
        if (sizeOfInt != 4)
            Fail("incompatible native format - size of int");
        if (sizeOfLong != 4 && sizeOfLong != 8)
            Fail("incompatible native format - size of long");
        if (sizeOfFloat != 4)
            Fail("incompatible native format - size of float");
        if (sizeOfDouble != 8)
            Fail("incompatible native format - size of double");
        if (Int32() != 1)
            Fail("incompatible native format - endian");
    }

    // Class information before the first object of a class, and the object
    // id before every object of a tracked class. Only new objects are
    // accepted: a reference to an object read before has no place in a
    // vector of values.
    void ObjectPreamble(eClass c)
    {
        if (!m_classSeen[c])
        {
            m_classSeen[c] = true;
            m_tracked[c] = Byte() != 0;
            const uint32_t classVersion = UInt32();
            (void)classVersion; // every version of these classes has the same members
        }
        if (m_tracked[c])
        {
            const uint32_t id = UInt32();
            if (id != m_nextObjectId)
                Fail("pointer conflict");
            ++m_nextObjectId;
        }
    }

    // A collection's element count and item version. The count is bounded by
    // what the remaining bytes can hold at `minimumElementSize` each.
    uint64_t CollectionCount(size_t minimumElementSize)
    {
        const uint64_t count = m_sizeWidth == 4 ? UInt32() : UInt64();
        const uint32_t itemVersion = UInt32();
        (void)itemVersion;
        if (count > Remaining() / minimumElementSize)
            Fail("input stream error");
        return count;
    }

    size_t SizeWidth() const { return m_sizeWidth; }

    int32_t Int32()
    {
        int32_t v;
        std::memcpy(&v, Take(4), 4);
        return v;
    }
    uint32_t UInt32() { return static_cast<uint32_t>(Int32()); }
    double Double()
    {
        double v;
        std::memcpy(&v, Take(8), 8);
        return v;
    }

private:
    uint64_t UInt64()
    {
        uint64_t v;
        std::memcpy(&v, Take(8), 8);
        return v;
    }
    uint8_t Byte() { return *Take(1); }
    size_t Remaining() const { return m_size - m_pos; }
    uint32_t ReadAt32(size_t offset) const
    {
        uint32_t v;
        std::memcpy(&v, m_data + offset, 4);
        return v;
    }
    const uint8_t* Take(size_t n)
    {
        if (n > Remaining())
            Fail("input stream error");
        const uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_sizeWidth = 4;
    bool m_classSeen[ClassCount] = {};
    bool m_tracked[ClassCount] = {};
    uint32_t m_nextObjectId = 0;
};

std::vector<Command> ReadCommands(const std::vector<uint8_t>& bytes)
{
    ArchiveReader in(bytes.data(), std::min(bytes.size(), kMaxArchiveSize));
    in.ReadHeader();
    in.ObjectPreamble(ClassCommandVector);
    // A command is at least its three ids and its parameter count and item
    // version; a parameter at least its type index and an int32.
    const uint64_t count = in.CollectionCount(12 + in.SizeWidth() + 4);
    std::vector<Command> commands;
    for (uint64_t i = 0; i < count; ++i)
    {
        Command c;
        in.ObjectPreamble(ClassCommand);
        c.CMD = in.Int32();
        c.SID = in.UInt32();
        c.SSID = in.UInt32();
        in.ObjectPreamble(ClassParameterVector);
        const uint64_t parameters = in.CollectionCount(8);
        for (uint64_t k = 0; k < parameters; ++k)
        {
            in.ObjectPreamble(ClassParameter);
            const int32_t which = in.Int32();
            if (which == 0)
                c.parameters.emplace_back(in.Int32());
            else if (which == 1)
                c.parameters.emplace_back(in.Double());
            else
                Fail("unsupported class version");
        }
        commands.push_back(std::move(c));
    }
    return commands;
}
} // namespace

std::vector<Command> DeserializeCommands(const std::vector<uint8_t>& bytes)
{
    try
    {
        return ReadCommands(bytes);
    }
    catch (const DeserializationError&)
    {
        throw;
    }
    catch (...)
    {
        throw DeserializationError("Unknown error encountered during deserialization");
    }
}

std::string MakeSettingKey(int32_t CMD, uint32_t SID, uint32_t SSID)
{
    return std::to_string(CMD) + "|" + std::to_string(SID) + "|" + std::to_string(SSID);
}
} // namespace Rux::RemoteDriverControl

namespace Rux::App
{
namespace
{
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}
} // namespace

void DocumentLogger::Log(int level, const std::string& text)
{
    const auto severity = static_cast<QLog::eSeverity>(DorvuLogger::MapLevel(level));
    if (QLog::IsLogged(severity))
        QLog::LogText(severity, text);
}

void ControlInterface::Log(int level, const std::string& text)
{
    if (m_logger)
        m_logger->Log(level, text);
}

void ControlInterface::OnCommand(const std::vector<Rux::RemoteDriverControl::Command>& commands)
{
    Log(0, Format("ControlInterface::OnCommand: Remote driver command with %d sub commands",
                  static_cast<int>(commands.size())));
    for (const Rux::RemoteDriverControl::Command& command : commands)
    {
        const std::vector<Rux::RemoteDriverControl::Command::Parameter> parameters = command.parameters;
        if (!CheckParameters(parameters))
            continue;
        QGridRowBase* row = ResolveSetting(command.CMD, command.SID, command.SSID);
        if (!row)
            continue;
        const int32_t value = std::get<int32_t>(parameters.front());
        Log(0, Format("Remote driver control sub command: SID=%d, SSID=%d, CMD=%d, PL=%d",
                      static_cast<int32_t>(command.SID), static_cast<int32_t>(command.SSID), command.CMD, value));
        Log(0, Format("Updating setting %s: %s", row->m_strId.GetString(), row->m_strName.GetString()));
        // A refused value only skips this command.
        if (auto* intRow = dynamic_cast<QGridRowInt*>(row))
            SetIntValue(*intRow, value);
        else if (auto* enumRow = dynamic_cast<QGridRowEnum*>(row))
            SetEnumValue(*enumRow, value);
        else
            Log(4, "Successfully mapped remote driver command to UI element, but it was neither int nor enum type. "
                   "This is a code error!");
    }
    if (m_control)
        m_control->Commit();
}

bool ControlInterface::CheckParameters(const std::vector<Rux::RemoteDriverControl::Command::Parameter>& parameters)
{
    if (parameters.size() != 1)
    {
        Log(4, Format("Encountered remote driver command with invalid number of parameters (%d). Only a single "
                      "argument is currently supported",
                      static_cast<int>(parameters.size())));
        return false;
    }
    if (!std::holds_alternative<int32_t>(parameters.front()))
    {
        Log(4, "Encountered remote driver command with invalid parameters type. Only integer is currently supported "
               "as parameter type");
        return false;
    }
    return true;
}

QGridRowBase* ControlInterface::ResolveSetting(int32_t CMD, uint32_t SID, uint32_t SSID)
{
    const std::string key = Rux::RemoteDriverControl::MakeSettingKey(CMD, SID, SSID);
    QGridRowBase* row = m_control ? m_control->FindSetting(static_cast<int>(SID), key) : nullptr;
    if (!row)
        Log(4, Format("Encountered remote driver command which could not be resolved to one of the driver settings. "
                      "Missing ID: %s",
                      key.c_str()));
    return row;
}

bool ControlInterface::SetIntValue(QGridRowInt& row, int32_t value)
{
    if (value < row.m_nMin || value > row.m_nMax)
    {
        Log(4, Format("Value (%d) is outside allowed range %d-%d", value, row.m_nMin, row.m_nMax));
        return false;
    }
    Log(0, Format("Changing value for %s: %s from %d to %d", row.m_strId.GetString(), row.m_strName.GetString(),
                  row.m_nValue, value));
    row.m_nValue = value;
    return true;
}

bool ControlInterface::SetEnumValue(QGridRowEnum& row, int32_t value)
{
    const uint32_t wanted = static_cast<uint32_t>(value);
    if (std::find(row.m_aOptionValues.begin(), row.m_aOptionValues.end(), wanted) == row.m_aOptionValues.end())
    {
        Log(4, Format("Value %d is not part of this enumeration's allowed values", value));
        return false;
    }
    Log(0, Format("Changing value for %s: %s from %u to %d", row.m_strId.GetString(), row.m_strName.GetString(),
                  row.m_nValue, value));
    row.m_nValue = wanted;
    return true;
}

QGridRowBase* RcdInterface::FindSetting(int deviceId, const std::string& key)
{
    if (!m_copyValid)
    {
        m_copy = m_source ? *m_source : CDeviceControlContainer();
        m_copyValid = true;
    }
    sDeviceControlEntry* entry = m_copy.FindDevice(deviceId);
    if (!entry)
        return nullptr;
    return entry->rows.FindById(CString(key.c_str()));
}

void RcdInterface::Commit()
{
    // A batch that looked nothing up commits the document's current entries,
    // never what is left of an earlier batch's copy (that would undo every
    // change made since).
    if (!m_copyValid)
        m_copy = m_source ? *m_source : CDeviceControlContainer();
    if (m_dialog && *m_dialog)
    {
        (*m_dialog)->SetDeviceControl(m_copy);
        (*m_dialog)->RefreshDeviceControlPage();
    }
    // Marked stale first, so that a throwing callback still leaves the next
    // batch to start from the document's entries.
    m_copyValid = false;
    m_apply(m_copy);
}
} // namespace Rux::App
