#pragma once
// The errors of the geometry block readers. Everything a damaged file can cause derives from
// read_error (a std::runtime_error), except the bounded payload buffer's own errors, which other
// binary readers share, and the spline and vertex-attribute errors kept as the file format's
// readers have always raised them.
#include <stdexcept>

namespace Rux
{

class end_of_buffer_read_error : public std::runtime_error
{
public:
    end_of_buffer_read_error() : std::runtime_error("read_checked_buffer: read past end of buffer") {}

protected:
    explicit end_of_buffer_read_error(const char* text) : std::runtime_error(text) {}
};

class array_read_error : public end_of_buffer_read_error
{
public:
    array_read_error() : end_of_buffer_read_error("binary_read: array extends past the end of the input") {}
};

} // namespace Rux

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
