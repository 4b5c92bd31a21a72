// The driver catalogue: the two file formats, the merge over the installation
// and data folders, the queries with their defaults and the choice lists.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <json/json.h>

#include "libraries/core/Json.h"
#include "libraries/database/DefRecords.h"
#include "libraries/drivers/DriversIO.h"
#include "libraries/drivers/DriversIOJson.h"
#include "libraries/drivers/DriversIOLegacy.h"
#include "libraries/drivers/tests/drivers_fixture.h"

namespace
{

using DriversIO::EntryLegacy;
using rux_test::DriverFolders;

TEST(LegacyEntry, FieldsAndFlags)
{
    // Starts from all zeros, so each answer checked below that is not 0 can be traced to a
    // character set here. Flag characters are read as hexadecimal digits in either case: 'A' gives
    // 10 and 'c' gives 12.
    std::string flags(26, '0');
    flags[0] = '1';                // no user interface
    flags[1] = '3';                // socket mode
    flags[3] = '7';                // USBL type, side-scan type
    flags[4] = 'A';                // search-gate mode, sound velocity correction
    flags[5] = '7';                // multibeam quality flags
    flags[7] = '1';                // device control
    flags[8] = 'c';                // head
    // Beams and ports are both expected to be 100 from these five characters, so the leading zeros
    // do not make the number octal, which would give 64.
    flags.replace(11, 5, "00100"); // beams, ports
    // Spaces around the commas are trimmed. The byte B8 stands for a comma inside the description,
    // because a real comma would end the field.
    const EntryLegacy full("100001 , GPS \xB8 dual , Gps.exe 3 4 , " + flags +
                           " , 2 , 1 , [AB][C] , CUSTOM=17 , preset");
    EXPECT_EQ(full.GetId(), 100001);
    EXPECT_EQ(full.GetDescription(), "GPS , dual");
    EXPECT_EQ(full.GetExecutable(), "Gps.exe 3 4");
    // The base name drops the arguments as well as the extension.
    EXPECT_EQ(full.GetExecutableBaseName(), "Gps");
    EXPECT_EQ(full.GetExecutableArgv(), (std::vector<std::string>{"Gps.exe", "3", "4"}));
    EXPECT_EQ(full.GetNumberOfSlots(), 2);
    EXPECT_EQ(full.GetDriverType(), 1);
    EXPECT_TRUE(full.HasNoUserInterface());
    EXPECT_EQ(full.GetWinsocketSwitch(), 3);
    EXPECT_FALSE(full.CanOutputData());
    EXPECT_EQ(full.GetUsblType(), 7);
    EXPECT_EQ(full.GetSidescanType(), 7);
    EXPECT_EQ(full.GetSearchGateMode(), 10);
    // The digit 7 has its three low bits set, and all three quality flags answer true.
    EXPECT_TRUE(full.IsQualityFlagAvailable() && full.IsBrightnessFlagAvailable() && full.IsColinearityFlagAvailable());
    EXPECT_FALSE(full.IsWindowsClockSyncAllowed());
    EXPECT_EQ(full.GetDeviceControl(), 1);
    EXPECT_TRUE(full.HasDeviceControl());
    EXPECT_EQ(full.GetHead(), 12);
    EXPECT_EQ(full.GetMaximumNumberOfBeams(), 100);
    EXPECT_EQ(full.GetNumberOfAvailablePorts(), 100);
    EXPECT_EQ(full.GetDriverSpecificSettings(), "CUSTOM=17");
    EXPECT_TRUE(full.HasCustomDriverSpecificSettings());
    EXPECT_EQ(full.GetCustomDriverSpecificSettingsDialogId(), "17");
    EXPECT_EQ(full.GetDriverSpecificPresets(), "preset");
    EXPECT_EQ(full.GetRotationSequenceFlag(), full.GetRotationSequence());
    // A line entry replaces what the vector held, while a JSON entry appends to it. The argument 1
    // cuts each bracketed value to one character, so [AB] gives "A".
    std::vector<std::string> values{"kept?"};
    EXPECT_TRUE(full.GetPossibleSlotValues(values, 1));
    EXPECT_EQ(values, (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(full.GetIpAddress() || full.GetSdType() || full.GetChannelConfiguration());

    // Short lines: missing fields are empty or 0, flags beyond the string 0.
    const EntryLegacy shortLine("7,Short,X.exe,10000");
    EXPECT_EQ(shortLine.GetDriverType(), 0);
    EXPECT_EQ(shortLine.GetMaximumNumberOfBeams(), 0);
    // The flag string has five characters, so index 5 is the first position past its end.
    EXPECT_EQ(shortLine.Flag(5), 0);
    EXPECT_TRUE(shortLine.IsWindowsClockSyncAllowed());
    // With no slot field the answer is false, and the vector is still emptied of the values from
    // the call above.
    EXPECT_FALSE(shortLine.GetPossibleSlotValues(values, 0));
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(shortLine.GetDriverSpecificSettings(), "");
    EXPECT_THROW(shortLine.GetCustomDriverSpecificSettingsDialogId(), std::runtime_error);

    // An opening bracket that is never closed still counts as a list, holding one empty value.
    EXPECT_TRUE(EntryLegacy("1,a,b,c,0,0,[open").GetPossibleSlotValues(values, 0));
    EXPECT_EQ(values, std::vector<std::string>{""});
    // The base name is what stands before ".exe". Nothing stands there in the first line, and the
    // second has no extension, so both answer empty.
    EXPECT_EQ(EntryLegacy("1,a,.exe").GetExecutableBaseName(), "");
    EXPECT_EQ(EntryLegacy("1,a,noext").GetExecutableBaseName(), "");
}

TEST(LegacyEntry, CsvFields)
{
    struct Case
    {
        const char* text;
        int n;
        const char* field;
    };
    // Field numbers start at 0, and a number past the last field answers an empty string. Trimming
    // removes spaces but not tabs, so "\tb " becomes "\tb".
    const Case cases[] = {
        {"a,b,c", 0, "a"},   {"a,b,c", 2, "c"}, {"a,b,c", 3, ""},       {",b,c", 0, ""}, {",b,c", 1, "c"},
        {"  x  ,y", 0, "x"}, {"a,,c", 1, ""},   {"a,\tb ,c", 1, "\tb"}, {"", 0, ""},     {"a", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriversIO::GetCsvField(c.text, c.n), c.field) << c.text << " " << c.n;
    // List items are compared whole, with spaces around them ignored: 2 is not found in "10,22"
    // although the digit occurs there.
    EXPECT_TRUE(CDriversIO::CsvListContains(22, "10, 22,23"));
    EXPECT_FALSE(CDriversIO::CsvListContains(2, "10,22"));
}

TEST(Entry, CustomSettingsAndLaserScanning)
{
    struct Case
    {
        const char* settings;
        bool custom;
        const char* dialog; // nullptr: raises
    };
    // The two queries differ in strictness. Text that begins with upper-case CUSTOM counts as
    // custom, but the dialog id needs exactly one CUSTOM=value pair, so "CUSTOMX=5" and
    // "CUSTOM=1=2" are custom and still throw.
    const Case cases[] = {{"CUSTOM=5", true, "5"},      {"CUSTOM", true, nullptr},    {"CUSTOM=1=2", true, nullptr},
                          {"CUSTOMX=5", true, nullptr}, {"custom=5", false, nullptr}, {"", false, nullptr}};
    for (const Case& c : cases)
    {
        // The empty fields put the settings at field 7, counted from 0, where a catalogue line
        // holds them.
        const EntryLegacy e(std::string("1,d,x.exe,,0,0,,") + c.settings);
        EXPECT_EQ(e.HasCustomDriverSpecificSettings(), c.custom) << c.settings;
        if (c.dialog)
            EXPECT_EQ(e.GetCustomDriverSpecificSettingsDialogId(), c.dialog);
        else
            EXPECT_THROW(e.GetCustomDriverSpecificSettingsDialogId(), std::runtime_error) << c.settings;
    }
    // The two lines differ only in their id, so the description alone does not make a laser
    // scanning driver.
    EXPECT_TRUE(EntryLegacy("200001,Laser Scanning - One,x.exe").IsLaserScanningDriver());
    EXPECT_FALSE(EntryLegacy("210001,Laser Scanning - One,x.exe").IsLaserScanningDriver());
}

// Parses each text into a schema and keeps the order given. The name "s" passed here is not the
// title, which comes from the schema text itself.
DriversIO::SchemaList Schemas(const std::vector<const char*>& texts)
{
    DriversIO::SchemaList list;
    for (const char* t : texts)
        list.push_back(std::make_shared<Rux::Json::schema_wrapper>(Rux::Json::Parse(t), "s"));
    return list;
}

// Shares its name with the Json namespace. Json::Value still resolves further down, because name
// lookup before :: ignores functions.
DriversIO::EntryJson Json(const char* object, const DriversIO::SchemaList& schemas = {})
{
    return DriversIO::EntryJson(Rux::Json::Parse(object), schemas);
}

TEST(JsonEntry, DefaultsWithoutSchemas)
{
    const auto e = Json("{}");
    EXPECT_EQ(e.GetId(), -1);
    // Type 3 is the answer for an unknown driver type, as the next check shows. A missing id or
    // slot count answers -1 instead.
    EXPECT_EQ(e.GetDriverType(), 3);
    EXPECT_FALSE(e.IsDriverTypeKnown());
    EXPECT_EQ(e.GetNumberOfSlots(), -1);
    EXPECT_EQ(e.GetSdType(), 1);
    EXPECT_TRUE(e.IsStabilizationOptionEnabled());
    EXPECT_FALSE(e.IsManualSvpDisallowed());
    EXPECT_TRUE(e.HasNoUserInterface());
    // These queries have no default to fall back on: without the member they hold no value, which
    // callers must tell apart from 0.
    EXPECT_FALSE(e.GetBaudRate() || e.GetIpAddress() || e.GetSupportedDepthUnits() || e.ShowDraftCorrectionUi());
    std::vector<std::string> values;
    EXPECT_FALSE(e.GetPossibleSlotValues(values, 0));
}

TEST(JsonEntry, MembersEnumerationsAndWrongTypes)
{
    // A name maps to the number at the same place in enum_values, or to its position from 0 when
    // there are none: "19200" gives 6 and "ft" gives 1. The second schema keeps its members under
    // "definitions", which is read like "properties".
    const auto schemas = Schemas({
        R"({"title":"one","properties":{"driver_type":{"enum":["other","serial","network"]},
            "baud_rate":{"enum":["9600","19200"],"enum_values":[5,6]},
            "supported_depth_units":{"type":"array","items":{"enum":["m","ft","fathom"]}},
            "channel_configuration":{"type":"array","items":{"properties":{"orientation":{"enum":["port","stbd"]}}}}}})",
        R"({"definitions":{"driver_type":{"enum":["udp"],"enum_values":[2]},"head":{"enum":["a","b"],"enum_values":[10,11]}}})",
    });
    EXPECT_EQ(schemas[0]->title(), "one");
    // A schema without a title answers "unknown".
    EXPECT_EQ(schemas[1]->title(), "unknown");
    const auto e = Json(R"({"id":100003,"driver_type":"udp","head":"b","baud_rate":"19200",
        "executable":"Multi.exe","executable_arguments":["-p","a b"],
        "possible_slot_values":["Port","Starboard"],"allow_manual_svp":false,"user_interface":true,
        "time_of_arrival_supported":true,"third_party_timetag_supported":true,
        "supported_depth_units":["ft","furlong","m"],"sd_heave_variable":3,"sd_roll_offset":0.5,
        "channel_configuration":[{"beams":4},{"orientation":"stbd","slot_id":2.9,"frequency":200}],
        "number_of_slots":"2","can_output_data":"yes","port_number":4001.5,"ip_address":7})",
                        schemas);
    // "udp" is missing from the first schema's list and found in the second's, so enumerations of
    // the same member add up across schemas.
    EXPECT_EQ(e.GetDriverType(), 2);
    EXPECT_EQ(e.GetHead(), 11);
    EXPECT_EQ(e.GetBaudRate(), 6);
    // The joined text loses the border between arguments. Only the argv form below keeps "a b" as
    // one argument.
    EXPECT_EQ(e.GetExecutable(), "Multi.exe -p a b");
    EXPECT_EQ(e.GetExecutableArgv(), (std::vector<std::string>{"Multi.exe", "-p", "a b"}));
    std::vector<std::string> values{"first"};
    // The limit of 4 cuts "Starboard" to "Star", and the values are added behind those already in
    // the vector.
    EXPECT_TRUE(e.GetPossibleSlotValues(values, 4));
    EXPECT_EQ(values, (std::vector<std::string>{"first", "Port", "Star"}));
    // The stored members allow_manual_svp and user_interface have the opposite sense to the
    // queries, so false here answers true, and true answers false in the next check.
    EXPECT_TRUE(e.IsManualSvpDisallowed());
    EXPECT_FALSE(e.HasNoUserInterface());
    // The two time-tag members set in the object combine into one number.
    EXPECT_EQ(e.GetTimeTagSupport(), 5);
    // "furlong" is not in the enumeration and is dropped without spoiling the other units. The
    // result is a set, so the order in the file does not matter.
    EXPECT_EQ(e.GetSupportedDepthUnits(), (std::set<int>{0, 1}));
    EXPECT_EQ(e.GetSdHeaveVariable(), 3);
    EXPECT_EQ(e.GetSdRollOffset(), 0.5);
    const auto channels = e.GetChannelConfiguration();
    ASSERT_TRUE(channels);
    ASSERT_EQ(channels->size(), 2u);
    // Members missing from a channel take defaults, here a frequency of 100. In the second channel
    // "stbd" is at position 1, the slot id 2.9 is cut to 2 and the beam count falls back to 1.
    EXPECT_EQ((*channels)[0], (DriversIO::ChannelConfiguration{0, 0, 4, 100, 1.0, 40.0, 10.0}));
    EXPECT_EQ((*channels)[1], (DriversIO::ChannelConfiguration{1, 2, 1, 200, 1.0, 40.0, 10.0}));
    // Members of the wrong JSON type answer their defaults.
    EXPECT_EQ(e.GetNumberOfSlots(), -1);
    EXPECT_FALSE(e.CanOutputData());
    // A port of 4001.5 is not rounded but counts as the wrong type, unlike the slot id of a
    // channel.
    EXPECT_FALSE(e.GetPortNumber());
    EXPECT_FALSE(e.GetIpAddress());

    const auto noProgram = Json(R"({"executable_arguments":["a","b"]})");
    // A missing program keeps its place as an empty string, which gives the leading space here and
    // the empty first argument below.
    EXPECT_EQ(noProgram.GetExecutable(), " a b");
    EXPECT_EQ(noProgram.GetExecutableArgv(), (std::vector<std::string>{"", "a", "b"}));
    EXPECT_EQ(Json(R"({"driver_type":"nonsense"})", schemas).GetDriverType(), 3);
    // An empty array answers an empty set, which is not the same as the missing value of an absent
    // member.
    EXPECT_EQ(Json(R"({"supported_depth_units":[]})", schemas).GetSupportedDepthUnits(), std::set<int>{});
    // A channel member of the wrong type makes the whole list unavailable, whereas a missing one
    // only takes its default.
    EXPECT_FALSE(Json(R"({"channel_configuration":[{"beams":"4"}]})").GetChannelConfiguration());
    EXPECT_FALSE(Json(R"({"baud_rate":"300"})", schemas).GetBaudRate());
}

