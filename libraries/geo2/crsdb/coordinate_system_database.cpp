/*
 * Keeps a tree of named sections with coordinate systems in WKT, read from a common list file and
 * a user list file and topped up with built-in defaults. Loading turns section markers into
 * directories and other lines into entries, which pass through add_entry, where an EPSG code
 * already known leads to the existing entry instead of a second one. The database owns the
 * entries; directories hold plain pointers to them, so one entry can stand in several sections.
 * The ensure methods load each list on demand and must run before the categories are used. Entries
 * may start as short texts and are completed from the EPSG dataset when looked up.
 */
#include "libraries/geo2/crsdb/coordinate_system_database.h"

#include "libraries/geo2/crsdb/canonical_names.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/default_epsg_dataset.h"
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/wkt/wkt_object.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace Rux::geo2
{

namespace
{

constexpr std::string_view header_start = "<Ostrevalen Coordinate System File Version - Version ";
constexpr std::string_view section_start = "<dir=\"";
constexpr std::string_view section_end = "</dir>";
// The newest versions each list kind reads.
constexpr double newest_common_version = 2.0;
constexpr double newest_user_version = 1.0;
// Lines longer than this are no WKT of a coordinate system; reading stops at the first one.
constexpr std::size_t longest_line = 1 << 20;

// Compared with the whole name: a system called just "Mercator" is generic, one called "WGS 84 /
// World Mercator" is not.
constexpr std::array<std::string_view, 19> generic_projection_names = {
    "Mercator",
    "Albers Equal Area",
    "American Polyconic",
    "Lambert Azimuthal Equal Area",
    "Hotine Oblique Mercator (Variant A)",
    "Hotine Oblique Mercator (Variant B)",
    "Hotine Oblique Mercator (RSO)",
    "Hotine Oblique Mercator",
    "Oblique Mercator",
    "Lambert Conic Conformal (2SP Belgium)",
    "Lambert Conic Conformal (1SP West Orientated)",
    "Lambert Conic Conformal (2SP Michigan)",
    "Cassini-Soldner",
    "Equirectangular (Spherical Earth)",
    "New Zealand Map Grid",
    "Stereographic",
    "Tangent Plane",
    "Irish Grid",
    "Local Construction Grid",
};

// Searched for anywhere inside a name, so a prefix or suffix does not hide them. The comparison
// minds case, hence the spellings that differ in one capital.
constexpr std::array<std::string_view, 13> generic_projection_fragments = {
    "Transverse Mercator (North Oriented)",
    "Transverse Mercator (South Oriented)",
    "Transverse Mercator (North Orientated)",
    "Transverse Mercator (South Orientated)",
    "Transverse Mercator (North Hemisphere)",
    "Transverse Mercator (South Hemisphere)",
    "Transverse Mercator (North oriented)",
    "Transverse Mercator (South oriented)",
    "Lambert Conic Conformal (One Standard Parallel)",
    "Lambert Conic Conformal (Two Standard Parallels)",
    "Dutch Datum (RD) / Stereographic",
    "OS GB 1936 / Transverse Mercator (North Oriented)",
    "OS GB 1936 / Transverse Mercator (North Orientated)",
};

constexpr std::array<std::string_view, 8> wkt1_crs_keywords = {"COMPD_CS", "FITTED_CS", "GEOCCS",  "GEOGCS",
                                                               "LOCAL_CS", "PROJCS",    "VERT_CS", "VDATUM"};

// The default vertical datums of the "Common Vertical Datums" category.
constexpr std::array<const char*, 5> default_vertical_datums = {
    R"(VDATUM["ZD_Undefined",UNIT["ignored",0]])",
    R"(VDATUM["ZD_Unspecified_Meters",UNIT["meter",1.0]])",
    R"(VDATUM["ZD_Unspecified_Feet",UNIT["foot",0.3048]])",
    R"(VDATUM["ZD_Unspecified_US_Survey_Feet",UNIT["us_survey_foot",0.3048006096012192]])",
    R"(VDATUM["ZD_Unspecified_Fathoms",UNIT["fathom",1.8288]])",
};

// Parsing may give an unnamed root with the real object as its first child. An empty root is
// returned as it is, so the result is never null.
const wkt::wkt_object* top_object(const wkt::wkt_object& root)
{
  if (!root.keyword.empty() || !root.values.empty())
    return &root;
  if (const wkt::wkt_object* first = root.child_at(0))
    return first;
  return &root;
}

bool holds_keyword(const wkt::wkt_object& node, std::initializer_list<std::string_view> keywords)
{
  for (std::string_view k : keywords)
  {
    if (node.find(k))
      return true;
  }
  return false;
}

std::string header_line(double version)
{
  char buffer[96];
  // The version is printed with six decimals, so 1.0 becomes "1.000000>", which header_version
  // reads back.
  std::snprintf(buffer, sizeof buffer, "%s%f>\n", std::string(header_start).c_str(), version);
  return buffer;
}

// The version of a header line, 0 when the line is no header.
double header_version(std::string_view line)
{
  if (!line.starts_with(header_start))
    return 0.0;
  const std::string rest(line.substr(header_start.size()));
  double version = 0.0;
  char close = 0;
  // Both the number and the character right after it must be there. "1.000000>" gives 1, while
  // "1.0 >" gives 0 because %c takes the blank.
  if (std::sscanf(rest.c_str(), "%lf%c", &version, &close) != 2 || close != '>')
    return 0.0;
  return version;
}

std::string lower_ascii(std::string text)
{
  // Only A to Z change; other bytes, such as those of accented letters, are left alone whatever
  // the locale.
  for (char& c : text)
  {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool is_user_list_section(std::string_view name)
{
  return name == common_category || name == user_category || name == user_vertical_category;
}

std::string application_data_file(const char* name)
{
  const std::string folder = settings::path(path_app_data);
  // Without a folder the path is empty, which load and the write methods treat as having no file.
  return folder.empty() ? std::string() : (std::filesystem::path(folder) / name).string();
}

// A list file saved whole. At a first start the application-data folder may not exist yet: it
// is made, or the user's systems would never be saved.
bool save_list(const std::string& path, const std::string& text)
{
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty())
    std::filesystem::create_directories(folder, ignored);
  return WriteFileAtomically(path, text);
}

} // namespace

std::vector<std::string> default_vertical_datum_texts()
{
  return {default_vertical_datums.begin(), default_vertical_datums.end()};
}

std::string list_file_header(double version)
{
  return header_line(version);
}

std::vector<int32_t> default_epsg_codes()
{
  std::vector<int32_t> codes = {4267, 4269, 4326, 4258};
  // The UTM zones on WGS 84, north and south: zone 33 gives 32633 and 32733. With the codes before
  // and after the loop the list has 129 entries.
  for (int32_t n = 1; n <= 60; ++n)
  {
    codes.push_back(32600 + n);
    codes.push_back(32700 + n);
  }
  for (int32_t code : {5041, 5042, 3395, 3031, 32661})
    codes.push_back(code);
  return codes;
}

bool is_generic_projection_name(std::string_view name)
{
  if (std::find(generic_projection_names.begin(), generic_projection_names.end(), name) !=
      generic_projection_names.end())
    return true;
  return std::any_of(generic_projection_fragments.begin(), generic_projection_fragments.end(),
                     [&](std::string_view fragment) { return name.find(fragment) != std::string_view::npos; });
}

bool is_wkt1_crs(std::string_view text)
{
  const std::size_t bracket = text.find('[');
  if (text.empty() || bracket == std::string_view::npos)
    return false;
  // The keyword is what stands before the first bracket, without blanks and with its case kept: "
  // PROJCS [" is accepted, "projcs[" and "PROJCRS[" are not.
  std::string_view keyword = text.substr(0, bracket);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!keyword.empty() && blank(keyword.front()))
    keyword.remove_prefix(1);
  while (!keyword.empty() && blank(keyword.back()))
    keyword.remove_suffix(1);
  return std::find(wkt1_crs_keywords.begin(), wkt1_crs_keywords.end(), keyword) != wkt1_crs_keywords.end();
}

std::string crs_name(std::string_view text)
{
  const wkt::wkt_object root(text);
  return top_object(root)->name();
}

bool is_trivial_crs(std::string_view text)
{
  // A text without a datum, or one that is not WKT 1, says too little to be kept as a user's own
  // system. The search also finds VDATUM and VERT_DATUM, so vertical systems pass this test.
  if (text.find("DATUM") == std::string_view::npos || !is_wkt1_crs(text))
    return true;
  const std::string name = crs_name(text);
  return is_generic_projection_name(name) || name.find("Unnamed Vert CS") != std::string::npos ||
         name.find("Unnamed_Vert_CS") != std::string::npos;
}

coordinate_system_database& coordinate_system_database::instance()
{
  static std::once_flag once;
  static coordinate_system_database* database = nullptr;
  // The constructor reads the common list, so the first call does file work while other threads
  // wait here.
  std::call_once(once, [] {
    static coordinate_system_database made(
        default_epsg_dataset(), settings::find_file(common_list_file_name, directory_setup),
        application_data_file(user_list_file_name), application_data_file(export_list_file_name));
    // The first caller owns it; the next thread that uses it takes it over after a release.
    made.set_geoid_models(default_geoid_model_list());
    made.owner_.release();
    database = &made;
  });
  return *database;
}

coordinate_system_database::coordinate_system_database(epsg_dataset* dataset, std::string common_path,
                                                       std::string user_path, std::string export_path)
    : dataset_(dataset), common_path_(std::move(common_path)), user_path_(std::move(user_path)),
      export_path_(std::move(export_path))
{
  if (dataset_)
    dataset_->set_name_style(0);
  // A failure is only remembered; ensure_common_list tries again later.
  common_loaded_ = load(common_list) != -1;
}

coordinate_system_database::~coordinate_system_database()
{
  root.reset();
  owned_entries.clear();
}

// ---- List files ----

int coordinate_system_database::load(int kind)
{
  // Reads one list into the shared tree, so the second list adds to what the first has built.
  // Returns 0 when the file was read and -1 when it could not be opened or is too new. A kind
  // other than the two lists opens no file and ends as -1.
  check_thread();
  const std::string& path = kind == common_list ? common_path_ : user_path_;
  Rux::InFile file;
  if ((kind == common_list || kind == user_list) && !path.empty())
    file.open(path, std::ios::binary);
  if (!file)
  {
    last_error_ = "Could not open the coordinate system database";
    return -1;
  }
  std::string line;
  std::getline(file, line);
  // A first line that is no header counts as version 0 and passes the test below; the line itself
  // is used up either way.
  const double version = header_version(line);
  if (version > (kind == common_list ? newest_common_version : newest_user_version))
    return -1;

  if (!root)
    root = std::make_unique<crs_directory>();
  if (!common_vertical_)
    create_directory(common_vertical_category, root.get());

  crs_directory* current = root.get();
  crs_directory* last_closed = nullptr;
  int depth = 0;
  bool skipping = false;
  while (std::getline(file, line))
  {
    if (line.size() > longest_line)
      break;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
      line.pop_back();
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
      ++start;
    const std::string_view text = std::string_view(line).substr(start);
    if (text.empty())
      continue;
    if (text.starts_with(section_start))
    {
      std::string_view name = text.substr(section_start.size());
      name = name.substr(0, std::min(name.find('"'), name.size()));
      // Decided at the outermost level only, and nested sections follow it. The common list loses
      // its user sections and the user list keeps nothing else, so neither file can fill the
      // other's categories.
      if (depth == 0)
        skipping = kind == common_list ? is_user_list_section(name) : !is_user_list_section(name);
      if (!skipping)
      {
        if (depth == 1 && last_closed && last_closed->entries.empty() && last_closed->children.empty())
        {
          // An empty section directly followed by a sibling: the sibling takes its place.
          last_closed->name = std::string(name);
          // The new name may be that of a category, whose pointer must then lead here.
          assign_category(last_closed);
          current = last_closed;
        }
        else if (current)
          current = create_directory(std::string(name), current);
      }
      ++depth;
      continue;
    }
    if (text.starts_with(section_end))
    {
      last_closed = current;
      if (!skipping && current)
        current = current->parent;
      // Surplus closing markers cannot push the depth below 0, where the next section would no
      // longer count as outermost.
      if (--depth <= 0)
      {
        depth = 0;
        skipping = false;
      }
      continue;
    }
    if (skipping || !current)
      continue;
    const std::string entry(text);
    if (current == user_)
    {
      // Repeated lines are recognised without regard to case, so a system listed twice in the user
      // section is added once.
      const std::string lowered = lower_ascii(entry);
      const bool listed = std::any_of(current->entries.begin(), current->entries.end(),
                                      [&](const crs_entry* e) { return lower_ascii(e->wkt) == lowered; });
      if (listed)
        continue;
      if (is_trivial_crs(entry))
      {
        last_error_ = "Trivial CRS found in User-Defined section";
        continue;
      }
      // Refreshing lets the user's text win: if the common list already brought an entry with this
      // EPSG code, its text and name are replaced, and every section that shows the entry shows
      // the new ones.
      add_entry(entry, current, true, true);
    }
    else
      add_entry(entry, current, true, false);
  }
  return 0;
}

// Writes a section in the form load reads: entries first, then child sections, two blanks deeper
// per level. The indentation is for readers only, since load strips it. An entry that stands in
// two sections is written in both.
void coordinate_system_database::write_directory(std::string& out, const crs_directory& directory, int depth) const
{
  out.append(static_cast<std::size_t>(depth), ' ');
  out += "<dir=\"" + directory.name + "\">\n";
  depth += 2;
  for (const crs_entry* e : directory.entries)
  {
    if (!e->persist)
      continue;
    out.append(static_cast<std::size_t>(depth), ' ');
    out += e->wkt;
    out += '\n';
  }
  for (const auto& child : directory.children)
    write_directory(out, *child, depth);
  depth -= 2;
  out.append(static_cast<std::size_t>(depth), ' ');
  out += "</dir>\n";
}

int coordinate_system_database::write_file()
{
  check_thread();
  if (user_path_.empty())
    return -1;
  std::string out = header_line(1.0);
  // These are the same three categories that is_user_list_section lets through when the file is
  // read back. Categories that do not exist yet are left out.
  for (const crs_directory* category : {common_, user_, user_vertical_})
  {
    if (category)
      write_directory(out, *category, 0);
  }
  return save_list(user_path_, out) ? 0 : -1;
}

int coordinate_system_database::write_export_file()
{
  check_thread();
  if (export_path_.empty() || !dataset_)
    return -1;
  // Style 1 applies to this export only. The dataset is shared, and the ensure methods work with
  // style 0, so it is put back below, before the save, where a failed save cannot skip it.
  dataset_->set_name_style(1);
  std::string out = header_line(1.0);
  // The default systems go into a directory outside the tree, with entries owned by the local
  // vector, so the export leaves the real common section and the id map untouched.
  crs_directory temporary{common_category, {}, {}, nullptr};
  std::vector<std::unique_ptr<crs_entry>> entries;
  for (int32_t code : default_epsg_codes())
  {
    auto e = std::make_unique<crs_entry>();
    e->wkt = dataset_->crs_wkt(code, false, 1, e->notes);
    temporary.entries.push_back(e.get());
    entries.push_back(std::move(e));
  }
  write_directory(out, temporary, 0);
  if (!user_ && root)
    create_directory(user_category, root.get());
  if (user_)
    write_directory(out, *user_, 0);
  if (user_vertical_)
    write_directory(out, *user_vertical_, 0);
  dataset_->set_name_style(0);
  if (!save_list(export_path_, out))
    return -1;
  return static_cast<int>(entries.size());
}

int coordinate_system_database::ensure_common_list()
{
  if (dataset_)
    dataset_->set_name_style(0);
  // Returns 1 if the list was there already, 0 if it was read now and -1 if that failed. After a
  // failure the next call tries again.
  if (common_loaded_)
    return 1;
  const int r = load(common_list);
  common_loaded_ = r != -1;
  return r;
}

int coordinate_system_database::ensure_user_list()
{
  if (user_loaded_)
    return 1;
  const int r = load(user_list);
  // Set even when reading failed: at a first start there is no file, and the defaults added below
  // take its place.
  user_loaded_ = true;
  // Without any list file there is no tree yet; the defaults still need one to go into.
  if (!root)
  {
    root = std::make_unique<crs_directory>();
    create_directory(common_vertical_category, root.get());
  }
  int added = add_common_defaults();
  if (root)
  {
    // After this loop the three categories exist, so adding to them no longer fails for want of a
    // directory.
    for (const char* name : {common_category, user_category, user_vertical_category})
    {
      const bool present = (name == common_category && common_) || (name == user_category && user_) ||
                           (name == user_vertical_category && user_vertical_);
      if (!present)
        create_directory(name, root.get());
    }
  }
  if (!common_vertical_ || common_vertical_->entries.empty())
  {
    if (common_vertical_)
    {
      for (const char* text : default_vertical_datums)
        add_entry(text, common_vertical_, true, false);
    }
    // The number of default_vertical_datums; a change to that list needs one here as well.
    added += 5;
  }
  // The file is written only if defaults were added or removed.
  if (added > 0)
    write_file();
  return r;
}

bool coordinate_system_database::user_list_available()
{
  if (!user_loaded_ && ensure_user_list() != 0)
    return false;
  ensure_common_list();
  return true;
}

// ---- Tree ----

crs_directory* coordinate_system_database::create_directory(const std::string& name, crs_directory* parent)
{
  auto made = std::make_unique<crs_directory>();
  made->name = name;
  made->parent = parent;
  crs_directory* directory = made.get();
  if (!name.empty())
    assign_category(directory);
  // The directory lives on the heap, so the returned pointer stays good when the parent's list of
  // children grows.
  if (parent)
    parent->children.push_back(std::move(made));
  else
    // A directory without a parent is in no tree; the database keeps it so the reference stays valid.
    orphans_.push_back(std::move(made));
  return directory;
}

void coordinate_system_database::assign_category(crs_directory* directory)
{
  // If a name occurs twice, the directory made or renamed last becomes the category. Other names
  // change nothing.
  const std::string& name = directory->name;
  if (name == common_category)
    common_ = directory;
  else if (name == user_category)
    user_ = directory;
  else if (name == common_vertical_category)
    common_vertical_ = directory;
  else if (name == user_vertical_category)
    user_vertical_ = directory;
  else if (name == vertical_cs_category)
    vertical_cs_ = directory;
}

// Files a text in a directory and returns its entry, or null if there is no directory or the text
// cannot be parsed. The entry returned may be an older one with the same EPSG code, so callers
// must not take it for new.
crs_entry* coordinate_system_database::add_entry(const std::string& text, crs_directory* directory, bool persist,
                                                 bool refresh)
{
  check_thread();
  wkt::wkt_object document;
  if (!directory || !document.parse(text) || document.children.empty())
    return nullptr;
  const wkt::wkt_object& top = document.children.front();
  int32_t code = 0;
  if (const wkt::wkt_object* a = top.child_with_value("AUTHORITY", "EPSG"))
    code = a->value_as_int(1);
  const std::string compact = document.to_string(false);
  // A line break inside a quoted name would split the entry's line in the list file and turn its
  // tail into a line of its own (a section marker, even): such a text is not filed.
  if (compact.find_first_of("\r\n") != std::string::npos)
  {
    last_error_ = "A coordinate system whose text holds a line break cannot be filed";
    return nullptr;
  }

  if (code != 0)
  {
    // Known codes share one entry, which is linked to this directory as well. Unless refresh is
    // set, the new text is dropped and the old one stays.
    if (const auto found = entries_by_id.find(code); found != entries_by_id.end())
    {
      crs_entry* e = found->second;
      if (std::find(e->directories.begin(), e->directories.end(), directory) == e->directories.end())
        e->directories.push_back(directory);
      if (refresh)
      {
        e->wkt = compact;
        e->name = top.name();
        e->complete = true;
      }
      // Checked separately so that filing the same system again does not list it twice.
      if (std::find(directory->entries.begin(), directory->entries.end(), e) == directory->entries.end())
        directory->entries.push_back(e);
      return e;
    }
  }

  auto made = std::make_unique<crs_entry>();
  crs_entry* n = made.get();
  n->epsg_code = code;
  n->name = top.name();
  n->directories = {directory};
  n->id = code;
  n->persist = persist;
  n->vertical = holds_keyword(top, {"VDATUM", "COMPD_CS", "VERT_CS"});
  // Without an EPSG code the id comes from elsewhere. A vertical datum gets 50000 plus the code of
  // its unit, so metres (9001) give 59001; others use their RUX authority code. If that leaves 0,
  // a running number is used.
  if (n->id == 0)
  {
    if (top.find("VDATUM"))
      n->id = 50000 + static_cast<int32_t>(dataset_ ? dataset_->uom_code_from_wkt(&top) : 0);
    else
      n->id = local_authority_code(&top);
    if (n->id == 0)
      n->id = next_synthetic_id(document);
  }
  if (compact.empty())
    return nullptr;
  n->wkt = compact;
  // The first entry keeps the id. Two vertical datums in the same unit have the same id, and a
  // lookup leads to the earlier one.
  if (n->id != 0 && !entries_by_id.contains(n->id))
    entries_by_id[n->id] = n;
  // A text without any datum is a short form that complete_entry later replaces with the dataset's
  // full text.
  n->complete = holds_keyword(top, {"VDATUM", "DATUM", "VERT_DATUM"});
  directory->entries.push_back(n);
  owned_entries.push_back(std::move(made));
  return n;
}

crs_entry* coordinate_system_database::add_common_wkt(const std::string& text)
{
  // Without a common category add_entry returns null, which complete_entry ignores.
  crs_entry* e = add_entry(text, common_, true, false);
  complete_entry(e);
  return e;
}

crs_entry* coordinate_system_database::add_user_wkt(const std::string& text)
{
  return add_entry(text, user_, true, false);
}

int coordinate_system_database::add_common_epsg(int32_t code)
{
  // A code already in the section adds 0, so the caller's sum counts real additions only.
  if (find_by_code(code, common_) || !dataset_)
    return 0;
  std::string notes;
  const std::string text = dataset_->crs_wkt(code, false, 0, notes);
  if (text.empty())
    return 0;
  crs_entry* e = add_entry(text, common_, true, false);
  complete_entry(e);
  return e ? 1 : 0;
}

int coordinate_system_database::add_common_defaults()
{
  if (!root)
    return 0;
  if (!common_)
    create_directory(common_category, root.get());
  int count = 0;
  for (int32_t code : default_epsg_codes())
    count += add_common_epsg(code);
  // These two names are taken out of every directory if a list brought them in. Each removal
  // counts as a change, so the user list is saved without them.
  for (const char* hidden : {"ZG_Assumed_Geographic", "ZP_Assumed_UTM"})
  {
    if (crs_entry* e = find_in_directory(hidden, common_, true))
    {
      remove_entry(e, nullptr);
      ++count;
    }
  }
  return count;
}

void coordinate_system_database::complete_entry(crs_entry* entry)
{
  if (!entry)
    return;
  if (!entry->complete)
  {
    std::string text;
    if (dataset_)
    {
      text = dataset_->crs_wkt(entry->epsg_code, false, 0, entry->notes);
      if (!text.empty())
        canonicalise_wkt(text, dataset_);
    }
    entry->wkt = text;
    // Marked even without a dataset, so the text is looked up once only.
    entry->complete = true;
  }
  // Four zeros stand for an area not filled in yet.
  if (entry->west == 0.0 && entry->south == 0.0 && entry->east == 0.0 && entry->north == 0.0 && entry->epsg_code != 0)
    fill_area_of_use(entry, entry->epsg_code);
}

void coordinate_system_database::fill_area_of_use(crs_entry* entry, int32_t code)
{
  if (!entry || code == 0 || !dataset_ ||
      !(entry->west == 0.0 && entry->south == 0.0 && entry->east == 0.0 && entry->north == 0.0))
    return;
  area_of_use_degrees area(-180.0, 180.0, -90.0, 90.0);
  const auto area_code = dataset_->crs_area_code(code);
  // If the dataset knows no area, the zeros stay and a later call tries again.
  if (area_code == 0 || !dataset_->find_area(area_code, area))
    return;
  entry->west = area.west;
  entry->south = area.south;
  entry->east = area.east;
  entry->north = area.north;
}

// Takes an entry out of one directory, or out of all of them when none is given. Only the links
// go: the entry stays owned and in the id map, so pointers held elsewhere remain valid. Once it is
// in no directory it is no longer saved.
void coordinate_system_database::remove_entry(crs_entry* entry, crs_directory* directory)
{
  if (!entry)
    return;
  const auto unlist = [entry](crs_directory* d) { std::erase(d->entries, entry); };
  if (directory)
  {
    unlist(directory);
    std::erase(entry->directories, directory);
    if (entry->directories.empty())
      entry->persist = false;
    return;
  }
  // The helper changes the directory's entries, not the list walked here, which is cleared only
  // afterwards.
  for (crs_directory* d : entry->directories)
    unlist(d);
  entry->directories.clear();
  entry->persist = false;
}

// Removes every pointer that leads into a subtree about to be destroyed: the back links of its
// entries and the category pointers. Children come first, since a category may lie deeper down.
void coordinate_system_database::forget_directory(crs_directory* directory)
{
  for (auto& child : directory->children)
    forget_directory(child.get());
  for (crs_entry* e : directory->entries)
    std::erase(e->directories, directory);
  directory->entries.clear();
  if (directory == common_ || directory == user_ || directory == common_vertical_ || directory == user_vertical_)
  {
    if (directory == common_)
      common_ = nullptr;
    if (directory == user_)
      user_ = nullptr;
    if (directory == common_vertical_)
      common_vertical_ = nullptr;
    if (directory == user_vertical_)
      user_vertical_ = nullptr;
    // Losing one of these categories makes the next ensure_user_list read the list and add the
    // defaults again.
    user_loaded_ = false;
  }
  if (directory == vertical_cs_)
    vertical_cs_ = nullptr;
}

void coordinate_system_database::delete_directory(crs_directory* directory)
{
  check_thread();
  if (!directory)
    return;
  // Has to run while the directories still exist, because it walks them to find the links.
  forget_directory(directory);
  directory->children.clear();
  if (directory == root.get())
  {
    common_loaded_ = false;
    root.reset();
    return;
  }
  // The parent owns the directory, so this erase destroys it and the caller's pointer is dead
  // afterwards.
  if (crs_directory* parent = directory->parent)
    std::erase_if(parent->children, [directory](const auto& c) { return c.get() == directory; });
}

void coordinate_system_database::set_entry_wkt(crs_entry* entry, const std::string& text)
{
  if (entry)
    entry->wkt = text;
}

void coordinate_system_database::clear()
{
  check_thread();
  // Comes before the entries are freed, because forgetting a directory still writes to their back
  // links.
  if (root)
    delete_directory(root.get());
  common_ = user_ = common_vertical_ = user_vertical_ = vertical_cs_ = nullptr;
  entries_by_id.clear();
  owned_entries.clear();
}

int32_t coordinate_system_database::synthetic_id(const std::string& text)
{
  // An empty text gets 1, the id of none_selected_entry.
  if (text.empty())
    return 1;
  return next_synthetic_id(wkt::wkt_object(text));
}

int32_t coordinate_system_database::next_synthetic_id(const wkt::wkt_object& document)
{
  // The unit part is formed in unsigned 32 bits: for large unit codes the product passes the
  // signed range, and the id keeps the same bit pattern either way.
  uint32_t id = static_cast<uint32_t>(next_synthetic_id_++);
  if (const wkt::wkt_object* vdatum = document.find("VDATUM"))
    id += static_cast<uint32_t>(50000 + (dataset_ ? dataset_->uom_code_from_wkt(vdatum) : 0)) * 65536u;
  // The unit fills the upper 16 bits and the running number the lower. With unit 9001 and number 5
  // the sum is 59001 * 65536 + 5 = 3866689541, which reads as -428277755 when signed, so ids can
  // be negative.
  return static_cast<int32_t>(id);
}

crs_entry* coordinate_system_database::none_selected_entry()
{
  // Made at the first request and found by its id from then on. It belongs to no directory, so it
  // appears in no list and no file.
  if (crs_entry* e = entry_by_id(1))
    return e;
  auto made = std::make_unique<crs_entry>();
  made->id = 1;
  made->name = "(None Selected)";
  made->persist = false;
  made->epsg_code = 1;
  made->complete = true;
  crs_entry* e = made.get();
  entries_by_id[1] = e;
  owned_entries.push_back(std::move(made));
  return e;
}

int32_t coordinate_system_database::local_authority_code(const wkt::wkt_object* object)
{
  const wkt::wkt_object* a = object ? object->child_with_value("AUTHORITY", "RUX") : nullptr;
  // 0 means there is no code, whether the authority is absent or its value is no number.
  return a ? wkt::to_int_or_zero(a->value(1)) : 0;
}

bool coordinate_system_database::set_local_authority_code(wkt::wkt_object* object, int32_t code, bool overwrite)
{
  if (!object || code == 0)
    return false;
  if (wkt::wkt_object* a = object->child_with_value("AUTHORITY", "RUX"))
  {
    // An existing code is kept unless the caller asks to overwrite it; false tells that nothing
    // was changed.
    if (!overwrite)
      return false;
    return a->set_value(1, std::to_string(code));
  }
  wkt::wkt_object a;
  a.keyword = "AUTHORITY";
  a.add_value("RUX");
  a.add_value(std::to_string(code));
  object->add_child(a);
  return true;
}

// ---- Lookups ----

crs_entry* coordinate_system_database::entry_by_id(int32_t id) const
{
  const auto found = entries_by_id.find(id);
  return found == entries_by_id.end() ? nullptr : found->second;
}

crs_entry* coordinate_system_database::find_by_code(int32_t code, crs_directory* directory)
{
  if (!directory)
    return nullptr;
  // The id map does not tell which directory an entry is in, so this shortcut serves only a search
  // of the whole tree. Below it the directory's own entries come first, then its children in
  // order, and what is found is completed before it is returned.
  if (directory == root.get())
  {
    if (crs_entry* e = entry_by_id(code))
    {
      complete_entry(e);
      return e;
    }
  }
  for (crs_entry* e : directory->entries)
  {
    if (e->epsg_code == code)
    {
      complete_entry(e);
      return e;
    }
  }
  for (auto& child : directory->children)
  {
    if (crs_entry* e = find_by_code(code, child.get()))
      return e;
  }
  return nullptr;
}

crs_entry* coordinate_system_database::find_in_entries(const std::string& name, const crs_directory* directory)
{
  for (crs_entry* e : directory->entries)
  {
    if (e->name == name)
    {
      complete_entry(e);
      return e;
    }
  }
  return nullptr;
}

crs_entry* coordinate_system_database::find_in_directory(const std::string& name, crs_directory* directory,
                                                         bool recursive)
{
  if (name.empty() || !directory)
    return nullptr;
  if (crs_entry* e = find_in_entries(name, directory))
    return e;
  // A name that is not found as given is tried again in the form sanitize_name makes of it, since
  // entries may be listed under such identifiers.
  std::string identifier = name;
  epsg_dataset::sanitize_name("", identifier, 0);
  if (crs_entry* e = find_in_entries(identifier, directory))
    return e;
  if (recursive)
  {
    for (auto& child : directory->children)
    {
      if (crs_entry* e = find_in_directory(identifier, child.get(), true))
        return e;
    }
  }
  return nullptr;
}

// ---- Accessors ----

int coordinate_system_database::entry_count(const crs_directory* category)
{
  return category ? static_cast<int>(category->entries.size()) : 0;
}

crs_entry* coordinate_system_database::entry_at(const crs_directory* category, int index)
{
  // An index outside the list gives null, so callers can step through without asking for the
  // count.
  if (!category || index < 0 || index >= static_cast<int>(category->entries.size()))
    return nullptr;
  return category->entries[static_cast<std::size_t>(index)];
}

std::string coordinate_system_database::epsg_unit_wkt(int32_t code)
{
  std::string notes;
  return dataset_ ? dataset_->uom_wkt(code, notes) : std::string();
}

std::string coordinate_system_database::dataset_version_text()
{
  std::string text;
  if (dataset_)
    dataset_->dataset_version(text);
  return text;
}

bool coordinate_system_database::is_geographic(const crs_entry* entry)
{
  if (!entry)
    return false;
  // The name prefix is tried first, so entries without an EPSG code, or a database without a
  // dataset, can still be told apart. is_projected does the same with "ZP".
  return entry->name.starts_with("ZG") || (dataset_ && dataset_->is_geographic_crs(entry->epsg_code));
}

bool coordinate_system_database::is_projected(const crs_entry* entry)
{
  if (!entry)
    return false;
  return entry->name.starts_with("ZP") || (dataset_ && dataset_->is_projected_crs(entry->epsg_code));
}

} // namespace Rux::geo2
