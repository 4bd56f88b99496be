/*
 * Turns each kind of failure into its report text and throws it. The raise functions wrap their
 * argument in the variant and construct a Failure, whose constructor picks the formatter for the
 * held alternative, so the whole text exists before the throw and later readers only look it up.
 * Separately, an error number can be mapped to a reason, whose wording then becomes part of an I/O
 * failure's text.
 */
#include "Failure/Failure.hpp"

#include <cerrno>
#include <initializer_list>

namespace plix {

namespace {

// Splits at the first bar only, so later bars stay in the detail: "a.hs:3:1|function f" gives
// "a.hs:3:1: Non-exhaustive patterns in function f" and a line end. Without a bar the whole string
// is taken as the position and the detail is left blank. Unlike the other texts built here, this
// one adds its own final newline.
std::string patternText(const PatternFailure& f) {
  const auto bar = f.stored.find('|');
  if (bar == std::string::npos) return f.stored + ": Non-exhaustive patterns in\n";
  return f.stored.substr(0, bar) + ": Non-exhaustive patterns in " + f.stored.substr(bar + 1) + "\n";
}

std::string errorCallText(const ErrorCall& f) {
  std::string out = f.message;
  // With no call sites the message stands alone, without the stack heading.
  if (f.callSites.empty()) return out;
  out += "\nCallStack (from HasCallStack):";
  for (const CallSite& s : f.callSites) {
    // Only the start of the call's span is printed; the end line and column stay available through
    // kind().
    out += "\n  " + s.function + ", called at " + s.file + ":" + std::to_string(s.startLine) + ":" +
           std::to_string(s.startColumn) + " in " + s.package + ":" + s.module;
  }
  return out;
}

// Each optional part brings its own separator, so absent parts leave no stray punctuation: path
// "a.txt", operation "openFile" and detail "No such file" give "a.txt: openFile: does not exist
// (No such file)". The error number itself is not printed.
std::string ioText(const IoFailure& f) {
  std::string out;
  if (f.path) out += *f.path + ": ";
  if (!f.operation.empty()) out += f.operation + ": ";
  out += reasonText(f.reason);
  if (!f.detail.empty()) out += " (" + f.detail + ")";
  return out;
}

std::string textOf(const Failure::Kind& kind) {
  struct Visitor {
    std::string operator()(const PatternFailure& f) const { return patternText(f); }
    std::string operator()(const ErrorCall& f) const { return errorCallText(f); }
    std::string operator()(const ListFailure& f) const { return std::string(listErrorText(f.error)); }
    std::string operator()(const IoFailure& f) const { return ioText(f); }
  };
  // The visitor needs an overload for each alternative, so a kind added to the variant without one
  // does not compile.
  return std::visit(Visitor{}, kind);
}

}  // namespace

// The text is built from the member, not from the parameter, which has been moved from by then.
// This relies on kind_ being declared before text_ in the class.
Failure::Failure(Kind kind) : kind_(std::move(kind)), text_(textOf(kind_)) {}

std::string failureText(const Failure& failure) { return failure.text(); }

std::string_view listErrorText(ListError error) {
  switch (error) {
    case ListError::headOfEmpty: return "Prelude.head: empty list";
    case ListError::tailOfEmpty: return "Prelude.tail: empty list";
    case ListError::lastOfEmpty: return "Prelude.last: empty list";
    case ListError::initOfEmpty: return "Prelude.init: empty list";
    case ListError::negativeIndex: return "Prelude.!!: negative index";
    case ListError::indexTooLarge: return "Prelude.!!: index too large";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "Prelude: list failure";
}

std::string_view reasonText(IoReason reason) {
  switch (reason) {
    case IoReason::doesNotExist: return "does not exist";
    case IoReason::permissionDenied: return "permission denied";
    case IoReason::resourceExhausted: return "resource exhausted";
    case IoReason::invalidArgument: return "invalid argument";
    case IoReason::resourceBusy: return "resource busy";
    case IoReason::alreadyExists: return "already exists";
    case IoReason::unsupportedOperation: return "unsupported operation";
    case IoReason::inappropriateType: return "inappropriate type";
    case IoReason::illegalOperation: return "illegal operation";
    case IoReason::hardwareFault: return "hardware fault";
    case IoReason::interrupted: return "interrupted";
    case IoReason::resourceVanished: return "resource vanished";
    case IoReason::unsatisfiedConstraints: return "unsatisfied constraints";
    case IoReason::protocolError: return "protocol error";
    case IoReason::timeout: return "timeout";
    case IoReason::failed: return "failed";
  }
  return "failed";
}

IoReason reasonForErrno(int e) {
  // A switch cannot hold aliases (EAGAIN == EWOULDBLOCK, ENOTSUP == EOPNOTSUPP
  // on Linux), so the rows are tried in order, as the rule lists them.
  struct Row {
    IoReason reason;
    // A list only refers to its array; the arrays last because they are initialised in place
    // within the static table.
    std::initializer_list<int> numbers;
  };
  static const Row rows[] = {
      {IoReason::doesNotExist,
       {ENOENT, ESRCH, ENXIO, ECHILD, ECONNREFUSED, EHOSTUNREACH, ENETUNREACH, ENODATA, ENOMSG}},
      {IoReason::permissionDenied, {EPERM, EACCES, EFBIG, EROFS}},
      {IoReason::resourceExhausted,
       {E2BIG, EAGAIN, ENOMEM, ENFILE, EMFILE, ENOSPC, EMLINK, ENOLCK, EMSGSIZE, ENOBUFS, ENOSR}},
      {IoReason::invalidArgument,
       {ENOEXEC, EBADF, EINVAL, EDOM, ENAMETOOLONG, EILSEQ, EDESTADDRREQ, ELOOP, ENOSTR, ENOTCONN, ENOTSOCK}},
      {IoReason::resourceBusy, {EBUSY, EDEADLK, EADDRINUSE, ETXTBSY}},
      {IoReason::alreadyExists, {EEXIST, EALREADY, EINPROGRESS, EISCONN}},
      {IoReason::unsupportedOperation,
       {EXDEV, ENODEV, ESPIPE, ERANGE, ENOSYS, EADDRNOTAVAIL, EAFNOSUPPORT, ENOPROTOOPT, EOPNOTSUPP}},
      {IoReason::inappropriateType, {ENOTDIR, EISDIR, EBADMSG}},
      {IoReason::illegalOperation, {ENOTTY}},
      {IoReason::hardwareFault, {EIO}},
      {IoReason::interrupted, {EINTR}},
      {IoReason::resourceVanished, {EPIPE, ECONNRESET, EIDRM, ENETDOWN, ENETRESET, ENOLINK}},
      {IoReason::unsatisfiedConstraints, {ENOTEMPTY}},
      {IoReason::protocolError, {EPROTO, EPROTONOSUPPORT, EPROTOTYPE}},
      {IoReason::timeout, {ETIME, ETIMEDOUT}},
  };
  for (const Row& row : rows)
    for (int n : row.numbers)
      if (n == e) return row.reason;
  // Numbers in no row, 0 included, get the general reason.
  return IoReason::failed;
}

void raise(Failure::Kind kind) { throw Failure(std::move(kind)); }
void raisePattern(std::string stored) { raise(PatternFailure{std::move(stored)}); }
void raiseList(ListError error) { raise(ListFailure{error}); }

}  // namespace plix
