#pragma once
// The demonstration installation's driver definitions, for the driver
// editor: the names of the generic driver programs (with the OPC UA input
// driver played by its stand-in beside the calling tool), a serial, a UDP
// and an OPC UA input-driver definition and one event definition. The input
// definitions are written as the editor writes them, every key in its order,
// so that opening one and finishing unchanged gives the same bytes. Existing
// files are kept, so that what a user changed survives the next start.
#include <filesystem>
#include <fstream>
#include <string>

#include "libraries/drivers/EventDefinition.h"
#include "libraries/drivers/EventStorageXml.h"
#include "platform/win32/KnownFolders.h"

namespace demo_drivers
{

inline void WriteIfMissing(const std::filesystem::path& file, const std::string& text)
{
    if (std::filesystem::exists(file))
        return;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Lines joined with the CR LF of the files made on vessels.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

inline bool WriteDemoDriverDefinitions(const std::filesystem::path& install)
{
    namespace fs = std::filesystem;
    const fs::path standIn = fs::path(Rux::platform::GetExecutablePath()).parent_path() / "rux_opcua_input_driver";
    // Rewritten every time: the stand-in's path follows the build folder.
    {
        fs::create_directories(install / "Drivers");
        std::ofstream(install / "Drivers/Executables.ini", std::ios::binary)
            << Lines({"[Generic]", "SerialInput=GenericSerialInput.exe", "UdpInput=GenericUdpInput.exe",
                      "OpcUaInput=GenericOpcUaInput.exe", "EventOutput=EventOutput.exe", "[Executables]"})
            << "GenericOpcUaInput.exe=" << standIn.string() << "\r\n";
    }
    const fs::path input = install / "Drivers/Definitions/Input";
    WriteIfMissing(input / "DemoGyro.ini", Lines({"[General]",
                                                  "Revision=3",
                                                  "Version=1.0.0.2024.01.01",
                                                  "Description=Demo Gyro",
                                                  "Name=DemoGyro",
                                                  "Type=5",
                                                  "Executable=GenericSerialInput.exe",
                                                  "Slots=-1",
                                                  "Endpoint=",
                                                  "[String]",
                                                  "StartChars=$HEHDT",
                                                  "TerminationChar=10",
                                                  "SeparationChar=44",
                                                  "MinimumLengthFlag=0",
                                                  "MaximumLengthFlag=0",
                                                  "MinimumLength=0",
                                                  "MaximumLength=0",
                                                  "NumberOfItems=1",
                                                  "[Checksum]",
                                                  "Enable=1",
                                                  "Method=NMEA",
                                                  "StartAt=0",
                                                  "StopAt=0",
                                                  "Position=0",
                                                  "Length=0",
                                                  "Encoding=Hexadecimal",
                                                  "[Time tag]",
                                                  "ApplyGPS2UTC=0",
                                                  "UseSystemDate=1",
                                                  "[Item 1]",
                                                  "SystemId=5",
                                                  "Field=Gyro Value",
                                                  "Encoding=ASCII",
                                                  "Mask=",
                                                  "Position=2",
                                                  "Length=0",
                                                  "Factor=1.000000",
                                                  "MinimumValueFlag=0",
                                                  "MaximumValueFlag=0",
                                                  "MinimumValue=0.000000",
                                                  "MaximumValue=0.000000",
                                                  "SlotNumber=-1",
                                                  "ObsName=Gyro Value",
                                                  "Node="}));
    WriteIfMissing(input / "DemoTide.ini", Lines({"[General]",
                                                  "Revision=3",
                                                  "Version=1.0.0.2024.01.01",
                                                  "Description=Demo Tide",
                                                  "Name=DemoTide",
                                                  "Type=22",
                                                  "Executable=GenericUdpInput.exe",
                                                  "Slots=1",
                                                  "Endpoint=",
                                                  "[String]",
                                                  "StartChars=TIDE",
                                                  "TerminationChar=13",
                                                  "SeparationChar=59",
                                                  "MinimumLengthFlag=0",
                                                  "MaximumLengthFlag=0",
                                                  "MinimumLength=0",
                                                  "MaximumLength=0",
                                                  "NumberOfItems=1",
                                                  "[Checksum]",
                                                  "Enable=0",
                                                  "Method=NMEA",
                                                  "StartAt=0",
                                                  "StopAt=0",
                                                  "Position=0",
                                                  "Length=0",
                                                  "Encoding=Hexadecimal",
                                                  "[Time tag]",
                                                  "ApplyGPS2UTC=0",
                                                  "UseSystemDate=1",
                                                  "[Item 1]",
                                                  "SystemId=22",
                                                  "Field=Tide Value",
                                                  "Encoding=ASCII",
                                                  "Mask=",
                                                  "Position=2",
                                                  "Length=0",
                                                  "Factor=1.000000",
                                                  "MinimumValueFlag=0",
                                                  "MaximumValueFlag=0",
                                                  "MinimumValue=0.000000",
                                                  "MaximumValue=0.000000",
                                                  "SlotNumber=0",
                                                  "ObsName=Tide Value",
                                                  "Node="}));
    // The editor names "Demo OPC" DemoOPC (its description without spaces);
    // the file keeps the name earlier demonstrations gave it, which the
    // definition lookup finds whatever the letter case.
    WriteIfMissing(input / "DemoOpc.ini", Lines({"[General]",
                                                 "Revision=3",
                                                 "Version=1.0.0.2024.01.01",
                                                 "Description=Demo OPC",
                                                 "Name=DemoOPC",
                                                 "Type=23",
                                                 "Executable=GenericOpcUaInput.exe",
                                                 "Slots=1",
                                                 "Endpoint=opc.tcp://localhost:4840",
                                                 "[String]",
                                                 "StartChars=OPC",
                                                 "TerminationChar=33",
                                                 "SeparationChar=59",
                                                 "MinimumLengthFlag=0",
                                                 "MaximumLengthFlag=0",
                                                 "MinimumLength=0",
                                                 "MaximumLength=0",
                                                 "NumberOfItems=1",
                                                 "[Checksum]",
                                                 "Enable=0",
                                                 "Method=NMEA",
                                                 "StartAt=0",
                                                 "StopAt=0",
                                                 "Position=0",
                                                 "Length=0",
                                                 "Encoding=Hexadecimal",
                                                 "[Time tag]",
                                                 "ApplyGPS2UTC=0",
                                                 "UseSystemDate=1",
                                                 "[Item 1]",
                                                 "SystemId=23",
                                                 "Field=Value",
                                                 "Encoding=ASCII",
                                                 "Mask=",
                                                 "Position=2",
                                                 "Length=0",
                                                 "Factor=1.000000",
                                                 "MinimumValueFlag=0",
                                                 "MaximumValueFlag=0",
                                                 "MinimumValue=0.000000",
                                                 "MaximumValue=0.000000",
                                                 "SlotNumber=0",
                                                 "ObsName=Draft",
                                                 "Node=Vessel.Draft;2;Draft"}));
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
