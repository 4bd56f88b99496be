// Reading a file's text in tests: a fixture with a directory of its own for
// the files, and the whole of a text up to its end or its failure.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Text.hpp"
#include "Failure/Failure.hpp"
#include "Platform/Platform.hpp"
#include "PlixUtil/Interact.hpp"
#include "ProcessTest.hpp"
#include "TestSupport.hpp"

namespace testsupport {

class FileTextTest : public testing::Test {
 protected:
  // Writes `bytes` to the file `name` in the test's directory; its path.
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  TempDir tmp_{"filetext"};
  const std::filesystem::path dir_ = tmp_.path();
};

// The file-to-console runner as a process: each row's file as input.txt,
// the scenario run on it, and what it writes, with the platform's line ends.
class InteractRunnerTest : public FileTextTest {
 protected:
  struct Writes {
    std::string name;
    std::string scenario;
    std::string input;
    std::string out;
  };
  void expectWrites(const std::vector<Writes>& rows) const {
    for (const Writes& row : rows) {
      SCOPED_TRACE(row.name);
      file("input.txt", row.input);
      const Outcome run = runScenario(dir_, row.scenario);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, lines(row.out));
      EXPECT_EQ(run.err, "");
    }
  }
};

// The UTF-8 text of the file at `path` with the given line ends.
inline plix::Text openText(const std::string& path, plix::platform::LineEnds convention,
                           std::size_t chunkSize = 64 * 1024) {
  return PlixUtil::detail::fileText(plix::platform::openForReading(path), path,
                                    plix::platform::utf8TextDecoder(convention), chunkSize);
}

// What a text holds up to its end or its failure.
struct Reading {
  std::string utf8;
  std::string failure;  // empty when the text ended
  bool operator==(const Reading&) const = default;
};

inline Reading readAll(plix::Text t) {
  Reading out;
  try {
    for (const plix::Cons<plix::Char>& c : plix::cells(std::move(t))) plix::appendUtf8(out.utf8, c.head.force());
  } catch (const plix::Failure& f) {
    out.failure = plix::failureText(f);
  }
  return out;
}

inline std::string hGetContentsFailure(const std::string& path, const std::string& reason, int errorNumber) {
  return path + ": hGetContents: " + reason + " (" + plix::platform::errorMessage(errorNumber) + ")";
}

}  // namespace testsupport
