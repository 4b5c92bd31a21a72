#pragma once
// The demonstration installation's driver definitions, for the driver
// editor: the names of the generic driver programs (with the OPC UA input
// driver played by its stand-in beside the calling tool), a serial, a UDP
// and an OPC UA input-driver definition and one event definition. The input
// definitions are written as the editor writes them, every key in its order,
// so that opening one and finishing unchanged gives the same bytes. Existing
// files are kept, so that what a user changed survives the next start.
#include <filesystem>
#include <string>

#include "libraries/drivers/EventDefinition.h"
#include "libraries/drivers/EventStorageXml.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/FileStream.h"

namespace demo_drivers
{

inline void WriteIfMissing(const std::filesystem::path& file, const std::string& text)
{
    if (std::filesystem::exists(file))
        return;
    std::filesystem::create_directories(file.parent_path());
    Rux::OutFile(file, std::ios::binary) << text;
}

// Lines joined with the CR LF of the files made on vessels.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// What differs between the demonstration's input definitions: each has one
// string of one item, its system id the driver type.
struct sDemoInput
{
    std::string description, name, type, executable, slotCount;
    std::string endpoint = "";
    std::string startChars, terminationChar, separationChar, checksum, field, slotNumber, obsName;
    std::string node = "";
};

// An input definition as the editor writes it, every key in its order.
inline std::string InputDefinition(const sDemoInput& d)
{
    std::string text;
    const auto line = [&](const std::string& key, const std::string& value) { text += key + "=" + value + "\r\n"; };
    text += "[General]\r\n";
    line("Revision", "3");
    line("Version", "1.0.0.2024.01.01");
    line("Description", d.description);
    line("Name", d.name);
    line("Type", d.type);
    line("Executable", d.executable);
    line("Slots", d.slotCount);
    line("Endpoint", d.endpoint);
    text += "[String]\r\n";
    line("StartChars", d.startChars);
    line("TerminationChar", d.terminationChar);
    line("SeparationChar", d.separationChar);
    line("MinimumLengthFlag", "0");
    line("MaximumLengthFlag", "0");
    line("MinimumLength", "0");
    line("MaximumLength", "0");
    line("NumberOfItems", "1");
    text += "[Checksum]\r\n";
    line("Enable", d.checksum);
    line("Method", "NMEA");
    line("StartAt", "0");
    line("StopAt", "0");
    line("Position", "0");
    line("Length", "0");
    line("Encoding", "Hexadecimal");
    text += "[Time tag]\r\n";
    line("ApplyGPS2UTC", "0");
    line("UseSystemDate", "1");
    text += "[Item 1]\r\n";
    line("SystemId", d.type);
    line("Field", d.field);
    line("Encoding", "ASCII");
    line("Mask", "");
    line("Position", "2");
    line("Length", "0");
    line("Factor", "1.000000");
    line("MinimumValueFlag", "0");
    line("MaximumValueFlag", "0");
    line("MinimumValue", "0.000000");
    line("MaximumValue", "0.000000");
    line("SlotNumber", d.slotNumber);
    line("ObsName", d.obsName);
    line("Node", d.node);
    return text;
}

inline bool WriteDemoDriverDefinitions(const std::filesystem::path& install)
{
    namespace fs = std::filesystem;
    const fs::path standIn = fs::path(Rux::platform::GetExecutablePath()).parent_path() / "rux_opcua_input_driver";
    // Rewritten every time: the stand-in's path follows the build folder.
    {
        fs::create_directories(install / "Drivers");
        Rux::OutFile(install / "Drivers/Executables.ini", std::ios::binary)
            << Lines({"[Generic]", "SerialInput=GenericSerialInput.exe", "UdpInput=GenericUdpInput.exe",
                      "OpcUaInput=GenericOpcUaInput.exe", "EventOutput=EventOutput.exe", "[Executables]"})
            << "GenericOpcUaInput.exe=" << standIn.string() << "\r\n";
    }
    const fs::path input = install / "Drivers/Definitions/Input";
    WriteIfMissing(input / "DemoGyro.ini", InputDefinition({.description = "Demo Gyro",
                                                            .name = "DemoGyro",
                                                            .type = "5",
                                                            .executable = "GenericSerialInput.exe",
                                                            .slotCount = "-1",
                                                            .startChars = "$HEHDT",
                                                            .terminationChar = "10",
                                                            .separationChar = "44",
                                                            .checksum = "1",
                                                            .field = "Gyro Value",
                                                            .slotNumber = "-1",
                                                            .obsName = "Gyro Value"}));
    WriteIfMissing(input / "DemoTide.ini", InputDefinition({.description = "Demo Tide",
                                                            .name = "DemoTide",
                                                            .type = "22",
                                                            .executable = "GenericUdpInput.exe",
                                                            .slotCount = "1",
                                                            .startChars = "TIDE",
                                                            .terminationChar = "13",
                                                            .separationChar = "59",
                                                            .checksum = "0",
                                                            .field = "Tide Value",
                                                            .slotNumber = "0",
                                                            .obsName = "Tide Value"}));
    // The editor names "Demo OPC" DemoOPC (its description without spaces);
    // the file keeps the name earlier demonstrations gave it, which the
    // definition lookup finds whatever the letter case.
    WriteIfMissing(input / "DemoOpc.ini", InputDefinition({.description = "Demo OPC",
                                                           .name = "DemoOPC",
                                                           .type = "23",
                                                           .executable = "GenericOpcUaInput.exe",
                                                           .slotCount = "1",
                                                           .endpoint = "opc.tcp://localhost:4840",
                                                           .startChars = "OPC",
                                                           .terminationChar = "33",
                                                           .separationChar = "59",
                                                           .checksum = "0",
                                                           .field = "Value",
                                                           .slotNumber = "0",
                                                           .obsName = "Draft",
                                                           .node = "Vessel.Draft;2;Draft"}));
    const fs::path events = install / "XML/Eventing/DemoEvents.xml";
    if (!fs::exists(events))
    {
        fs::create_directories(events.parent_path());
        Rux::Event::TemplateCollection templates;
        Rux::Event::TemplateClassCollection classes;
        Rux::Event::Class fixes;
        fixes.ClassId = 1;
        fixes.ClassCode = "FIX";
        fixes.ClassName = "Fixes";
        classes.Classes.push_back(fixes);
        Rux::Event::Template buoy;
        buoy.ID.EventID = 1;
        buoy.ID.ClassID = 1;
        buoy.ID.Code = "BUOY";
        buoy.ID.Abbreviation = "BY";
        buoy.ID.Description = "Buoy passed";
        templates.Templates.push_back(buoy);
        if (!Rux::Event::StorageXml(templates, classes).Save(events.string()))
            return false;
    }
    return true;
}

} // namespace demo_drivers
