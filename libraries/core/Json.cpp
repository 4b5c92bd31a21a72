#include "libraries/core/Json.h"

#include "platform/mfc/Encoding.h"
#include "libraries/core/TextFile.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <sstream>

namespace Rux::Json
{

::Json::Value Parse(const std::string& text)
{
    // One reader per thread: making one builds the builder's settings tree,
    // which cost more than parsing the short values files keep per stream. A
    // reader starts every parse afresh.
    thread_local const std::unique_ptr<::Json::CharReader> reader = [] {
        ::Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        return std::unique_ptr<::Json::CharReader>(builder.newCharReader());
    }();
    ::Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        throw Parse_error("could not parse JSON: " + errors, text);
    return value;
}

::Json::Value ParseFile(const std::string& path)
{
    // raises Rux::file_open_error when the file cannot be opened
    const std::string text = Rux::ReadTextFile(Rux::utf8_to_utf16(path));
    try
    {
        return Parse(text);
    }
    catch (const Parse_error& e)
    {
        throw Parse_error(std::string("could not parse JSON: ") + e.what(), path);
    }
}

std::string ToString(const ::Json::Value& value)
{
    // The fast writer's compact form is what stored files and peers expect.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::Json::FastWriter writer;
    std::string text = writer.write(value);
#pragma GCC diagnostic pop
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::vector<std::string> SplitPointer(const std::string& pointer)
{
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;)
    {
        std::size_t slash = pointer.find('/', start);
        if (slash == std::string::npos)
        {
            tokens.push_back(pointer.substr(start));
            return tokens;
        }
        tokens.push_back(pointer.substr(start, slash - start));
        start = slash + 1;
    }
}

namespace
{

std::vector<std::string> PointerTokens(const std::string& pointer)
{
    std::vector<std::string> tokens = SplitPointer(pointer);
    if (!tokens.empty() && tokens.front().empty())
        tokens.erase(tokens.begin());
    if (!tokens.empty() && tokens.back().empty())
        tokens.pop_back();
    return tokens;
}

// Array steps shared by the const and the creating walk; returns the index.
::Json::ArrayIndex ArrayStep(const ::Json::Value& node, const std::string& token)
{
    auto eq = token.find('=');
    if (eq != std::string::npos)
    {
        std::string key = token.substr(0, eq);
        ::Json::Value wanted = Parse(token.substr(eq + 1));
        for (::Json::ArrayIndex i = 0; i < node.size(); ++i)
        {
            const ::Json::Value& element = node[i];
            if (element.isObject() && element.isMember(key) && element[key] == wanted)
                return i;
        }
        throw Not_found();
    }
    long long index = 0;
    try
    {
        index = std::stoll(token);
    }
    catch (const std::out_of_range&)
    {
        throw Not_found();
    }
    const long long size = static_cast<long long>(node.size());
    if (index < 0)
        index += size;
    if (index < 0 || index >= size)
        throw Not_found();
    return static_cast<::Json::ArrayIndex>(index);
}

} // namespace

const ::Json::Value& Find(const ::Json::Value& root, const std::string& pointer)
{
    const ::Json::Value* node = &root;
    for (const std::string& token : PointerTokens(pointer))
    {
        if (token.empty())
            throw Pointer_error(pointer);
        if (node->isArray())
        {
            node = &(*node)[ArrayStep(*node, token)];
        }
        else if (node->isObject())
        {
            const ::Json::Value* member = node->find(token.data(), token.data() + token.size());
            if (!member)
                throw Not_found();
            node = member;
        }
        else
        {
            throw Not_found();
        }
    }
    return *node;
}

::Json::Value& Resolve(::Json::Value& root, const std::string& pointer, bool create)
{
    ::Json::Value* node = &root;
    for (const std::string& token : PointerTokens(pointer))
    {
        if (token.empty())
            throw Pointer_error(pointer);
        if (node->isArray())
        {
            node = &(*node)[ArrayStep(*node, token)];
        }
        else if (node->isObject())
        {
            if (create)
            {
                node = &(*node)[token];
            }
            else
            {
                if (!node->isMember(token))
                    throw Not_found();
                node = &(*node)[token];
            }
        }
        else if (node->isNull() && create)
        {
            node = &(*node)[token];
        }
        else
        {
            throw Not_found();
        }
    }
    return *node;
}

const ::Json::Value& FindSchemaNode(const std::string& path, const ::Json::Value& node)
{
    if (node.isObject() && node.isMember("items"))
        return FindSchemaNode(path, node["items"]);
    if (path.empty())
        return node;
    std::size_t sep = path.find_first_of("/.");
    std::string segment = path.substr(0, sep);
    std::string rest = sep == std::string::npos ? std::string() : path.substr(sep + 1);
    for (const char* container : {"properties", "definitions"})
    {
        if (node.isObject() && node.isMember(container))
        {
            const ::Json::Value& c = node[container];
            if (c.isObject() && c.isMember(segment))
                return FindSchemaNode(rest, c[segment]);
        }
    }
    throw std::runtime_error("Unknown enum");
}

Enumeration::Enumeration(const std::string& name, const ::Json::Value& definition) : name_(name)
{
    if (!definition.isObject() || !definition.isMember("enum"))
        throw std::invalid_argument("No 'enum' field in enumeration definition " + name);
    const ::Json::Value& names = definition["enum"];
    if (!definition.isMember("enum_values"))
    {
        for (::Json::ArrayIndex i = 0; i < names.size(); ++i)
            entries_.emplace_back(names[i].asString(), static_cast<int>(i));
        return;
    }
    const ::Json::Value& values = definition["enum_values"];
    if (values.size() != names.size())
        throw std::runtime_error("'enum' and 'enum_values' should have the same number of elements in " + name);
    for (::Json::ArrayIndex i = 0; i < names.size(); ++i)
        entries_.emplace_back(names[i].asString(), values[i].asInt());
}

Enumeration Enumeration::FromSchema(const ::Json::Value& schema, const std::string& path)
{
    try
    {
        return Enumeration(path, FindSchemaNode(path, schema));
    }
    catch (...)
    {
        throw std::runtime_error("Unknown enum '" + path + "'");
    }
}

int Enumeration::ValueOf(const std::string& name) const
{
    for (const auto& e : entries_)
        if (e.first == name)
            return e.second;
    throw Enum_error(name, name_);
}

} // namespace Rux::Json
