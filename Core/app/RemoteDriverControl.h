#pragma once
// Remote driver control: a remote-control module changes settings of the
// devices our input drivers control (echosounder gain, range, ...) while the
// program runs online. It sends a small binary archive of commands; each
// command names a device (SID), a subsystem (SSID) and a command id (CMD),
// which together are the key of one row of that device's settings, and
// carries one integer value for it.
//
// The archive is outside input, read by our own decoder of the serialisation
// library's binary form: the vector of commands with the library's header,
// class information before the first object of each class, and (when the
// class is tracked) an object id before every object. Sizes are 32 bits wide
// as a 32-bit sender writes them; a 64-bit sender's 8-byte sizes are told
// apart by the header. At most kMaxArchiveSize bytes are read (the payload of
// one remote command), and no count is trusted for an allocation: every
// element must really be there.
//
// ControlInterface checks each command, finds its row through an
// IDeviceControl, changes the value inside the row's range or enumeration and
// commits once per batch. RcdInterface is the document's IDeviceControl: it
// works on a copy of the document's device-control entries and hands the
// changed copy to the document, which merges it and asks the worker to send
// the changes to the drivers.
#include "Core/worker/DeviceControl.h"
#include "libraries/core/FileLogger.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class QGridRowBase;
class QGridRowInt;
class QGridRowEnum;

namespace Rux::RemoteDriverControl
{
inline constexpr size_t kMaxArchiveSize = 464;

// One command: a value for the setting CMD of subsystem SSID of device SID.
struct Command
{
    using Parameter = std::variant<int32_t, double>;
    int32_t CMD = 0;
    uint32_t SID = 0;
    uint32_t SSID = 0;
    std::vector<Parameter> parameters;
};

// A command archive could not be read.
class DeserializationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads the archive (at most kMaxArchiveSize bytes of it; bytes after its end
// are ignored). Throws DeserializationError.
std::vector<Command> DeserializeCommands(const std::vector<uint8_t>& bytes);

// The settings-row key of a command: "CMD|SID|SSID", CMD signed, SID and SSID
// unsigned, no padding.
std::string MakeSettingKey(int32_t CMD, uint32_t SID, uint32_t SSID);

class IDeviceControl
{
public:
    virtual ~IDeviceControl() = default;
    // The settings row of a device by key; null when there is none.
    virtual QGridRowBase* FindSetting(int deviceId, const std::string& key) = 0;
    // Makes the changes made through the rows effective.
    virtual void Commit() = 0;
};
} // namespace Rux::RemoteDriverControl

namespace Rux::App
{
// Applies remote driver-control commands to the settings rows. Log levels: 0
// for what was done, 4 for every refusal.
class ControlInterface
{
public:
    ControlInterface(Rux::RemoteDriverControl::IDeviceControl* control, Rux::Logging::ILogger* logger)
        : m_control(control), m_logger(logger)
    {}
    // Applies the commands in order (a refused one is skipped), then commits
    // once, also when nothing changed.
    void OnCommand(const std::vector<Rux::RemoteDriverControl::Command>& commands);

private:
    bool CheckParameters(const std::vector<Rux::RemoteDriverControl::Command::Parameter>& parameters);
    QGridRowBase* ResolveSetting(int32_t CMD, uint32_t SID, uint32_t SSID);
    bool SetIntValue(QGridRowInt& row, int32_t value);
    bool SetEnumValue(QGridRowEnum& row, int32_t value);
    void Log(int level, const std::string& text);

    Rux::RemoteDriverControl::IDeviceControl* m_control;
    Rux::Logging::ILogger* m_logger;
};

// The document's logger: the process log, level 0 as Debug, 4 as Error.
class DocumentLogger : public Rux::Logging::ILogger
{
public:
    void Log(int level, const std::string& text) override;
};

// The open echosounder settings dialog as remote driver control updates it.
class IDeviceControlDialog
{
public:
    virtual ~IDeviceControlDialog() = default;
    // Takes the entries as its device-control list.
    virtual void SetDeviceControl(const CDeviceControlContainer& entries) = 0;
    // Redraws its device-control page when that page is the active one.
    virtual void RefreshDeviceControlPage() = 0;
};

// The document's device control for remote commands: a working copy of the
// document's entries from the first lookup after a commit until the next
// commit, so that a batch starts from the current settings and all its
// changes are committed together.
class RcdInterface : public Rux::RemoteDriverControl::IDeviceControl
{
public:
    using ApplyCallback = std::function<void(CDeviceControlContainer&)>;
    RcdInterface(CDeviceControlContainer* source, IDeviceControlDialog** dialog, ApplyCallback apply)
        : m_source(source), m_dialog(dialog), m_apply(std::move(apply))
    {}
    QGridRowBase* FindSetting(int deviceId, const std::string& key) override;
    // Throws std::bad_function_call without an apply callback.
    void Commit() override;

private:
    bool m_copyValid = false;
    CDeviceControlContainer* m_source;
    CDeviceControlContainer m_copy;
    IDeviceControlDialog** m_dialog;
    ApplyCallback m_apply;
};
} // namespace Rux::App
