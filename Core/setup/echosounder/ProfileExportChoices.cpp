/*
 * Keeps the choices behind a sound velocity profile export: the file formats, the range to export,
 * the NODEF metadata and the texts around them. ReadExportChoices and WriteExportChoices move the
 * choices between the settings provider and sExportChoices, with the metadata passing through
 * UnpackMetaData and PackMetaData as a fixed block of bytes. The format and code tables are
 * function-local statics, built on first use and constant afterwards. StanagCodeLists and
 * StanagField are tied together by list position, so a list index picks both the selectable codes
 * and the metadata field they belong to.
 */
#include "Core/setup/echosounder/ProfileExportChoices.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace Rux::Echosounder
{
const std::vector<sExportFormat>& ExportFormats()
{
    // Each filter string pairs a description with a pattern, separated by single bars and closed
    // by a double bar. The id is the key FindExportFormat searches by, so it has to stay unique.
    static const std::vector<sExportFormat> formats{
        {10, "ASCII (depth,speed,temp,sal,cond,dens,pres)",
         "ASCII (depth,speed,temp,sal,cond,dens,pres) (*.txt)|*.txt|All Files (*.*)|*.*||", "SVP.txt"},
        {14, "CARIS (SVP VERSION2)", "CARIS (SVP VERSION2) (*.svp)|*.svp|All Files (*.*)|*.*||", "all.svp"},
        {12, "NATO NODEF-1 (STANAG 1317)", "NATO NODEF-1 (STANAG 1317) (*.txt)|*.txt|All Files (*.*)|*.*||",
         "NODEF.txt"},
    };
    return formats;
}

// Returns a pointer into the static table, so it stays valid and the caller must not free it; an
// unknown id gives null.
const sExportFormat* FindExportFormat(int id)
{
    for (const sExportFormat& f : ExportFormats())
        if (f.id == id)
            return &f;
    return nullptr;
}

// Folds the two switches into one choice: 0 without exportAll, whatever oneFile says, 1 for
// everything in one file, 2 for everything in separate files. For example, exportAll 1 with
// oneFile 0 gives 2.
int RangeOfSwitches(int exportAll, int oneFile)
{
    return exportAll == 0 ? 0 : (oneFile != 0 ? 1 : 2);
}

// Reverse of RangeOfSwitches. Range 0 also clears oneFile, so the pair 0 and 1 comes back as 0 and
// 0; a range other than 0 and 1 acts like 2.
void SwitchesOfRange(int range, int& exportAll, int& oneFile)
{
    exportAll = range != 0;
    oneFile = range == 1;
}

// Writes ten 32-bit values, lowest byte first, 40 bytes whatever the machine's byte order. A
// serial number of 258 ends the block as 02 01 00 00.
std::vector<uint8_t> PackMetaData(const Svp::sNodefMetaData& m)
{
    // This order is the stored layout. UnpackMetaData assigns by the same positions, so changing
    // one side alone would put settings already saved into the wrong fields.
    const int32_t values[10] = {m.determination, m.accuracy, m.digitisation, m.interpolation, m.classification,
                                m.instrument,    m.country,  m.platform,     m.cruise,        m.serialNumber};
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(uint32_t(v) >> shift));
    return bytes;
}

// The caller must supply at least 40 readable bytes, as no length is passed in.
Svp::sNodefMetaData UnpackMetaData(const uint8_t* bytes)
{
    int32_t v[10];
    for (int i = 0; i < 10; ++i)
    {
        uint32_t u = 0;
        // Starts at the highest byte, because each step shifts the earlier ones up by eight bits.
        for (int b = 3; b >= 0; --b)
            u = (u << 8) | bytes[i * 4 + b];
        v[i] = int32_t(u);
    }
    Svp::sNodefMetaData m;
    m.determination = v[0], m.accuracy = v[1], m.digitisation = v[2], m.interpolation = v[3];
    m.classification = v[4], m.instrument = v[5], m.country = v[6], m.platform = v[7], m.cruise = v[8];
    m.serialNumber = v[9];
    return m;
}

sExportChoices ReadExportChoices(ISettingsProvider& settings)
{
    sExportChoices choices;
    settings.ReadInt("NODEF ExportAll", choices.exportAll);
    settings.ReadInt("NODEF OneFile", choices.oneFile);
    uint8_t bytes[kMetaDataBytes];
    // The metadata is replaced only when the read reports success; otherwise the defaults of
    // sExportChoices stand and the buffer is never looked at.
    if (settings.ReadBinary("NODEF MetaData", bytes, kMetaDataBytes))
        choices.metaData = UnpackMetaData(bytes);
    return choices;
}

void WriteExportChoices(ISettingsProvider& settings, const sExportChoices& choices)
{
    // Opened before the first write and committed after the last, so that the four values belong
    // to one batch.
    SettingsBatch batch(settings);
    settings.WriteInt("NODEF Version", 1);
    settings.WriteInt("NODEF ExportAll", choices.exportAll);
    settings.WriteInt("NODEF OneFile", choices.oneFile);
    const std::vector<uint8_t> bytes = PackMetaData(choices.metaData);
    settings.WriteBinary("NODEF MetaData", bytes.data(), UINT(bytes.size()));
    batch.Commit();
}

