// Paths of the build tree (test data, helper programs) as the tests and their
// helpers see them at run time.
//
// The build compiles such a path in relative to the folder of the program that
// uses it (see rux_path_definition in cmake/BuildCost.cmake), so that an object
// does not depend on where the clone lies and the compiler cache serves every
// clone. rux_build_path() makes it absolute against the program's own folder,
// which holds however the program was started and whatever its working folder.
#pragma once

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

inline const char* rux_build_path(const char* relative)
{
    static std::mutex lock;
    static std::map<std::string, std::string> resolved; // nodes stay put: c_str() stays valid
    std::lock_guard<std::mutex> guard(lock);
    auto it = resolved.find(relative);
    if (it == resolved.end())
    {
        char exe[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::filesystem::path dir = n > 0
                                        ? std::filesystem::path(std::string(exe, static_cast<size_t>(n))).parent_path()
                                        : std::filesystem::current_path();
        std::string path = (dir / relative).lexically_normal().string();
        if (path.size() > 1 && path.back() == '/')
            path.pop_back();
        it = resolved.emplace(relative, path).first;
    }
    return it->second.c_str();
}
