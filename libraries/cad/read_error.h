#pragma once
// The errors of the geometry block readers. Everything a damaged file can cause derives from
// read_error (a std::runtime_error), except the bounded payload buffer's own errors, which other
// binary readers share, and the spline and vertex-attribute errors kept as the file format's
// readers have always raised them.
#include <stdexcept>

#include "libraries/core/buffer_read_error.h"

namespace Rux::ylm
{

class read_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class descend_error : public read_error
{
public:
    descend_error() : read_error("cannot descend into non-hierarchical block") {}
};

class not_ylm_error : public read_error
{
public:
    not_ylm_error() : read_error("file stream does not start with a ylm header") {}
};

class unexpected_eof_error : public read_error
{
public:
    unexpected_eof_error() : read_error("file stream ends unexpectedly") {}
};

class structure_error : public read_error
{
public:
    structure_error() : read_error("file has an inconsistent internal structure") {}
};

} // namespace Rux::ylm