// Drops the folder, accepting either slash. A path that is empty or ends in a separator leaves no
// name, and the format's default steps in; with an unknown format the result stays empty.
std::string ExportFileName(const std::string& lastPath, int formatId)
{
    const size_t cut = lastPath.find_last_of("\\/");
    std::string name = cut == std::string::npos ? lastPath : lastPath.substr(cut + 1);
    if (name.empty())
        if (const sExportFormat* f = FindExportFormat(formatId))
            name = f->defaultName;
    return name;
}

// Reads blanks, one optional sign and then digits up to the first other character: " -12abc" gives
// -12, and text without leading digits gives 0.
int32_t LeadingNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Clamping after every digit keeps the running value from overflowing however long the text
    // is. The sign is applied later, so the lowest result is -2147483647.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT32_MAX);
    return int32_t(negative ? -value : value);
}

// Empty when nothing was written. The count appears only for separate files; otherwise the path is
// named, and snprintf cuts the whole message at 599 characters.
std::string ExportReport(int written, bool oneFile, bool exportAll, const std::string& path)
{
    if (written <= 0)
        return {};
    char text[600];
    if (!oneFile && exportAll)
        std::snprintf(text, sizeof text, "Successfully exported to %d file(s)", written);
    else
        std::snprintf(text, sizeof text, "Successfully exported to %s", path.c_str());
    return text;
}

// The order of the lists is a contract with StanagField: list 0 is the country, list 6 the
// interpolation. Moving a list means moving its case there too.
const std::vector<sCodeList>& StanagCodeLists()
{
    static const std::vector<sCodeList> lists = [] {
        // Numbers the texts from 0 by position, so "Inertial" in the determination list gets 3.
        // Inserting or reordering a text shifts the codes after it and changes what saved metadata
        // means.
        auto positional = [](const char* label, std::initializer_list<const char*> texts) {
            sCodeList list{label, {}};
            int code = 0;
            for (const char* t : texts)
                list.items.push_back({t, code++});
            return list;
        };
        std::vector<sCodeList> l;
        // Codes are spelled out here and for the instruments because they have gaps and cannot
        // follow from the position.
        l.push_back({"IOC Country Code:",
                     {{"Germany", 6},
                      {"Belgium", 11},
                      {"Canada", 18},
                      {"Denmark", 26},
                      {"Spain", 29},
                      {"USA", 31},
                      {"France", 35},
                      {"Greece", 36},
                      {"Iceland", 46},
                      {"Italy", 48},
                      {"Norway", 58},
                      {"Netherlands", 64},
                      {"Portugal", 68},
                      {"UK", 74},
                      {"Turkey", 89}}});
        l.push_back({"Instrument:",
                     {{"Unspecified", 0},
                      {"MBT", 10},
                      {"HBT", 11},
                      {"XBT", 20},
                      {"XBT Type T-4/6", 21},
                      {"XBT Type T-7", 22},
                      {"XBT Type T-5", 23},
                      {"XBT Type T-9", 24},
                      {"XBT Type T-10", 25},
                      {"XBT Type T-l 1", 26},
                      {"AXBT", 29},
                      {"Water bottles", 30},
                      {"STD probe", 40},
                      {"STDV probe", 45},
                      {"SV probe", 50},
                      {"XSV", 52},
                      {"S/M velocimeter", 55},
                      {"CTD", 60},
                      {"XCTD", 61},
                      {"CTD (undulating probe)", 62},
                      {"CTDV", 65},
                      {"Thermistor chain", 70}}});
        l.push_back(positional("Classification:",
                               {"Unspecified", "DNP and IGOSS data", "Data published", "Unclassified unpublished",
                                "Unclassified with release caveat", "Unclass commercial data", "NATO restricted",
                                "NATO confidential", "NATO secret"}));
        l.push_back(positional("Determination:",
                               {"Unspecified", "Celestial", "Satellite", "Inertial", "Long range", "Medium range",
                                "Short range", "Radar/Visual fixing", "Radar/Visual/Radio fixing"}));
        l.push_back(
            positional("Accuracy:", {"Unspecified", "< 0.1", "0.1 - 0.5", "0.5 - 1", "1 - 5", "5 - 10", "> 10"}));
        l.push_back(
            positional("Digitisation:", {"Unspecified", "Manually", "NODC standard levels", "IAPSO standard levels",
                                         "Automatically", "Observed levels only", "Constant intervals",
                                         "Other predetermined levels", "Inflection points"}));
        l.push_back(positional("Interpolation:", {"Unknown", "Lineair", "Lagrangian"}));
        return l;
    }();
    return lists;
}

// Gives a reference into the caller's metadata, so assigning to it edits that object and it must
// not outlive it. An index outside 0 to 5 lands on the interpolation.
int32_t& StanagField(Svp::sNodefMetaData& m, int list)
{
    switch (list)
    {
    case 0: return m.country;
    case 1: return m.instrument;
    case 2: return m.classification;
    case 3: return m.determination;
    case 4: return m.accuracy;
    case 5: return m.digitisation;
    default: return m.interpolation;
    }
}
} // namespace Rux::Echosounder
