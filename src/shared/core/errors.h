#pragma once
// The program's typed errors. Each carries its message exactly as the error
// box shows it (before the box appends its full stop), in UTF-8.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), m_message(message) {}
    // The whole message; what() stops at an embedded NUL that a field's text may hold.
    const std::string& message() const { return m_message; }

private:
    std::string m_message;
};

// A text that is not an integer by the field syntax.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The saved picture's file cannot be created.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A write stored fewer bytes than asked.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// Memory cannot be had: for a raster, or for anything else a handler needs
// (the event boundary shows std::bad_alloc as this error).
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// There is no EInvalidOperation ("Canvas に対する描画ができません", a drawing
// context that cannot be had): a panel draws straight into its raster's own
// memory (Raster::fill, under Rectangle), with no drawing context to acquire,
// so no drawing could raise it. Memory for the raster that cannot be had is
// EOutOfResources, above.
