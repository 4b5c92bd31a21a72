/*
 * Checks the tidal datum catalogue and the local geoid and height models, from lookups and name
 * building to the WKT they generate. The first two tests need no dataset file; the third is
 * compiled only when RUX_EPSG_DATASET is defined, and opens that file. It reads generated text
 * back with a fresh coordinate_manager and wkt_reader, and evaluates a local geoid model through a
 * vertical_datum operation. The geoid evaluator registry is shared static state, so this test
 * destroys and refills it before reading and clears it again at the end.
 */
#include <gtest/gtest.h>

#include "rux_build_paths.h"

#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tidal_datums.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/vertical_datum.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/operations/vertical_datum_operation.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/model/tests/degrees_owner.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

TEST(TidalDatums, LookupsAndFilters)
{
  // A null dataset is enough for lookups, name lists and system names, which come from the
  // catalogue's own 38 entries.
  const tidal_datum_catalogue catalogue(nullptr);
  EXPECT_EQ(catalogue.entries().size(), 38u);
  const std::pair<const char*, int64_t> found[] = {
      {"MSL", 5100}, {"Mean Sea", 5100}, {"ALAT", 2}, {"UNCORRECTED", 5113}, {"Spring Tide", 38}};
  for (const auto& [text, code] : found)
  {
    ASSERT_NE(catalogue.find(std::string(text)), nullptr) << text;
    EXPECT_EQ(catalogue.find(std::string(text))->code, code) << text;
  }
  // Matching is exact and case-sensitive: "Mean Sea" and "MSL" are found above, while a longer
  // name or lower case is not.
  EXPECT_EQ(catalogue.find(std::string("Mean Sea Level")), nullptr);
  EXPECT_EQ(catalogue.find(std::string("msl")), nullptr);
  EXPECT_EQ(catalogue.find(int64_t{1089})->abbreviation, "MLLW");
  EXPECT_EQ(catalogue.names(0).size(), 38u);
  EXPECT_EQ(catalogue.names(1).size(), 16u);
  EXPECT_EQ(catalogue.names(2).size(), 16u);
  EXPECT_TRUE(catalogue.names(3).empty());
  EXPECT_EQ(*catalogue.abbreviations(2).front(), "HAT");
  // Index 38 is one past the last of the 38 entries and gives null.
  EXPECT_EQ(catalogue.entry_at(38), nullptr);
  // The first flag chooses height (true) or depth (false), and the unit code gives the suffix:
  // 9003 ftUS, 9002 ft. With a place, the first year and the number of years become a range that
  // includes both ends: 2000 and 19 give 2000 + 19 - 1 = 2018.
  EXPECT_EQ(catalogue.vertical_crs_name("Mean Lower Low Water", 9003, false, false, "", 0, 0),
            "Mean Lower Low Water depth (ftUS)");
  EXPECT_EQ(catalogue.vertical_crs_name("Low Water", 9002, true, false, "Dover", 2000, 19),
            "Low Water height at Dover2000-2018 (ft)");
  EXPECT_EQ(catalogue.vertical_crs_wkt("no such datum", 9001, true, false, "", 0, 0), "");
}

TEST(LocalModels, ParameterTemplates)
{
  // Parsing hangs the text's top node under an outer wkt_object, so the block itself is
  // children[0].
  const wkt_object level(local_model_parameters_wkt("d.ylm", 1900));
  ASSERT_EQ(level.children.size(), 1u);
  const wkt_object& p = level.children[0];
  EXPECT_EQ(p.keyword, "PARAM_MT");
  EXPECT_EQ(p.name(), "Height_Correction_Model");
  EXPECT_EQ(p.child_with_value("PARAMETER", "rux_id")->value(1), "1900");
  EXPECT_EQ(p.child_with_value("PARAMETER", "geoid_model_file")->value(1), "d.ylm");
  // Kind 5 is not a local model, so both builders return empty text, the second one even with a
  // null dataset.
  EXPECT_EQ(local_model_parameters_wkt("d.ylm", 5), "");
  EXPECT_EQ(local_model_wkt(nullptr, "d.ylm", 5, 4326, 5714), "");
  EXPECT_TRUE(is_local_model_id(900u));
  EXPECT_FALSE(is_local_model_id(901u));
}

