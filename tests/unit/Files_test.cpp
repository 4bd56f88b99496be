// Opening a file for reading, and reading its bytes, through the platform.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Failure/Failure.hpp"
#include "Platform/Platform.hpp"
#include "TestSupport.hpp"

using namespace plix;
namespace fs = std::filesystem;

namespace {

class OpenForReading : public testing::Test {
 protected:
  // Must stay declared before dir_, which is initialised from it.
  testsupport::TempDir tmp_{"open"};

  // Returns the I/O failure that opening the path raises. A successful open, or a Failure of
  // another kind, is recorded with ADD_FAILURE, because FAIL() cannot be used in a function that
  // returns a value; the caller then goes on with an empty IoFailure.
  static IoFailure failureOpening(const std::string& path) {
    try {
      (void)platform::openForReading(path);
    } catch (const Failure& f) {
      if (const auto* io = std::get_if<IoFailure>(&f.kind())) return *io;
    }
    ADD_FAILURE() << path << " opened";
    return {};
  }

  const fs::path dir_ = tmp_.path();
};

}  // namespace

TEST_F(OpenForReading, FailuresCarryTheOperationPathReasonAndMessage) {
  fs::create_directory(dir_ / "adir");
  std::ofstream(dir_ / "afile") << "x";
  struct Row {
    std::string path;
    int errorNumber;
    std::string text;
  };
  const std::vector<Row> rows = {
      {(dir_ / "missing").string(), ENOENT, "openFile: does not exist"},
      {(dir_ / "adir").string(), EACCES, "openFile: permission denied"},  // a directory reads as access denied
      {"", ENOENT, "openFile: does not exist"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const IoFailure io = failureOpening(row.path);
    EXPECT_EQ(io.operation, "openFile");
    EXPECT_EQ(io.path, row.path);
    EXPECT_EQ(io.errorNumber, row.errorNumber);
    EXPECT_EQ(io.detail, std::strerror(row.errorNumber));
    EXPECT_EQ(io.detail, platform::errorMessage(row.errorNumber));
    // An empty path still counts as a path here: its text starts with ": openFile", whereas an
    // absent path leaves no separator.
    EXPECT_EQ(failureText(Failure(io)), row.path + ": " + row.text + " (" + io.detail + ")");
  }
}

TEST_F(OpenForReading, AnOpenFileReadsItsBytesThenTheEnd) {
  const std::string content = "line one\r\nline two\n\xff";
  // Binary mode keeps the CR LF and the 0xff byte as they are. The temporary stream closes at the
  // end of the statement, so the bytes are in the file before it is opened for reading.
  std::ofstream(dir_ / "f", std::ios::binary) << content;
  platform::InputFile file = platform::openForReading((dir_ / "f").string());
  ASSERT_TRUE(file.isOpen());
  std::string read;
  // Smaller than the 20 bytes of content, so the loop needs at least five reads that return data.
  char buffer[4];
  // Declared outside the loop because the last result is needed afterwards: a count of 0 ends the
  // loop for an error too, and only error number 0 shows that it was the end of the file.
  platform::InputFile::ReadResult got{};
  while ((got = file.read(buffer, sizeof buffer)).count > 0) read.append(buffer, got.count);
  EXPECT_EQ(read, content);
  EXPECT_EQ(got.errorNumber, 0);

  // Moving hands over the open file, so the source must report itself closed while the target
  // stays usable.
  platform::InputFile moved = std::move(file);
  EXPECT_FALSE(file.isOpen());
  EXPECT_TRUE(moved.isOpen());
  moved.close();
  EXPECT_FALSE(moved.isOpen());
}
