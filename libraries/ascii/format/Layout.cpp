/*
 * Keeps the ordered fields of a layout and moves layouts to and from an XML property tree. New
 * field IDs come from the counter MaxFieldId, which AddField also raises to any larger ID it is
 * given. ReadFrom has to read the categories before the fields, because a field takes its value
 * type from its category and AddField then checks the format code against that type. CLayoutFile
 * adds the file access around WriteTo and ReadFrom and turns their exceptions into false.
 */
#include "libraries/ascii/format/Layout.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "platform/win32/AtomicFile.h"

namespace Rux::Format::ASCII
{
namespace pt = boost::property_tree;

namespace
{
// Numbers start at 0. Writer and reader both build element names here, so they stay in step.
std::string NumberedName(const char* prefix, std::size_t n)
{
    return prefix + std::to_string(n);
}

// Integers read as their default when absent or not a number.
template <class T> T LayoutNumber(const pt::ptree& node, const char* path, T fallback)
{
    return node.get<T>(path, fallback);
}

// Seventeen significant digits bring back the same double: 0.1 is written as 0.10000000000000001
// and reads as 0.1 again.
std::string ScaleText(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
} // namespace

// IDs are not checked for duplicates; of two equal ones the first in order is found.
int CLayout::IndexOfField(int id) const
{
    for (std::size_t i = 0; i < Fields.size(); ++i)
        if (Fields[i].ID == id)
            return static_cast<int>(i);
    return -1;
}

// Changes the stored copy, not the caller's field. Adding IDs -1, 7 and -1 to a new layout gives
// 1, 7 and 8; if 7 did not raise the counter, a later field could be given 7 again.
void CLayout::AddField(const CField& field)
{
    Fields.push_back(field);
    CField& f = Fields.back();
    if (f.ID == -1)
        f.ID = ++MaxFieldId;
    else if (f.ID > MaxFieldId)
        MaxFieldId = f.ID;
    // ValueType must be set by now: with the default Skip the code becomes 0.
    f.FormatType = NormaliseFormatType(f.ValueType, f.FormatType);
}

// Unlike AddField, this keeps the format code as given and leaves the counter alone for an
// explicit ID. An unknown beforeId inserts nothing and uses up no number.
int CLayout::InsertField(const CField& field, int beforeId)
{
    const int i = IndexOfField(beforeId);
    if (i < 0)
        return -1;
    auto it = Fields.insert(Fields.begin() + i, field);
    if (it->ID == -1)
        it->ID = ++MaxFieldId;
    return i;
}

// An unknown ID is ignored. The counter is not lowered, so a number it gave out does not return on
// a new field.
void CLayout::RemoveField(int id)
{
    const int i = IndexOfField(id);
    if (i >= 0)
        Fields.erase(Fields.begin() + i);
}

// Returns the index after the move: 0 for a field that is already first, -1 for an unknown ID.
int CLayout::MoveFieldUp(int id)
{
    const int i = IndexOfField(id);
    if (i <= 0)
        return i;
    std::swap(Fields[i - 1], Fields[i]);
    return i - 1;
}

int CLayout::MoveFieldDown(int id)
{
    const int i = IndexOfField(id);
    if (i < 0 || i + 1 == static_cast<int>(Fields.size()))
        return i;
    std::swap(Fields[i], Fields[i + 1]);
    return i + 1;
}

bool CLayout::IsValid() const
{
    // With a separation character the columns are not checked at all.
    if (Separation >= 1)
        return true;
    std::set<long long> used;
    for (const CField& f : Fields)
    {
        if (f.Length < 1)
            return false;
        // End is exclusive: columns 1 to 5 and 5 to 8 only touch, but with 6 as the first End,
        // column 5 is claimed twice and insert reports it.
        for (long long c = f.Start; c < f.End; ++c)
            if (!used.insert(c).second)
                return false;
    }
    return true;
}

// True exactly when GetFieldIdOfCategory gives something other than -1: the first field of the
// category decides, and while it is unnumbered the answer is false.
bool CLayout::HasFieldOfCategory(int category) const
{
    for (const CField& f : Fields)
        if (f.Category == category)
            return f.ID != -1;
    return false;
}

int CLayout::GetFieldIdOfCategory(int category) const
{
    for (const CField& f : Fields)
        if (f.Category == category)
            return f.ID;
    return -1;
}

std::string CLayout::GetSeparationString() const
{
    return std::string(1, static_cast<char>(Separation));
}

void CLayout::WriteTo(pt::ptree& node) const
{
    node.add("Description", Description);
    node.add("Read_Only", ReadOnly ? "Yes" : "No");
    node.add("Separation", Separation);
    node.add("Termination", Termination);
    node.add("Header", static_cast<int>(Header));
    node.add("Start_Row", StartRow);
    node.add("End_Row", EndRow);
    // Counts Skip categories too, since the reader uses it as the limit of the numbers it tries.
    // Skip, Real, Real writes 3 and the elements Category_1 and Category_2.
    node.add("Number_Of_Categories", Categories.size());
    std::size_t n = 0;
    for (const auto& [index, info] : Categories)
    {
        if (info.ValueType != Skip)
        {
            pt::ptree& c = node.add_child(NumberedName("Category_", n), pt::ptree());
            c.add("Index", index);
            c.add("Description", info.Description);
            c.add("Value_Type", static_cast<int>(info.ValueType));
        }
        // Advances for an unwritten category as well; the reader passes over the gap.
        ++n;
    }
    node.add("Number_Of_Fields", Fields.size());
    for (std::size_t i = 0; i < Fields.size(); ++i)
    {
        const CField& f = Fields[i];
        pt::ptree& e = node.add_child(NumberedName("Field_", i), pt::ptree());
        e.add("ID", f.ID);
        e.add("Format_Type", f.FormatType);
        e.add("Format_String", f.FormatString);
        e.add("Start", f.Start);
        e.add("End", f.End);
        e.add("Length", f.Length);
        e.add("Category", f.Category);
        e.add("Scale_Factor", ScaleText(f.ScaleFactor));
    }
}

// Replaces the categories but appends the fields. Defaults for absent elements differ from those
// of a new CLayout: Separation 44 instead of 32, Termination 13 instead of 10. A throw leaves the
// layout partly filled.
bool CLayout::ReadFrom(const pt::ptree& node)
{
    Description = node.get<std::string>("Description", "");
    ReadOnly = node.get<std::string>("Read_Only", "No") == "Yes";
    Separation = LayoutNumber(node, "Separation", 44);
    Termination = LayoutNumber(node, "Termination", 13);
    Header = static_cast<LayoutHeader>(LayoutNumber(node, "Header", 0));
    StartRow = LayoutNumber(node, "Start_Row", 0);
    EndRow = LayoutNumber(node, "End_Row", 0);

    // Counts come from the file: never walk further than the elements present.
    const std::size_t present = node.size();
    const std::size_t categoryCount =
        std::min<std::size_t>(LayoutNumber<unsigned>(node, "Number_Of_Categories", 0), present);
    CCategoryContainer categories;
    for (std::size_t i = 0; i < categoryCount; ++i)
    {
        const auto c = node.get_child_optional(NumberedName("Category_", i));
        if (!c)
            continue;
        // A category without a usable index is dropped; of two with the same index the later one
        // wins.
        const int index = LayoutNumber(*c, "Index", -1);
        if (index < 0)
            continue;
        CategoryInfo info;
        info.Description = c->get<std::string>("Description", "");
        info.ValueType = static_cast<ValueType>(LayoutNumber(*c, "Value_Type", 0));
        categories.SetCategory(index, info);
    }
    Categories = categories;

    const unsigned fieldCount = LayoutNumber<unsigned>(node, "Number_Of_Fields", 0);
    for (unsigned i = 0; i < fieldCount; ++i)
    {
        // A count larger than the element number ends here; a gap in the numbering ends in
        // get_child below with the same kind of error.
        if (i >= present)
            throw pt::ptree_bad_path("No such node", pt::ptree::path_type(NumberedName("Field_", i)));
        const pt::ptree& e = node.get_child(NumberedName("Field_", i));
        CField f;
        // An absent ID reads as 0, not -1, so AddField keeps it and assigns no number.
        f.ID = LayoutNumber(e, "ID", 0);
        f.FormatType = LayoutNumber(e, "Format_Type", 0);
        f.FormatString = e.get<std::string>("Format_String", "");
        f.Start = LayoutNumber(e, "Start", 0);
        f.End = LayoutNumber(e, "End", 0);
        f.Length = LayoutNumber(e, "Length", 0);
        f.Category = LayoutNumber(e, "Category", 0);
        f.ScaleFactor = LayoutNumber(e, "Scale_Factor", 1.0);
        // An unknown category is added empty, which makes the field a Skip field with format code
        // 0.
        auto it = Categories.find(f.Category);
        if (it == Categories.end())
            it = Categories.emplace(f.Category, CategoryInfo{}).first;
        f.ValueType = it->second.ValueType;
        AddField(f);
    }
    return true;
}

bool CLayoutFile::Save(const std::string& path) const
{
    try
    {
        pt::ptree tree;
        pt::ptree& format = tree.add_child("settings.ASCII_Format", pt::ptree());
        format.add("General.Version", kVersion);
        format.add("General.Number_of_Layouts", m_layouts.size());
        for (std::size_t i = 0; i < m_layouts.size(); ++i)
            m_layouts[i].WriteTo(format.add_child(NumberedName("Layout_", i), pt::ptree()));
        // The whole text is built in memory first, so an error while formatting leaves the target
        // file untouched.
        std::ostringstream out;
        pt::write_xml(out, tree, pt::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
        if (!out)
            return false;
        return Rux::WriteFileAtomically(path, out.str());
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool CLayoutFile::Load(const std::string& path)
{
    try
    {
        // The error_code form reports a bad path as false instead of throwing; a folder is refused
        // too.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return false;
        pt::ptree tree;
        pt::read_xml(path, tree);
        const pt::ptree& format = tree.get_child("settings.ASCII_Format");
        const pt::ptree& general = format.get_child("General");
        if (LayoutNumber(general, "Version", 0) != kVersion)
            return false;
        const unsigned count = LayoutNumber<unsigned>(general, "Number_of_Layouts", 0);
        for (unsigned i = 0; i < count; ++i)
        {
            // General counts as an element as well: with one layout present the size is 2, so a
            // missing Layout_1 is caught by get_child, and this test stops at 2 at the latest.
            if (i >= format.size())
                return false; // more layouts declared than elements present
            CLayout layout;
            layout.ReadFrom(format.get_child(NumberedName("Layout_", i)));
            m_layouts.push_back(layout);
        }
        return true;
    }
    catch (const std::exception&)
    {
        // Malformed XML and missing elements arrive here; layouts already appended stay in the
        // caller's list.
        return false;
    }
}
} // namespace Rux::Format::ASCII
