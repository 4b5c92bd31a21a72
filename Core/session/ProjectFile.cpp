/*
 * Keeps a fixed set of text elements of an XML file in memory and merges edits back into that
 * file. The constructor reads the file once into an array of fields, the setters change a field
 * and mark it, and a save loads the file afresh, lays the marked fields over it and writes the
 * result. Elements that others changed in the meantime therefore survive, and unmarked fields pick
 * up their new values. Path, fields and the outcome of the last load or write sit in one Model,
 * which the public methods forward to.
 */
#include "Core/session/ProjectFile.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

namespace Rux
{

namespace
{
using Tree = boost::property_tree::ptree;

// Key order is the order in which new elements are appended.
enum FieldIndex
{
    // These values index both kKeys and Model::fields, so a new entry needs its key at the same
    // position in kKeys. kFieldCount must stay last, because it sizes both arrays.
    kDescription,
    kUser,
    kSurveyType,
    kCrsWkt,
    kCreationApp,
    kCreationDateTime,
    kLastOpenedApp,
    kLastOpenedDateTime,
    kJobNumber,
    kFieldCount
};

constexpr std::array<const char*, kFieldCount> kKeys = {"description",     "user",
                                                        "survey_type",     "crs_wkt",
                                                        "creation_app",    "creation_date_time",
                                                        "last_opened_app", "last_opened_date_time",
                                                        "job_number"};

// The lowest version a save leaves in the file: one read as 0 is written as 100, one read as 120
// stays 120.
constexpr int kWrittenVersion = 100;

struct Field
{
    // No value means the element is absent, which is not the same as an element with empty text.
    std::optional<std::string> value;
    bool changed = false;
};

std::optional<std::string> ReadField(const Tree& tree, const char* key)
{
    // The keys hold no '.', so each one names a direct child of the tree's top node.
    auto child = tree.get_child_optional(Tree::path_type(key, '.'));
    if (!child)
        return std::nullopt;
    return child->data();
}

// Wraps the text in a node of its own to borrow the tree's number conversion, which takes the
// whole text or nothing: "12.5" gives 12.5, "12.5x" gives no value.
std::optional<double> AsDouble(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    Tree node(*text);
    auto value = node.get_value_optional<double>();
    if (!value)
        return std::nullopt;
    return *value;
}
} // namespace

struct ProjectFile::Model
{
    std::filesystem::path path;
    std::array<Field, kFieldCount> fields;
    int version = 0;
    bool failed = false;
    std::string problem; // why the last load failed, naming the file

    // Fills the tree from the file; a missing file is an empty tree.
    bool Load(Tree& tree)
    {
        // Load runs again at each save, so what an earlier run left in the tree and the failure
        // flag is cleared first.
        tree.clear();
        failed = false;
        std::error_code ec;
        auto status = std::filesystem::status(path, ec);
        if (ec || !std::filesystem::exists(status))
        {
            version = 0;
            return true;
        }
        Rux::InFile in(path, std::ios::binary);
        if (!in)
        {
            failed = true;
            problem = in.OpenError().Text(path.string());
            return false;
        }
        try
        {
            // Trimming matters because Save indents its output: untrimmed, the line breaks and
            // tabs between elements would come back as text and be written out again with new
            // ones.
            boost::property_tree::read_xml(in, tree, boost::property_tree::xml_parser::trim_whitespace);
        }
        catch (const boost::property_tree::ptree_error&)
        {
            tree.clear();
            failed = true;
            problem = path.string() + " is damaged or cut short (it is no well-formed XML document)";
            return false;
        }
        // A file that is there holds at least its root element: one that
        // reads as nothing was emptied.
        if (tree.empty())
        {
            failed = true;
            problem = path.string() + " is damaged or cut short (it holds nothing)";
            return false;
        }
        problem.clear();
        // A version that is absent or is no whole number counts as 0.
        version = tree.get_optional<int>("version").value_or(0);
        return true;
    }

    // An equal value leaves the mark alone, so setting every field to what it already holds causes
    // no write. Setting "" on an absent field does count as a change and creates an empty element.
    void Set(FieldIndex index, const std::string& value)
    {
        Field& field = fields[index];
        if (field.value && *field.value == value)
            return;
        field.value = value;
        field.changed = true;
    }

