/*
 * Turns the JSON driver catalogue into entries whose getters look up their member on demand. Read
 * first parses the schema files into schema_wrapper objects, which flatten their enumerations into
 * name-to-number maps, and then parses the catalogue and moves each kept driver object into an
 * EntryJson sharing those wrappers. A getter finds its member, checks the JSON type and, for an
 * enumerated key, asks the schemas in list order for the number behind the name. A schema that
 * fails to parse is logged and counted, while a failure to parse the catalogue leaves Read as an
 * exception.
 */
#include "libraries/drivers/DriversIOJson.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "libraries/core/QLog.h"
#include "libraries/util/DataFolders.h"

namespace Rux::Json
{

namespace
{

// Every key whose value is an enumeration name, with the schema paths tried for it.
const std::vector<std::pair<std::string, std::vector<std::string>>>& EnumKeys()
{
    // Built on the first call and shared by later ones; a function-local static is initialised
    // once even when several threads arrive together.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> keys = [] {
        std::vector<std::pair<std::string, std::vector<std::string>>> k;
        // These keys serve as their own schema path, so a new enumerated key of the same kind
        // needs only its name added here.
        for (const char* key :
             {"driver_type", "deprecation_status", "winsocket_switch", "rotation_sequence", "roll_convention",
              "pitch_convention", "heave_convention", "head", "sidescan_type", "usbl_type", "search_gate_mode",
              "device_control", "baud_rate", "heave_corrected", "sd_type", "supported_depth_units"})
            k.push_back({key, {key}});
        // The channel objects are array items of the catalogue's channel list.
        k.push_back({"orientation", {"channel_configuration/orientation", "orientation"}});
        return k;
    }();
    return keys;
}

// True when the first part of a path names a member of the schema's
// "properties" or "definitions" (after descending into "items"): a cheap test
// before the full enumeration look-up.
bool MayHold(const ::Json::Value& schema, const std::string& path)
{
    const ::Json::Value* node = &schema;
    // An array schema describes its elements under "items", so the members are sought one level
    // down; deeper nesting is not followed.
    if (node->isObject() && node->isMember("items"))
        node = &(*node)["items"];
    if (!node->isObject())
        return false;
    // Only the part before the first separator counts: "channel_configuration/orientation" is
    // tested as "channel_configuration", and a path without separator is taken whole.
    const std::string first = path.substr(0, path.find_first_of("/."));
    for (const char* container : {"properties", "definitions"})
    {
        const ::Json::Value* c = node->find(container, container + std::char_traits<char>::length(container));
        if (c && c->isObject() && c->isMember(first))
            return true;
    }
    return false;
}

// An absent member, one that is not a string and a document that is no object all answer
// "unknown", so a wrapper can be made from any JSON value.
std::string TextMember(const ::Json::Value& doc, const char* key)
{
    if (doc.isObject() && doc.isMember(key) && doc[key].isString())
        return doc[key].asString();
    return "unknown";
}

} // namespace

// The title and description are read from document_, not from the parameter, which has been moved
// from by then. This relies on document_ being declared before them in the class.
schema_wrapper::schema_wrapper(::Json::Value document, std::string path)
    : document_(std::move(document)), path_(std::move(path)), title_(TextMember(document_, kTitle)),
      description_(TextMember(document_, kDescription))
{
    // For each key the paths are tried in order until one gives an enumeration; a key without any
    // usable path gets no map, and lookup() then answers none for it.
    for (const auto& [key, paths] : EnumKeys())
        for (const std::string& p : paths)
        {
            if (!MayHold(document_, p))
                continue; // spares the exception of a failed look-up for the keys a schema does not name
            try
            {
                // This may throw, so it comes before enums_[key] creates the map: a failed path
                // leaves no empty map behind.
                const Enumeration e = Enumeration::FromSchema(document_, p);
                auto& names = enums_[key];
                for (const auto& [name, value] : e.Entries())
                    names.emplace(name, value); // the first of a repeated name wins, as a scan would find it
                // Leaves the loop over paths only; the next key is still handled. Names from a
                // second path are thus not mixed with those of the first.
                break;
            }
            catch (const std::exception&)
            {
                // no usable enumeration under this path: try the next
            }
        }
}

// An unknown key and an unknown name give the same empty answer, which lets EntryJson::LookupEnum
// go on to the next schema. Names are compared exactly, case included.
std::optional<int> schema_wrapper::lookup(const std::string& key, const std::string& name) const
{
    auto it = enums_.find(key);
    if (it == enums_.end())
        return std::nullopt;
    auto hit = it->second.find(name);
    if (hit == it->second.end())
        return std::nullopt;
    return hit->second;
}

} // namespace Rux::Json

