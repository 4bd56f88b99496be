// Files and the platform's conventions on POSIX.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "Failure/Failure.hpp"
#include "Platform/Platform.hpp"
#include "TestSupport.hpp"

using namespace plix;
namespace fs = std::filesystem;

TEST(PosixConventions, TextIsUtf8WithLfLineEnds) { EXPECT_EQ(platform::nativeLineEnds(), platform::LineEnds::lf); }

TEST(OpenForReadingPosix, APathThroughAFileIsNotADirectory) {
  testsupport::TempDir tmp("open");
  std::ofstream(tmp.path() / "afile") << "x";
  // afile exists but is a regular file, so looking up a name inside it fails with ENOTDIR; a
  // missing parent would give ENOENT instead.
  const std::string path = (tmp.path() / "afile" / "below").string();
  EXPECT_EQ(testsupport::failureOf([&] { (void)platform::openForReading(path); }),
            path + ": openFile: inappropriate type (" + platform::errorMessage(ENOTDIR) + ")");
}

TEST(InputFile, AFailedReadGivesItsErrorNumber) {
  // Offset 0 of the process's own memory is never mapped: the read fails.
  platform::InputFile file = platform::openForReading("/proc/self/mem");
  char buffer[16];
  const platform::InputFile::ReadResult got = file.read(buffer, sizeof buffer);
  EXPECT_EQ(got.count, 0u);
  // Zero bytes is also what a POSIX read returns at end of file, so the error number is needed to
  // tell a failed read from a finished one.
  EXPECT_EQ(got.errorNumber, EIO);
}
