/*
 * Compares MD5 digests with a file of reference cases, then checks which names in a tree affect
 * its WKT fingerprint. Each reference line holds a case name, the input in hex and the expected
 * digest, and the input is turned back into bytes before hashing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "libraries/geo2/wkt/md5_digest.h"
#include "libraries/geo2/wkt/wkt_object.h"

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

// A lone dash stands for empty input, because reading with >> cannot yield an empty field.
// Otherwise two digits make a byte: "4142" gives "AB".
std::string from_hex(const std::string& hex)
{
  std::string out;
  if (hex == "-")
    return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

} // namespace

// Digests written by tests/make_references.py with python's hashlib.
TEST(Fingerprint, Md5AgreesWithHashlib)
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/md5_cases.txt");
  ASSERT_TRUE(in);
  std::string name, hex, digest;
  int cases = 0;
  while (in >> name >> hex >> digest)
  {
    const std::string bytes = from_hex(hex);
    EXPECT_EQ(md5_hex(bytes), digest) << name;
    EXPECT_EQ(text_fingerprint(bytes), digest) << name;
    const auto raw = md5_digest(bytes);
    EXPECT_EQ(raw[0], std::stoi(digest.substr(0, 2), nullptr, 16)) << name;
    ++cases;
  }
  // Fails if the file opens but holds no readable case.
  EXPECT_GT(cases, 0);
}

TEST(Fingerprint, WktFingerprintIgnoresNamesThatAuthoritiesCarry)
{
  const wkt_object a("GEOGCS[\"one\",DATUM[\"d1\",AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0]]");
  const wkt_object b("GEOGCS[\"two\",DATUM[\"d2\",AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0]]");
  // PRIMEM has no AUTHORITY, so its name stays in the digest and Paris changes it.
  const wkt_object c("GEOGCS[\"two\",DATUM[\"d2\",AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Paris\",0]]");
  EXPECT_EQ(wkt_fingerprint(a), wkt_fingerprint(b));
  EXPECT_NE(wkt_fingerprint(a), wkt_fingerprint(c));
  // The digest of the compact text with the names cleared.
  EXPECT_EQ(wkt_fingerprint(a),
            md5_hex("GEOGCS[\"\",DATUM[\"\",AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0]]"));
  // The fingerprint leaves its argument alone.
  EXPECT_EQ(a.find("DATUM")->name(), "d1");
}
