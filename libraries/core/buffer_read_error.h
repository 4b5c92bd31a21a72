#pragma once
// The errors of the bounded byte buffers and streams that every binary reader shares: a read or a counted
// array that would run past the end of what is really there. Kept low so that readers of any
// layer raise and catch the same types.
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

namespace Rux
{

// A bounded stream read past the end of the stream, or one after which the stream failed.
class end_of_stream_read_error : public std::runtime_error
{
public:
    end_of_stream_read_error() : std::runtime_error("read_stream: read past end of stream") {}
};

} // namespace Rux
