#pragma once
// Forward-only XML pull reader over expat. The parser is suspended after every
// node it reports, so it never runs ahead of the caller and nothing is queued.

#include <istream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace Rux::xml
{

// The numbers are compared by callers; they are part of the interface.
enum class node_kind : int
{
    attribute = 0,
    comment = 2,
    element = 5,
    end_element = 6,
    none = 10,
    processing_instruction = 12,
    text = 14,
    whitespace = 15,
    xml_declaration = 16,
};

class reader
{
public:
    class parse_error : public std::runtime_error
    {
    public:
        parse_error(int line, int column) : std::runtime_error("xml parse error"), line(line), column(column) {}
        int line;
        int column;
    };

    class attribute_out_of_range : public std::invalid_argument
    {
    public:
        attribute_out_of_range() : std::invalid_argument("xml::reader::get_attribute: index out of range") {}
    };

    explicit reader(std::istream& input);
    ~reader();
    reader(const reader&) = delete;
    reader& operator=(const reader&) = delete;

    // Stepping
    bool read();
    node_kind skip_to_text();
    bool eof() const;

    // The current node
    node_kind node_type() const;
    int depth() const;
    std::string local_name() const;
    std::string name() const;
    std::string namespace_uri() const;
    std::string value() const;
    bool has_value() const;
    bool has_attributes() const;
    int attribute_count() const;
    char quote_char() const { return '"'; }

    // Attributes of the current element
    std::string get_attribute(int index) const;
    std::string get_attribute(const std::string& name) const;
    std::string get_attribute(const std::string& first, const std::string& second) const;
    bool move_to_attribute(int index);
    bool move_to_attribute(const std::string& name);
    bool move_to_attribute(const std::string& first, const std::string& second);
    bool move_to_first_attribute();
    bool move_to_next_attribute();
    bool move_to_element();

    // Namespace prefixes declared so far (a declaration's scope end removes nothing).
    // Empty when the prefix was never declared.
    std::string lookup_namespace(const std::string& prefix) const;
    const std::string& xml_version() const;
    const std::string& xml_encoding() const;
    int xml_standalone() const;

    // Convenience searches; none of them raises.
    bool find_element(const std::string& name);
    bool next_element(int min_depth);
    bool next_text_element(std::pair<std::string, std::string>& out);
    bool attribute_value(const std::string& name, std::string& out);
    bool find_element_text(const std::string& name, std::string& out);
    std::string element_text();

    struct state;

private:
    std::istream& input_;
    std::unique_ptr<state> s_;
};

} // namespace Rux::xml
