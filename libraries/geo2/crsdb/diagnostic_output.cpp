#include "libraries/geo2/crsdb/diagnostic_output.h"

#include <atomic>
#include <cstdarg>

namespace Rux::geo2
{

namespace
{

// Null until a stream is set: stderr is not a constant expression, so it is read when used.
std::atomic<std::FILE*> diagnostic_stream{nullptr};

std::FILE* stream()
{
  std::FILE* s = diagnostic_stream.load(std::memory_order_acquire);
  return s ? s : stderr;
}

} // namespace

void print_diagnostic(const char* prefix, const char* message)
{
  std::FILE* s = stream();
  const char* text = message ? message : "";
  if (prefix)
    std::fprintf(s, "%s: %s", prefix, text);
  else
    std::fprintf(s, "%s", text);
}

void print_diagnostic_format(const char* prefix, const char* format, ...)
{
  std::FILE* s = stream();
  if (prefix)
    std::fprintf(s, "%s: ", prefix);
  if (!format)
    return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(s, format, arguments);
  va_end(arguments);
}

std::FILE* set_diagnostic_stream(std::FILE* s)
{
  std::FILE* previous = diagnostic_stream.exchange(s, std::memory_order_acq_rel);
  return previous ? previous : stderr;
}

} // namespace Rux::geo2
