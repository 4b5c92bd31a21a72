#pragma once
// Reader of the geoid model list ("GEOIDMODELS"): one flat record of numbered
// text fields per catalogue geoid or level model.

#include "libraries/core/XmlReader.h"

#include <string>
#include <utility>
#include <vector>

namespace Rux
{

class geoid_model_record
{
public:
    std::string get(int field) const;
    int id() const;
    void set(int field, const std::string& text);
    void clear() { fields_.clear(); }
    const std::vector<std::pair<int, std::string>>& fields() const { return fields_; }

private:
    std::vector<std::pair<int, std::string>> fields_;
};

class geoid_model_file
{
public:
    enum field : int
    {
        f_id = 0,
        f_name = 1,
        f_status = 2,
        f_epsg = 4,
        f_method = 6,
        f_file_datum = 7,
        f_datum_name = 11,
        f_file = 14,
        f_file_option = 15,
        f_file_unit = 16,
        f_calc_option = 18,
        f_mask = 20,
        f_stdev = 26,
        f_kind = 27,
    };

    explicit geoid_model_file(const std::string& path);

    static bool read_record(Rux::xml::reader& input, geoid_model_record& record);
    static int field_of(const std::string& name);

    const std::vector<geoid_model_record>& records() const { return records_; }
    std::size_t size() const { return records_.size(); }
    const geoid_model_record& operator[](std::size_t i) const { return records_[i]; }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

private:
    std::vector<geoid_model_record> records_;
};

} // namespace Rux
