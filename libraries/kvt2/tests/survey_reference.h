#pragma once
// The survey records' committed reference tool (tools/survey_ref.py, written
// apart from the library) gives expected bytes and values; it runs once per
// test program.
#include <cstdio>
#include <filesystem>
#include <string>

#include <json/json.h>

#include "libraries/core/Json.h"
#include "libraries/kvt2/tests/reference.h"

namespace kvt2_test
{

inline const ::Json::Value& SurveyCases()
{
    static const ::Json::Value cases = [] {
        const std::string tool =
            (std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "survey_ref.py").string();
        std::string out;
        if (FILE* p = popen(("python3 '" + tool + "' cases").c_str(), "r"))
        {
            char buffer[65536];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
                out.append(buffer, n);
            pclose(p);
        }
        return Rux::Json::Parse(out);
    }();
    return cases;
}

} // namespace kvt2_test
