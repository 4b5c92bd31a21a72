#pragma once
// Thin layer over jsoncpp: parsing with errors as exceptions, compact writing,
// JSON pointers (with negative indices and key=json selection of array
// elements) and enumerations declared in a JSON schema.

#include <json/value.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Rux::Json
{

class Not_found : public std::runtime_error
{
public:
    Not_found() : std::runtime_error("element could not be found") {}
};

class Parse_error : public std::runtime_error
{
public:
    Parse_error(const std::string& message, std::string source) : std::runtime_error(message), source(std::move(source))
    {}
    std::string source; // the parsed text, or the file path
};

class Pointer_error : public std::runtime_error
{
public:
    explicit Pointer_error(const std::string& pointer)
        : std::runtime_error("Empty element found in JSON pointer " + pointer)
    {}
};

class Enum_error : public std::runtime_error
{
public:
    Enum_error(const std::string& value, const std::string& enumeration)
        : std::runtime_error("'" + value + "' is not a valid value for " + enumeration)
    {}
};

::Json::Value Parse(const std::string& text);
::Json::Value ParseFile(const std::string& path);
std::string ToString(const ::Json::Value& value);

std::vector<std::string> SplitPointer(const std::string& pointer);
const ::Json::Value& Find(const ::Json::Value& root, const std::string& pointer);
::Json::Value& Resolve(::Json::Value& root, const std::string& pointer, bool create);

const ::Json::Value& FindSchemaNode(const std::string& path, const ::Json::Value& node);

class Enumeration
{
public:
    Enumeration(const std::string& name, const ::Json::Value& definition);
    static Enumeration FromSchema(const ::Json::Value& schema, const std::string& path);

    int ValueOf(const std::string& name) const;
    const std::string& Name() const { return name_; }
    const std::vector<std::pair<std::string, int>>& Entries() const { return entries_; }

private:
    std::string name_;
    std::vector<std::pair<std::string, int>> entries_;
};

} // namespace Rux::Json
