/*
 * Translates a Windows error code to an errno value in three steps: an exact match in a fixed
 * table, then two ranges of codes, then EINVAL for what is left.
 */
#include "Platform/WindowsErrors.hpp"

#include <cerrno>

namespace plix::platform {

int errnoForWindowsError(unsigned long code) {
  struct Row {
    unsigned long code;
    int errorNumber;
  };
  static constexpr Row table[] = {
      {1, EINVAL},   {2, ENOENT},    {3, ENOENT},   {4, EMFILE},   {5, EACCES},   {6, EBADF},    {7, ENOMEM},
      {8, ENOMEM},   {9, ENOMEM},    {10, E2BIG},   {11, ENOEXEC}, {12, EINVAL},  {13, EINVAL},  {15, ENOENT},
      {16, EACCES},  {17, EXDEV},    {18, ENOENT},  {53, ENOENT},  {65, EACCES},  {67, ENOENT},  {80, EEXIST},
      {82, EACCES},  {83, EACCES},   {87, EINVAL},  {89, EAGAIN},  {108, EACCES}, {109, EPIPE},  {112, ENOSPC},
      {114, EBADF},  {128, ECHILD},  {129, ECHILD}, {130, EBADF},  {131, EINVAL}, {132, EACCES}, {145, ENOTEMPTY},
      {158, EACCES}, {161, ENOENT},  {164, EAGAIN}, {167, EACCES}, {183, EEXIST}, {206, ENOENT}, {215, EAGAIN},
      {232, EPIPE},  {1816, ENOMEM},
  };
  // Code 109 is found here and gives EPIPE; 33 has no row and falls through to EACCES, 193 to
  // ENOEXEC. Code 0 also ends as EINVAL, so success must be ruled out before the call.
  for (const Row& row : table)
    if (row.code == code) return row.errorNumber;
  if (code >= 19 && code <= 36) return EACCES;     // write protect .. sharing buffer exceeded
  if (code >= 188 && code <= 202) return ENOEXEC;  // the invalid-executable codes
  return EINVAL;
}

}  // namespace plix::platform
