// Writes the installation's ellipsoid list "SPHEROID.DAT" from PROJ's database
// (proj.db): the Earth ellipsoids of the EPSG authority, axes in metres, each
// with its EPSG code as the alias id by which the list also finds it.
//
// Numbering: the six ellipsoids the datum-shift table names keep fixed ids
// (1 Airy 1830, 2 Bessel 1841, 7 International 1924, 23 WGS 84, 24 GRS 1980,
// 30 Airy Modified 1849). The others take the free ids from 3 upwards in one
// stable order: EPSG codes of the 7000 range first, then the other codes,
// each in ascending code order (EPSG gives new ellipsoids higher codes, so
// a newer database appends rather than renumbers).
//
//   make_spheroid_dat <proj.db> <output>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

namespace
{

struct Row
{
    long code;
    std::string name;
    double a;  // metres
    double rf; // 0 for a sphere
};

std::string Shortest(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: make_spheroid_dat <proj.db> <output>\n\nWrites the ellipsoid list SPHEROID.DAT from PROJ's "
                    "database.\n");
        return 0;
    }
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: make_spheroid_dat <proj.db> <output>\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (Rux::FileOpenError refusal; !Rux::CheckRegularFile(argv[1], false, &refusal))
    {
        std::fprintf(stderr, "%s\n", refusal.Text(argv[1]).c_str());
        return 1;
    }
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        std::fprintf(stderr, "make_spheroid_dat: cannot open %s\n", argv[1]);
        sqlite3_close(db);
        return 1;
    }
    const char* sql = "SELECT e.code, e.name, e.semi_major_axis, e.inv_flattening, e.semi_minor_axis, u.conv_factor "
                      "FROM ellipsoid e JOIN unit_of_measure u "
                      "ON u.auth_name = e.uom_auth_name AND u.code = e.uom_code "
                      "WHERE e.auth_name = 'EPSG' AND e.celestial_body_code = 'EARTH'";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
    {
        std::fprintf(stderr, "make_spheroid_dat: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    std::vector<Row> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
    {
        Row r;
        r.code = std::strtol(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), nullptr, 10);
        r.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const double factor = sqlite3_column_type(st, 5) == SQLITE_NULL ? 1.0 : sqlite3_column_double(st, 5);
        const double a = sqlite3_column_double(st, 2);
        r.a = a * factor;
        if (sqlite3_column_type(st, 3) != SQLITE_NULL)
            r.rf = sqlite3_column_double(st, 3);
        else
        {
            const double b = sqlite3_column_double(st, 4);
            r.rf = a == b ? 0.0 : a / (a - b);
        }
        // The list file separates fields with '*'.
        std::replace(r.name.begin(), r.name.end(), '*', ' ');
        rows.push_back(r);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    const std::map<long, int> fixed = {{7001, 1}, {7004, 2}, {7022, 7}, {7030, 23}, {7019, 24}, {7002, 30}};
    for (const auto& entry : fixed)
    {
        // A named copy: clang before 16 does not capture structured bindings.
        const long code = entry.first;
        if (std::none_of(rows.begin(), rows.end(), [code](const Row& r) { return r.code == code; }))
        {
            std::fprintf(stderr, "make_spheroid_dat: EPSG ellipsoid %ld (id %d) is missing\n", code, entry.second);
            return 1;
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
        const bool xr = x.code >= 7000 && x.code < 8000, yr = y.code >= 7000 && y.code < 8000;
        if (xr != yr)
            return xr;
        return x.code < y.code;
    });
    std::set<int> taken;
    for (const auto& [code, id] : fixed)
        taken.insert(id);
    std::map<int, const Row*> byId;
    int next = 1;
    for (const Row& r : rows)
    {
        auto f = fixed.find(r.code);
        int id;
        if (f != fixed.end())
            id = f->second;
        else
        {
            while (taken.count(next))
                ++next;
            id = next++;
        }
        byId[id] = &r;
    }
    const std::string temp = std::string(argv[2]) + ".tmp";
    {
        Rux::OutFile out(temp, std::ios::binary | std::ios::trunc);
        out << "V1\n";
        out << "# id*name*semi-major axis (m)*inverse flattening (0: sphere)*alias id (the EPSG code)\n";
        for (const auto& [id, r] : byId)
            out << id << '*' << r->name << '*' << Shortest(r->a) << '*' << Shortest(r->rf) << '*' << r->code << '\n';
        if (!out.flush())
        {
            std::fprintf(stderr, "make_spheroid_dat: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[2]) != 0)
    {
        std::fprintf(stderr, "make_spheroid_dat: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
