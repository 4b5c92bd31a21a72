#pragma once
// A small read-only XML document: the whole document read from a pull reader
// into a graph of nodes in document order, with lookups by element name.

#include "libraries/core/XmlReader.h"

#include <boost/variant.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Rux::xml
{

struct element_node
{
    std::string name;
    std::string namespace_uri;
    std::map<std::string, std::string> attributes;
};

struct pi_node
{
    std::string data;
};

struct comment_node
{
    std::string text;
};

struct text_node
{
    std::string text;
};

// Asking a node for an alternative it does not hold raises boost::bad_get.
using node = boost::variant<element_node, pi_node, comment_node, text_node>;

const std::string& element_name(const node& n);
const std::string& text_of(const node& n);

class dom
{
public:
    using vertex = std::size_t;

    explicit dom(reader& input);

    vertex root() const { return 0; }
    std::optional<vertex> find_child(vertex v, const std::string& name) const;
    std::string element_text(vertex v) const;
    std::map<std::string, std::string> child_texts(vertex v) const;

    std::size_t size() const { return nodes_.size(); }
    const node& at(vertex v) const { return nodes_.at(v); }
    const std::vector<vertex>& children(vertex v) const { return children_.at(v); }

private:
    vertex add(node n);

    std::vector<node> nodes_;
    std::vector<std::vector<vertex>> children_;
};

} // namespace Rux::xml
