// Arbitrary bytes as a JSON catalogue that is also its own schema: every
// driver object becomes an entry, every query of it is asked.
#include <cstdint>
#include <memory>
#include <string>

#include "libraries/drivers/DriversIOJson.h"
#include "libraries/drivers/fuzz/exercise_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ::Json::Value doc;
    try
    {
        doc = Rux::Json::Parse(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const std::exception&)
    {
        return 0;
    }
    DriversIO::SchemaList schemas{std::make_shared<Rux::Json::schema_wrapper>(doc, "fuzz")};
    if (!doc.isObject() || !doc.isMember("drivers") || !doc["drivers"].isArray())
        return 0;
    for (const ::Json::Value& driver : doc["drivers"])
    {
        DriversIO::EntryJson entry(driver, schemas);
        ExerciseEntry(entry);
    }
    return 0;
}