TEST(JsonEntry, BrokenSchemaEnumerationsAreLeftOut)
{
    // The first driver_type has two names but one number, so that enumeration is ignored as a
    // whole. Pairing "a" with 1 would give 1 below instead of the 2 from the second schema.
    const auto schemas = Schemas({R"({"properties":{"driver_type":{"enum":["a","b"],"enum_values":[1]},
                                       "head":{"enum":[1,2]},"usbl_type":{"enum_values":[1]}}})",
                                  R"({"properties":{"driver_type":{"enum":["a"],"enum_values":[2]}}})"});
    const auto e = Json(R"({"driver_type":"a","head":"1","usbl_type":"x"})", schemas);
    EXPECT_EQ(e.GetDriverType(), 2);
    EXPECT_EQ(e.GetUsblType(), 0);
}

class Catalogue : public DriverFolders
{
protected:
    // Writes a stub so that a file of that name exists in the installation folder. The tests never
    // start it.
    void Executable(const std::string& rel) { Write(Inst(rel), "#!/bin/sh\n"); }
};

TEST_F(Catalogue, MergeStatusesPortsAndGenericItems)
{
    // Installation: a line catalogue and a JSON catalogue in its root, one more in its driver folder.
    Write(Inst("drivers.io"), "// id,description,executable,flags,slots,type\r\n"
                              "100001,Legacy GPS,Gps.exe,0,1,1\r\n"
                              "100002,First,Gps.exe,0,1,1\r\n"
                              "100002,Second,Gps.exe,0,1,1\r\n"
                              "100006,Deprecated,Gps.exe,00000000000000000000001,1,1\r\n"
                              "100007,Deprecated odd,Gps.exe,00000000000000000000003,1,1\r\n"
                              "100008,Unsupported,Gps.exe,00000000000000000000002,1,1\r\n"
                              "100009,No program,Missing.exe,0,1,1\r\n"
                              "100900,Generic serial,GenSerial.exe,0,1,1\r\n"
                              "180010,Time sync,Pps.exe 12,0,1,1\r\n"
                              "150001,Logger,Out.exe,0,1,0\r\n"
                              "200001,Laser,Pps.exe 12 ,0,1,0\r\n");
    // Id 100001 is also in the line catalogue, to show which file wins. Only a JSON true in
    // do_not_use drops a driver: the text "yes" has the wrong type and leaves it in.
    Write(Inst("DRIVERS.IO.json"), R"({"drivers":[
          {"id":100001,"description":"JSON GPS","executable":"Gps.exe","driver_type":"serial"},
          {"id":100010,"description":"Skipped","executable":"Gps.exe","do_not_use":true},
          {"id":100011,"description":"Kept\u00b8 too","executable":"Gps.exe","do_not_use":"yes"}]})");
    Write(Inst("Drivers/drivers.io"), "100004,Installed,Gps.exe,0,1,1\n100005,Installed five,Gps.exe,0,1,1\n");
    Write(Inst("Drivers/Schema/types.json"), R"({"properties":{"driver_type":{"enum":["other","serial","network"]}}})");
    // Data folder: may override, but only with an installed program.
    Write(Data("Drivers/drivers.io.json"), R"({"drivers":[
          {"id":100004,"description":"Data override","executable":"Gps.exe","driver_type":"network"},
          {"id":100005,"description":"Hostile","executable":"/bin/sh","executable_arguments":["-c","rm -rf ~"]},
          {"id":100012,"description":"Hostile too","executable":"..\\..\\x.exe"}]})");
    for (const char* exe : {"Gps.exe", "Pps.exe", "Out.exe", "GenSerial.exe"})
        Executable(exe);
    // Names the program that stands for generic serial input, and maps Pps.exe to another path,
    // which the launch command below must use.
    Write(Inst("Drivers/Executables.ini"), "[Generic]\r\nSerialInput=GenSerial.exe\r\n[Executables]\r\n"
                                           "Pps.exe=bin/pps\r\n");
    Executable("bin/pps");
    // The Type list decides for which system types a definition is offered. Gamma names a program
    // other than the generic driver's, so it is left out of the list.
    Write(Inst("Drivers/Definitions/Input/a.ini"),
          "[General]\nDescription=Alpha\nType=22, 10\nExecutable=GenSerial.exe\n");
    Write(Inst("Drivers/Definitions/Input/b.ini"), "[General]\nDescription=Beta\nType=10\nExecutable=GenSerial.exe\n");
    Write(Inst("Drivers/Definitions/Input/c.ini"), "[General]\nDescription=Gamma\nType=10\nExecutable=Other.exe\n");

    CDriversIO io;
    EXPECT_TRUE(io.Load());
    EXPECT_EQ(io.GetDescription(100001), "JSON GPS");      // JSON over the line catalogue
    EXPECT_EQ(io.GetDescription(100002), "First");         // first in a file
    EXPECT_EQ(io.GetDescription(100004), "Data override"); // data over installation
    EXPECT_EQ(io.GetDriverType(100004), 2);
    EXPECT_EQ(io.GetDescription(100005), "Installed five"); // a hostile override is refused
    // This id has no installation entry to fall back on, so refusing the data entry leaves
    // nothing.
    EXPECT_EQ(io.Find(100012), nullptr);
    EXPECT_EQ(io.Find(100010), nullptr);
    EXPECT_NE(io.Find(100011), nullptr);

    struct Status
    {
        int id, status;
    };
    // The last flag digit gives 1, 2 or 3. A driver whose program is missing answers 4, the same
    // as an id that is in no file. For 180010 the program is found although its text carries the
    // argument 12.
    for (const Status& s : {Status{100001, 0}, Status{100006, 1}, Status{100007, 3}, Status{100008, 2},
                            Status{100009, 4}, Status{999999, 4}, Status{180010, 0}})
        EXPECT_EQ(io.GetDriverStatus(s.id), s.status) << s.id;

    sSysDef sys{};
    sys.type = 18;
    sys.driverCode = 180010;
    sys.interface5 = 3;
    int p1 = -1, p2 = -1;
    // The first port comes from the system record and the second from the argument in "Pps.exe
    // 12".
    EXPECT_TRUE(io.GetSerialPorts(sys, 256, p1, p2));
    EXPECT_EQ(p1, 3);
    EXPECT_EQ(p2, 12);
    sys.driverCode = 150001;
    EXPECT_FALSE(io.GetSerialPorts(sys, 256, p1, p2));
    // A failed query sets both ports to 0 and does not leave the 3 and 12 from before.
    EXPECT_EQ(p1, 0);
    EXPECT_EQ(p2, 0);

    std::string program;
    std::vector<std::string> args;
    // Pps.exe is replaced by its mapped path under the installation folder, and the argument is
    // handed over separately.
    EXPECT_TRUE(io.GetLaunchCommand(180010, program, args));
    EXPECT_EQ(program, Path(Inst("bin/pps")));
    EXPECT_EQ(args, std::vector<std::string>{"12"});
    EXPECT_FALSE(io.GetLaunchCommand(100009, program, args));

    // No file lists 150500, so this answer comes from the id itself.
    EXPECT_TRUE(io.CanOutputData(150500));
    EXPECT_FALSE(io.CanOutputData(100001));
    EXPECT_EQ(io.GetDriverType(999999), 3);
    // An id that is not in the catalogue answers 0 slots, while a JSON entry without the member
    // answers -1.
    EXPECT_EQ(io.GetNumberOfSlots(999999), 0);
    EXPECT_EQ(io.GetSdType(999999), std::nullopt);

    DriversIO::VectorListSink list;
    // Filling must clear the list first, or this item would show up in the comparison.
    list.AddString("stale", 1);
    io.FillDriverCombo(10, list);
    // Status 1 and 3 stay in the list, while status 2 and the missing program drop out. The
    // generic driver 100900 is replaced by its definitions, numbered 100900 * 1000 + 1 and up.
    const std::vector<std::pair<std::string, int>> expected = {
        {"JSON GPS", 100001},           {"First", 100002},
        {"Data override", 100004},      {"Installed five", 100005},
        {"Deprecated", 100006},         {"Deprecated odd", 100007},
        {"Generic - Alpha", 100900001}, {"Generic - Beta", 100900002},
        {"Kept, too", 100011}};
    // Sorting both sides by id leaves the order of the list out of the comparison.
    auto sorted = [](auto v) {
        std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.second < b.second; });
        return v;
    };
    EXPECT_EQ(sorted(list.items), sorted(expected));
    // Numbering counts definitions that are not offered too: c.ini has number 3 although Gamma is
    // not in the list.
    EXPECT_EQ(io.GetGenericDriverFile(100900003), "c.ini");
    EXPECT_EQ(io.FindGenericDriverId("b.ini"), 100900002);
    std::vector<int> ids;
    io.GetGenericDriverIds("a.ini", ids);
    EXPECT_EQ(ids, std::vector<int>{100900001});
    // Starts at a value neither call answers, so the checks show that the output is written both
    // times. Program names are compared with case, and a failed match writes -1.
    int kind = 9;
    EXPECT_TRUE(CDriversIO::GetDriverKindFromExecutable("GenSerial.exe", kind));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(CDriversIO::GetDriverKindFromExecutable("genserial.exe", kind));
    EXPECT_EQ(kind, -1);

    // Keeps the order of the ids passed in. 100009 falls out for its missing program and 180010
    // because it is not offered for type 10.
    io.FillDriverComboFromIds(10, {100009, 100002, 180010, 100001}, list);
    EXPECT_EQ(list.items, (std::vector<std::pair<std::string, int>>{{"First", 100002}, {"JSON GPS", 100001}}));

    // Drivers are similar when their program text matches, arguments included. The trailing space
    // in the line of 200001 does not count, and the driver asked about is not in its own answer.
    EXPECT_EQ(io.GetSimilarDrivers(180010), std::vector<int>{200001});
    EXPECT_EQ(io.GetSimilarDrivers(100900), std::vector<int>{});
}

