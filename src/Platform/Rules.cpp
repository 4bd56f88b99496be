// The platform rules that do not depend on the platform: line-end
// translation, the program name, Windows error codes.
#include <cerrno>

#include "Platform/Platform.hpp"

namespace plix::platform {

// Outside LF mode each '\n' gains a '\r' whatever stands before it: "a\n" becomes "a\r\n", and
// "a\r\n" becomes "a\r\r\n".
void appendLineEnds(std::string& out, std::string_view text, LineEnds convention) {
  if (convention == LineEnds::lf) {
    out.append(text);
    return;
  }
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
}

std::string encodeLineEnds(std::string_view text, LineEnds convention) {
  std::string out;
  out.reserve(text.size());
  appendLineEnds(out, text, convention);
  return out;
}

// Turns "\r\n" into '\n' and keeps a lone '\r'. A '\r' waits in pendingCr_ until the next byte
// decides, so a pair split between two calls still gives one '\n'.
void LineEndDecoder::feed(std::string_view bytes, std::string& out) {
  if (convention_ == LineEnds::lf) {
    out.append(bytes);
    return;
  }
  for (char c : bytes) {
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        out += '\n';
        continue;
      }
      // The held '\r' began no pair, so it goes out before `c`, which may be held in turn:
      // "\r\r\n" gives "\r\n".
      out += '\r';
    }
    if (c == '\r') {
      pendingCr_ = true;
    } else {
      out += c;
    }
  }
}

// No byte can follow, so a '\r' still held stands for itself; clearing the flag keeps a second
// call from giving it again.
void LineEndDecoder::finish(std::string& out) {
  if (pendingCr_) out += '\r';
  pendingCr_ = false;
}

// "/bin/plix" gives "plix"; "/x" stays whole, since index 0 is not examined; a longer word that
// ends in a separator gives an empty name.
std::string programNameFromWord(std::string_view word) {
  // Scans from the last character down to the second one.
  for (std::size_t i = word.size(); i > 1; --i) {
    const char c = word[i - 1];
    if (c == '/' || c == '\\') return std::string(word.substr(i));
  }
  return std::string(word);
}

int errnoForWindowsError(unsigned long code) {
  struct Row {
    unsigned long code;
    int errorNumber;
  };
  static constexpr Row table[] = {
      {1, EINVAL},      {2, ENOENT},     {3, ENOENT},    {4, EMFILE},     {5, EACCES},     {6, EBADF},
      {7, ENOMEM},      {8, ENOMEM},     {9, ENOMEM},    {10, E2BIG},     {11, ENOEXEC},   {12, EINVAL},
      {13, EINVAL},     {15, ENOENT},    {16, EACCES},   {17, EXDEV},     {18, ENOENT},    {53, ENOENT},
      {65, EACCES},     {67, ENOENT},    {80, EEXIST},   {82, EACCES},    {83, EACCES},    {87, EINVAL},
      {89, EAGAIN},     {108, EACCES},   {109, EPIPE},   {112, ENOSPC},   {114, EBADF},    {128, ECHILD},
      {129, ECHILD},    {130, EBADF},    {131, EINVAL},  {132, EACCES},   {145, ENOTEMPTY}, {158, EACCES},
      {161, ENOENT},    {164, EAGAIN},   {167, EACCES},  {183, EEXIST},   {206, ENOENT},   {215, EAGAIN},
      {232, EPIPE},     {1816, ENOMEM},
  };
  for (const Row& row : table)
    if (row.code == code) return row.errorNumber;
  // Reached only when no row matches: 32 gives EACCES here, while 0 falls through to EINVAL.
  if (code >= 19 && code <= 36) return EACCES;    // write protect .. sharing buffer exceeded
  if (code >= 188 && code <= 202) return ENOEXEC;  // the invalid-executable codes
  return EINVAL;
}

}  // namespace plix::platform