#ifdef RUX_EPSG_DATASET
TEST(LocalModels, FromIdOrFileWithTheDataset)
{
  epsg_dataset dataset(RUX_EPSG_DATASET);
  ASSERT_TRUE(dataset.is_open());
  // Both stores are filled with nothing, so a model that the list returns below was built from the
  // id and file name.
  geoid_store first([] { return geoid_store::entry_list{}; });
  geoid_store second([] { return geoid_store::entry_list{}; });
  const geoid_model_list list(&first, &second);
  int accessor_calls = 0;
  auto accessor = [&] {
    ++accessor_calls;
    return &dataset;
  };
  // The blanks around the path and its folder are dropped: only local.ylm reaches the names.
  const auto geoid = list.from_id_or_file(900u, " C:\\models\\local.ylm ", accessor);
  ASSERT_NE(geoid, nullptr);
  EXPECT_EQ(geoid->transform_name, "Local Geoid Height Model - local.ylm");
  EXPECT_EQ(geoid->file_name, "local.ylm");
  EXPECT_EQ(geoid->geographic_code, 4326);
  EXPECT_EQ(geoid->vertical_code, 5714);
  EXPECT_EQ(geoid->id, 900u);

  const std::string level = local_model_wkt(&dataset, "h.ylm", 1900, 4326, 5714);
  const wkt_object tree(level);
  ASSERT_EQ(tree.children.size(), 1u);
  const wkt_object& t = tree.children[0];
  ASSERT_EQ(t.children.size(), 5u);
  EXPECT_EQ(t.children[1].keyword, "GEOGCS");
  EXPECT_EQ(t.children[2].name(), "Local Height Level");
  EXPECT_EQ(t.children[3].keyword, "VERT_CS");
  // Two requests for the same id and file give two distinct objects, so local models are not
  // cached. Each request calls the accessor once, which with the call for 900 makes 3.
  EXPECT_NE(list.from_id_or_file(1900u, "h.ylm", accessor), list.from_id_or_file(1900u, "h.ylm", accessor));
  EXPECT_EQ(accessor_calls, 3);
  // An id that is not a local model is refused before the dataset is asked for, so the count stays
  // at 3.
  EXPECT_EQ(list.from_id_or_file(5u, "h.ylm", accessor), nullptr);
  EXPECT_EQ(accessor_calls, 3);

  // Both local models read back through the WKT reader (which makes their evaluators).
  geoid_evaluator_registry::destroy_registry();
  // The filler is installed after the old registry is gone, so that the next use builds one
  // holding the geoid prototypes.
  geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  for (const int32_t kind : {900, 1900})
  {
    coordinate_manager manager;
    wkt_reader reader;
    const std::string text = local_model_wkt(&dataset, "h.ylm", kind, 4326, 5714);
    EXPECT_TRUE(reader.read(text, manager, false)) << kind << " " << reader.error_text() << text;
  }
  // Model 900 is a TIN model by its template, whatever the file: over a geoid grid such as
  // egm96_15.gtx it gives no height (an error status), never the input height as a result. The
  // grid's heights are checked against cct through a catalogued entry (model_catalogue_tests).
  {
    const auto egm = list.from_id_or_file(900u, "/usr/share/proj/egm96_15.gtx", accessor);
    grid_model_parameters p = egm->to_grid_model_parameters();
    EXPECT_EQ(p.model_code(), 900);
    EXPECT_EQ(p.model_file(), "egm96_15.gtx");
    EXPECT_EQ(p.interpolation_text(), "tin");
    EXPECT_EQ(p.variant(), 11);
    // The file name alone is kept in the parameters, so the folder has to be supplied before the
    // datum builds its operation.
    p.set_model_folder("/usr/share/proj", false);
    vertical_datum datum("Local");
    ASSERT_NE(datum.add_geoid_model(p, "", -1, 11), nullptr);
    test_support::degrees_owner owner;
    operation* op = datum.get_operation();
    ASSERT_NE(op, nullptr);
    op->set_owner(&owner);
    const coordinate f = op->forward(coordinate("", 0x1014, {4.25, 52.125, 10.0}));
    EXPECT_FALSE(f.holds_point()) << f.status;
  }
  // Removing the filler before destroying the registry keeps these prototypes from reaching tests
  // that run later in the same process.
  geoid_evaluator_registry::set_filler(nullptr);
  geoid_evaluator_registry::destroy_registry();

  // The generated models and the tidal datums' systems read back through the WKT reader.
  const tidal_datum_catalogue tides(&dataset);
  const std::string amsl = tides.vertical_crs_wkt("AMSL", 9001, true, false, "", 0, 0);
  EXPECT_EQ(
      amsl.rfind(
          R"(VERT_CS["Approximate Mean Sea Level height",VERT_DATUM["Approximate Mean Sea Level",2006,AUTHORITY["RUX","6"]],UNIT[)",
          0),
      0u)
      << amsl;
  const std::string eslw = tides.vertical_crs_wkt("ESLW", 9001, false, false, "", 0, 0);
  EXPECT_NE(eslw.find(R"(AUTHORITY["RUX","7"])"), std::string::npos);
  // The expected tail is 19 characters long; its last bracket closes the whole vertical system, so
  // the axis must be the final element.
  EXPECT_EQ(eslw.substr(eslw.size() - 19), R"(AXIS["depth",DOWN]])");
  for (const std::string& text : {amsl, eslw, tides.vertical_crs_wkt("MSL", 9001, true, false, "", 0, 0)})
  {
    coordinate_manager manager;
    wkt_reader reader;
    EXPECT_TRUE(reader.read(text, manager, false)) << text;
  }
}
#endif
