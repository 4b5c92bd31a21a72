// The survey description records against the reference bytes: configuration,
// geodetic and metadata records, systems, transducers and the legacy lists.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "libraries/kvt2/MetaData.h"
#include "libraries/kvt2/tests/survey_reference.h"

using namespace Rux::KVT2;
using kvt2_test::Hex;
using kvt2_test::ReadError;
using kvt2_test::Save;
using kvt2_test::SurveyCases;
using kvt2_test::ToHex;

namespace
{

// Hands out a reference into the parsed reference data, which the tests keep for their whole
// length instead of copying the group.
const Json::Value& Case(const char* group)
{
    return SurveyCases()[group];
}

// Reads into a default-constructed record, so a field that the stored version lacks shows its
// default. An archive error is not caught here; tests that expect one go through ReadError.
template <class T> T Load(const std::string& hex)
{
    T record;
    Rux::deserialize_from_bytes(record, Hex(hex));
    return record;
}

// Both coordinate triples go through the setters, and fields not named in the reference keep their
// defaults.
CNodeDefinition NodeFrom(const Json::Value& n)
{
    CNodeDefinition d;
    d.object_id = n["object_id"].asInt();
    d.node_id = n["node_id"].asInt();
    d.name = n["name"].asString();
    d.set_first_xyz(n["a"][0].asDouble(), n["a"][1].asDouble(), n["a"][2].asDouble());
    d.set_second_xyz(n["b"][0].asDouble(), n["b"][1].asDouble(), n["b"][2].asDouble());
    return d;
}

// Has to describe the same configuration as the reference data, since its saved bytes are compared
// with it: changing a name, an id or the order of the vehicles breaks the stored form test. The
// tug has no nodes, so the empty node list is covered too.
CConfiguration ReferenceConfiguration()
{
    CKVTVehicle vessel;
    vessel.name = "Survey Vessel";
    vessel.vehicle_id = 2;
    vessel.ref_node_id = 11;
    for (const auto& n : Case("config")["nodes"])
        vessel.add_node(NodeFrom(n));
    CKVTVehicle tug;
    tug.name = "Tug";
    tug.vehicle_id = 5;
    tug.ref_node_id = 1;
    CConfiguration c;
    c.project_name = "Harbour 2026";
    c.user_name = "surveyor";
    c.flag = true;
    c.vehicles = {vessel, tug};
    return c;
}

} // namespace

// Writes records built here and compares the bytes, then reads reference bytes and compares the
// records, so an error made alike in writing and reading still shows.
TEST(Configuration, StoredFormsMatchReference)
{
    const auto& ref = Case("config");
    EXPECT_EQ(ToHex(Save(CNodeDefinition())), ref["node_default"].asString());
    // The 58 bytes are one for the version, eight for the two ids, one for the length of the empty
    // name and 48 for six doubles.
    EXPECT_EQ(Save(CNodeDefinition()).size(), 58u);
    const CConfiguration c = ReferenceConfiguration();
    EXPECT_EQ(ToHex(Save(c.vehicles[0])), ref["vehicle"].asString());
    EXPECT_EQ(ToHex(Save(c)), ref["configuration_written"].asString());
    // A stored flag of 7 reads as set and is written back as 1.
    const auto read = Load<CConfiguration>(ref["configuration_flag7"].asString());
    EXPECT_EQ(read, c);
    for (const auto& p : ref["prefixes"])
    {
        CNodeDefinition n;
        // Names of different lengths exercise the length prefix, whose own size can depend on the
        // length it holds.
        n.name.assign(size_t(p["length"].asInt()), 'x');
        const std::string hex = ToHex(Save(n));
        // The prefix starts at hex digit 18, after nine bytes: the version and two ids of four
        // bytes each.
        EXPECT_EQ(hex.substr(18, p["hex"].asString().size()), p["hex"].asString()) << p["length"].asInt();
        EXPECT_EQ(Load<CNodeDefinition>(hex), n);
    }
    // A zero byte ends the name; the coordinates after it still read in place.
    const auto zero = Load<CNodeDefinition>(ref["zero_in_name"].asString());
    // The name is cut at the zero byte, but the reader must still skip its full stored length;
    // otherwise the coordinates would be read from the wrong place.
    EXPECT_EQ(zero.name, "ab");
    EXPECT_EQ(zero.first_xyz.z, 9.0);
}

