#include "libraries/core/GeoidModelList.h"

#include "libraries/core/GeoidModels.h"
#include "libraries/core/StringFunctions.h"
#include "platform/win32/FileStream.h"

#include <map>

namespace Rux
{

namespace
{

const std::map<std::string, int>& NameTable()
{
    static const std::map<std::string, int> table = {
        {"GeoidName", geoid_model_file::f_name},
        {"status", geoid_model_file::f_status},
        {"epsg", geoid_model_file::f_epsg},
        {"method", geoid_model_file::f_method},
        {"FileDatum", geoid_model_file::f_file_datum},
        {"DatumName", geoid_model_file::f_datum_name},
        {"GeoidFile", geoid_model_file::f_file},
        {"FileOption", geoid_model_file::f_file_option},
        {"FileUnit", geoid_model_file::f_file_unit},
        {"CalcOption", geoid_model_file::f_calc_option},
        {"Mask", geoid_model_file::f_mask},
        {"StDev", geoid_model_file::f_stdev},
    };
    return table;
}

} // namespace

std::string geoid_model_record::get(int field) const
{
    for (const auto& f : fields_)
        if (f.first == field)
            return f.second;
    return {};
}

int geoid_model_record::id() const
{
    return Rux::to_int(get(geoid_model_file::f_id), 0);
}

void geoid_model_record::set(int field, const std::string& text)
{
    for (auto& f : fields_)
    {
        if (f.first == field)
        {
            f.second = text;
            return;
        }
    }
    fields_.emplace_back(field, text);
}

int geoid_model_file::field_of(const std::string& name)
{
    const auto& table = NameTable();
    auto it = table.find(name);
    return it == table.end() ? -1 : it->second;
}

geoid_model_file::geoid_model_file(const std::string& path)
{
    if (path.empty())
        return;
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return;
    Rux::xml::reader input(in);
    input.find_element("GEOIDMODELS");
    geoid_model_record record;
    // A record cut short by a fault is kept with the fields read so far.
    while (read_record(input, record))
        records_.push_back(record);
}

bool geoid_model_file::read_record(Rux::xml::reader& input, geoid_model_record& record)
{
    record.clear();
    std::string id_text;
    for (;;)
    {
        if (!input.next_element(1))
            return false;
        if (!input.attribute_value("id", id_text))
            continue;
        const int id = Rux::to_int(id_text, 0);
        if (IsPredefinedGeoidModel(id))
        {
            record.set(f_kind, "Geoid_Height_Model");
            break;
        }
        if (IsPredefinedLevelModel(id))
        {
            record.set(f_kind, "Height_Correction_Model");
            break;
        }
    }
    record.set(f_id, id_text);
    for (const char* attribute : {"epsg", "method", "status"})
    {
        std::string v;
        if (input.attribute_value(attribute, v))
            record.set(field_of(attribute), v);
    }
    const int d = input.depth();
    while (input.next_element(d))
    {
        std::string name = input.local_name();
        if (name.empty())
            continue;
        std::string text = input.element_text();
        int field = field_of(name);
        if (!text.empty() && field >= 0)
            record.set(field, text);
    }
    return true;
}

} // namespace Rux
