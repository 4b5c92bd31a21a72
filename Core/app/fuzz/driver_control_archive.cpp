// Reads remote driver-control archives whose bytes are arbitrary, as a faulty
// or hostile remote-control module could send them, and applies what decodes
// to a small set of rows.
#include "Core/app/RemoteDriverControl.h"
#include "libraries/ui/base/GridRowContainer.h"
#include "libraries/ui/base/GridRows.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
class FuzzRows : public Rux::RemoteDriverControl::IDeviceControl
{
public:
    FuzzRows()
    {
        auto gain = std::make_unique<QGridRowInt>();
        gain->m_strId = "1|3|0";
        gain->m_nMin = 1;
        gain->m_nMax = 10;
        gain->m_nValue = 1;
        rows.Add(std::move(gain));
        auto mode = std::make_unique<QGridRowEnum>();
        mode->m_strId = "2|3|0";
        mode->AddOption("A", 4);
        mode->m_nValue = 4;
        rows.Add(std::move(mode));
    }
    QGridRowBase* FindSetting(int, const std::string& key) override { return rows.FindById(CString(key.c_str())); }
    void Commit() override { ++commits; }
    CGridRowContainer rows;
    int commits = 0;
};

class QuietLog : public Rux::Logging::ILogger
{
public:
    void Log(int, const std::string&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<Rux::RemoteDriverControl::Command> commands;
    try
    {
        commands = Rux::RemoteDriverControl::DeserializeCommands(bytes);
    }
    catch (const Rux::RemoteDriverControl::DeserializationError&)
    {
        return 0;
    }
    // Everything decoded came out of the bytes that were read.
    if (commands.size() > Rux::RemoteDriverControl::kMaxArchiveSize / 12)
        std::abort();
    FuzzRows rows;
    QuietLog log;
    Rux::App::ControlInterface control(&rows, &log);
    control.OnCommand(commands);
    const auto* gain = static_cast<const QGridRowInt*>(rows.rows.GetAt(0));
    const auto* mode = static_cast<const QGridRowEnum*>(rows.rows.GetAt(1));
    if (rows.commits != 1 || gain->m_nValue < 1 || gain->m_nValue > 10 || mode->m_nValue != 4)
        std::abort();
    return 0;
}