// Covers editing by id and the answers for ids that are not there, which come back as placeholder
// values and not as exceptions.
TEST(Configuration, LookupsAndEdits)
{
    CConfiguration c;
    EXPECT_EQ(c.get_first_vehicle_name(), "Undefined");
    // There is no vehicle to rename yet, so the call has to create one, and it gets id 1.
    c.set_first_vehicle_name("Orca");
    ASSERT_EQ(c.vehicles.size(), 1u);
    EXPECT_EQ(c.vehicles[0].vehicle_id, 1);
    EXPECT_EQ(c.get_first_vehicle_name(), "Orca");

    c = ReferenceConfiguration();
    CKVTVehicle replacement;
    replacement.vehicle_id = 5;
    replacement.name = "Tug 2";
    // Id 5 exists already: the vehicle is replaced at its own position, so index 1 holds the new
    // name and the count stays at two.
    c.store_vehicle(replacement);
    EXPECT_EQ(c.vehicles.size(), 2u);
    EXPECT_EQ(c.vehicles[1].name, "Tug 2");
    replacement.vehicle_id = 6;
    // Id 6 is new, so the same call appends this time.
    c.store_vehicle(replacement);
    EXPECT_EQ(c.vehicles.size(), 3u);
    // Both nodes belong to the first vehicle; the other two have none to add.
    EXPECT_EQ(c.get_all_nodes().size(), 2u);
    EXPECT_FALSE(c.find_vehicle(42).is_valid());

    // A vehicle whose node of that id is invalid is passed over.
    CConfiguration nodes;
    CKVTVehicle first, second;
    first.vehicle_id = 1;
    first.ref_node_id = 1;
    // Only the id is set, and that is not enough for a valid node. The first vehicle thus has an
    // entry for node 12 that the lookup must pass over.
    CNodeDefinition invalid;
    invalid.node_id = 12;
    first.add_node(invalid);
    second.vehicle_id = 2;
    second.ref_node_id = 1;
    second.add_node(NodeFrom(Case("config")["nodes"][1]));
    nodes.vehicles = {first, second};
    // A search by id alone would stop at vehicle 1.
    EXPECT_EQ(nodes.find_vehicle_of_node(12).vehicle_id, 2);
}

// Each row damages one stored record and names the error expected from reading it. A new record
// type with a version byte can be covered by adding a row.
TEST(Configuration, RefusedVersionsAndCounts)
{
    struct Row
    {
        // A factory and not an object, so rows of different types fit in one table and each read
        // starts on a fresh record.
        std::function<std::unique_ptr<Rux::ISerializable>()> make;
        std::vector<char> bytes;
        int code;
        const char* tag;
    };
    // Takes the bytes by value and changes only the copy. It relies on the version being the first
    // byte of the record.
    auto withVersion = [](std::vector<char> b, char v) {
        b[0] = v;
        return b;
    };
    const auto& ref = Case("config");
    std::vector<char> hugeCount = Hex(ref["vehicle"].asString());
    // The node count of the vehicle sits after the name "Survey Vessel".
    const size_t countAt = 1 + 1 + 13 + 8;
    // Writes 2147483647 in little-endian order at offset 23: one version byte, one length byte, 13
    // letters and eight bytes come before it. The count is positive but far beyond the data, and
    // must end in an archive error; ReadError would let an allocation failure through.
    std::memcpy(&hugeCount[countAt], "\xff\xff\xff\x7f", 4);
    // The geodetic record is tried on both sides of its valid versions, with 3 and with 0. The
    // metadata row expects code 0 where the others expect 7.
    const Row rows[] = {
        {[] { return std::make_unique<CNodeDefinition>(); }, withVersion(Hex(ref["node_default"].asString()), 2), 7,
         "CNodeDefinition"},
        {[] { return std::make_unique<CKVTVehicle>(); }, withVersion(Hex(ref["vehicle"].asString()), 2), 7,
         "KVT VEHICLE"},
        {[] { return std::make_unique<CConfiguration>(); }, withVersion(Hex(ref["configuration_flag7"].asString()), 2),
         7, "KVT CONFIGURATION"},
        {[] { return std::make_unique<CKVTVehicle>(); }, hugeCount, 7, "KVT VEHICLE"},
        {[] { return std::make_unique<CGeodetic>(); }, withVersion(Hex(Case("metadata")["geodetic_new"].asString()), 3),
         7, "KVT GEODETIC"},
        {[] { return std::make_unique<CGeodetic>(); }, withVersion(Hex(Case("metadata")["geodetic_new"].asString()), 0),
         7, "KVT GEODETIC"},
        {[] { return std::make_unique<MetaData>(); }, Hex(Case("metadata")["bad_version"].asString()), 0,
         "KVT Metadata"},
        {[] { return std::make_unique<CSystem>(); }, withVersion(Hex(Case("systems")["default"].asString()), 7), 7,
         "KVT SYSTEM"},
        {[] { return std::make_unique<CTransducer>(); },
         withVersion(Hex(Case("transducers")["default_v6"].asString()), 7), 7, "KVT TRANSDUCER"},
        {[] { return std::make_unique<CPointData>(); }, withVersion(Hex(Case("legacy")["point2"].asString()), 3), 7,
         "KVT Point data"},
        {[] { return std::make_unique<CTransducerData>(); }, withVersion(Hex(Case("legacy")["tdata2"].asString()), 0),
         7, "KVT Transducer Data"},
    };
    for (const auto& row : rows)
    {
        auto record = row.make();
        std::string text;
        // ReadError gives -1 and leaves the text empty when nothing is thrown, so a record that is
        // wrongly accepted fails both checks.
        EXPECT_EQ(ReadError(*record, row.bytes, text), row.code) << row.tag;
        // The separators around the tag keep a longer tag that merely contains this one from
        // matching.
        EXPECT_NE(text.find(std::string(": ") + row.tag + " - "), std::string::npos) << text;
    }
}

