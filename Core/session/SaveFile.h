#pragma once
// The one place where the session's files are saved: written to a temporary
// file beside the target, flushed to disk and renamed over it, so that a
// crash or a reader in another program sees the old file or the new one,
// never half of one.
#include <filesystem>
#include <string>

namespace Rux::session
{
bool WriteAtomically(const std::filesystem::path& path, const std::string& bytes);
} // namespace Rux::session
