/*
 * Keeps one CAD model in memory for a file path: reads it, answers queries and makes edits by
 * integer identifier, and writes it back as a whole. Lookups go through an index from identifier
 * to primitive that Lookup builds on first need and Changed invalidates, so code that adds,
 * removes or renumbers primitives has to call Changed, directly or through AssignIds. Edits that
 * only set properties leave the index standing. A failed read is remembered and blocks writing to
 * the same path. Height queries on meshes keep their search structures in maps keyed by mesh or
 * layer identifier.
 */
#include "libraries/cad/ylm_file.h"

#include <cctype>
#include <iostream>
#include <sys/stat.h>

#include "libraries/palette/Palette.h"
#include "libraries/cad/annotations.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/file_types.h"
#include "libraries/cad/file_writer.h"
#include "libraries/cad/read_error.h"
#include "libraries/cad/reprojection.h"
#include "libraries/cad/visitor.h"
#include "libraries/core/file_open_error.h"
#include "platform/win32/AtomicFile.h"

using Rux::cad::tag;
namespace cad = Rux::cad;

namespace Rux::ylm
{
namespace
{
// The service lives in a function-local static, so it is constructed on first use and can be
// registered even while other static objects are still being initialised.
render_service& renderer()
{
    static render_service service;
    return service;
}
} // namespace

void register_render_service(render_service service)
{
    renderer() = std::move(service);
}
} // namespace Rux::ylm