// Compares a new and a reset record with separate reference bytes, so the two states are not
// assumed to be equal.
TEST(Geodetic, StoredFormsMatchReference)
{
    const auto& ref = Case("metadata");
    CGeodetic g;
    EXPECT_EQ(ToHex(Save(g)), ref["geodetic_new"].asString());
    const auto v1 = Load<CGeodetic>(ref["geodetic_v1"].asString());
    // The version read is kept in the record and not raised to the current one.
    EXPECT_EQ(v1.version, 1);
    EXPECT_EQ(v1.wkt, "WKT1");
    EXPECT_EQ(v1.to_meters, 1.0);
    EXPECT_EQ(v1.length_unit, "Meters");
    EXPECT_EQ(v1.parameters, std::vector<double>{3.0});
    EXPECT_NE(v1, CGeodetic());
    g.reset();
    EXPECT_EQ(ToHex(Save(g)), ref["geodetic_reset"].asString());
}

// Builds one metadata record in two stages and compares its bytes after each, then reads the
// reference forms back and follows the links between systems, transducers and nodes.
TEST(MetaData, SystemsBlockAndPlaceholder)
{
    const auto& ref = Case("metadata");
    MetaData empty;
    EXPECT_EQ(empty.fix_number_min, -1);
    // Only the first byte, the version, is compared here.
    EXPECT_EQ(ToHex(Save(empty)).substr(0, 2), "01");
    auto back = Load<MetaData>(ref["empty"].asString());
    EXPECT_TRUE(back.systems.empty());

    // Built here as the reference built it: two systems, one of type 6.
    MetaData m;
    m.voetmaat_min = -3.5;
    m.voetmaat_max = 12.25;
    m.fix_number_min = 4;
    m.fix_number_max = 19;
    // Sixteen different bytes, so a swapped or shifted byte of the identifier shows in the
    // comparison.
    for (uint8_t i = 0; i < 16; ++i)
        m.recording_guid[i] = i;
    m.split_sequence_number = 2;
    m.last_of_sequence = true;
    m.configuration.project_name = "P";
    m.configuration.user_name = "U";
    CKVTVehicle vessel;
    vessel.name = "Vessel";
    vessel.vehicle_id = 4;
    vessel.ref_node_id = 11;
    for (const auto& n : Case("config")["nodes"])
        vessel.add_node(NodeFrom(n));
    m.configuration.vehicles = {vessel};
    m.geodetic.wkt = "PROJCS[\"x\"]";
    m.geodetic.to_meters = 0.3048;
    m.geodetic.length_unit = "Feet";
    m.geodetic.parameters = {1.0, 2.0};
    auto makeSystem = [](const char* name, int id, int type) {
        CSystem s;
        s.name = name;
        s.system_id = id;
        s.type = type;
        // A repeating pattern that reveals a shifted block: index 0 gives 3, index 1 gives 10,
        // index 36 gives 255, and index 37 wraps to 6.
        for (size_t i = 0; i < s.settings_block.size(); ++i)
            s.settings_block[i] = uint8_t((i * 7 + 3) % 256);
        s.values = {1.25, -2.5};
        return s;
    };
    const auto& tref = Case("transducers")["versions"][5];
    // The transducers differ only in their id. Offsets and angles come from the reference entry,
    // so the doubles written match it exactly.
    auto transducer = [&](int tid) {
        CTransducer t;
        t.system_id = 3;
        t.transducer_id = tid;
        t.node_id = 17;
        t.vehicle_id = 4;
        t.node_definition_id = 12;
        for (int i = 0; i < 3; ++i)
            t.first_xyz[i] = tref["offsets"][i].asDouble();
        t.mount_roll = tref["angles"][0].asDouble();
        t.mount_pitch = tref["angles"][1].asDouble();
        t.mount_heading = tref["angles"][2].asDouble();
        t.float_value = 2.5f;
        return t;
    };
    // The system goes into the vector first and its transducers are added to the stored element,
    // not to a temporary that is then copied.
    m.systems.push_back(makeSystem("A", 3, 1));
    auto t1 = transducer(1), t2 = transducer(2);
    m.systems[0].AddTransducer(t1);
    m.systems[0].AddTransducer(t2);
    EXPECT_EQ(ToHex(Save(m)), ref["placeholder"].asString());
    // The same record is changed for the second form: system A keeps one transducer, and system B
    // of type 6 has none. The first comparison has to come before this.
    m.systems[0].transducers.pop_back();
    m.systems.push_back(makeSystem("B", 8, 6));
    EXPECT_EQ(ToHex(Save(m)), ref["type6"].asString());

    back = Load<MetaData>(ref["placeholder"].asString());
    ASSERT_EQ(back.systems.size(), 1u);
    ASSERT_EQ(back.systems[0].transducers.size(), 2u);
    // The owner must be the system at its place in the vector, also after the loaded record was
    // assigned to back. A pointer to a temporary would fail here.
    EXPECT_EQ(back.systems[0].transducers[1]->owner, &back.systems[0]);
    EXPECT_EQ(back.configuration, m.configuration);
    EXPECT_EQ(back.recording_guid, m.recording_guid);
    EXPECT_TRUE(back.last_of_sequence);
    // System 3 and transducer 2 lead to a node of the configuration. An unknown transducer or an
    // unknown system gives an invalid node.
    EXPECT_EQ(back.find_node_definition(3, 2).name, "MBES");
    EXPECT_FALSE(back.find_node_definition(3, 9).is_valid());
    EXPECT_FALSE(back.find_node_definition(99, 1).is_valid());

    // Two transducers of one id carrying pings merge into one.
    back = Load<MetaData>(ref["embedded"].asString());
    ASSERT_EQ(back.systems[0].transducers.size(), 1u);
    // The pings of both must survive the merge; keeping just the first transducer would lose some.
    EXPECT_EQ(back.systems[0].transducers[0]->pings.size(), 2u);
    back.clear();
    EXPECT_TRUE(back.systems.empty());
    EXPECT_EQ(back.geodetic.parameters.size(), 0u);
}

