// Reading a file's text in tests: a fixture with a directory of its own for
// the files, and the whole of a text up to its end or its failure.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Text.hpp"
#include "Failure/Failure.hpp"
#include "Platform/Platform.hpp"
#include "PlixUtil/Interact.hpp"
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
