#include "libraries/kvt2/System.h"

#include <algorithm>
#include <cfloat>

namespace Rux::KVT2
{

CSystem::CSystem()
{
    Reset();
}

CSystem::CSystem(const CSystem& other)
{
    *this = other;
}

CSystem& CSystem::operator=(const CSystem& other)
{
    if (this == &other)
        return *this;
    values = other.values;
    version = other.version;
    name = other.name;
    system_id = other.system_id;
    type = other.type;
    flag = other.flag;
    transducer_data = other.transducer_data;
    point_data = other.point_data;
    settings_block = other.settings_block;
    error_model = other.error_model;
    transducers.clear();
    ResizeTransducers(other.transducers.size());
    for (size_t i = 0; i < transducers.size(); ++i)
        *transducers[i] = *other.transducers[i];
    return *this;
}

CSystem::~CSystem() = default;

void CSystem::serialize_to(IArchive& a, int32_t) const
{
    a.write_int32(kCurrentVersion);
    write_counted_string(a, name);
    a.write_int32(system_id).write_int32(type);
    a.write_bytes(settings_block.data(), settings_block.size());
    a.write_uint16(uint16_t(values.size()));
    for (double v : values)
        a.write_double(v);
}

void CSystem::serialize_from(IArchive& a)
{
    a.read_int32(version);
    if (version < 1 || version > 6)
        a.raise_error(kArchiveErrorCode, kTag);
    read_counted_string(a, name);
    a.read_int32(system_id);
    if (version >= 2)
        a.read_int32(type);
    if (values.size() < 2)
        values.resize(2, 0.0);
    if (version == 3)
    {
        int32_t v = 0;
        a.read_int32(v);
        values[0] = double(v);
        return;
    }
    if (version >= 5)
        a.read_bytes(settings_block.data(), settings_block.size());
    if (version >= 4)
    {
        uint16_t n = 0;
        a.read_uint16(n);
        // Values past the second stay unread at the end of the record.
        for (uint16_t i = 0; i < std::min<uint16_t>(n, 2); ++i)
            a.read_double(values[i]);
    }
}

void CSystem::Reset()
{
    version = kCurrentVersion;
    name.clear();
    system_id = 0;
    type = 0;
    values.assign(2, 0.0);
    transducers.clear();
    std::vector<CTransducerData>().swap(transducer_data);
    std::vector<CPointData>().swap(point_data);
    error_model.Reset();
    flag = 0;
}

void CSystem::clear()
{
    Reset();
    settings_block.fill(0);
}

CTransducer* CSystem::FindTransducer(int32_t transducer_id) const
{
    for (const auto& t : transducers)
        if (t->transducer_id == transducer_id)
            return t.get();
    return nullptr;
}

void CSystem::AddTransducer(CTransducer& transducer)
{
    if (CTransducer* existing = FindTransducer(transducer.transducer_id))
    {
        existing->pings.insert(existing->pings.end(), transducer.pings.begin(), transducer.pings.end());
        existing->MergeBeamTable(transducer.beam_table);
        return;
    }
    transducer.owner = this;
    AppendTransducerCopy(transducer);
}

CTransducer* CSystem::AppendTransducerCopy(const CTransducer& transducer)
{
    transducers.push_back(std::make_unique<CTransducer>(transducer));
    return transducers.back().get();
}

void CSystem::ResizeTransducers(size_t n)
{
    if (n < transducers.size())
        transducers.resize(n);
    while (transducers.size() < n)
        transducers.push_back(std::make_unique<CTransducer>());
}

int64_t CSystem::CountPings() const
{
    int64_t n = 0;
    for (const auto& t : transducers)
        n += int64_t(t->pings.size());
    return n;
}

int64_t CSystem::CountValidPings() const
{
    int64_t n = 0;
    for (const auto& t : transducers)
        n += t->CountValidPings(-1, -1);
    return n;
}

int64_t CSystem::CountFootPrints() const
{
    int64_t n = 0;
    for (const auto& t : transducers)
        n += t->CountFootPrints();
    return n;
}

int64_t CSystem::CountValidFootPrints() const
{
    int64_t n = 0;
    for (const auto& t : transducers)
        n += t->CountValidFootPrints();
    return n;
}

double CSystem::GetMinPointHeight() const
{
    double h = DBL_MAX;
    for (const auto& p : point_data)
        if (p.flags & CPointData::kValid)
            h = std::min(h, p.second_scaled[2] / 100.0);
    return h;
}

double CSystem::GetMaxPointHeight() const
{
    double h = -DBL_MAX;
    for (const auto& p : point_data)
        if (p.flags & CPointData::kValid)
            h = std::max(h, p.second_scaled[2] / 100.0);
    return h;
}

double CSystem::GetMeanPointHeight() const
{
    double sum = 0.0;
    int64_t n = 0;
    for (const auto& p : point_data)
        if (p.flags & CPointData::kValid)
        {
            sum += p.second_scaled[2] / 100.0;
            ++n;
        }
    return n ? sum / double(n) : 0.0;
}

bool CSystem::GetPointTimeRange(double& first, double& last) const
{
    first = DBL_MAX;
    last = -DBL_MAX;
    bool any = false;
    for (const auto& p : point_data)
        if (p.flags & CPointData::kValid)
        {
            first = std::min(first, p.time);
            last = std::max(last, p.time);
            any = true;
        }
    return any;
}

void CSystem::MarkAllPings()
{
    for (auto& t : transducers)
        t->MarkAllPings();
}

void CSystem::UnmarkAllPings()
{
    for (auto& t : transducers)
        t->UnmarkAllPings();
}

bool CSystem::HasValues() const
{
    return std::any_of(values.begin(), values.end(), [](double v) { return v != 0.0; });
}

bool CSystem::IsSoundingType() const
{
    return type == 1 || type == 2 || type == 3 || (type >= 7 && type <= 10);
}

std::unique_ptr<CSystem> CSystem::CopyConfiguration() const
{
    auto copy = std::make_unique<CSystem>();
    copy->values = values;
    copy->name = name;
    copy->system_id = system_id;
    copy->type = type;
    copy->settings_block = settings_block;
    for (const auto& t : transducers)
    {
        auto header = t->CopyHeader();
        copy->AddTransducer(*header);
    }
    return copy;
}

bool CSystem::ConvertLegacyData()
{
    if (transducer_data.empty())
    {
        if (point_data.empty())
            return false;
        type = kPointsOnlyType;
        for (const auto& p : point_data)
        {
            CTransducerData d;
            d.time = p.time;
            d.code_1 = p.code_1;
            d.code_2 = p.code_2;
            d.SetPosition(p.first_scaled[0] / 100.0, p.first_scaled[1] / 100.0, p.first_scaled[2] / 100.0);
            transducer_data.push_back(d);
        }
    }
    const size_t nt = transducer_data.size();
    const size_t np = point_data.size();
    CTransducer converted;
    converted.system_id = transducer_data.front().code_1;
    converted.transducer_id = transducer_data.front().code_2;
    converted.pings.resize(nt);
    std::vector<bool> used(np, false);

    for (size_t j = 0; j < nt; ++j)
    {
        CTransducerData& record = transducer_data[j];
        const double rx = record.scaled_values[0] / 100.0;
        const double ry = record.scaled_values[1] / 100.0;
        const double rz = record.scaled_values[2] / 100.0;
        CPing ping;
        ping.set_time_seconds(record.time);
        ping.set_reference_positions(1, rx, ry, rz);
        ping.set_reference_positions(2, rx, ry, rz);
        record.Clear();

        size_t k = 0;
        bool tide = false;
        const bool oneToOne = np == nt;
        const bool verticalOnly = type == kVerticalOnlyType;
        for (size_t i = (type == kPointsOnlyType || oneToOne) ? j : 0; i < np; ++i)
        {
            if (used[i])
                continue;
            const CPointData& point = point_data[i];
            // Both times are seconds since Modified Julian Day 0 as stored, so
            // equal doubles are the same day and second.
            if (point.time > ping.time)
                break;
            if (point.time != ping.time)
                continue;
            used[i] = true;
            ping.tide_cm = point.short_value_2;
            if (point.flags & CPointData::kTideApplied)
                tide = true;
            sValidatedFootPrint beam;
            beam.beam_id = uint16_t(std::min<size_t>(k, 32767));
            beam.SetStatus(point.flags);
            ping.append_beam(beam, sRawFootPrint());
            const double tideMetres = tide ? point.short_value_2 / 100.0 : 0.0;
            ping.set_raw_footprint_position(int32_t(k), point.first_scaled[0] / 100.0, point.first_scaled[1] / 100.0,
                                            point.first_scaled[2] / 100.0, verticalOnly);
            ping.set_beam_position(int32_t(k), point.second_scaled[0] / 100.0, point.second_scaled[1] / 100.0,
                                   point.second_scaled[2] / 100.0 - tideMetres, verticalOnly);
            ++k;
            if (oneToOne)
                break;
        }
        if (k == 0)
            type = 0;
        else if (k == 1)
            type = type == kPointsOnlyType ? kPointsOnlyType : 1;
        else
            type = 2;
        if (tide)
        {
            ping.flags |= CPointData::kTideApplied;
            ping.propagate_status();
            ping.set_reference_positions(2, rx, ry, rz + ping.GetTide());
        }
        ping.rebuild_beam_index();
        ping.propagate_status();
        converted.pings[j] = std::move(ping);
    }
    std::vector<CTransducerData>().swap(transducer_data);
    std::vector<CPointData>().swap(point_data);
    converted.RebuildIndex();
    AppendTransducerCopy(converted);
    return true;
}

bool CSystem::operator==(const CSystem& o) const
{
    if (transducers.size() != o.transducers.size())
        return false;
    for (size_t i = 0; i < transducers.size(); ++i)
        if (transducers[i].get() != o.transducers[i].get())
            return false;
    return version == o.version && name == o.name && system_id == o.system_id && type == o.type && flag == o.flag &&
           settings_block == o.settings_block && transducer_data == o.transducer_data && point_data == o.point_data &&
           values == o.values;
}

CKVTNode* FindNodeForTransducer(const NodeList& list, const CTransducer& transducer)
{
    const int32_t id = int32_t(transducer.node_id);
    return id < 0 ? nullptr : FindNode(list, id);
}

CKVTNode* FindNodeForSystem(const NodeList& list, const CSystem& system)
{
    for (const auto& t : system.transducers)
        if (t)
            if (CKVTNode* node = FindNodeForTransducer(list, *t))
                return node;
    return nullptr;
}

} // namespace Rux::KVT2
