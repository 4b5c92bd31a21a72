#pragma once
// The text of the line information window: a survey line's file, type,
// colour and record, its grid (and, with a line transformation, true) length
// and bearing, and a table of its point, section or sections. The columns
// keep their widths because each row's numbers are printed with fixed-width
// formats made from the project's number of decimals.
#include "platform/mfc/CString.h"

#include <string>

class CSurveyLine;
class CSurveyLineTransformation;

namespace Rux::SessionSetup
{
struct sLineInfoFormats
{
    CString coord = "%9.3lf";
    CString kp = "%9.3lf";
    CString scale = "%9.6lf";
};
// The formats for a number of decimals: coordinates with the decimals; above
// 3 decimals KPs get 3 more and scales 9, else the defaults.
sLineInfoFormats LineInfoFormats(int decimals);

struct sLineInfoOptions
{
    sLineInfoFormats formats;
    int advancedUserLevel = 0;
    std::string degreeText = "deg";
    // For the true length and bearing lines; none leaves them out.
    CSurveyLineTransformation* transformation = nullptr;
};

// "%s Properties" with the line type's name.
CString LineInfoTitle(int lineType);
// The window's text for one line (lines end with CR LF).
CString BuildLineInfoText(CSurveyLine& line, const sLineInfoOptions& options);
} // namespace Rux::SessionSetup
