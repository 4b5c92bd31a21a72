#pragma once
// Dredging materials: the soil that is dredged or dumped, with its drag
// coefficients, grain diameter and densities. The project keeps its list of
// named materials in "DredgingMaterials.xml"; the dumping settings of the
// dredging setup hold the material currently dumped.
#include <map>
#include <string>

#include "platform/mfc/CString.h"

namespace Rux::Dredging
{
class CMaterial
{
public:
    CMaterial() = default;
    explicit CMaterial(const CString& description) : Description(description) {}

    bool operator==(const CMaterial& other) const = default;

    CString Description = "<New>";
    int Code = 0; // carried into the dredging setup record; not kept in the XML file
    double DragAcrossCoefficient = 1.0;
    double DragAlongCoefficient = 1.0;
    double StoneDiameter = 0.1; // m
    double SolidDensity = 1.5;  // t/m3
    double InSituDensity = 1.5; // t/m3
};

// The materials by description (case-sensitive order), one per description.
class CMaterialCollection : public std::map<CString, CMaterial>
{
public:
    // Stores the material under its description, replacing one stored there.
    void AddOrReplace(const CMaterial& material) { (*this)[material.Description] = material; }
};

// Reads and writes one collection (not owned) as the material file.
class CMaterialCollectionXml
{
public:
    explicit CMaterialCollectionXml(CMaterialCollection* collection) : m_collection(collection) {}

    // Empties the collection and reads the file; true when a material was read.
    bool Read(const CString& path);
    // What the last Read could not take of the file, for the operator: empty
    // when it read the file whole (a file without materials too), otherwise
    // why not (not loaded, damaged or cut short, materials left out). A file
    // with something not read is not the program's to write over.
    const std::string& Damage() const { return m_damage; }
    // Writes the whole collection (atomically); true when the file was saved.
    bool Write(const CString& path) const;

    // The element names of the file. The material's values are named with
    // underscores in place of blanks: a blank cannot stand in an element name,
    // and a file written with one is no XML document any reader accepts.
    static constexpr const char* kDragAlong = "Drag_Along_Coefficient";
    static constexpr const char* kDragAcross = "Drag_Across_Coefficient";
    static constexpr const char* kStoneDiameter = "Stone_Diameter";
    static constexpr const char* kSolidDensity = "Solid_Density";
    static constexpr const char* kInSituDensity = "In_Situ_Density";

private:
    CMaterialCollection* m_collection;
    std::string m_damage;
};
} // namespace Rux::Dredging
