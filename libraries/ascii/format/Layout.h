#pragma once
// A layout tells how the values of one record stand on a line of a text file:
// its categories say what a value means and of which type it is, its fields say
// where a value stands (a delimited token or fixed columns), in which notation
// and with which scale factor. Users describe files of unknown instruments with
// layouts; the decoder turns each line into values keyed by field ID.
#include <map>
#include <string>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

#include "libraries/ascii/format/FormatCodes.h"

namespace Rux::Format::ASCII
{
struct CategoryInfo
{
    ASCII::ValueType ValueType = Skip;
    std::string Description;
};

// Categories by index, iterated in ascending index order.
class CCategoryContainer : public std::map<int, CategoryInfo>
{
public:
    virtual ~CCategoryContainer() = default;
    void SetCategory(int index, const CategoryInfo& info) { (*this)[index] = info; }
};

class CField
{
public:
    virtual ~CField() = default;

    int ID = -1; // -1: not assigned yet
    int Category = 0;
    ASCII::ValueType ValueType = Skip; // copy of the category's type; the decoder dispatches on it
    int FormatType = 0;
    std::string FormatString; // notation of time and date fields with codes below 100 / 50
    int Start = 1;            // first column, from 1
    int End = 1;              // column after the last one
    int Length = 0;
    double ScaleFactor = 1.0;
};

class CFieldContainer : public std::vector<CField>
{
public:
    virtual ~CFieldContainer() = default;
};

class CLayout
{
public:
    enum LayoutHeader : int
    {
        None = 0,
        AllInOneRow = 1,
        EachFieldOneRow = 2,
        Cyclone = 3,
    };

    virtual ~CLayout() = default;

    void AddField(const CField& field);
    int InsertField(const CField& field, int beforeId);
    void RemoveField(int id);
    int MoveFieldUp(int id);
    int MoveFieldDown(int id);
    bool IsValid() const;
    bool HasFieldOfCategory(int category) const;
    int GetFieldIdOfCategory(int category) const;
    std::string GetSeparationString() const;
    void SetCategory(int index, const CategoryInfo& info) { Categories.SetCategory(index, info); }

    // Layout-file elements; ReadFrom throws the property tree's path error for a missing field element.
    void WriteTo(boost::property_tree::ptree& node) const;
    bool ReadFrom(const boost::property_tree::ptree& node);

    CCategoryContainer Categories;
    CFieldContainer Fields;
    bool ReadOnly = false;
    std::string Description;
    int Separation = 32; // character code; 0 or less: fixed columns
    int Termination = 10;
    LayoutHeader Header = None;
    int StartRow = 0; // index of the first decoded line
    int EndRow = 0;   // index of the last decoded line; 0 or less: to the end
    int Alignment = 3;
    int MaxFieldId = 0;

private:
    int IndexOfField(int id) const;
};

// A file of layouts over a list that the caller owns.
class CLayoutFile
{
public:
    explicit CLayoutFile(std::vector<CLayout>& layouts) : m_layouts(layouts) {}
    virtual ~CLayoutFile() = default;

    static constexpr int kVersion = 20070726;

    // Writes every layout (atomically: a failed save leaves the old file); false on any failure.
    bool Save(const std::string& path) const;
    // Appends the file's layouts; false on any failure, keeping the layouts read before it.
    bool Load(const std::string& path);

private:
    std::vector<CLayout>& m_layouts;
};
} // namespace Rux::Format::ASCII
