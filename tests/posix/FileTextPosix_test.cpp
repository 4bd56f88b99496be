// A file's text on POSIX: reading on demand shown through the descriptor's
// offset, and a read that fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "FileTextSupport.hpp"

using namespace plix;
using platform::LineEnds;
using testsupport::hGetContentsFailure;
using testsupport::openText;
using testsupport::readAll;
using testsupport::Reading;
namespace fs = std::filesystem;

namespace {

class FileTextPosix : public testsupport::FileTextTest {};

// The read offset of this process's open descriptor for `path`, if it has one.
std::optional<long> openOffset(const std::string& path) {
  // Each entry here is a link to the opened file's absolute path, so path must be absolute and
  // free of symbolic links to match.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // With ec, a link that cannot be read yields an empty path and is passed over instead of
    // throwing.
    if (fs::read_symlink(entry.path(), ec) != fs::path(path)) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    long pos = -1;
    info >> key >> pos;  // first line: "pos: N"
    return pos;
  }
  return std::nullopt;
}

}  // namespace

TEST_F(FileTextPosix, ReadsOnDemandInChunksAndClosesAtTheEnd) {
  const std::string path = file("big.txt", std::string(1 << 18, 'x'));
  Text t = openText(path, LineEnds::lf, 4096);
  EXPECT_EQ(openOffset(path), 0) << "opened, nothing read yet";

  Text cur = t;
  // Each x is one byte, so 4096 steps use up exactly the first chunk; the next force has to fetch
  // the second, moving the offset to 8192.
  for (int i = 0; i < 4096; ++i) {
    const Cell<Char>& c = cur.force();
    ASSERT_TRUE(c);
    Text rest = c->tail;
    cur = std::move(rest);
  }
  EXPECT_EQ(openOffset(path), 4096) << "one chunk for its 4096 characters";
  (void)cur.force();
  EXPECT_EQ(openOffset(path), 8192);

  // t still holds the first cell, so this walks the text from its start again and gives all 262144
  // characters.
  EXPECT_EQ(readAll(t).utf8.size(), std::size_t{1} << 18);
  EXPECT_EQ(openOffset(path), std::nullopt) << "closed at the end while the text is still held";

  Text partly = openText(path, LineEnds::lf);
  (void)partly.force();
  EXPECT_NE(openOffset(path), std::nullopt);
  // Replacing the only handle releases the unfinished text, and its descriptor with it.
  partly = Text();
  EXPECT_EQ(openOffset(path), std::nullopt) << "closed when an unfinished text is dropped";
}

TEST_F(FileTextPosix, FailureClosesTheFileAndKeepsTheTextBeforeIt) {
  // The bad byte is the third, inside the first 4096-byte chunk, while the file is far longer: the
  // descriptor closes because of the failure, not at end of file.
  const std::string path = file("bad.txt", "ok\xff" + std::string(100000, 'z'));
  const Text t = openText(path, LineEnds::lf, 4096);
  const Cell<Char>& first = t.force();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->head.force(), U'o');
  EXPECT_EQ(openOffset(path), std::nullopt);
  EXPECT_EQ(readAll(t), (Reading{"ok", hGetContentsFailure(path, "invalid argument", EILSEQ)}));
}

TEST_F(FileTextPosix, ReadErrorEndsTheTextWithItsReason) {
  // Reading this process's memory at address 0 fails with EIO.
  const Text t = openText("/proc/self/mem", LineEnds::lf);
  EXPECT_EQ(readAll(t), (Reading{"", hGetContentsFailure("/proc/self/mem", "hardware fault", EIO)}));
}