// Reads each stored version into a record filled with marker values, to tell a field that was read
// from one the version does not hold.
TEST(System, EveryVersionFromReference)
{
    const auto& ref = Case("systems");
    for (const auto& v : ref["versions"])
    {
        CSystem s;
        // Neither 99 nor the 0xEE fill below is a default, so finding them after the read proves
        // that the field was left alone.
        s.type = 99;
        s.settings_block.fill(0xEE);
        Rux::deserialize_from_bytes(s, Hex(v["hex"].asString()));
        const int version = v["version"].asInt();
        EXPECT_EQ(s.version, version);
        EXPECT_EQ(s.name, "Multibeam");
        EXPECT_EQ(s.system_id, 3);
        EXPECT_EQ(s.type, v["type"].isNull() ? 99 : v["type"].asInt()) << version;
        EXPECT_EQ(s.values[0], v["values"][0].asDouble()) << version;
        EXPECT_EQ(s.values[1], v["values"][1].asDouble()) << version;
        // Index 1 of the settings pattern is 1 * 7 + 3 = 10; a version without the block leaves
        // the marker.
        EXPECT_EQ(s.settings_block[1], v["settings"].asBool() ? 10 : 0xEE) << version;
        if (version == 6)
        {
            EXPECT_EQ(ToHex(Save(s)), v["hex"].asString());
        }
    }
    // A third value is left unread.
    const auto bytes = Hex(ref["v4_three_values"].asString());
    std::vector<char> copy = bytes;
    // The cast to a const vector selects the archive's reading constructor; a vector that is not
    // const is what the transducer test passes for writing.
    Rux::ByteVectorArchive archive(static_cast<const std::vector<char>&>(copy));
    CSystem s;
    // Called directly on the archive, so that the unread rest can be measured afterwards.
    s.serialize_from(archive);
    // Eight bytes are exactly the third double.
    EXPECT_EQ(archive.remaining(), 8u);
    EXPECT_EQ(ToHex(Save(CSystem())), ref["default"].asString());
}

