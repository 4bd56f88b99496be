// Failures: the four kinds a function raises when it cannot go on, and
// their report texts. A failure is a value: it never changes once raised.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plix {

// No case of a function matched. `stored` is "<source position>|<detail>".
struct PatternFailure {
  std::string stored;
};

struct CallSite {
  std::string function;
  std::string package;
  std::string module;
  std::string file;
  std::int64_t startLine = 0;
  std::int64_t startColumn = 0;
  std::int64_t endLine = 0;
  std::int64_t endColumn = 0;
};

// An error raised with a message and its call sites, innermost first.
struct ErrorCall {
  std::string message;
  std::vector<CallSite> callSites;
};

// A list operation on a list that does not suit it.
enum class ListError { headOfEmpty, tailOfEmpty, lastOfEmpty, initOfEmpty, negativeIndex, indexTooLarge };

struct ListFailure {
  ListError error;
};

enum class IoReason {
  doesNotExist,
  permissionDenied,
  resourceExhausted,
  invalidArgument,
  resourceBusy,
  alreadyExists,
  unsupportedOperation,
  inappropriateType,
  illegalOperation,
  hardwareFault,
  interrupted,
  resourceVanished,
  unsatisfiedConstraints,
  protocolError,
  timeout,
  failed,
};

// An operation on a file or a standard stream failed.
struct IoFailure {
  IoReason reason = IoReason::failed;
  std::string operation;            // "openFile", "hGetContents", or empty
  std::string detail;               // the platform's message for the error number
  std::optional<int> errorNumber;   // errno, when the system gave one
  std::optional<std::string> path;  // file path, or "<stdout>" / "<stderr>"
};

// A failure of one of the four kinds, with its text formed once, when it is
// raised; `what()` gives that text, so any handler can show it.
class Failure : public std::exception {
 public:
  using Kind = std::variant<PatternFailure, ErrorCall, ListFailure, IoFailure>;

  explicit Failure(Kind kind);
  const Kind& kind() const noexcept { return kind_; }
  const std::string& text() const noexcept { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  Kind kind_;
  std::string text_;
};

// The failure's text as the failure report shows it; line ends are '\n'.
std::string failureText(const Failure& failure);

std::string_view listErrorText(ListError error);
std::string_view reasonText(IoReason reason);
// The reason for a POSIX error number (the names are the POSIX ones; numbers
// are this platform's).
IoReason reasonForErrno(int errorNumber);

[[noreturn]] void raise(Failure::Kind kind);
[[noreturn]] void raisePattern(std::string stored);
[[noreturn]] void raiseList(ListError error);

}  // namespace plix
