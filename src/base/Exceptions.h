#pragma once
// The runtime's error discipline: an exception's message is already the text the user sees.
#include <stdexcept>
#include <string>

namespace cw {

// Base of every error the runtime raises on purpose.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// The silent abort: ends a run or an installation without any message.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
};

// The user's cancel (at the disk prompt, for example): ends the installation silently, and the
// run says it was cancelled rather than failed.
class EUserCancelled : public EAbort {};

class EZlibError : public Exception {
public:
  using Exception::Exception;
};

class EZlibDataError : public EZlibError {
public:
  EZlibDataError() : EZlibError("zlib: Compressed data is corrupted") {}
};

class EZlibInternalError : public EZlibError {
public:
  explicit EZlibInternalError(int code)
      : EZlibError("zlib: Internal error. Code " + std::to_string(code)), Code(code) {}
  int Code;
};

// Input/output failure of a stream (short read, failed write or seek); the platform's text.
class EInOutError : public Exception {
public:
  using Exception::Exception;
};

// A malformed number in text that must be one (for example a loader argument).
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

}  // namespace cw
