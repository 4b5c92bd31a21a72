/*
 * Checks the diagnostic printers by pointing their stream at a temporary file and comparing the
 * text exactly. Each capture swaps the stream, runs the callable, puts the earlier stream back and
 * then reads the file. The stream is shared by the whole process, so a capture that left its own
 * file in place would hand a closed file to later output and break the test of the default stream.
 */
#include <gtest/gtest.h>

#include "libraries/geo2/crsdb/diagnostic_output.h"

#include <cstdio>
#include <string>

using namespace Rux::geo2;

namespace
{

// Everything written to the diagnostic stream while `write` runs.
template <class F> std::string captured(F&& write)
{
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  std::FILE* previous = set_diagnostic_stream(file);
  write();
  // The default stream is reported as stderr but chosen with null, so stderr is turned back into
  // null here.
  set_diagnostic_stream(previous == stderr ? nullptr : previous);
  // Reading a file just written needs a flush or a reposition in between, and the read must start
  // at the beginning.
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[256];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, n);
  std::fclose(file);
  return text;
}

} // namespace

TEST(DiagnosticOutput, PrefixMessageAndFormat)
{
  struct row
  {
    const char* prefix;
    const char* message;
    std::string expected;
  };
  // The %d and the bare percent sign must come out untouched, since print_diagnostic does no
  // formatting. A null prefix drops the separator, while an empty one still gives ": ".
  const row rows[] = {
      {"errmod", "error: IHO survey order (%d) not known.\n", "errmod: error: IHO survey order (%d) not known.\n"},
      {nullptr, "100% done", "100% done"},
      {"", "x", ": x"},
      {"p", "", "p: "},
  };
  for (const row& r : rows)
    EXPECT_EQ(captured([&] { print_diagnostic(r.prefix, r.message); }), r.expected) << r.message;

  EXPECT_EQ(captured([] { print_diagnostic_format("errmod", "error: IHO survey order (%d) not known.\n", 7); }),
            "errmod: error: IHO survey order (7) not known.\n");
  EXPECT_EQ(captured([] { print_diagnostic_format(nullptr, "%s=%.3f", "dz", 1.5); }), "dz=1.500");
  // Two calls write one after the other, with no line end of their own.
  EXPECT_EQ(captured([] {
              print_diagnostic("a", "1");
              print_diagnostic("b", "2");
            }),
            "a: 1b: 2");
}

TEST(DiagnosticOutput, DefaultsToStandardError)
{
  // Setting nothing reports the standard error stream as the previous one.
  std::FILE* previous = set_diagnostic_stream(nullptr);
  EXPECT_EQ(previous, stderr);
  EXPECT_EQ(set_diagnostic_stream(nullptr), stderr);
}
