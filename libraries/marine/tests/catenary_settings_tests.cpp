// The catenary settings and the planned-anchor generator: archive forms of
// every schema written by an independent writer (tools/anchor_archive_reference.py),
// registry forms, the model-file scan, and the conversions and planned anchors
// against PROJ and GeographicLib (tools/make_anchor_geodesy_references.py).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "libraries/core/RUXRegistry.h"
#include "libraries/marine/AnchorGenerate.h"
#include "libraries/marine/CatenarySettings.h"
#include "libraries/marine/SettingsKeys.h"
#include "libraries/marine/tests/anchor_geodesy_reference_rows.h"
#include "libraries/marine/tests/anchor_test_support.h"
#include "platform/mfc/Exception.h"

using namespace AnchorTest;

namespace
{
// The sample of the reference script, field by field, for a schema.
void ExpectSample(const CCatenarySettings& c, int schema)
{
    // Blocks that an older schema lacks are compared with a freshly constructed object, because
    // loading must leave them at their defaults.
    const CCatenarySettings defaults;
    // The object keeps the number it was loaded from: an archive of schema 1 still reads 1 here,
    // although saving it writes 7.
    EXPECT_EQ(c.schema, schema);
    EXPECT_EQ(c.grid_input, 0);
    EXPECT_EQ(c.method, 2);
    EXPECT_EQ(c.origin_easting, 512345.25);
    EXPECT_EQ(c.origin_northing, 6123456.5);
    EXPECT_EQ(c.origin_depth, -45.75);
    EXPECT_EQ(c.model_file, "D:\\Jobs\\rig.yml");
    EXPECT_EQ(c.terrain_index, 3);
    EXPECT_EQ(c.thread_count, 4);
    EXPECT_EQ(c.default_anchor_weight, 12.5);
    EXPECT_EQ(c.save_interval, 600);
    // The current and method settings exist from schema 2 on, so 1 is the one accepted schema
    // without them.
    if (schema >= 2)
    {
        EXPECT_EQ(c.current_settings, (Rux::Anchor::sCurrentSettings{1, 11, 12, 0, 1.25, 45.0}));
        EXPECT_EQ(c.method_settings, (Rux::Anchor::sMethodSettings{1, 0, 1, 0, 2.5, 1.5}));
    }
    else
    {
        EXPECT_EQ(c.current_settings, defaults.current_settings);
        EXPECT_EQ(c.method_settings, defaults.method_settings);
        // The literal pins the default itself. Comparing with a fresh object alone would still
        // pass if the constructor's value changed.
        EXPECT_EQ(c.method_settings.scale_factor, 1.2);
    }
    // Touchdown settings, storage settings and the flag arrive with schema 7. Schemas 2 to 5
    // therefore take the first branch above and the defaults here.
    if (schema == 7)
    {
        EXPECT_EQ(c.touchdown_settings.method, 3);
        EXPECT_EQ(c.touchdown_settings.bargetrack_computation, 2);
        EXPECT_EQ(c.touchdown_settings.weight_in_air, 40.5);
        EXPECT_EQ(c.touchdown_settings.unlabelled_120[15], 0xAB);
        EXPECT_EQ(c.touchdown_settings.flags, 7);
        EXPECT_EQ(c.storage_settings.kind, 1);
        EXPECT_STREQ(c.storage_settings.file_name, "track.ylmline");
        EXPECT_EQ(c.storage_settings.reserved[7], 8);
        EXPECT_EQ(c.flag, 1u);
    }
    else
    {
        EXPECT_EQ(c.touchdown_settings, defaults.touchdown_settings);
        EXPECT_EQ(c.storage_settings, defaults.storage_settings);
        EXPECT_EQ(c.flag, 0u);
    }
}

std::string WriteFile(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode keeps the line ends exactly as given. The stream is a temporary, so it is
    // flushed and closed at the end of this statement, before the caller opens the path.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}
} // namespace

TEST(CatenarySettings, EverySchemaOfTheReferenceWriterLoadsAndTheCurrentOneResavesIdentically)
{
    // 6 is left out on purpose: it is a gap in the numbering, and the next test expects it to be
    // refused. A byte-for-byte comparison is possible for 7 alone, since older archives are
    // written back in the newer layout.
    for (int schema : {1, 2, 3, 4, 5, 7})
    {
        SCOPED_TRACE(schema);
        const std::vector<BYTE> bytes = ArchiveReference("catenary " + std::to_string(schema));
        ASSERT_FALSE(bytes.empty());
        CCatenarySettings c;
        ASSERT_EQ(ArchiveLoadError(c, bytes), "");
        ExpectSample(c, schema);
        if (schema == 7)
            EXPECT_EQ(StoreArchive(c), bytes);
        else
            EXPECT_EQ(StoreArchive(c)[0], 7); // saved as the current schema
    }
}

TEST(CatenarySettings, UnknownSchemasAndShortArchivesAreRefused)
{
    // One number below the range, the gap inside it and one above it. The other bytes remain those
    // of a valid archive, so the refusal can come from the number alone.
    for (int schema : {0, 6, 8})
    {
        std::vector<BYTE> bytes = ArchiveReference("catenary 7");
        bytes[0] = BYTE(schema);
        CCatenarySettings c;
        // Set to something other than the default, so that the 0 below proves the reset. A refused
        // archive therefore costs the object its earlier settings, unlike the refused byte array
        // of the barge-track settings, which leaves its object as it was.
        c.method = 2;
        int cause = 0;
        EXPECT_EQ(ArchiveLoadError(c, bytes, &cause), "File : (CCatenarySettings class)") << schema;
        EXPECT_EQ(cause, CArchiveException::badSchema);
        EXPECT_EQ(c.method, 0); // defaults, as the load starts
    }
    std::vector<BYTE> bytes = ArchiveReference("catenary 7");
    bytes.resize(bytes.size() - 10); // inside the storage block
    CCatenarySettings c;
    int cause = 0;
    EXPECT_NE(ArchiveLoadError(c, bytes, &cause), "");
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    // A block that ends too early is not left half filled; it still equals the default one.
    EXPECT_EQ(c.storage_settings, CCatenarySettings().storage_settings);
}

// Adds nothing to the shared fixture, but TEST_F takes the suite name from the class, so these
// tests need one of their own.
class CatenaryRegistry : public AnchorRegistryTest
{};

TEST_F(CatenaryRegistry, KeysFollowThePrefixAndRoundTrip)
{
    CCatenarySettings sample;
    LoadArchive(sample, ArchiveReference("catenary 7"));
    CRUXRegistry owner("Projects", "Harbour", 1, 1);
    // An empty prefix puts the key directly below the owner, without a leading backslash;
    // "Anchors" gives "Anchors\CatenarySettings".
    for (const char* prefix : {"", "Anchors"})
    {
        SCOPED_TRACE(prefix);
        sample.SaveToRegistry(owner, prefix);
        const std::string key = *prefix ? std::string(prefix) + "\\CatenarySettings" : "CatenarySettings";
        EXPECT_TRUE(Rux::Anchor::RegistryKeyExists("Projects\\Harbour", key, 1, 1));
        CCatenarySettings loaded;
        EXPECT_TRUE(loaded.LoadFromRegistry(owner, prefix));
        ExpectSample(loaded, 7);
    }
    // Neither save used this prefix, so finding the key would mean that a save ignored the prefix
    // it was given.
    EXPECT_FALSE(Rux::Anchor::RegistryKeyExists("Projects\\Harbour", "Bargetrack\\CatenarySettings", 1, 1));
}

TEST_F(CatenaryRegistry, MissingOrMisshapenValuesKeepTheCurrentOnes)
{
    CRUXRegistry owner("Projects", "Harbour", 1, 1);
    {
        CRUXRegistry key("Projects\\Harbour", "Anchors\\CatenarySettings", 1, 1);
        key.WriteInt("Method", 1);
        // Eight bytes are too few for this block. The load must drop it entirely instead of
        // copying what is there over the start of the touchdown settings.
        const BYTE shortBlock[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        key.WriteBinary("RUXSettings", shortBlock, sizeof shortBlock);
    }
    CCatenarySettings c;
    // The key holds no thread count, so 9 has to survive. Loading from the registry does not reset
    // the object first, as loading an archive does.
    c.thread_count = 9;
    ASSERT_TRUE(c.LoadFromRegistry(owner, "Anchors"));
    EXPECT_EQ(c.method, 1);
    EXPECT_EQ(c.thread_count, 9);
    EXPECT_EQ(c.touchdown_settings, Rux::Pipe::sTouchdownSettings{});
}

TEST_F(CatenaryRegistry, ACrashBetweenDeleteAndRewriteKeepsTheOldKey)
{
    CRUXRegistry owner("Projects", "Harbour", 1, 1);
    CCatenarySettings old;
    old.thread_count = 5;
    old.SaveToRegistry(owner, "Anchors");
    // The save has to die in a process of its own, so that the test can go on and look at what is
    // left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The observer runs inside the save and ends the child on the spot. _exit runs no
        // destructors or exit handlers, so nothing gets a chance to finish or tidy the half-done
        // save. Status 0 means the observer was reached, and 3 that the save returned without
        // calling it.
        Rux::Anchor::SetRegistrySaveObserverForTest([] { ::_exit(0); });
        CCatenarySettings changed;
        changed.thread_count = 7;
        CRUXRegistry mine("Projects", "Harbour", 1, 1);
        changed.SaveToRegistry(mine, "Anchors");
        ::_exit(3); // the observer never ran
    }
    int status = 0;
    // Waiting also fixes the order: the parent reads the key after the child has ended, not while
    // it is still saving.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CCatenarySettings read;
    read.LoadFromRegistry(owner, "Anchors");
    // 5 is the value saved before the fork; 7 would be the interrupted save.
    EXPECT_EQ(read.thread_count, 5);
}

TEST(CatenarySettings, ModelFileScanListsLinesLinksAndBuoys)
{
    // The text sets several traps. Names under General and VesselTypes must not be listed, nor the
    // one in the second row after "# Connections". The second line ends in a carriage return that
    // must not become part of its name, and the Links heading that follows two table rows directly
    // must still be recognised.
    const std::string model = "General:\n"
                              "  Name: not a line\n"
                              "Lines:\n"
                              "  - Name: Wire A1\n"
                              "    Length: 800\n"
                              "    # Connections\n"
                              "    - [Anchor1, 0, 0]\n"
                              "    - Name: inside the table\n"
                              "    - [Rig, 1, 1]\n"
                              "  - Name: Wire A2\r\n"
                              "    # Connections\n"
                              "    a\n"
                              "    b\n"
                              "Links:\n"
                              "  - Name: Pennant 1\n"
                              "\n"
                              "6DBuoys:\n"
                              "  - Name: Buoy 7\n"
                              "VesselTypes:\n"
                              "  - Name: not a buoy\n";
    std::vector<std::string> lines, links, buoys;
    ScanModelObjectNames(model, lines, links, buoys);
    EXPECT_EQ(lines, (std::vector<std::string>{"Wire A1", "Wire A2"}));
    EXPECT_EQ(links, (std::vector<std::string>{"Pennant 1"}));
    EXPECT_EQ(buoys, (std::vector<std::string>{"Buoy 7"}));

    // A line without its connection table takes the rest of the file with it.
    ScanModelObjectNames("Lines:\n  - Name: L1\n  - Name: L2\nLinks:\n  - Name: K\n", lines, links, buoys);
    EXPECT_EQ(lines, (std::vector<std::string>{"L1"}));
    // The vector still held "Pennant 1" from the first scan, so this also shows that a scan clears
    // what it is given.
    EXPECT_TRUE(links.empty());

    const auto dir = std::filesystem::temp_directory_path();
    CCatenarySettings c;
    const struct
    {
        const char* name;
        // The number of line names expected. The extension is matched without regard to case, so
        // .YML gives 2; the .dat file has the same text but gives 0, as does the file that is not
        // there.
        size_t lines;
    } files[] = {{"rux_model_test.YML", 2}, {"rux_model_test.dat", 0}, {"rux_missing_model.yml", 0}};
    for (const auto& f : files)
    {
        c.model_file = (dir / f.name).string();
        if (std::string(f.name).find("missing") == std::string::npos)
            WriteFile(c.model_file, model);
        // A leftover name must go even when no file is read, otherwise the two cases that expect 0
        // would count 1.
        c.line_names = {"stale"};
        c.ReadModelObjectNames();
        EXPECT_EQ(c.line_names.size(), f.lines) << f.name;
        // For the file that was never written this returns false and does not throw.
        std::filesystem::remove(c.model_file);
    }
}

TEST(CatenarySettings, OriginConversionsAgreeWithProjAndDoNothingWithoutAnEngine)
{
    CCatenarySettings c;
    // -1 marks the outputs as untouched: without an engine the calls return and leave their
    // arguments alone.
    double a = -1, b = -1;
    c.GridToGeographic(531985.69, 6095038.33, a, b);
    c.GetOriginConvergence(a);
    c.GetOriginFactors(a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);

    AnchorDatumEngine datum;
    ASSERT_TRUE(datum.built);
    // The settings hold just a pointer to the engine, so datum has to stay alive for as long as
    // conversions are made through c.
    c.datum_transformation = &datum.engine;
    for (const OriginReferenceRow& row : kOriginReferenceRows)
    {
        SCOPED_TRACE(row.easting);
        double lat = 0, lon = 0, e = 0, n = 0;
        c.GridToGeographic(row.easting, row.northing, lat, lon);
        EXPECT_NEAR(lat, row.latitude, 1e-9);
        EXPECT_NEAR(lon, row.longitude, 1e-9);
        // Starts from the reference position, not from the result above, so that opposite errors
        // in the two directions cannot cancel out.
        c.GeographicToGrid(row.latitude, row.longitude, e, n);
        EXPECT_NEAR(e, row.easting, 1e-3);
        EXPECT_NEAR(n, row.northing, 1e-3);
        // The convergence and factor calls take no position. They work at the origin stored in the
        // object, which must be set first.
        c.origin_easting = row.easting;
        c.origin_northing = row.northing;
        double convergence = 0, k1 = 0, k2 = 0;
        c.GetOriginConvergence(convergence);
        c.GetOriginFactors(k1, k2);
        EXPECT_NEAR(convergence, row.convergence, 2e-7);
        EXPECT_NEAR(k1, row.scale, 2e-8);
        // Both factors are held to one reference scale, as on a conformal projection, where the
        // scale at a point is the same in every direction.
        EXPECT_NEAR(k2, row.scale, 2e-8);
    }
}

namespace
{
CAnchorGenerate::sNodeWrap Node(int id, double range, double direction, const char* name, int enabled = 1)
{
    // Fields not set below keep what MakeNodeWrap gives them. A name that is too long is cut by
    // snprintf and still terminated.
    CAnchorGenerate::sNodeWrap n = MakeNodeWrap();
    n.node_id = id;
    n.enabled = enabled;
    n.range = range;
    n.direction = direction;
    std::snprintf(n.name, sizeof n.name, "%s", name);
    return n;
}

void Configure(CAnchorGenerate& g, const PlannedAnchorReferenceRow& row, int useGrid)
{
    // Clearing first makes the new node index 0, which the tests pass on, and frees id 1, which
    // AddNode would otherwise refuse as a duplicate from the second row on. The engine pointer is
    // not touched here.
    g.RemoveAllNodes();
    g.use_grid = useGrid;
    g.reference_easting = row.referenceEasting;
    g.reference_northing = row.referenceNorthing;
    g.grid_heading = row.gridHeading;
    g.use_bearing = row.useBearing;
    // AddNode can write to its argument, so the node is a named variable and not a temporary.
    auto n = Node(1, row.range, row.direction, "A1");
    g.AddNode(n);
}
} // namespace

TEST(AnchorGenerate, PlannedAnchorsOnTheGridAndOnTheEllipsoidAgreeWithTheReferences)
{
    CAnchorGenerate g;
    for (const PlannedAnchorReferenceRow& row : kGridAnchorReferenceRows)
    {
        // With the grid in use the position is worked out without an engine, and none is attached
        // in this loop.
        Configure(g, row, 1);
        double e = 0, n = 0;
        g.GeneratePlannedAnchor(0, row.dx, row.dy, e, n, nullptr);
        EXPECT_NEAR(e, row.easting, 1e-6) << row.referenceEasting << " heading " << row.gridHeading;
        EXPECT_NEAR(n, row.northing, 1e-6);
    }

    AnchorDatumEngine datum;
    ASSERT_TRUE(datum.built);
    for (const PlannedAnchorReferenceRow& row : kPlannedAnchorReferenceRows)
    {
        Configure(g, row, 0);
        double e = -1, n = -1;
        g.GeneratePlannedAnchor(0, row.dx, row.dy, e, n, nullptr);
        EXPECT_EQ(e, -1); // no engine: nothing
        g.datum_transformation = &datum.engine;
        g.GeneratePlannedAnchor(0, row.dx, row.dy, e, n, nullptr);
        // Detached again so that the next row's first call really runs without an engine; left
        // attached, it would overwrite the -1 checked above.
        g.datum_transformation = nullptr;
        EXPECT_NEAR(e, row.easting, 1e-3) << row.referenceEasting << " heading " << row.gridHeading;
        EXPECT_NEAR(n, row.northing, 1e-3);
    }
}

TEST(AnchorGenerate, LabelsRecordsAndBadIndexes)
{
    CAnchorGenerate g;
    g.use_bearing = 0;
    auto a1 = Node(4, 250.0, 30.0, "A1");
    EXPECT_TRUE(g.AddNode(a1));
    // The id decides what counts as a duplicate: 4 is taken, so the different range and name do
    // not help.
    auto again = Node(4, 1.0, 2.0, "other");
    EXPECT_FALSE(g.AddNode(again));
    EXPECT_STREQ(again.name, "A1"); // the stored record comes back
    double e = 0, n = 0;
    std::string label;
    g.GeneratePlannedAnchor(0, 0, 0, e, n, &label);
    // The label comes back with a literal %s in place of the reference's name, and with range and
    // angle to two decimals.
    EXPECT_EQ(label, "planned anchor 'A1'\ngenerated from reference '%s'\nat range 250.00 and angle 30.00");
    // The record is found by its id, so index 0 changes its range from 250 to 300 and no second
    // node appears.
    g.UpdateNode(Node(4, 300.0, 30.0, "A1"));
    CAnchorGenerate::sNodeWrap r;
    g.GetNode(0, r);
    EXPECT_EQ(r.range, 300.0);
    // With one node stored, 0 is the sole valid index. Both ends are tried, 1 here and -1 below,
    // and each must throw.
    EXPECT_THROW(g.GetNode(1, r), CInvalidArgException);
    EXPECT_THROW(g.GeneratePlannedAnchor(-1, 0, 0, e, n, nullptr), CInvalidArgException);
    g.RemoveNode(r);
    EXPECT_EQ(g.GetNodeCount(), 0);
}

class GenerateRegistry : public AnchorRegistryTest
{};

TEST_F(GenerateRegistry, ASaveReplacesTheKeyAndMissingRecordsLoadAsZeros)
{
    CRUXRegistry owner("Projects", "Harbour", 1, 1);
    CAnchorGenerate g;
    g.reference_object_id = 3;
    g.grid_heading = 12.5f;
    for (int i = 1; i <= 3; ++i)
    {
        auto n = Node(i, 100.0 * i, 10.0 * i, "N");
        g.AddNode(n);
    }
    g.SaveToRegistry(owner);
    // Removal goes by id as well: the zero range and empty name given here do not match the stored
    // nodes, which have ranges of 200 and 300.
    g.RemoveNode(Node(2, 0, 0, ""));
    g.RemoveNode(Node(3, 0, 0, ""));
    g.SaveToRegistry(owner);
    CRUXRegistry key("Projects\\Harbour", "AnchorsGenerate", 1, 1);
    BYTE probe[112];
    EXPECT_TRUE(key.ReadBinary("Node0", probe, sizeof probe));
    // The first save wrote three records and the second has one node left. Node1 must be gone, or
    // a save would leave old records behind.
    EXPECT_FALSE(key.ReadBinary("Node1", probe, sizeof probe));

    CAnchorGenerate loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry(owner));
    EXPECT_EQ(loaded.reference_object_id, 3);
    EXPECT_EQ(loaded.grid_heading, 12.5f);
    ASSERT_EQ(loaded.GetNodeCount(), 1);
    EXPECT_EQ(loaded.nodes[0].range, 100.0);

    // The count now promises two records while Node0 alone is stored, which makes the second one
    // the missing case.
    key.WriteInt("NodeCount", 2);
    ASSERT_TRUE(loaded.LoadFromRegistry(owner));
    // The object already held one node from the previous load. A count of 2 and not 3 shows that
    // loading replaces the list instead of adding to it.
    ASSERT_EQ(loaded.GetNodeCount(), 2);
    EXPECT_EQ(loaded.nodes[1].node_id, 0);
    EXPECT_EQ(loaded.nodes[1].enabled, 0);
    EXPECT_STREQ(loaded.nodes[1].name, "");
}
