#pragma once
// Diagnostics of the numeric modules: one line part "prefix: message" written to one process-wide
// stream, the standard error stream unless another was set. Callers put the line end into their
// message themselves; nothing here adds one or flushes.

#include <cstdio>

namespace Rux::geo2
{

// "prefix: message", or the message alone for a null prefix. The message is printed as it stands
// (a '%' in it is not a format).
void print_diagnostic(const char* prefix, const char* message);
// "prefix: " (nothing for a null prefix), then the format with its arguments.
void print_diagnostic_format(const char* prefix, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The stream both functions write to; null restores the standard error stream. Returns the
// previous stream (the standard error stream when none was set).
std::FILE* set_diagnostic_stream(std::FILE* stream);

} // namespace Rux::geo2
