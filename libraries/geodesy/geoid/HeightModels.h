#pragma once
// Checks, names, choice lists and accuracy of the geoid and level models a
// vertical datum refers to. The checks verify that the models exist in the
// geoid-model catalogue and that their data files can be found, and report by
// flags and, when asked, one message (built, and logged with report 1). A
// packed height-model id carries a geoid and a level number (HeightModel.h).
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/database/HeightModel.h"

namespace Rux
{
class IProjectFolders;
}
class CChoiceList;
struct sDatumDef;

enum : int
{
    kHeightModelConsidered = 0x4,
    kGeoidModelUnknown = 0x40,
    kLevelModelUnknown = 0x80,
    kHeightModelFileMissing = 0x400,
    kLevelModelFileMissing = 0x800,
};

// The texts of the checks and lists, by their message numbers (43001, 43003,
// 43008 to 43013, 42718, 42756); empty for another number.
const char* GetHeightModelText(int id);

// Names by model number (built in or from the catalogue).
std::string GetHeightModelDatumName(int id);
std::string GetHeightModelShortName(int id);
std::string GetHeightModelName(int number, bool datumNames);
// The name cut after its first " - " with the file's name appended, when a file is given.
std::string GetHeightModelLabel(int number, bool datumNames, const std::string& file);

// settings may be null: the current project's folders are used.
int CheckHeightModels(int geoid, int level, const std::string& geoidFile, const std::string& levelFile,
                      const Rux::IProjectFolders* settings, int check);
int CheckDatumHeightModels(const sDatumDef& definition, const Rux::IProjectFolders* settings, int check);
int CheckHeightModelsById(int packedId, const Rux::IProjectFolders* settings, int check);
// report: 0 silent, 1 build and log the message, other values build it only.
int VerifyHeightModels(int geoid, int level, const std::string& geoidFile, const std::string& levelFile,
                       const Rux::IProjectFolders* settings, std::string* message, int report);
int VerifyHeightModelsById(int packedId, const Rux::IProjectFolders* settings, std::string* message, int report);
int VerifyDatumHeightModels(const sDatumDef& definition, const Rux::IProjectFolders* settings, std::string* message,
                            int report);
// One model (geoid or level by its number): 0, 0x40 or 0x400.
int VerifyGeoidModel(int number, std::string& file, const Rux::IProjectFolders* settings, int report);
int VerifyGeoidModel(int number, const Rux::IProjectFolders* settings, int report);
// Looks a project model file up (with the configured project model extension): 0 or 0x400.
int ResolveProjectModelFile(int number, std::string& file, const Rux::IProjectFolders* settings);
// 1 when both files are empty; else the flags of the files not found (0x400 geoid, 0x800 level).
int ResolveHeightModelFiles(int geoid, int level, std::string& geoidFile, std::string& levelFile,
                            const Rux::IProjectFolders* settings);

bool SplitHeightModelId(int packedId, int& geoid, int& level, bool check);
bool ExtractGeoidModel(int packedId, int& geoid, bool check);
bool ExtractLevelModel(int packedId, int& level, bool check);
bool ComposeHeightModelId(int& packedId, int geoid, int level, bool check);
bool ReplaceGeoidModel(int& packedId, int geoid, bool check);
bool ReplaceLevelModel(int& packedId, int level, bool check);

// Choice lists: emptied, then one entry per model of a CGeoidList (text the
// datum or short name, item data the number), or one placeholder with data -1.
bool FillHeightModelCombo(CChoiceList& combo, int first, int selected, bool usableOnly, bool datumNames);
bool FillGeoidModelCombo(CChoiceList& combo, int first, int selected, bool usableOnly, bool datumNames);
bool FillLevelModelCombo(CChoiceList& combo, int first, int selected, bool usableOnly, bool datumNames);
bool FillHeightModelComboById(CChoiceList& combo, int packedFirst, int packedSelected, bool usableOnly,
                              bool datumNames);
bool FillHeightModelComboByFileOption(CChoiceList& combo, int fileOption, int selectedGeoid, bool usableOnly,
                                      bool datumNames);
// The files of a folder with the given extensions (compared without case), in
// extension order and then by name; item data counts from 1.
bool FillModelFileCombo(CChoiceList& combo, const std::string& folder, const std::vector<std::string>& extensions,
                        bool fullPaths);
bool FillNoGeoidModelCombo(CChoiceList& combo, bool datumNames);
bool FillNoLevelModelCombo(CChoiceList& combo, bool datumNames);

// Standard deviations in metres; the combined one is the root of the sum of squares.
double GetModelStdDev(int number);
double GetHeightModelStdDev(int geoid, int level);
double GetHeightModelStdDevById(int packedId);