// Follows the counts through merging, copying and resetting. The numbers below build on each
// other, so a change to the loop moves all of them.
TEST(System, OwnershipCopiesAndCounts)
{
    CSystem s;
    EXPECT_EQ(s.version, 6);
    EXPECT_EQ(s.values, (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(s.GetMinPointHeight(), 1.7976931348623157e308);
    EXPECT_FALSE(s.IsSoundingType());
    for (int id : {1, 2, 3})
    {
        CTransducer t;
        t.transducer_id = id;
        // Transducer n gets n pings, of which only the last is accepted: six pings so far, three
        // of them valid.
        t.pings.resize(size_t(id));
        t.pings.back().flags = CPing::kAccepted;
        s.AddTransducer(t);
    }
    CTransducer more;
    more.transducer_id = 2;
    more.pings.resize(4);
    // Id 2 is taken, so the four pings join the existing transducer: 2 + 4 = 6 there and 10 in
    // all. They carry no flag, so the valid count stays at 3.
    s.AddTransducer(more);
    EXPECT_EQ(s.transducers.size(), 3u);
    EXPECT_EQ(s.transducers[1]->pings.size(), 6u);
    EXPECT_EQ(s.CountPings(), 10);
    EXPECT_EQ(s.CountValidPings(), 3);

    auto copy = std::make_unique<CSystem>(s);
    ASSERT_EQ(copy->transducers.size(), 3u);
    // A copy owns transducers of its own, with equal content at other addresses.
    EXPECT_NE(copy->transducers[0].get(), s.transducers[0].get());
    EXPECT_EQ(*copy->transducers[2], *s.transducers[2]);
    // Comparing systems looks at which transducer objects they hold, so even an exact copy is
    // unequal.
    EXPECT_NE(*copy, s); // other transducer objects
    s.Reset();
    // The copy keeps its pings after the original was reset, which it could not do if they shared
    // them.
    EXPECT_EQ(copy->CountPings(), 10);
    EXPECT_TRUE(CSystem(CSystem()).transducers.empty());

    // Copies the transducers without their pings.
    const auto header = copy->CopyConfiguration();
    EXPECT_EQ(header->transducers.size(), 3u);
    EXPECT_EQ(header->CountPings(), 0);
}

// Reads each stored version, then the renumbering of pings, then writing in the versions that can
// still be written.
TEST(Transducer, EveryVersionFromReference)
{
    for (const auto& v : Case("transducers")["versions"])
    {
        const auto t = Load<CTransducer>(v["hex"].asString());
        const int version = v["version"].asInt();
        EXPECT_EQ(t.system_id, 3) << version;
        EXPECT_EQ(t.transducer_id, 2) << version;
        EXPECT_EQ(t.pings.size(), size_t(v["pings"].asInt())) << version;
        EXPECT_EQ(t.node_id, v["node_id"].asUInt()) << version;
        EXPECT_EQ(t.vehicle_id, v["vehicle_id"].asInt()) << version;
        EXPECT_EQ(t.node_definition_id, v["node_definition_id"].asUInt()) << version;
        EXPECT_EQ(t.float_value, v["float"].asFloat()) << version;
        EXPECT_EQ(t.mount_heading, v["angles"][2].asDouble()) << version;
        EXPECT_EQ(t.first_xyz[1], v["offsets"][1].asDouble()) << version;
        // Not every version has to carry pings, and the index checks need at least two.
        if (!t.pings.empty())
        {
            // Both ids 0: numbered by position, and the index sees both.
            EXPECT_EQ(t.pings[1].ping_id, 1u) << version;
            EXPECT_EQ(t.ping_index.size(), 2u) << version;
            EXPECT_EQ(t.beam_set, (std::set<int32_t>{1, 2, 3})) << version;
        }
    }
    // These cases list the id expected at each ping position after reading.
    for (const auto& r : Case("transducers")["renumber"])
    {
        const auto t = Load<CTransducer>(r["hex"].asString());
        for (Json::ArrayIndex i = 0; i < r["ids"].size(); ++i)
            EXPECT_EQ(t.pings[i].ping_id, r["ids"][i].asUInt());
    }
    CTransducer t = Load<CTransducer>(Case("transducers")["versions"][5]["hex"].asString());
    t.system_id = 3;
    EXPECT_EQ(ToHex(Save(t)), Case("transducers")["written"]["v6"].asString());
    std::vector<char> v5;
    Rux::ByteVectorArchive out(v5);
    // The version to write is passed explicitly; 5 is accepted, while 4 below throws.
    t.serialize_to(out, 5);
    EXPECT_EQ(ToHex(v5), Case("transducers")["written"]["v5"].asString());
    std::vector<char> bad;
    Rux::ByteVectorArchive badOut(bad);
    EXPECT_THROW(t.serialize_to(badOut, 4), Rux::IArchiveException);
}

TEST(Transducer, IndexesQueriesAndBearings)
{
    CTransducer t;
    t.pings.resize(5);
    // The beam id field is unsigned, so -2 is stored as 65534 and must come back as -2 in the
    // index. The second 5 checks that a repeated beam gives one entry.
    const uint16_t beamIds[] = {5, uint16_t(int16_t(-2)), 5};
    for (uint16_t id : beamIds)
    {
        sValidatedFootPrint fp;
        fp.beam_id = id;
        t.pings[0].append_beam(fp, sRawFootPrint());
    }
    for (int i = 0; i < 5; ++i)
    {
        // The last two pings share id 3, which makes the ids 0, 1, 2, 3, 3.
        t.pings[size_t(i)].ping_id = i == 4 ? 3u : uint32_t(i);
        t.pings[size_t(i)].flags = CPing::kAccepted;
        // The track runs one unit east per ping; only ping 1 lies one unit further north.
        t.pings[size_t(i)].reference = {100.0 + i, 200.0 + (i == 1 ? 1.0 : 0.0), 0.0};
    }
    // The pings were edited directly, so the lookup tables must be rebuilt before they are
    // queried.
    t.RebuildIndex();
    EXPECT_EQ(t.beam_set, (std::set<int32_t>{-2, 5}));
    EXPECT_EQ(t.beam_table, (std::vector<BeamTableEntry>{{-2, 0}, {5, 0}}));
    // For a repeated id the later ping wins, here position 4.
    EXPECT_EQ(t.ping_index.at(3), 4);
    // Beam 99 is not in the table; the call must neither fail nor add an entry.
    t.SetBeamFlag(99, 1);
    t.SetBeamFlag(5, 7);
    EXPECT_EQ(t.beam_table[1].flag, 7);
    // An end of -1 leaves the range open, so the pings at 3 and 4 count. A start beyond the end,
    // as in the next call, counts none.
    EXPECT_EQ(t.CountValidPings(3, -1), 2);
    EXPECT_EQ(t.CountValidPings(4, 2), 0);
    // Beam 9 is new and is appended with its flag. Beam 5 is known and gets no second entry, so 9
    // sits at position 2.
    t.MergeBeamTable({{9, 4}, {5, 0}});
    EXPECT_EQ(t.beam_table.back(), (BeamTableEntry{9, 4}));
    EXPECT_EQ(t.beam_index.at(9), 2);

    std::vector<double> bearings;
    t.GetTrackBearings(bearings, 0, 2);
    ASSERT_EQ(bearings.size(), 1u);
    EXPECT_NEAR(bearings[0], 45.0, 1e-9); // ping 0 to ping 1: one east, one north
    // The earlier result is replaced, not extended: the first value is now 90 and not 45. From
    // ping 2 on the track runs due east, so bearings count from north.
    t.GetTrackBearings(bearings, 3, 3);
    ASSERT_EQ(bearings.size(), 2u);
    EXPECT_NEAR(bearings[0], 90.0, 1e-9);

    double a, b, c;
    t.SetOffsets(1, 2, 3);
    EXPECT_TRUE(t.GetOffsets(a, b, c));
    // The first argument of SetOffsets is stored at index 1, not at index 0.
    EXPECT_EQ(t.first_xyz[1], 1.0);
    CTransducer assigned;
    assigned = t;
    EXPECT_EQ(assigned.beam_table[1].flag, 0); // rebuilt from the pings
}

// The older form of each record is checked field by field, and the newer one by writing it back to
// the same bytes.
TEST(LegacyRecords, VersionsFromReference)
{
    const auto& ref = Case("legacy");
    const auto p1 = Load<CPointData>(ref["point1"]["hex"].asString());
    EXPECT_EQ(p1.time, ref["point1"]["time"].asDouble());
    EXPECT_EQ(p1.code_1, ref["point1"]["system"].asUInt());
    EXPECT_EQ(p1.code_2, ref["point1"]["transducer"].asUInt());
    EXPECT_EQ(p1.short_value, ref["point1"]["number"].asInt());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(p1.first_scaled[i], ref["point1"]["raw"][i].asInt()) << i;
        EXPECT_EQ(p1.second_scaled[i], ref["point1"]["validated"][i].asInt()) << i;
    }
    EXPECT_EQ(p1.short_value_2, ref["point1"]["tide"].asInt());
    EXPECT_EQ(p1.flags, ref["point1"]["status"].asUInt());
    const auto p2 = Load<CPointData>(ref["point2"].asString());
    EXPECT_EQ(ToHex(Save(p2)), ref["point2"].asString());

    const auto t1 = Load<CTransducerData>(ref["tdata1"]["hex"].asString());
    EXPECT_EQ(t1.code_1, 44);
    EXPECT_EQ(t1.code_2, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t1.scaled_values[i], ref["tdata1"]["xyz"][i].asInt()) << i;
    EXPECT_EQ(ToHex(Save(Load<CTransducerData>(ref["tdata2"].asString()))), ref["tdata2"].asString());

    CPointData p;
    // The values are scaled by 100 and cut toward zero: 1.239 becomes 123, and -0.019 becomes -1
    // where rounding down would give -2. The first argument 3 fills both coordinate sets.
    p.SetPosition(3, 1.239, -0.019, 2.0);
    EXPECT_EQ(p.first_scaled[0], 123);
    EXPECT_EQ(p.second_scaled[1], -1);
    // This bit makes the point invalid. With all flags cleared, the next update must set the valid
    // bit again, so validity is worked out anew on each call.
    p.flags = 0x10000;
    p.UpdateValidity();
    EXPECT_EQ(p.flags & CPointData::kValid, 0u);
    p.flags = 0;
    p.UpdateValidity();
    EXPECT_NE(p.flags & CPointData::kValid, 0u);
}

TEST(System, NodesOfTransducersAndSystems)
{
    NodeList nodes;
    for (uint32_t id : {4u, 9u})
    {
        nodes.push_back(std::make_unique<CKVTNode>());
        nodes.back()->NodeId = id;
    }
    CSystem s;
    // The order matters: two node ids without a match come first, then 9, then 4.
    for (uint32_t node : {0xFFFFFFF0u, 7u, 9u, 4u})
    {
        CTransducer t;
        // The low byte gives the ids 240, 7, 9 and 4. They must differ, or AddTransducer would
        // merge the transducers and shift the positions used below.
        t.transducer_id = int32_t(node & 0xFF);
        t.node_id = node;
        s.AddTransducer(t);
    }
    EXPECT_EQ(FindNodeForTransducer(nodes, *s.transducers[0]), nullptr);
    EXPECT_EQ(FindNodeForTransducer(nodes, *s.transducers[3]), nodes[0].get());
    // The system takes the node of its first transducer that has one. That is 9, after 0xFFFFFFF0
    // and 7 found nothing, although 4 would match too.
    EXPECT_EQ(FindNodeForSystem(nodes, s), nodes[1].get());
    EXPECT_EQ(FindNodeForSystem(nodes, CSystem()), nullptr);
}
