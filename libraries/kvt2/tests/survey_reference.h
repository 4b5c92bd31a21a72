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
    static const ::Json::Value cases = RunReferenceTool("survey_ref.py");
    return cases;
}

} // namespace kvt2_test