namespace DriversIO
{

namespace
{

::Json::Value ParseBounded(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A file of exactly the limit is still accepted. When the size cannot be determined, no limit
    // is applied here and ParseFile deals with the path.
    if (!ec && size > kMaxJsonFileSize)
        throw Rux::Json::Parse_error("could not parse JSON: file too large", path);
    return Rux::Json::ParseFile(path);
}

// Accepts both separators, so "C:\data\Drivers.IO.json" gives "drivers.io.json"; a path without
// separator is taken as the name itself.
std::string LowerBaseName(const std::string& path)
{
    const std::size_t sep = path.find_last_of("/\\");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can have.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// Tests whether the value fits an int, not merely whether it is a number: 3000000000 or 5.5 gives
// none instead of an exception from asInt().
std::optional<int> AsInt(const ::Json::Value& v)
{
    if (v.isInt())
        return v.asInt();
    return std::nullopt;
}

} // namespace

// Derives both forms of the command once. With executable "drv.exe" and arguments ["-a", "x y"],
// argv_ holds "drv.exe", "-a", "x y" and executable_ becomes "drv.exe -a x y"; only argv_ keeps
// the boundaries between arguments. Arguments that are not strings are left out.
EntryJson::EntryJson(::Json::Value object, SchemaList schemas)
    : object_(std::move(object)), schemas_(std::move(schemas))
{
    executable_ = String("executable");
    // Must run before the loop below, which extends executable_ with the arguments.
    argv_.push_back(executable_); // the program comes first even when the catalogue names none
    if (const ::Json::Value* args = Member("executable_arguments"); args && args->isArray())
        for (const ::Json::Value& a : *args)
            if (a.isString())
            {
                argv_.push_back(a.asString());
                executable_ += ' ';
                executable_ += argv_.back();
            }
}

// The base of the typed getters. The pointer refers into object_ and is null for a missing key, or
// for every key when the catalogue item was not an object; such an item answers defaults
// throughout.
const ::Json::Value* EntryJson::Member(const char* key) const
{
    if (!object_.isObject())
        return nullptr;
    return object_.find(key, key + std::char_traits<char>::length(key));
}

std::optional<int> EntryJson::OptInt(const char* key) const
{
    const ::Json::Value* v = Member(key);
    return v ? AsInt(*v) : std::nullopt;
}

std::optional<bool> EntryJson::OptBool(const char* key) const
{
    const ::Json::Value* v = Member(key);
    if (v && v->isBool())
        return v->asBool();
    return std::nullopt;
}

std::optional<double> EntryJson::OptDouble(const char* key) const
{
    const ::Json::Value* v = Member(key);
    // The bool test makes sure that true and false do not pass as 1 and 0.
    if (v && v->isNumeric() && !v->isBool())
        return v->asDouble();
    return std::nullopt;
}

std::optional<std::string> EntryJson::OptString(const char* key) const
{
    const ::Json::Value* v = Member(key);
    if (v && v->isString())
        return v->asString();
    return std::nullopt;
}

// The first schema that knows the name decides, so the order of schemas_ matters when two schemas
// give one name different numbers.
std::optional<int> EntryJson::LookupEnum(const std::string& key, const ::Json::Value& name) const
{
    if (!name.isString())
        return std::nullopt;
    const std::string text = name.asString();
    for (const auto& schema : schemas_)
        if (std::optional<int> v = schema->lookup(key, text))
            return v;
    return std::nullopt;
}

std::optional<int> EntryJson::OptEnum(const char* key) const
{
    const ::Json::Value* v = Member(key);
    return v ? LookupEnum(key, *v) : std::nullopt;
}

// Packs three independent flags into one number: arrival time and third-party support without
// message time give 1 | 4 = 5. Missing flags count as false.
int EntryJson::GetTimeTagSupport() const
{
    return (Bool("time_of_arrival_supported", false) ? 1 : 0) | (Bool("time_from_message_supported", false) ? 2 : 0) |
           (Bool("third_party_timetag_supported", false) ? 4 : 0);
}

// Appends to the caller's vector. An empty array returns true with nothing added; a missing member
// or one that is no array returns false. A maxLength of zero or less means no cut, otherwise each
// text is cut to that many bytes.
bool EntryJson::GetPossibleSlotValues(std::vector<std::string>& values, int maxLength) const
{
    const ::Json::Value* v = Member("possible_slot_values");
    if (!v || !v->isArray())
        return false;
    for (const ::Json::Value& s : *v)
        if (!s.isString())
            return false; // the values read before stay, as the array is not emptied here
        else
        {
            std::string text = s.asString();
            if (maxLength > 0 && text.size() > std::size_t(maxLength))
                text.resize(std::size_t(maxLength));
            values.push_back(std::move(text));
        }
    return true;
}

// All or nothing: one malformed channel makes the whole answer empty, so callers do not get a list
// with shifted positions. An empty array is a valid answer and gives an empty vector.
std::optional<std::vector<ChannelConfiguration>> EntryJson::GetChannelConfiguration() const
{
    const ::Json::Value* v = Member("channel_configuration");
    if (!v)
        return std::nullopt;
    if (!v->isArray())
        return std::nullopt;
    std::vector<ChannelConfiguration> channels;
    for (const ::Json::Value& c : *v)
    {
        if (!c.isObject())
            return std::nullopt;
        ChannelConfiguration ch;
        // Returns false only for a member of the wrong type. A missing member returns true and
        // leaves the target at the default of ChannelConfiguration; the type of the target selects
        // the double or the int check.
        auto number = [&](const char* key, auto& target) -> bool {
            if (!c.isMember(key))
                return true;
            const ::Json::Value& m = c[key];
            if constexpr (std::is_same_v<std::decay_t<decltype(target)>, double>)
            {
                if (!m.isNumeric() || m.isBool())
                    return false;
                target = m.asDouble();
            }
            else
            {
                if (!m.isInt())
                    return false;
                target = m.asInt();
            }
            return true;
        };
        // More lenient than the numbers: an unknown or non-string orientation becomes 0 and keeps
        // the channel.
        if (c.isMember("orientation"))
            ch.orientation = LookupEnum("orientation", c["orientation"]).value_or(0);
        if (c.isMember("slot_id"))
        {
            const ::Json::Value& s = c["slot_id"];
            if (!s.isNumeric() || s.isBool())
                return std::nullopt;
            // Fractions are dropped towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
            const double d = std::trunc(s.asDouble());
            // Converting a double outside the int range is undefined, hence the check before the
            // cast. The negated form also refuses NaN, for which both comparisons are false.
            if (!(d >= INT_MIN && d <= INT_MAX))
                return std::nullopt;
            ch.slotId = int(d);
        }
        if (!number("beams", ch.beams) || !number("frequency", ch.frequency) ||
            !number("horizontal_beam_width", ch.horizontalBeamWidth) ||
            !number("vertical_beam_width", ch.verticalBeamWidth) ||
            !number("vertical_tilt_angle", ch.verticalTiltAngle))
            return std::nullopt;
        channels.push_back(ch);
    }
    return channels;
}

// Distinguishes a missing member (no value) from one that yields nothing (an empty set). Names
// unknown to the schemas are passed over, and names with the same number collapse into one
// element.
std::optional<std::set<int>> EntryJson::GetSupportedDepthUnits() const
{
    const ::Json::Value* v = Member("supported_depth_units");
    if (!v)
        return std::nullopt;
    std::set<int> units;
    if (v->isArray())
        for (const ::Json::Value& name : *v)
            if (std::optional<int> unit = LookupEnum("supported_depth_units", name))
                units.insert(*unit);
    return units;
}

std::vector<std::unique_ptr<Entry>> FileReaderJSON::Read(const std::string& path)
{
    skipped_ = 0;
    std::vector<std::unique_ptr<Entry>> entries;
    std::error_code ec;
    // Another file name or a path that is no regular file gives an empty list, not an error; the
    // error_code overload keeps the test from throwing.
    if (!std::filesystem::is_regular_file(path, ec) || LowerBaseName(path) != "drivers.io.json")
        return entries;

    std::vector<std::string> schemaPaths;
    FindDriverFiles(4, schemaPaths, true);
    // Filled before the entries are made, since each EntryJson copies this list. The copies share
    // the wrappers, which therefore live as long as the last entry using them.
    SchemaList schemas;
    for (const std::string& schemaPath : schemaPaths)
    {
        try
        {
            schemas.push_back(std::make_shared<Rux::Json::schema_wrapper>(ParseBounded(schemaPath), schemaPath));
        }
        catch (const std::exception& e)
        {
            // One broken schema must not cost the whole catalogue: its
            // enumerations are missing and the load reports the failure.
            QLog::Log(QLog::Error, "DriversIO::FileReaderJSON::Read: schema %s skipped: %s", schemaPath.c_str(),
                      e.what());
            ++skipped_;
        }
    }

    ::Json::Value document = ParseBounded(path);
    // Valid JSON without a "drivers" array counts as an empty catalogue, whereas invalid JSON has
    // already thrown above.
    if (!document.isObject() || !document.isMember("drivers") || !document["drivers"].isArray())
        return entries;
    for (::Json::Value& driver : document["drivers"])
    {
        static constexpr std::string_view kDoNotUse = "do_not_use";
        const ::Json::Value* skip =
            driver.isObject() ? driver.find(kDoNotUse.data(), kDoNotUse.data() + kDoNotUse.size()) : nullptr;
        // Only the JSON value true leaves a driver out; the string "true" or the number 1 does
        // not.
        if (skip && skip->isBool() && skip->asBool())
            continue;
        // Each entry owns its object; the document is dropped afterwards, so it is moved, not copied.
        entries.push_back(std::make_unique<EntryJson>(std::move(driver), schemas));
    }
    return entries;
}

} // namespace DriversIO