namespace
{
// Property keys. The same key always goes with the same value type, which decides whether it is
// looked up in the string, colour, int or double properties of a primitive.
constexpr uint32_t kName = tag("name");
constexpr uint32_t kText = tag("text");
constexpr uint32_t kColour = tag("lcol");
constexpr uint32_t kHide = tag("hide");
constexpr uint32_t kRad1 = tag("rad1");
constexpr uint32_t kRad2 = tag("rad2");
constexpr uint32_t kValue1 = tag("yla1");
constexpr uint32_t kValue2 = tag("yla2");
constexpr uint32_t kInfo = tag("info");
constexpr uint32_t kLink = tag("hlnk");
constexpr uint32_t kIconName = tag("icnn");
constexpr uint32_t kIconId = tag("icid");
constexpr uint32_t kIconPlacement = tag("icpl");
constexpr uint32_t kLabelPlacement = tag("lbpl");
const Rux::color kTransparentBlack{0.0f, 0.0f, 0.0f, 0.0f};
const Rux::color kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

// A missing property and an empty one give the same result. The reference points into the
// primitive or to the shared empty string, so it must not be kept across a change of that
// property.
const std::string& text_of(const cad::primitive& p, uint32_t key)
{
    static const std::string empty;
    const auto found = p.string_properties.find(key);
    return found != p.string_properties.end() ? found->second : empty;
}

// The inexact comparison folds case byte by byte with toupper, so "Abc" equals "aBC", while
// different lengths never match.
bool same_text(const std::string& a, const std::string& b, bool exact)
{
    if (exact)
        return a == b;
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char is needed because toupper has undefined behaviour for negative
    // values, which a plain char above 127 may have.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The quoted path of the error message, with quotes and ampersands escaped by an ampersand.
std::string quoted(const std::string& path)
{
    std::string result = "\"";
    for (char c : path)
    {
        // The path a&b becomes "a&&b" between its quotes.
        if (c == '"' || c == '&')
            result += '&';
        result += c;
    }
    return result + "\"";
}

// Returns false for an empty path or one stat cannot read, and then leaves nanoseconds as it was.
bool modification_time(const std::string& path, int64_t& nanoseconds)
{
    struct stat st
    {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    nanoseconds = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// A colour word from a geometry block file: red in the low byte, alpha in the high byte.
Rux::color unpack(uint32_t word)
{
    // For 0xff0080ff this gives red 1.0, green 128/255 or about 0.5, blue 0 and alpha 1.0.
    return {float(word & 0xff) / 255.0f, float((word >> 8) & 0xff) / 255.0f, float((word >> 16) & 0xff) / 255.0f,
            float((word >> 24) & 0xff) / 255.0f};
}

// Vertices of a line's geometry: polylines count their vertices, arcs one each.
int32_t vertex_count(const cad::line& l)
{
    // Parts of any other type add nothing. A two-vertex polyline followed by an arc counts 3,
    // which RecordOf reports as a route.
    int32_t count = 0;
    for (const cad::geom::primitive& part : l.parts)
    {
        if (const auto* a = dynamic_cast<const cad::geom::line*>(&part))
            count += int32_t(a->vertices.size());
        else if (const auto* b = dynamic_cast<const cad::geom::line_3d*>(&part))
            count += int32_t(b->vertices.size());
        else if (dynamic_cast<const cad::geom::arc*>(&part) || dynamic_cast<const cad::geom::arc_3d*>(&part))
            count += 1;
    }
    return count;
}

// A single entry gives its description alone. Several are joined as "Name: Description | Name:
// Description", and none gives an empty string.
std::string annotation_text(const cad::primitive& p)
{
    const auto entries = Rux::Annotations::read_annotations(p);
    if (entries.size() == 1)
        return entries.front().Description;
    std::string text;
    for (const auto& entry : entries)
    {
        // Each entry adds at least the colon and blank, so the text is empty only before the first
        // one.
        if (!text.empty())
            text += " | ";
        text += entry.Name + ": " + entry.Description;
    }
    return text;
}
} // namespace

// A new model starts with one default layer, which AddLayer also numbers. The constructor that
// reads a path adds no such layer.
CYlmFile::CYlmFile()
{
    Clear();
    AddLayer("SURVEYLINES", Rux::color{1.0f, 1.0f, 0.0f, 1.0f});
}

// Read turns exceptions derived from std::exception into a false result, so a caller learns of a
// failed load from the object's state and not from a throw.
CYlmFile::CYlmFile(const std::string& path)
{
    m_loaded = Read(path);
}

CYlmFile::~CYlmFile() = default;

// Destroys the primitives below the root, so pointers obtained from earlier lookups dangle
// afterwards. The path is cleared too, which is why Read assigns it after this call.
void CYlmFile::Clear()
{
    m_model.children.clear();
    m_path.clear();
    m_statusValid = false;
    m_modified = 0;
    m_loaded = false;
    m_readFailed = false;
    Changed();
}

// A path whose status cannot be read, such as that of a file not yet created, is no error: the
// model stays empty, the result is true and a later Write may create the file. Only an exception
// while reading or reprojecting sets m_readFailed.
bool CYlmFile::Read(const std::string& path, const Rux::geo2::transform* transformation)
{
    Clear();
    m_path = path;
    // Taken before the content is read, so a change made to the file during reading shows up in
    // IsChangedOnDisk later.
    m_statusValid = modification_time(path, m_modified);
    try
    {
        if (m_statusValid)
            Rux::ylm::read_group(path, m_model);
        if (m_statusValid && transformation)
            Rux::cad::reproject_layers(m_model, *transformation);
        Changed();
        // The type is derived from the kinds of content in the model, so this has to follow
        // reading.
        if (!HasConsistentFileType())
            UpdateFileType();
    }
    catch (const Rux::file_open_error&)
    {
        // Handlers are tried in order, so the general one stands last and the two specific
        // messages take precedence.
        std::cerr << "Cannot open " << quoted(path) << std::endl;
        m_readFailed = true;
    }
    catch (const Rux::ylm::read_error& e)
    {
        std::cerr << "There's something fishy with your YLM: " << e.what() << std::endl;
        m_readFailed = true;
    }
    catch (const std::exception& e)
    {
        std::cerr << "Something went wrong: " << e.what() << std::endl;
        m_readFailed = true;
    }
    // Runs after a failure as well, because an exception may leave the model partly filled.
    Changed();
    if (m_readFailed)
        return false;
    m_loaded = true;
    return true;
}

// Returns true only when the bytes were written and the new modification time could be read back.
bool CYlmFile::Write()
{
    if (m_readFailed)
    {
        // The file holds content this facade could not read; writing would destroy it.
        std::cerr << "Cannot open " << quoted(m_path) << std::endl;
        return false;
    }
    try
    {
        if (!HasConsistentFileType())
            UpdateFileType();
        // The model is serialised completely in memory first, so an exception here leaves the file
        // on disk untouched.
        const std::string bytes = Rux::ylm::write_to_string(m_model);
        std::error_code error;
        if (!Rux::WriteFileAtomically(m_path, bytes, &error))
        {
            std::cerr << "Cannot open " << quoted(m_path) << std::endl;
            return false;
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "Something went wrong: " << e.what() << std::endl;
        return false;
    }
    // Remembering the time of this write keeps IsChangedOnDisk from reporting the object's own
    // output as a foreign change.
    m_statusValid = modification_time(m_path, m_modified);
    return m_statusValid;
}

// Another path lifts the block left by a failed read, since the unreadable file is then not the
// one overwritten. The same path keeps it. The new path stays in force even when writing fails.
bool CYlmFile::WriteAs(const std::string& path)
{
    if (path != m_path)
        m_readFailed = false;
    m_path = path;
    return Write();
}

// A file that is absent now counts as unchanged. One that had no readable status when last read or
// written, but exists now, counts as changed, as does any differing time, earlier ones included.
bool CYlmFile::IsChangedOnDisk() const
{
    int64_t now = 0;
    if (!modification_time(m_path, now))
        return false;
    return !m_statusValid || now != m_modified;
}

std::string CYlmFile::GetFileType() const
{
    return m_model.custom_attributes.value_or("FileType", "Background");
}

bool CYlmFile::HasConsistentFileType() const
{
    return Rux::ylm::extension_matches_type(m_path);
}

bool CYlmFile::UpdateFileType()
{
    return Rux::ylm::set_file_type(m_model, Rux::ylm::possible_kinds(m_model));
}

// Without a registered service nothing is drawn and the result is false.
bool CYlmFile::Render(const Rux::ylm::render_request& request) const
{
    const auto& service = Rux::ylm::renderer();
    return service ? service(m_model, request) : false;
}

// Primitives that already have a nonzero identifier keep it; the others are numbered above the
// highest. This walks the whole model, so bulk edits should call it once at the end. Primitives
// are not moved, so pointers to them stay valid.
void CYlmFile::AssignIds()
{
    cad::assign_missing_ids(m_model);
    Changed();
}

// Returns the entry for an identifier, or null if no primitive has it. Where several share it, the
// entry counts them, takes the layer from the first and points to the last. The entry belongs to
// the index and must not be used after Changed.
const CYlmFile::index_entry* CYlmFile::Lookup(int32_t id)
{
    if (!m_indexValid)
    {
        m_index.clear();
        struct indexer : cad::modifying_function_visitor
        {
            CYlmFile::index_entry* unused = nullptr;
            std::unordered_map<uint32_t, index_entry>* index = nullptr;
            const cad::group* root = nullptr;
            int depth = 0;
            int32_t layer = 0;
            bool enter_group(cad::group& g) override
            {
                // The group is visited before depth grows, so the root is seen at depth 0, its
                // children at 1 and their contents at 2 or more.
                visit_primitive(g);
                ++depth;
                return true;
            }
            void leave_group(cad::group&) override { --depth; }
            void visit_primitive(cad::primitive& p) override
            {
                // Each child of the root starts a new layer that holds for everything below it.
                // With a layer 7 holding group 12 and a point in that group, all three get layer
                // 7; the root itself gets 0.
                if (depth == 1)
                    layer = int32_t(p.id);
                index_entry& e = (*index)[p.id];
                if (e.occurrences++ == 0)
                    e.layerId = depth == 0 ? 0 : layer;
                e.last = &p;
            }
        } walk;
        walk.index = &m_index;
        m_model.accept(walk);
        m_indexValid = true;
    }
    const auto found = m_index.find(uint32_t(id));
    // The entry's pointer is dereferenced here, so the index must be invalidated whenever a
    // primitive is destroyed.
    if (found != m_index.end() && found->second.last->id != uint32_t(id))
    {
        // Changed through a pointer held since the index was built.
        Changed();
        // This ends only because Changed clears m_indexValid: the second call rebuilds the index,
        // whose keys then agree with the identifiers.
        return Lookup(id);
    }
    return found != m_index.end() ? &found->second : nullptr;
}

cad::primitive* CYlmFile::FindPrimitive(int32_t id)
{
    const index_entry* e = Lookup(id);
    // The pointer is copied out of the entry before Changed, after which the entry must not be
    // touched.
    cad::primitive* found = e ? e->last : nullptr;
    // The caller may change what it holds, identifiers included: the index is built anew.
    Changed();
    return found;
}

// Unlike FindPrimitive this leaves the index valid, so loops over many identifiers do not walk the
// model each time. Callers must not change identifiers or the tree through the result. For a
// shared identifier it gives the last holder.
cad::primitive* CYlmFile::Primitive(int32_t id)
{
    const index_entry* e = Lookup(id);
    return e ? e->last : nullptr;
}

// Reuses a child of the root that already has the name and returns its identifier. A colour the
// layer already has wins over the one passed in. Throws std::runtime_error if the child with that
// name is not a group.
int32_t CYlmFile::AddLayer(const std::string& name, const Rux::color& colour)
{
    auto found = m_model.find_child_by_string(kName, name);
    cad::group* layer = nullptr;
    if (found == m_model.children.end())
    {
        auto created = std::make_unique<cad::group>();
        created->string_properties.set(kName, name);
        layer = created.get();
        m_model.push_back(std::move(created));
    }
    else
    {
        layer = dynamic_cast<cad::group*>(&*found);
        if (!layer)
            throw std::runtime_error("found cad primitive is not of the expected type");
    }
    if (!layer->color_properties.contains(kColour))
        layer->color_properties.set(kColour, colour);
    AssignIds();
    return int32_t(layer->id);
}

// The first child with a matching name decides: if it is not a group the result is null, even when
// a group of that name follows. A child without a name property does not match an empty name.
cad::group* CYlmFile::FindLayer(const std::string& name, bool exact)
{
    Changed();
    for (cad::primitive& child : m_model.children)
        if (child.string_properties.contains(kName) && same_text(text_of(child, kName), name, exact))
            return dynamic_cast<cad::group*>(&child);
    return nullptr;
}

// Only the contents go; the layer keeps its name, colour and identifier.
bool CYlmFile::ClearLayer(const std::string& name, bool exact)
{
    cad::group* layer = FindLayer(name, exact);
    if (!layer)
        return false;
    layer->children.clear();
    Changed();
    return true;
}

// Looks among the root's direct children only and wants a group with a nonempty name, so a nested
// or unnamed group with this identifier is left alone. The layer's contents are destroyed with it.
bool CYlmFile::RemoveLayer(int32_t id)
{
    const bool removed = m_model.remove_first_child([id](const cad::primitive& p) {
        return dynamic_cast<const cad::group*>(&p) && p.id == uint32_t(id) && !text_of(p, kName).empty();
    });
    Changed();
    return removed;
}

// The caller gets a pointer it may edit through, so the index is invalidated and the next lookup
// walks the model again.
cad::group* CYlmFile::GetGroup(int32_t id)
{
    auto* g = Find<cad::group>(id);
    Changed();
    return g;
}

bool CYlmFile::ClearGroup(int32_t id)
{
    cad::group* g = GetGroup(id);
    if (!g)
        return false;
    g->children.clear();
    Changed();
    return true;
}

// Counts groups at any depth, the root included if it has a name.
int32_t CYlmFile::CountNamedGroups() const
{
    int32_t count = 0;
    cad::function_call_visitor walk([&count](const cad::primitive& p) {
        if (dynamic_cast<const cad::group*>(&p) && !text_of(p, kName).empty())
            ++count;
    });
    m_model.accept(walk);
    return count;
}

// The pointers come in traversal order, a group before those nested in it. The model still owns
// the groups, so a pointer is good only until its group is removed.
int32_t CYlmFile::GetNamedGroups(std::vector<cad::group*>& groups)
{
    groups.clear();
    Changed();
    cad::modifying_function_call_visitor walk([&groups](cad::primitive& p) {
        if (auto* g = dynamic_cast<cad::group*>(&p); g && !text_of(p, kName).empty())
            groups.push_back(g);
    });
    m_model.accept(walk);
    return int32_t(groups.size());
}

// Fills the record from a primitive and tells whether it is valid. On false the kind is -1 and
// count and layer are 0, but the name, colour and other properties read before remain filled in.
bool CYlmFile::RecordOf(const cad::primitive& p, sYlmPrimitiveInfo& record)
{
    record = sYlmPrimitiveInfo{};
    record.id = int32_t(p.id);
    record.name = text_of(p, kName);
    record.colour = p.color_property(kColour, kTransparentBlack);
    record.visible = p.int_properties.value_or(kHide, 0) == 0;
    record.yla1 = p.double_properties.value_or(kValue1, 0.0);
    record.yla2 = p.double_properties.value_or(kValue2, 0.0);
    record.info = GetFileType() == "Annotation" ? annotation_text(p) : text_of(p, kInfo);
    record.hyperlink = text_of(p, kLink);
    record.iconName = text_of(p, kIconName);
    record.labelPlacement = p.int_properties.value_or(kLabelPlacement, -1);
    record.iconPlacement = p.int_properties.value_or(kIconPlacement, -1);

    // Groups return before the uniqueness test below, so they are reported even when their
    // identifier is shared, and each names itself as its layer.
    if (const auto* g = dynamic_cast<const cad::group*>(&p))
    {
        record.recordKind = KindGroup;
        record.count = int32_t(g->children.size());
        record.layerId = record.id;
        record.hasMesh = g->any_child(
            [](const cad::primitive& c) { return dynamic_cast<const cad::triangle_mesh*>(&c) != nullptr; });
        return true;
    }
    const index_entry* e = Lookup(int32_t(p.id));
    // With a shared identifier the index entry cannot say which holder's layer is meant, so the
    // record is refused.
    bool valid = e != nullptr && e->occurrences == 1;
    if (valid)
    {
        record.layerId = e->layerId;
        if (dynamic_cast<const cad::point_3d*>(&p))
        {
            record.recordKind = KindPoint;
            record.count = 1;
        }
        else if (const auto* l = dynamic_cast<const cad::line*>(&p))
        {
            const int32_t n = vertex_count(*l);
            // Two vertices make a single line and three or more a route. Fewer, such as a lone arc
            // counted as 1, make the record invalid.
            record.recordKind = n == 2 ? KindSingleLine : KindRoute;
            record.count = n;
            valid = n >= 2;
        }
        else if (const auto* a = dynamic_cast<const cad::area*>(&p))
        {
            record.recordKind = KindArea;
            record.count = int32_t(a->edges.size());
        }
        else if (dynamic_cast<const cad::triangle_mesh*>(&p))
        {
            record.recordKind = KindMesh;
            record.count = 1;
            // Unnamed meshes and point clouds are listed too, so they get a name to show; the
            // model itself is not changed.
            if (record.name.empty())
                record.name = "triangle mesh";
        }
        else if (dynamic_cast<const cad::point_cloud*>(&p))
        {
            record.recordKind = KindPointCloud;
            record.count = 1;
            if (record.name.empty())
                record.name = "point cloud";
        }
        else
            valid = false;
    }
    if (!valid)
    {
        record.recordKind = -1;
        record.count = 0;
        record.layerId = 0;
    }
    return valid;
}

bool CYlmFile::GetPrimitiveInfo(int32_t id, sYlmPrimitiveInfo& record)
{
    const cad::primitive* p = Primitive(id);
    return p != nullptr && RecordOf(*p, record);
}

// Lists the primitives of one kind in traversal order. Points, lines and groups are taken only if
// they have a name; meshes, areas and point clouds without one as well. An unknown kind gives an
// empty list.
void CYlmFile::GetPrimitives(int32_t recordKind, std::vector<sYlmPrimitiveInfo>& records)
{
    records.clear();
    std::vector<const cad::primitive*> visited;
    // The primitives are collected first because the lookups below may walk the model themselves
    // to build the index.
    cad::function_call_visitor walk([&visited](const cad::primitive& p) { visited.push_back(&p); });
    m_model.accept(walk);
    sYlmPrimitiveInfo record;
    for (const cad::primitive* p : visited)
    {
        const bool named = !text_of(*p, kName).empty();
        bool selected = false;
        switch (recordKind)
        {
        case KindPoint: selected = named && dynamic_cast<const cad::point_3d*>(p); break;
        case KindSingleLine:
        case KindRoute: selected = named && dynamic_cast<const cad::line*>(p); break;
        case KindMesh: selected = dynamic_cast<const cad::triangle_mesh*>(p) != nullptr; break;
        case KindGroup: selected = named && dynamic_cast<const cad::group*>(p); break;
        case KindArea: selected = dynamic_cast<const cad::area*>(p) != nullptr; break;
        case KindPointCloud: selected = dynamic_cast<const cad::point_cloud*>(p) != nullptr; break;
        default: break;
        }
        if (!selected)
            continue;
        // A listing is of each visited primitive, as a lookup of its identifier would report it.
        const cad::primitive* holder = Primitive(int32_t(p->id));
        // Both line kinds select every named line above, since the vertex count that separates
        // them is known only once RecordOf has run. Two named groups sharing an identifier yield
        // two equal records, those of the last holder.
        if (holder && RecordOf(*holder, record) &&
            (recordKind != KindSingleLine && recordKind != KindRoute ? true : record.recordKind == recordKind))
            records.push_back(record);
    }
}

// Writes only descriptive properties; identifier, kind, count and layer in the record are ignored.
// Neither identifiers nor the tree change, so the index stays valid.
bool CYlmFile::SetPrimitiveInfo(int32_t id, const sYlmPrimitiveInfo& record)
{
    cad::primitive* p = Primitive(id);
    if (!p)
        return false;
    p->string_properties.set(kName, record.name);
    p->string_properties.set(kText, record.name);
    p->color_properties.set(kColour, record.colour);
    p->int_properties.set(kHide, record.visible ? 0 : 1);
    p->double_properties.set(kValue1, record.yla1);
    p->double_properties.set(kValue2, record.yla2);
    p->string_properties.set(kInfo, record.info);
    p->string_properties.set(kLink, record.hyperlink);
    p->string_properties.set(kIconName, record.iconName);
    // RecordOf reports an absent placement as -1, so writing a record back unchanged does not
    // create the property.
    if (record.iconPlacement != -1)
    {
        p->int_properties.set(kIconId, 7);
        p->int_properties.set(kIconPlacement, record.iconPlacement);
    }
    if (record.labelPlacement != -1)
        p->int_properties.set(kLabelPlacement, record.labelPlacement);
    return true;
}

namespace
{
// Shared by adding and changing points. It leaves out the hide flag, which SetPoint writes, and
// the icon identifier, which the adding methods set.
void store_point(cad::point_3d& p, const sYlmPointInfo& point)
{
    p.position = {point.x, point.y, point.z};
    p.string_properties.set(kName, point.name);
    p.string_properties.set(kText, point.name);
    p.color_properties.set(kColour, point.colour);
    p.double_properties.set(kRad1, point.rad1);
    p.double_properties.set(kRad2, point.rad2);
    p.double_properties.set(kValue1, point.yla1);
    p.double_properties.set(kValue2, point.yla2);
    p.string_properties.set(kInfo, point.info);
    p.string_properties.set(kLink, point.hyperlink);
    p.string_properties.set(kIconName, point.iconName);
}
} // namespace

// Returns -1 if groupId is not a group. The identifier is read only after AssignIds, which numbers
// the point if it has none yet.
int32_t CYlmFile::AddPoint(int32_t groupId, const sYlmPointInfo& point)
{
    cad::group* g = GetGroup(groupId);
    if (!g)
        return -1;
    cad::point_3d& p = g->add_point({point.x, point.y, point.z});
    store_point(p, point);
    p.int_properties.set(kIconId, 5);
    AssignIds();
    return int32_t(p.id);
}

// All points are added before the single AssignIds call, which avoids a walk of the model per
// point. An empty list gives false, like an unknown group.
bool CYlmFile::AddPoints(int32_t groupId, const std::vector<sYlmPointInfo>& points)
{
    cad::group* g = GetGroup(groupId);
    if (!g || points.empty())
        return false;
    for (const sYlmPointInfo& point : points)
    {
        cad::point_3d& p = g->add_point({point.x, point.y, point.z});
        store_point(p, point);
        p.int_properties.set(kIconId, 5);
    }
    AssignIds();
    return true;
}

// Returns false if there is no such point, but throws std::runtime_error if the identifier is
// shared, where RecordOf would just report an invalid record. The output is untouched in both
// cases.
bool CYlmFile::GetPoint(int32_t id, sYlmPointInfo& point)
{
    const auto* p = Find<cad::point_3d>(id);
    if (!p)
        return false;
    const index_entry* e = Lookup(id);
    if (e->occurrences != 1)
        throw std::runtime_error("cursor: identifier is not unique in the model");
    point.id = id;
    point.name = text_of(*p, kName);
    point.colour = p->color_property(kColour, kTransparentBlack);
    point.visible = p->int_properties.value_or(kHide, 0) == 0;
    point.yla1 = p->double_properties.value_or(kValue1, 0.0);
    point.yla2 = p->double_properties.value_or(kValue2, 0.0);
    point.info = text_of(*p, kInfo);
    point.hyperlink = text_of(*p, kLink);
    point.iconName = text_of(*p, kIconName);
    point.x = p->position.x;
    point.y = p->position.y;
    point.z = p->position.z;
    point.rad1 = p->double_properties.value_or(kRad1, 0.0);
    point.rad2 = p->double_properties.value_or(kRad2, 0.0);
    point.recordKind = KindPoint;
    point.count = 1;
    point.layerId = e->layerId;
    return true;
}

bool CYlmFile::SetPoint(int32_t id, const sYlmPointInfo& point)
{
    auto* p = Find<cad::point_3d>(id);
    if (!p)
        return false;
    store_point(*p, point);
    p->int_properties.set(kHide, point.visible ? 0 : 1);
    return true;
}

// Searches direct children only. In an exact search the first child of that name decides, even if
// it is no point; an inexact search passes over it. With a group "A1" before a point "A1", exact
// gives null and inexact gives the point.
cad::point_3d* CYlmFile::FindPointChild(cad::group& g, const std::string& name, bool exact)
{
    for (cad::primitive& child : g.children)
    {
        if (!child.string_properties.contains(kName) || !same_text(text_of(child, kName), name, exact))
            continue;
        auto* p = dynamic_cast<cad::point_3d*>(&child);
        if (exact || p)
            return p;
    }
    return nullptr;
}

// The point found is read again by its identifier, so this throws like GetPoint when that
// identifier is shared.
bool CYlmFile::FindPoint(int32_t groupId, const std::string& name, bool exact, sYlmPointInfo& point)
{
    cad::group* g = GetGroup(groupId);
    cad::point_3d* p = g ? FindPointChild(*g, name, exact) : nullptr;
    return p != nullptr && GetPoint(int32_t(p->id), point);
}

bool CYlmFile::RemovePoint(int32_t groupId, const std::string& name, bool exact)
{
    cad::group* g = GetGroup(groupId);
    cad::point_3d* p = g ? FindPointChild(*g, name, exact) : nullptr;
    if (!p)
        return false;
    // Comparing addresses removes the very point found, whatever other children share its name or
    // identifier. The pointer dangles from here on.
    g->remove_first_child([p](const cad::primitive& c) { return &c == p; });
    Changed();
    return true;
}

bool CYlmFile::RemovePointById(int32_t groupId, int32_t pointId)
{
    cad::group* g = GetGroup(groupId);
    if (!g)
        return false;
    const bool removed = g->remove_first_child([pointId](const cad::primitive& c) {
        return dynamic_cast<const cad::point_3d*>(&c) && c.id == uint32_t(pointId);
    });
    Changed();
    return removed;
}

// Reads into a local record first, so neither output changes on failure. The colour is passed on
// as a palette index.
bool CYlmFile::GetPointAsSurveyLine(int32_t id, CSurveyLine& line, sYlmPointInfo* point)
{
    sYlmPointInfo read;
    if (!GetPoint(id, read))
        return false;
    line.Init({m_path, read.name, CSurveyLine::Point, id, int32_t(Rux::ega_color_index(read.colour))});
    line.SetPoint(read.x, read.y, read.z, read.yla1, read.yla2, read.rad1);
    if (point)
        *point = read;
    return true;
}

// Returns -1 for an unknown group and for survey data of type Point, which AddPoint is there to
// store.
int32_t CYlmFile::AddLine(int32_t groupId, const CSurveyLine& survey)
{
    cad::group* g = GetGroup(groupId);
    if (!g || survey.GetLineType() == CSurveyLine::Point)
        return -1;
    auto created = std::make_unique<cad::line>(survey);
    created->string_properties.set(kName, survey.GetLineName());
    created->string_properties.set(kText, survey.GetLineName());
    const uint32_t word = uint32_t(survey.GetColour());
    const bool groupColoured = g->color_properties.contains(kColour);
    // Here the colour word is packed as unpack expects, so 0xff0000ff becomes opaque red. A word
    // of 0 stands for no colour: the line then gets none of its own if the group has one, and
    // opaque black otherwise.
    if (survey.IsYlmFile())
    {
        if (word != 0)
            created->color_properties.set(kColour, unpack(word));
        else if (!groupColoured)
            created->color_properties.set(kColour, kOpaqueBlack);
    }
    else
        created->color_properties.set(kColour, Rux::ega_color(word, g->color_property(kColour, kTransparentBlack)));
    // The group takes ownership in the next step, so the address is kept to read the identifier
    // once it is assigned.
    cad::line* l = created.get();
    g->push_back(std::move(created));
    AssignIds();
    return int32_t(l->id);
}

// The three arrays must each hold n values. Two vertices make a single line, more a route. Fewer
// than two, an unknown group or an exception give -1.
int32_t CYlmFile::AddPolyline(int32_t groupId, const double* x, const double* y, const double* z, int n,
                              const std::string& name, const Rux::color& colour)
{
    if (n < 2)
        return -1;
    try
    {
        CSurveyLine line;
        line.Init({std::string(), name, n == 2 ? CSurveyLine::SingleLine : CSurveyLine::Route, -1,
                   int32_t(Rux::ega_color_index(colour))});
        for (int i = 0; i < n; ++i)
            line.AppendVertex(x[i], y[i], z[i], 0.0, 0.0);
        return AddLine(groupId, line);
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

bool CYlmFile::GetLine(int32_t id, CSurveyLine& line, sYlmPrimitiveInfo* record)
{
    const auto* l = Find<cad::line>(id);
    if (!l)
        return false;
    line = cad::line_to_survey_line(*l);
    line.SetInfo(
        {m_path, text_of(*l, kName), id, int32_t(Rux::ega_color_index(l->color_property(kColour, kTransparentBlack)))});
    // The result of RecordOf is not passed on: a line with fewer than two vertices or a shared
    // identifier still returns true, with kind -1 in the record.
    if (record)
        RecordOf(*l, *record);
    return true;
}

bool CYlmFile::GetArea(int32_t id, std::vector<CSurveyLine>& lines, sYlmPrimitiveInfo* record)
{
    const auto* a = Find<cad::area>(id);
    if (!a)
        return false;
    lines = cad::area_to_survey_lines(*a);
    const int32_t colour = int32_t(Rux::ega_color_index(a->color_property(kColour, kTransparentBlack)));
    // Each boundary line keeps its own name but takes the identifier and colour of the area, so it
    // can be traced back to it.
    for (CSurveyLine& line : lines)
        line.SetInfo({m_path, line.GetLineName(), id, colour});
    if (record)
        RecordOf(*a, *record);
    return true;
}

// Type and identifier must both match on a direct child of the group, so an identifier that
// belongs to some other kind of primitive removes nothing.
bool CYlmFile::RemoveLineById(int32_t groupId, int32_t id)
{
    cad::group* g = GetGroup(groupId);
    if (!g)
        return false;
    const bool removed = g->remove_first_child(
        [id](const cad::primitive& c) { return dynamic_cast<const cad::line*>(&c) && c.id == uint32_t(id); });
    Changed();
    return removed;
}

bool CYlmFile::RemoveAreaById(int32_t groupId, int32_t id)
{
    cad::group* g = GetGroup(groupId);
    if (!g)
        return false;
    const bool removed = g->remove_first_child(
        [id](const cad::primitive& c) { return dynamic_cast<const cad::area*>(&c) && c.id == uint32_t(id); });
    Changed();
    return removed;
}

bool CYlmFile::LayerQualifies(int32_t layerId)
{
    sYlmPrimitiveInfo record;
    return GetPrimitiveInfo(layerId, record) && record.recordKind == KindGroup && record.hasMesh;
}

// Meshes are matched by the layer in their record, which is the root's child above them. A mesh in
// group 12 inside layer 7 is thus found for 7 and not for 12. Meshes with a shared identifier have
// no valid record and are left out.
bool CYlmFile::GetLayerMeshes(int32_t layerId, std::vector<int32_t>& meshIds)
{
    meshIds.clear();
    if (!LayerQualifies(layerId))
        return false;
    std::vector<sYlmPrimitiveInfo> meshes;
    GetPrimitives(KindMesh, meshes);
    for (const sYlmPrimitiveInfo& m : meshes)
        if (m.layerId == layerId)
            meshIds.push_back(m.id);
    return !meshIds.empty();
}

// Takes the first mesh in traversal order and leaves meshId as it was when there is none.
bool CYlmFile::FindLayerMesh(int32_t layerId, int32_t& meshId)
{
    std::vector<int32_t> ids;
    if (!GetLayerMeshes(layerId, ids))
        return false;
    meshId = ids.front();
    return true;
}

// With firstOnly the whole first mesh is copied, properties included. Otherwise the meshes of the
// layer are joined into one that carries geometry only.
bool CYlmFile::GetLayerMesh(int32_t layerId, cad::triangle_mesh& mesh, bool firstOnly)
{
    std::vector<int32_t> ids;
    if (!GetLayerMeshes(layerId, ids))
        return false;
    if (firstOnly)
    {
        const auto* first = Find<cad::triangle_mesh>(ids.front());
        if (!first)
            return false;
        mesh = *first;
        return true;
    }
    Rux::cg::triangle_mesh<cad::point3, std::uint32_t> merged;
    for (int32_t id : ids)
    {
        const auto* part = Find<cad::triangle_mesh>(id);
        if (!part)
            continue;
        // Triangles index the vertices of their own part, so they are shifted by the number
        // already merged. After a first part of 4 vertices, triangle 0, 1, 2 of the second becomes
        // 4, 5, 6. The offset has to be taken before the insertion.
        const auto offset = std::uint32_t(merged.vertices.size());
        merged.vertices.insert(merged.vertices.end(), part->mesh.vertices.begin(), part->mesh.vertices.end());
        // The triangle is taken by value, so shifting its indices leaves the mesh in the model
        // unchanged.
        for (auto triangle : part->mesh.triangles)
        {
            for (auto& index : triangle)
                index += offset;
            merged.triangles.push_back(triangle);
        }
    }
    mesh = cad::triangle_mesh();
    mesh.mesh = std::move(merged);
    return true;
}

// The first query for a mesh builds its height index and later ones reuse it without looking at
// the mesh, so an entry must not outlive a change of that mesh. False means no such mesh or no
// height at x, y; z is then unchanged.
bool CYlmFile::GetMeshHeight(int32_t meshId, double x, double y, double& z)
{
    auto found = m_meshHeights.find(meshId);
    if (found == m_meshHeights.end())
    {
        const auto* mesh = Find<cad::triangle_mesh>(meshId);
        if (!mesh)
            return false;
        found = m_meshHeights.emplace(meshId, cad::mesh_height_index(mesh->mesh)).first;
    }
    const std::optional<double> height = found->second.height(x, y);
    if (height)
        z = *height;
    return height.has_value();
}

// Works like GetMeshHeight but over all meshes of the layer joined into one. A layer without
// meshes is not remembered, so each query for it searches again.
bool CYlmFile::GetLayerHeight(int32_t layerId, double x, double y, double& z)
{
    auto found = m_layerHeights.find(layerId);
    if (found == m_layerHeights.end())
    {
        cad::triangle_mesh merged;
        if (!GetLayerMesh(layerId, merged, false))
            return false;
        found = m_layerHeights.emplace(layerId, cad::mesh_height_index(merged.mesh)).first;
    }
    const std::optional<double> height = found->second.height(x, y);
    if (height)
        z = *height;
    return height.has_value();
}

// Any group identifier passes the first test, but clouds are matched by their layer, the root's
// child above them, so one inside a nested group is found only through that outer layer.
bool CYlmFile::FindLayerPointCloud(int32_t layerId, int32_t& cloudId)
{
    sYlmPrimitiveInfo layer;
    if (!GetPrimitiveInfo(layerId, layer) || layer.recordKind != KindGroup)
        return false;
    std::vector<sYlmPrimitiveInfo> clouds;
    GetPrimitives(KindPointCloud, clouds);
    for (const sYlmPrimitiveInfo& c : clouds)
        if (c.layerId == layerId)
        {
            cloudId = c.id;
            return true;
        }
    return false;
}

// Copies all points out; GetPointCloudSize gives the number without the copy.
bool CYlmFile::GetPointCloud(int32_t id, std::vector<cad::point3>& points)
{
    const auto* cloud = Find<cad::point_cloud>(id);
    if (!cloud)
        return false;
    points = cloud->points;
    return true;
}

// An unknown identifier and an empty cloud both give 0.
int32_t CYlmFile::GetPointCloudSize(int32_t id)
{
    const auto* cloud = Find<cad::point_cloud>(id);
    return cloud ? int32_t(cloud->points.size()) : 0;
}