    bool AnyChanged() const
    {
        for (const Field& field : fields)
            if (field.changed)
                return true;
        return false;
    }

    // Works on a fresh load, not on the tree the constructor saw. If that load fails nothing is
    // written, so a damaged file stays as it is.
    bool Save()
    {
        Tree tree;
        if (!Load(tree))
            return false;
        for (size_t i = 0; i < fields.size(); ++i)
        {
            // An unmarked field takes the value now on disk, so after a save the getters also show
            // what other programs wrote.
            Field& field = fields[i];
            Tree::path_type key(kKeys[i], '.');
            if (!field.changed)
                field.value = ReadField(tree, kKeys[i]);
            else if (field.value)
                tree.put(key, *field.value);
            else
                tree.erase(kKeys[i]);
            field.changed = false;
        }
        tree.put("version", std::max(version, kWrittenVersion));

        // The XML is built in memory first, so an error while composing it leaves the file
        // untouched.
        std::ostringstream out;
        try
        {
            boost::property_tree::write_xml(
                out, tree, boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
        }
        catch (const boost::property_tree::ptree_error&)
        {
            failed = true;
            return false;
        }
        // Readers in other programs never see a half-written file.
        if (!Rux::WriteFileAtomically(path.string(), out.str()))
        {
            failed = true;
            return false;
        }
        return true;
    }
};

// Never reports failure by itself: after a failed load the fields have no value, and failed() and
// problem() tell why.
ProjectFile::ProjectFile(std::filesystem::path path) : m_model(std::make_unique<Model>())
{
    m_model->path = std::move(path);
    Tree tree;
    if (m_model->Load(tree))
        for (size_t i = 0; i < kFieldCount; ++i)
            m_model->fields[i].value = ReadField(tree, kKeys[i]);
}

// The result of this save is lost, so a caller that needs to know calls save() itself.
ProjectFile::~ProjectFile()
{
    if (m_model && m_model->AnyChanged())
        m_model->Save();
}

std::optional<std::string> ProjectFile::description() const
{
    return m_model->fields[kDescription].value;
}
std::optional<std::string> ProjectFile::user() const
{
    return m_model->fields[kUser].value;
}
std::optional<std::string> ProjectFile::survey_type() const
{
    return m_model->fields[kSurveyType].value;
}
std::optional<std::string> ProjectFile::crs_wkt() const
{
    return m_model->fields[kCrsWkt].value;
}
std::optional<std::string> ProjectFile::job_number() const
{
    return m_model->fields[kJobNumber].value;
}

// The setters change memory only; the disk is touched by save() or the destructor.
void ProjectFile::description(const std::string& value)
{
    m_model->Set(kDescription, value);
}
void ProjectFile::user(const std::string& value)
{
    m_model->Set(kUser, value);
}
void ProjectFile::survey_type(const std::string& value)
{
    m_model->Set(kSurveyType, value);
}
void ProjectFile::crs_wkt(const std::string& value)
{
    m_model->Set(kCrsWkt, value);
}
void ProjectFile::job_number(const std::string& value)
{
    m_model->Set(kJobNumber, value);
}

std::optional<std::string> ProjectFile::creation_app() const
{
    return m_model->fields[kCreationApp].value;
}
// Gives no value both for an absent element and for text that is not a number.
std::optional<double> ProjectFile::creation_date_time() const
{
    return AsDouble(m_model->fields[kCreationDateTime].value);
}
std::optional<std::string> ProjectFile::last_opened_app() const
{
    return m_model->fields[kLastOpenedApp].value;
}
std::optional<double> ProjectFile::last_opened_date_time() const
{
    return AsDouble(m_model->fields[kLastOpenedDateTime].value);
}

int ProjectFile::version() const
{
    return m_model->version;
}
bool ProjectFile::failed() const
{
    return m_model->failed;
}
std::string ProjectFile::problem() const
{
    return m_model->problem;
}
bool ProjectFile::save()
{
    return m_model->Save();
}

} // namespace Rux
