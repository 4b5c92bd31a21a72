#pragma once
// The catalogue of coordinate reference systems and vertical datums the surveyor picks from: a
// tree of named directories whose leaves are entries, each one system or vertical datum stored as
// a compact single-line WKT text with its identity. The tree is filled from the common list file
// (installation data, read only), the user list file (the common systems in use, the user-defined
// systems and vertical datums; rewritten whole through an atomic save), a fixed list of EPSG
// systems built from the EPSG dataset, and systems filed at run time.
//
// List file syntax: a header line "<Ostrevalen Coordinate System File Version - Version %lf>",
// sections opened by <dir="name"> and closed by </dir>, nested and indented two blanks a level,
// and one WKT text per other line. Files are 8-bit text compared as bytes.
//
// Ownership: the database owns every entry it creates and the directory tree; a directory lists
// entries without owning them, so removing an entry from a directory only unlists it and lookups
// by id still find it.
//
// Threads: only the creation of the process-wide instance is thread-safe. Every other operation
// changes shared state without locks; one thread at a time uses the database, and a debug build
// stops the program when another thread than the owner does.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/geo2/model/owner_thread.h"

namespace Rux::geo2
{

class epsg_dataset;
class geoid_model_list;
struct epsg_crs_codes;

// What the lookups need of an EPSG identification: its flag and its best code.
struct crs_codes_view
{
  bool identified = false;
  int64_t best_code = 0;
};
namespace wkt
{
class wkt_object;
}

struct crs_directory;

struct crs_entry
{
  int32_t id = 0;
  std::string name;
  std::string wkt;
  bool persist = true;
  int32_t epsg_code = 0;
  // Area of use in degrees; all four 0 means not yet known.
  double west = 0.0;
  double south = 0.0;
  double east = 0.0;
  double north = 0.0;
  // The text carries a datum, or was filled from the EPSG dataset.
  bool complete = false;
  // The text holds a VDATUM, COMPD_CS or VERT_CS.
  bool vertical = false;
  std::string notes;
  std::vector<crs_directory*> directories;
  uint32_t score = 0;
};

struct crs_directory
{
  std::string name;
  std::vector<crs_entry*> entries;
  std::vector<std::unique_ptr<crs_directory>> children;
  crs_directory* parent = nullptr;
};

// List kinds of `load`.
inline constexpr int common_list = 1;
inline constexpr int user_list = 2;

inline constexpr const char* common_category = "Common Coordinate Systems";
inline constexpr const char* user_category = "User-Defined Coordinate Systems";
inline constexpr const char* user_vertical_category = "User-Defined Vertical Datums";
inline constexpr const char* common_vertical_category = "Common Vertical Datums";
inline constexpr const char* vertical_cs_category = "Vertical Coordinate Systems";

inline constexpr const char* common_list_file_name = "zb_coords.wkt";
inline constexpr const char* user_list_file_name = "user_coords.dat";
inline constexpr const char* export_list_file_name = "zb_user_coords.dat";

// The EPSG systems the common category always offers, in order (129 codes).
std::vector<int32_t> default_epsg_codes();
// The vertical datums the "Common Vertical Datums" category is filled with when empty, in order.
std::vector<std::string> default_vertical_datum_texts();
// The first line of a list file of that version.
std::string list_file_header(double version);

// Names of projections too generic to identify a system; a CRS named so is trivial.
bool is_generic_projection_name(std::string_view name);
// The text before its first "[", trimmed, is a WKT1 CRS keyword.
bool is_wkt1_crs(std::string_view text);
// The first value of the text's top object, empty when none.
std::string crs_name(std::string_view text);
// Without a datum, not WKT1, or named generically: such a text identifies no system.
bool is_trivial_crs(std::string_view text);

// ---- WKT operations of the catalogue ----
// The UNIT of the text's PROJCS, else of its GEOGCS, as compact WKT; empty when none.
std::string crs_unit_wkt(const std::string& text);
// The first value of the first DATUM; empty when none.
std::string datum_name(const std::string& text);
// The text with the UNIT of its PROJCS (else GEOGCS) taken from the first UNIT of `source`,
// authority included; unchanged when either has none.
std::string replace_unit(const std::string& text, const std::string& source);
// Every VERT_CS without a name named "Unnamed_Vert_CS".
std::string name_unnamed_vertical(const std::string& text);
std::string indent_wkt(const std::string& text);
std::string compact_wkt(const std::string& text);

// The coordinate system of a file as the process-wide database files it (`add_crs`, saving the
// user list); the text itself when the database cannot file it, so that nothing of the file is
// lost. Callable from any thread: the calls are serialised and each takes the database over.
std::string file_coordinate_system(const std::string& text);

class coordinate_system_database
{
public:
  // The process-wide database over the default EPSG dataset, its common list found in the
  // geodetic setup folder and its user lists in the geodetic application-data folder.
  static coordinate_system_database& instance();
  // Hands the database to the calling thread; only `file_coordinate_system` does, under its lock.
  void claim_thread() { owner_.claim(); }

