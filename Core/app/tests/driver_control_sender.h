#pragma once
// The sender's side of remote driver control: the command type as the
// remote-control module declares it, and its archive written by the
// serialisation library itself — the independent reference that the decoder,
// the worker and the program tests are fed.
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/variant.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/variant.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace driver_control_sender
{
struct SenderCommand
{
    int32_t CMD = 0;
    uint32_t SID = 0;
    uint32_t SSID = 0;
    std::vector<boost::variant<int32_t, double>> parameters;
    template <class Archive> void serialize(Archive& ar, unsigned) { ar& CMD& SID& SSID& parameters; }
};

inline std::string SenderArchive(const std::vector<SenderCommand>& commands)
{
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        archive << commands;
    }
    return out.str();
}
} // namespace driver_control_sender
