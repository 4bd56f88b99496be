/*
 * Drives three functions from tables of input and expected output: failureText, reasonText and
 * reasonForErrno. Each row of the text table is checked both through failureText and through
 * what(), so the two must agree to the last character. The raise helpers are checked by catching
 * what they throw, and the errno rule is checked by turning each number into a reason and the
 * reason into its text. The rows share no state, so a new case needs only a new row.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <exception>
#include <string>
#include <vector>

#include "Failure/Failure.hpp"

using namespace plix;

namespace {

// Builds a call site with a fixed package and module. The last two values differ from the given
// position on purpose: site("error", "src\\PlixUtil", 23, 13) also holds 30 and 53, yet the
// expected text shows only 23:13, so printing the wrong pair would fail a row.
CallSite site(std::string function, std::string file, std::int64_t line, std::int64_t column) {
  return CallSite{
      std::move(function), "Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC", "PlixUtil", std::move(file), line, column, line + 7,
      column + 40};
}

}  // namespace

// A pattern failure is cut at its first bar into position and detail, and its text ends in a
// newline, which the other kinds here do not have. A missing bar and an empty detail differ by one
// space: "here" ends in "patterns in" while "pos|" ends in "patterns in " before the newline.
TEST(FailureText, EachKindFormsItsText) {
  struct Row {
    const char* name;
    Failure failure;
    std::string text;
  };
  // An I/O text joins path, operation and reason with ": " and puts the detail in parentheses. An
  // absent path, an empty operation or an empty detail drops out together with its separator, so a
  // timeout with nothing else is just "timeout". The error number is stored but does not appear in
  // the text. An error without call sites has no CallStack heading either.
  const std::vector<Row> rows = {
      {"pattern", Failure(PatternFailure{"src\\PlixUtil:40:1-27|function first2"}),
       "src\\PlixUtil:40:1-27: Non-exhaustive patterns in function first2\n"},
      {"pattern without a bar", Failure(PatternFailure{"here"}), "here: Non-exhaustive patterns in\n"},
      {"pattern splits at the first bar", Failure(PatternFailure{"a|b|c"}), "a: Non-exhaustive patterns in b|c\n"},
      {"pattern with an empty detail", Failure(PatternFailure{"pos|"}), "pos: Non-exhaustive patterns in \n"},
      {"error with one call site",
       Failure(ErrorCall{"called PlixUtil.middle on empty list.", {site("error", "src\\PlixUtil", 23, 13)}}),
       "called PlixUtil.middle on empty list.\nCallStack (from HasCallStack):\n"
       "  error, called at src\\PlixUtil:23:13 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil"},
      {"error with no call site", Failure(ErrorCall{"just this", {}}), "just this"},
      {"error with call sites in list order",
       Failure(ErrorCall{"m", {site("error", "A.hs", 1, 2), site("outer", "B.hs", 30, 4)}}),
       "m\nCallStack (from HasCallStack):\n"
       "  error, called at A.hs:1:2 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil\n"
       "  outer, called at B.hs:30:4 in Plix22-0.1.0.0-9qJntPG1QJFLB8WCjWGsJC:PlixUtil"},
      {"head", Failure(ListFailure{ListError::headOfEmpty}), "Prelude.head: empty list"},
      {"tail", Failure(ListFailure{ListError::tailOfEmpty}), "Prelude.tail: empty list"},
      {"last", Failure(ListFailure{ListError::lastOfEmpty}), "Prelude.last: empty list"},
      {"init", Failure(ListFailure{ListError::initOfEmpty}), "Prelude.init: empty list"},
      {"negative index", Failure(ListFailure{ListError::negativeIndex}), "Prelude.!!: negative index"},
      {"index too large", Failure(ListFailure{ListError::indexTooLarge}), "Prelude.!!: index too large"},
      {"I/O, every part",
       Failure(IoFailure{IoReason::doesNotExist, "openFile", "No such file or directory", ENOENT, "data/day10.txt"}),
       "data/day10.txt: openFile: does not exist (No such file or directory)"},
      {"I/O without a path", Failure(IoFailure{IoReason::hardwareFault, "hGetContents", "oops", EIO, std::nullopt}),
       "hGetContents: hardware fault (oops)"},
      {"I/O without an operation",
       Failure(IoFailure{IoReason::resourceExhausted, "", "No space left on device", ENOSPC, "<stdout>"}),
       "<stdout>: resource exhausted (No space left on device)"},
      {"I/O without a detail", Failure(IoFailure{IoReason::failed, "openFile", "", std::nullopt, "x"}),
       "x: openFile: failed"},
      {"I/O with the reason alone", Failure(IoFailure{IoReason::timeout, "", "", std::nullopt, std::nullopt}),
       "timeout"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(failureText(row.failure), row.text) << row.name;
    // A generic handler, a test framework's among them, shows the same text.
    const std::exception& generic = row.failure;
    // The call goes through the base class, so it passes only if what() is overridden and gives
    // the full text, final newline included.
    EXPECT_EQ(std::string(generic.what()), row.text) << row.name;
  }
}

// FAIL() is reached only if the raise helper returns, and it ends the test there. An exception of
// another type passes the handler by and is reported by the test framework.
TEST(FailureText, RaisingThrowsTheFailure) {
  try {
    raisePattern("p|d");
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(failureText(f), "p: Non-exhaustive patterns in d\n");
  }
  try {
    raiseList(ListError::indexTooLarge);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(failureText(f), "Prelude.!!: index too large");
  }
}

// Compares texts rather than enumerators, so one check covers both the choice of reason and its
// wording. The last row holds the fallback: 0, -1 and 100000 give "failed", as do some named
// errors such as EFAULT.
TEST(ReasonForErrno, TheCompleteRule) {
  struct Row {
    std::string reason;
    std::vector<int> numbers;
  };
  // A number has one reason, so two names that share a number must not stand in different rows, or
  // one of them would fail. Names that are aliases on some platforms are therefore tested
  // separately below.
  const std::vector<Row> rows = {
      {"does not exist", {ENOENT, ESRCH, ENXIO, ECHILD, ECONNREFUSED, EHOSTUNREACH, ENETUNREACH, ENODATA, ENOMSG}},
      {"permission denied", {EPERM, EACCES, EFBIG, EROFS}},
      {"resource exhausted", {E2BIG, EAGAIN, ENOMEM, ENFILE, EMFILE, ENOSPC, EMLINK, ENOLCK, EMSGSIZE, ENOBUFS, ENOSR}},
      {"invalid argument",
       {ENOEXEC, EBADF, EINVAL, EDOM, ENAMETOOLONG, EILSEQ, EDESTADDRREQ, ELOOP, ENOSTR, ENOTCONN, ENOTSOCK}},
      {"resource busy", {EBUSY, EDEADLK, EADDRINUSE, ETXTBSY}},
      {"already exists", {EEXIST, EALREADY, EINPROGRESS, EISCONN}},
      {"unsupported operation",
       {EXDEV, ENODEV, ESPIPE, ERANGE, ENOSYS, EADDRNOTAVAIL, EAFNOSUPPORT, ENOPROTOOPT, EOPNOTSUPP}},
      {"inappropriate type", {ENOTDIR, EISDIR, EBADMSG}},
      {"illegal operation", {ENOTTY}},
      {"hardware fault", {EIO}},
      {"interrupted", {EINTR}},
      {"resource vanished", {EPIPE, ECONNRESET, EIDRM, ENETDOWN, ENETRESET, ENOLINK}},
      {"unsatisfied constraints", {ENOTEMPTY}},
      {"protocol error", {EPROTO, EPROTONOSUPPORT, EPROTOTYPE}},
      {"timeout", {ETIME, ETIMEDOUT}},
      {"failed", {0, EFAULT, ECANCELED, ECONNABORTED, EOVERFLOW, EOWNERDEAD, ENOTRECOVERABLE, -1, 100000}},
  };
  for (const Row& row : rows)
    for (int n : row.numbers) EXPECT_EQ(reasonText(reasonForErrno(n)), row.reason) << "errno " << n;
}

// EWOULDBLOCK and ENOTSUP are "failed" by name, but where a platform gives
// them the number of EAGAIN or EOPNOTSUPP (Linux does) that number has
// one reason only, the one its first name's row gives.
TEST(ReasonForErrno, AliasedNumbersFollowTheirFirstRow) {
  // The expected text is picked by comparing the macros themselves, so the test holds whether or
  // not the platform gives both names one number.
  EXPECT_EQ(reasonText(reasonForErrno(EWOULDBLOCK)), EWOULDBLOCK == EAGAIN ? "resource exhausted" : "failed");
  EXPECT_EQ(reasonText(reasonForErrno(ENOTSUP)), ENOTSUP == EOPNOTSUPP ? "unsupported operation" : "failed");
}