  coordinate_system_database(epsg_dataset* dataset, std::string common_path, std::string user_path,
                             std::string export_path);
  coordinate_system_database(const coordinate_system_database&) = delete;
  coordinate_system_database& operator=(const coordinate_system_database&) = delete;
  ~coordinate_system_database();

  // ---- List files ----
  // 0, or -1 when the file cannot be opened ("Could not open the coordinate system database") or
  // its version is too new for the kind.
  int load(int kind);
  // The user list, written atomically; 0, or -1 with the old file kept.
  int write_file();
  // The export list; the number of EPSG entries in its common section, or -1.
  int write_export_file();
  // One directory subtree in list-file syntax, indented by `depth` blanks.
  void write_directory(std::string& out, const crs_directory& directory, int depth) const;

  int ensure_common_list();
  int ensure_user_list();
  // The user list is available: already loaded, or loaded now without failure.
  bool user_list_available();

  // ---- Tree ----
  crs_directory* create_directory(const std::string& name, crs_directory* parent);
  crs_entry* add_entry(const std::string& text, crs_directory* directory, bool persist, bool refresh);
  crs_entry* add_common_wkt(const std::string& text);
  crs_entry* add_user_wkt(const std::string& text);
  int add_common_defaults();
  void complete_entry(crs_entry* entry);
  void fill_area_of_use(crs_entry* entry, int32_t code);
  void remove_entry(crs_entry* entry, crs_directory* directory);
  void delete_directory(crs_directory* directory);
  void set_entry_wkt(crs_entry* entry, const std::string& text);
  void clear();
  int32_t synthetic_id(const std::string& text);
  crs_entry* none_selected_entry();
  static int32_t local_authority_code(const wkt::wkt_object* object);
  static bool set_local_authority_code(wkt::wkt_object* object, int32_t code, bool overwrite);

  // ---- Lookups used by the tree's own upkeep ----
  crs_entry* find_by_code(int32_t code, crs_directory* directory);
  crs_entry* find_by_code(int32_t code) { return find_by_code(code, root.get()); }
  crs_entry* find_in_directory(const std::string& name, crs_directory* directory, bool recursive);
  crs_entry* entry_by_id(int32_t id) const;

  // ---- Lookup and search ----
  // Lookups by code and name and the search complete what they return; those by text and id do not.
  int find_by_code_list(int32_t id, std::vector<crs_entry*>& list);
  std::string wkt_by_id(int32_t id) const;
  crs_entry* find_by_name(const std::string& name);
  crs_entry* find_user_entry(const std::string& text);
  crs_entry* find_user_entry_exact(const std::string& text);
  // The id of the user-defined entry of the text, filing (and saving) it when absent; 1 for none.
  int32_t user_crs_id(const std::string& text);
  std::string wkt_by_name(const std::string& name);
  std::string wkt_by_code(int32_t code);
  std::string epsg_or_database_wkt(int32_t code);
  static std::string utm_name(const std::string& prefix, int zone, int hemisphere);
  std::string utm_wkt(const std::string& prefix, int zone, int hemisphere);
  static std::string directory_path(const std::vector<crs_directory*>& directories, char separator);
  crs_entry* find_plain_epsg_entry(const crs_codes_view& codes, const wkt::wkt_object& object);
  static bool has_engineering_transform(const wkt::wkt_object& object);
  // Entries whose names hold words of the query, best score first; the number found.
  int search(const std::string& query, std::vector<crs_entry*>& results);
  static bool has_name_prefix(std::string_view name);
  static std::string strip_name_prefix(const std::string& name);
  bool crs_differ(const std::string& text_a, const std::string& text_b, bool compare_horizontal);
  double vertical_scale(const std::string& text_a, const std::string& text_b);
  void set_geoid_models(const geoid_model_list* models) { geoid_models_ = models; }