TEST_F(Catalogue, FixtureAgreesWithTheIndependentReader)
{
    std::filesystem::copy(std::string(RUX_TESTDATA_DIR) + "/install", Path("install"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // Without these stubs the drivers that use them would count as having no program, which
    // changes their status.
    for (const char* exe : {"Gnss.exe", "Echo.exe", "Mbes.exe", "Tide.exe"})
        Executable(exe);
    CDriversIO io;
    ASSERT_TRUE(io.Load());

    const std::string out = Path("reference.json");
    // A separate Python script reads the same folder and writes its result as JSON, keyed by
    // driver id. A failing script stops the test here, before its output is parsed.
    const std::string cmd = std::string(RUX_PYTHON3) + " " + RUX_DRIVERS_SCRIPTS + "/catalogue_reference.py '" +
                            Path("install") + "' > '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const Json::Value ref = Rux::Json::ParseFile(out);
    ASSERT_TRUE(ref.isObject());
    // Equal counts, together with the lookup of each reference id below, show that both readers
    // found the same drivers.
    EXPECT_EQ(ref.getMemberNames().size(), io.GetEntries().size());
    for (const std::string& key : ref.getMemberNames())
    {
        const int id = std::stoi(key);
        const Json::Value& r = ref[key];
        SCOPED_TRACE(key);
        ASSERT_NE(io.Find(id), nullptr);
        EXPECT_EQ(io.GetDescription(id), r["description"].asString());
        EXPECT_EQ(io.GetExecutable(id), r["executable"].asString());
        EXPECT_EQ(io.GetDriverType(id), r["driver_type"].asInt());
        EXPECT_EQ(io.GetDriverStatus(id), r["deprecation_status"].asInt());
        EXPECT_EQ(io.GetWinsocketSwitch(id), r["winsocket_switch"].asInt());
        EXPECT_EQ(io.GetHead(id), r["head"].asInt());
        // A null in the reference means that there is no value, which must not be mixed up with a
        // number such as 0.
        EXPECT_EQ(io.GetBaudRate(id),
                  r["baud_rate"].isNull() ? std::nullopt : std::optional<int>(r["baud_rate"].asInt()));
        EXPECT_EQ(io.GetSdType(id), r["sd_type"].isNull() ? std::nullopt : std::optional<int>(r["sd_type"].asInt()));
        std::optional<std::set<int>> units;
        if (!r["supported_depth_units"].isNull())
        {
            // Creates the set before filling it, so an empty array stays an empty set and only
            // null stays without a value.
            units.emplace();
            for (const Json::Value& u : r["supported_depth_units"])
                units->insert(u.asInt());
        }
        EXPECT_EQ(io.GetSupportedDepthUnits(id), units);
        std::optional<std::vector<DriversIO::ChannelConfiguration>> channels;
        if (!r["channels"].isNull())
        {
            channels.emplace();
            // Each channel is an array of seven numbers, in the member order of
            // ChannelConfiguration.
            for (const Json::Value& c : r["channels"])
                channels->push_back({c[0].asInt(), c[1].asInt(), c[2].asInt(), c[3].asInt(), c[4].asDouble(),
                                     c[5].asDouble(), c[6].asDouble()});
        }
        EXPECT_EQ(io.GetChannelConfiguration(id), channels);
        std::vector<std::string> values, expected;
        for (const Json::Value& v : r["slot_values"])
            expected.push_back(v.asString());
        // The return value must agree with the list: true exactly when the reference has at least
        // one value.
        EXPECT_EQ(io.GetPossibleSlotValues(id, values, 0), !expected.empty());
        EXPECT_EQ(values, expected);
        if (r.isMember("beams"))
        {
            EXPECT_EQ(io.GetMaximumNumberOfBeams(id), r["beams"].asInt());
        }
    }
}

TEST_F(Catalogue, BrokenFilesAreSkippedAndReported)
{
    Write(Inst("drivers.io"), "100001,Legacy,Gps.exe\n");
    // Cut off in the middle of an object, so this catalogue does not parse, while the other two
    // files stay readable.
    Write(Inst("Drivers/drivers.io.json"), "{\"drivers\": [ {\"id\": 1");
    Write(Inst("Drivers/Schema/a.json"), "not json");
    Write(Inst("Drivers/Schema/b.json"), R"({"properties":{"driver_type":{"enum":["o","serial"]}}})");
    Write(Data("Drivers/drivers.io.json"),
          R"({"drivers":[{"id":100002,"executable":"Gps.exe","driver_type":"serial"}]})");
    Executable("Gps.exe");
    CDriversIO io;
    // The result tells whether everything was read, not whether the catalogue is usable: the
    // entries of the good files are there after a false.
    EXPECT_FALSE(io.Load());
    EXPECT_EQ(io.GetDescription(100001), "Legacy");
    EXPECT_EQ(io.GetDriverType(100002), 1); // the good schema still counts

    // An empty object is a valid schema that adds nothing. With the cut-off catalogue gone as
    // well, a fresh load succeeds.
    Write(Inst("Drivers/Schema/a.json"), "{}");
    std::filesystem::remove(Path(Inst("Drivers/drivers.io.json")));
    CDriversIO clean;
    EXPECT_TRUE(clean.Load());

    CDriversIO none;
    // The folders go before Load is called, so it finds nothing to read, answers false and leaves
    // no entries.
    std::filesystem::remove_all(Path("install"));
    std::filesystem::remove_all(Path("machine"));
    EXPECT_FALSE(none.Load());
    EXPECT_TRUE(none.GetEntries().empty());
}

TEST_F(Catalogue, FileNamesDecideTheReader)
{
    // These two names differ only in case, so the test needs a file system that tells them apart.
    // The line reader takes only the lower-case name, while the JSON reader accepts its name in
    // other case too.
    Write("Drivers.io", "1,upper,x.exe\n");
    // Of these four lines two are entries: a comment needs two slashes, and a line of blanks is
    // skipped.
    Write("drivers.io", "2,lower,x.exe\n// c\n/\n \t\n");
    Write("Drivers.IO.JSON", R"({"drivers":[{"id":3}]})");
    Write("other.json", R"({"drivers":[{"id":4}]})");
    DriversIO::FileReaderLegacy legacy;
    EXPECT_TRUE(legacy.Read(Path("Drivers.io")).empty());
    const auto lines = legacy.Read(Path("drivers.io"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->GetId(), 0); // the one-character line "/" is a driver
    DriversIO::FileReaderJSON json;
    EXPECT_EQ(json.Read(Path("Drivers.IO.JSON")).size(), 1u);
    // The extension alone is not enough: valid content under another file name is not read.
    EXPECT_TRUE(json.Read(Path("other.json")).empty());
    EXPECT_TRUE(json.Read(Path("drivers.io")).empty());
}

TEST_F(Catalogue, EventDefinitionList)
{
    Write(Inst("XML/Eventing/Events.xml"), "<x/>");
    // An INI file is listed for its event section. The other one has only a general section and is
    // left out.
    Write(Inst("Drivers/Definitions/Input/ev.ini"), "[EventInfo]\nNumberOfClasses=2\n");
    Write(Inst("Drivers/Definitions/Input/gen.ini"), "[General]\nName=g\n");
    // Load is not called, as this list is built from the folders and not from the catalogue
    // entries.
    CDriversIO io;
    DriversIO::VectorListSink list;
    io.FillEventDefinitionCombo(list);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].first, "Events.xml");
    EXPECT_EQ(list.items[1].first, "ev.ini");
}

TEST(DriverIds, Classifications)
{
    // The two ids mark the range: 280000 belongs to it and 290000 no longer does.
    EXPECT_TRUE(CDriversIO::IsEventingDriverId(280000));
    EXPECT_FALSE(CDriversIO::IsEventingDriverId(290000));
    struct Case
    {
        int id, pulse, base;
    };
    // A base of 0 means that the id has none. The two answers are independent: 180051 has a pulse
    // kind but no base, while 180055 is its own base with pulse kind 0.
    for (const Case& c : {Case{180000, 1, 180000}, Case{180001, 2, 180000}, Case{180006, 0, 180002},
                          Case{180007, 0, 180004}, Case{180016, 2, 180015}, Case{180051, 2, 0}, Case{180055, 0, 180055},
                          Case{180060, 0, 180060}, Case{180061, 0, 0}})
    {
        EXPECT_EQ(CDriversIO::GetPpsPulseKind(c.id), c.pulse) << c.id;
        EXPECT_EQ(CDriversIO::GetTimeSyncBaseDriverId(c.id), c.base) << c.id;
    }
}

} // namespace
