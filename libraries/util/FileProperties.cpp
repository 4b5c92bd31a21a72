#include "libraries/util/FileProperties.h"

void CFileProperties::Set(const CString& name, const CRUXTime& time, int64_t size, int readOnly)
{
    m_name = name;
    m_time = time;
    m_size = size;
    m_readOnly = readOnly;
}

void CFileProperties::Clear()
{
    m_name.Empty();
    m_size = 0;
    m_time = CRUXTime();
    m_readOnly = 0;
}

int CompareFileProperties(const CFileProperties& oldProperties, const CFileProperties& newProperties)
{
    if (oldProperties.m_name != newProperties.m_name)
        return FileDifferent;
    if (oldProperties.m_time.m_day != newProperties.m_time.m_day ||
        oldProperties.m_time.m_seconds != newProperties.m_time.m_seconds)
        return FileTimeChanged;
    if (oldProperties.m_size != newProperties.m_size)
        return FileSizeChanged;
    if (oldProperties.m_readOnly != newProperties.m_readOnly)
        return FileReadOnlyChanged;
    return FileUnchanged;
}

void CFilePropMap::Add(const CFileProperties& properties)
{
    m_map[properties.m_name] = std::make_unique<CFileProperties>(properties);
}

bool CFilePropMap::Lookup(const CFileProperties& properties, CFileProperties& out) const
{
    auto it = m_map.find(properties.m_name);
    if (it == m_map.end())
        return false;
    out = *it->second;
    return true;
}

void CFilePropMap::Remove(const CFileProperties& properties)
{
    m_map.erase(properties.m_name);
}

void CFilePropMap::RemoveAll()
{
    m_map.clear();
}

void CFilePropMap::Copy(const CFilePropMap& other)
{
    if (&other == this)
        return;
    RemoveAll();
    for (const auto& [name, properties] : other.m_map)
        Add(*properties);
}