  // ---- Filing a system given as WKT ----
  // The database's text for the system: an existing entry's, or that of a new user-defined entry
  // (and, with `save`, the user list rewritten). Empty, with the reason in `last_error`, when the
  // text describes no system.
  std::string add_crs(const std::string& text, bool save, bool quick);
  bool geocentric_to_geographic_3d(const std::string& text, std::string& out);
  static bool normalise_projection_name(wkt::wkt_object& tree);
  bool convert_wkt2(wkt::wkt_object& tree);
  bool update_geoid_transforms(wkt::wkt_object& tree);
  bool upgrade_geoid_model(wkt::wkt_object& node);
  std::string unique_name(const std::string& name, bool unique);
  std::string rename_in_wkt(const std::string& text, const std::string& old_name, const std::string& new_name);
  // The dataset's fix-ups of a tree for its identification: authorities, then its names.
  void apply_epsg_fixups(const epsg_crs_codes& codes, wkt::wkt_object& tree);
  // Identification, fix-ups and canonical names applied to a text.
  std::string normalise_through_epsg(const std::string& text);
  // The repairs the last `add_crs` made, in words; empty when it made none.
  const std::string& add_note() const { return add_note_; }

  // ---- Accessors ----
  crs_directory* root_directory() const { return root.get(); }
  crs_directory* common() const { return common_; }
  crs_directory* user() const { return user_; }
  crs_directory* common_vertical() const { return common_vertical_; }
  crs_directory* user_vertical() const { return user_vertical_; }
  crs_directory* vertical_cs() const { return vertical_cs_; }
  static int entry_count(const crs_directory* category);
  static crs_entry* entry_at(const crs_directory* category, int index);

  std::string epsg_unit_wkt(int32_t code);
  std::string dataset_version_text();
  bool is_geographic(const crs_entry* entry);
  bool is_projected(const crs_entry* entry);

  epsg_dataset* dataset() const { return dataset_; }
  const std::string& last_error() const { return last_error_; }
  const std::string& common_path() const { return common_path_; }
  const std::string& user_path() const { return user_path_; }
  const std::string& export_path() const { return export_path_; }
  bool user_loaded() const { return user_loaded_; }
  bool common_loaded() const { return common_loaded_; }

  // Text of `add_crs` input to the text it returned.
  std::map<std::string, std::string> add_cache;

private:
  void check_thread() const { owner_.check("coordinate_system_database"); }
  void forget_directory(crs_directory* directory);
  void assign_category(crs_directory* directory);
  int add_common_epsg(int32_t code);
  // The next synthetic id, with the unit part of the document's VDATUM when it holds one.
  int32_t next_synthetic_id(const wkt::wkt_object& document);
  crs_entry* find_in_entries(const std::string& name, const crs_directory* directory);
  void search_directory(const std::vector<std::string>& words, crs_directory* directory,
                        std::vector<crs_entry*>& results, int& count);
  const geoid_model_list* geoid_models_ = nullptr;
  std::string add_note_;

  epsg_dataset* dataset_ = nullptr;
  std::unique_ptr<crs_directory> root;
  crs_directory* common_ = nullptr;
  crs_directory* user_ = nullptr;
  crs_directory* common_vertical_ = nullptr;
  crs_directory* user_vertical_ = nullptr;
  crs_directory* vertical_cs_ = nullptr;
  int32_t next_synthetic_id_ = 32767;
  bool user_loaded_ = false;
  bool common_loaded_ = false;
  std::map<int32_t, crs_entry*> entries_by_id;
  // Every entry created, registered or not; they live until the database goes.
  std::vector<std::unique_ptr<crs_entry>> owned_entries;
  std::vector<std::unique_ptr<crs_directory>> orphans_;
  std::string last_error_;
  std::string common_path_;
  std::string user_path_;
  std::string export_path_;
  owner_thread_guard owner_;
};

} // namespace Rux::geo2
