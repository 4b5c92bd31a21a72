#pragma once
// Planned lines between their two forms: survey lines with their sections,
// and records of a line-database project (a POINT for a point line, a SET
// whose members carry the vertices with KP, radius and two free values as
// point attributes). KPs are metres in sections and kilometres in projects.
// A flat array of segments lets a set be transformed in place.
#include <cstdint>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/geometry/SurveyLine.h"

// A new POINT or SET record for the line; -1 for another type or when the
// engine fails.
int32_t WriteSurveyLineRecord(const CSurveyLine& line, CTMProjectFile& project);
// Writes the line into an existing record of the same shape; false without
// writing anything when the record's segments differ in number.
bool UpdateSurveyLineRecord(const CSurveyLine& line, CTMProjectFile& project, int32_t record);
// Replaces the line by a POINT or SET record; false (and the line cleared)
// for other records.
bool ReadSurveyLineRecord(CTMProjectFile& project, int32_t record, CSurveyLine& line);
// The first count sections into count segments; their record and index stay.
bool SurveyLineToSegments(const CSurveyLine& line, sTMSegment* segments, int count);
// True only when every segment became a section (none of zero length).
bool SegmentsToSurveyLine(const sTMSegment* segments, int count, CSurveyLine& line);
