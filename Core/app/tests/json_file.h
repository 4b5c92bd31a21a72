#pragma once
// A JSON file the harness program wrote (doc-info, run summaries), read whole;
// a missing or broken file gives a null value, which the tests' checks catch.
#include <json/json.h>

#include <fstream>
#include <string>

namespace doc_test
{
inline Json::Value ReadJson(const std::string& path)
{
    std::ifstream in(path);
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    Json::parseFromStream(b, in, &v, &errors);
    return v;
}
} // namespace doc_test
