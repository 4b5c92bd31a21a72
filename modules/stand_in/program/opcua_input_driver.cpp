// Stand-in for the suite's OPC UA input driver program. Only its node scan is
// played: started as
//
//   rux_opcua_input_driver -u:<endpoint> -o:<scan file> -s [-delay:<ms>]
//
// it writes the node tree of a fixed address space as the scan file's JSON
// and exits 0. Endpoints on this machine ("opc.tcp://localhost..." or
// "opc.tcp://127.0.0.1...") are served; one whose path is "/empty" gives a
// root without children; any other endpoint gives a "ScanError" object. The
// delay (also RUX_OPCUA_SCAN_DELAY_MS) holds the scan back, as a slow server
// does. Without -s the program has nothing to do and exits 2.
#include <json/value.h>
#include <json/writer.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include "platform/win32/FileStream.h"

namespace
{

struct sNodeSpec
{
    const char* name;
    int nodeClass; // 1 object, 2 variable
    const char* identifier;
    int parent; // index into the table, -1 for the root
};

// The address space: a server folder (as every server has) and the vessel's
// sensors, some variables nested below variables.
constexpr sNodeSpec kSpace[] = {
    {"Objects", 1, "85", -1},
    {"Server", 1, "2253", 0},
    {"ServerStatus", 2, "2256", 1},
    {"Vessel", 1, "Vessel", 0},
    {"Gyro", 1, "Vessel.Gyro", 3},
    {"Heading", 2, "Vessel.Gyro.Heading", 4},
    {"RateOfTurn", 2, "Vessel.Gyro.RateOfTurn", 4},
    {"Tide", 1, "Vessel.Tide", 3},
    {"Level", 2, "Vessel.Tide.Level", 7},
    {"Quality", 2, "Vessel.Tide.Level.Quality", 8},
    {"Spare", 1, "Vessel.Spare", 3},
    {"Draft", 2, "Vessel.Draft", 3},
};

Json::Value Node(int index)
{
    const sNodeSpec& s = kSpace[index];
    Json::Value node(Json::objectValue);
    node["BrowseName"] = s.name;
    node["ParentId"] = s.parent < 0 ? -1 : s.parent + 1;
    node["Id"] = index + 1;
    node["NodeClass"] = s.nodeClass;
    Json::Value ref(Json::objectValue);
    const bool numeric = std::string(s.identifier).find_first_not_of("0123456789") == std::string::npos;
    ref["Type"] = numeric ? 0 : 3;
    if (numeric)
        ref["Identifier"] = std::atoi(s.identifier);
    else
        ref["Identifier"] = s.identifier;
    ref["NamespaceIndex"] = numeric ? 0u : 2u;
    node["Node"] = ref;
    Json::Value children(Json::arrayValue);
    for (int i = 0; i < int(std::size(kSpace)); ++i)
        if (kSpace[i].parent == index)
            children.append(Node(i));
    node["Childs"] = children;
    return node;
}

bool Served(const std::string& endpoint)
{
    for (const char* prefix : {"opc.tcp://localhost", "opc.tcp://127.0.0.1"})
        if (endpoint.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

namespace
{
const char* const kUsage = "usage: rux_opcua_input_driver -u:<endpoint> -o:<scan file> -s [-delay:<ms>]\n";
}

int main(int argc, char** argv)
{
    std::string endpoint, output;
    bool scan = false;
    long delayMs = 0;
    if (const char* d = std::getenv("RUX_OPCUA_SCAN_DELAY_MS"))
        delayMs = std::atol(d);
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a.rfind("-u:", 0) == 0)
            endpoint = a.substr(3);
        else if (a.rfind("-o:", 0) == 0)
            output = a.substr(3);
        else if (a == "-s")
            scan = true;
        else if (a.rfind("-delay:", 0) == 0)
            delayMs = std::atol(a.c_str() + 7);
        else if (a == "--help")
        {
            std::cout << kUsage << "\nWrites the node tree of the stand-in's address space to the scan file.\n";
            return 0;
        }
    }
    if (!scan || output.empty())
    {
        std::cerr << (scan ? "rux_opcua_input_driver: no scan file (-o:<scan file>)\n"
                           : "rux_opcua_input_driver: no scan asked for (-s)\n")
                  << kUsage;
        return 2;
    }
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    Json::Value root;
    if (!Served(endpoint))
    {
        root["ScanError"]["Message"] = "Could not connect to server " + endpoint;
    }
    else
    {
        root = Node(0);
        if (endpoint.size() >= 6 && endpoint.compare(endpoint.size() - 6, 6, "/empty") == 0)
            root["Childs"] = Json::Value(Json::arrayValue);
    }
    Json::StreamWriterBuilder writer;
    Rux::OutFile out(output, std::ios::binary | std::ios::trunc);
    out << Json::writeString(writer, root);
    return out.good() ? 0 : 1;
}
