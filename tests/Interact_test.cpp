/*
 * Checks reading a file as lazy text, and the runner that prints a function of that text. The
 * first group works in this process: it opens files through openText, walks them with readAll and
 * watches the descriptor's offset in /proc to see when bytes are read and when the file is closed.
 * The second group starts the runner as a separate process in the fixture's temporary directory,
 * where each scenario finds its file as input.txt, and compares output, error report and exit
 * status.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Failure/Failure.hpp"
#include "ProcessRun.hpp"
#include "TestSupport.hpp"
#include "Platform/Platform.hpp"
#include "PlixUtil/Interact.hpp"

using namespace plix;
using platform::LineEnds;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary directory of its own. dir_ is initialised from tmp_, so tmp_ has to
// stay declared before it.
class InteractText : public testing::Test {
 protected:
  testsupport::TempDir tmp_{"interact"};

  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string path = (dir_ / name).string();
    // Binary mode keeps CR, LF and invalid bytes exactly as given. The stream is a temporary, so
    // the file is written out and closed before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  const fs::path dir_ = tmp_.path();
};

// The file is opened at once, but its bytes are read only as the returned text is forced. The
// small chunk sizes passed by some tests make the read boundaries visible.
Text openText(const std::string& path, LineEnds convention, std::size_t chunkSize = 64 * 1024) {
  return PlixUtil::detail::fileText(platform::openForReading(path), path, platform::utf8TextDecoder(convention),
                                   chunkSize);
}

// What a text holds up to its end or its failure.
struct Reading {
  std::string utf8;
  // Holding the text and the failure together lets one comparison check both what was delivered
  // and how it ended.
  std::string failure;  // empty when the text ended
  bool operator==(const Reading&) const = default;
};

// Walks the text to its end. The result is declared outside the try block, so the characters
// gathered before a failure are kept beside its message. The parameter is a copy, so a caller's
// own text still stands at its start and can be read again.
Reading readAll(Text t) {
  Reading out;
  try {
    for (;;) {
      const Cell<Char>& c = t.force();
      if (!c) return out;
      appendUtf8(out.utf8, c->head.force());
      Text rest = c->tail;
      t = std::move(rest);
    }
  } catch (const Failure& f) {
    out.failure = failureText(f);
  }
  return out;
}

// The read offset of this process's open descriptor for `path`, if it has one.
std::optional<long> openOffset(const std::string& path) {
  // Each entry here is a link named after a descriptor number and pointing to the open file, so a
  // match on the path shows that the file is still open. The path must therefore be absolute and
  // free of links.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // With an error code passed, a link that cannot be read gives an empty path instead of
    // throwing, and is skipped.
    if (fs::read_symlink(entry.path(), ec) != fs::path(path)) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    long pos = -1;
    info >> key >> pos;  // first line: "pos: N"
    return pos;
  }
  return std::nullopt;
}

// The system's own wording for the error number is looked up instead of being written out, so the
// expectation follows the platform's messages.
std::string hGetContentsFailure(const std::string& path, const std::string& reason, int errorNumber) {
  return path + ": hGetContents: " + reason + " (" + platform::errorMessage(errorNumber) + ")";
}

}  // namespace

TEST_F(InteractText, DecodesUtf8AndLineEndsInEitherConvention) {
  struct Row {
    std::string name;
    std::string bytes;
    LineEnds convention;
    std::string text;         // UTF-8 of the characters before the end or failure
    bool undecodable = false;  // the text breaks off with the decoding failure
  };
  const std::vector<Row> rows = {
      {"empty", "", LineEnds::crlf, ""},
      {"CR LF kept with LF", "a\r\nb\r\n", LineEnds::lf, "a\r\nb\r\n"},
      {"CR LF pairs become line ends", "a\r\nb\r\n", LineEnds::crlf, "a\nb\n"},
      {"lone CRs stay", "a\rb\r", LineEnds::crlf, "a\rb\r"},
      {"CR before a pair", "\r\r\n", LineEnds::crlf, "\r\n"},
      {"LF alone and no final line end", "a\nb", LineEnds::crlf, "a\nb"},
      {"multi-byte characters", "h\xc3\xa9 \xe2\x98\x83 \xf0\x9d\x84\x9e\n", LineEnds::lf,
       "h\xc3\xa9 \xe2\x98\x83 \xf0\x9d\x84\x9e\n"},
      {"highest code point", "\xf4\x8f\xbf\xbf", LineEnds::lf, "\xf4\x8f\xbf\xbf"},
      {"invalid byte mid-text", "ab\xff" "cd", LineEnds::lf, "ab", true},
      {"stray continuation byte", "x\x80y", LineEnds::lf, "x", true},
      {"missing continuation byte", "\xe2\x98" "a", LineEnds::lf, "", true},
      {"truncated at the end", "ab\xc3", LineEnds::lf, "ab", true},
      {"overlong form", "\xc0\x80", LineEnds::lf, "", true},
      {"overlong three-byte form", "\xe0\x80\xaf", LineEnds::lf, "", true},
      {"surrogate", "q\xed\xa0\x80", LineEnds::lf, "q", true},
      {"past U+10FFFF", "\xf4\x90\x80\x80", LineEnds::lf, "", true},
      {"lone CR before an invalid byte", "a\r\xff", LineEnds::crlf, "a\r", true},
  };
  for (const Row& row : rows) {
    const std::string path = file("in.txt", row.bytes);
    const Reading expected{row.text, row.undecodable ? hGetContentsFailure(path, "invalid argument", EILSEQ) : ""};
    // Chunks of one to three bytes split CR LF pairs and multi-byte characters across reads, so
    // the decoder has to carry its state from one chunk to the next; 65536 takes each row in one
    // read.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{65536}}) {
      SCOPED_TRACE(row.name + ", chunks of " + std::to_string(chunk));
      const Text t = openText(path, row.convention, chunk);
      EXPECT_EQ(readAll(t), expected);
      // The second pass must come from the cells already built, and must meet the same failure at
      // the same place.
      EXPECT_EQ(readAll(t), expected) << "read again from the held start";
    }
  }
}

TEST_F(InteractText, ReadsOnDemandInChunksAndClosesAtTheEnd) {
  // 1 << 18 is 262144 bytes, or 64 chunks of 4096, so the early checks happen far from the end of
  // the file.
  const std::string path = file("big.txt", std::string(1 << 18, 'x'));
  Text t = openText(path, LineEnds::lf, 4096);
  EXPECT_EQ(openOffset(path), 0) << "opened, nothing read yet";

  // cur moves ahead while t keeps the start, which the full reading below needs.
  Text cur = t;
  for (int i = 0; i < 4096; ++i) {
    const Cell<Char>& c = cur.force();
    ASSERT_TRUE(c);
    Text rest = c->tail;
    cur = std::move(rest);
  }
  EXPECT_EQ(openOffset(path), 4096) << "one chunk for its 4096 characters";
  (void)cur.force();
  // Forcing the 4097th cell is what brings in the second chunk.
  EXPECT_EQ(openOffset(path), 8192);

  EXPECT_EQ(readAll(t).utf8.size(), std::size_t{1} << 18);
  EXPECT_EQ(openOffset(path), std::nullopt) << "closed at the end while the text is still held";

  // The default chunk of 65536 bytes is a quarter of the file, so after one cell the file is
  // unfinished and still open.
  Text partly = openText(path, LineEnds::lf);
  (void)partly.force();
  EXPECT_NE(openOffset(path), std::nullopt);
  // partly is the only holder of this text, so replacing it drops the text and with it the file.
  partly = Text();
  EXPECT_EQ(openOffset(path), std::nullopt) << "closed when an unfinished text is dropped";
}

TEST_F(InteractText, FailureClosesTheFileAndKeepsTheTextBeforeIt) {
  // The bad byte lies in the first chunk of 4096. Forcing the first cell decodes that chunk and
  // closes the file, yet the failure is raised only after the two good characters have been
  // delivered.
  const std::string path = file("bad.txt", "ok\xff" + std::string(100000, 'z'));
  const Text t = openText(path, LineEnds::lf, 4096);
  const Cell<Char>& first = t.force();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->head.force(), U'o');
  EXPECT_EQ(openOffset(path), std::nullopt);
  EXPECT_EQ(readAll(t), (Reading{"ok", hGetContentsFailure(path, "invalid argument", EILSEQ)}));
}

TEST_F(InteractText, ReadErrorEndsTheTextWithItsReason) {
  // Reading this process's memory at address 0 fails with EIO.
  const Text t = openText("/proc/self/mem", LineEnds::lf);
  // The very first read fails, so no characters come before the failure.
  EXPECT_EQ(readAll(t), (Reading{"", hGetContentsFailure("/proc/self/mem", "hardware fault", EIO)}));
}

// ---- The runner as a process ------------------------------------------------

namespace {

using testsupport::Outcome;

// Runs `scenarios NAME` in `dir`, waiting at most `patience` for it to end.
Outcome runScenario(const fs::path& dir, const std::string& name,
                    std::chrono::seconds patience = std::chrono::seconds(30)) {
  testsupport::Launch launch;
  // The program name begins each failure report, so this value must match the prefix that report()
  // adds.
  launch.argv0 = "scenarios";
  launch.args = {name};
  launch.cwd = dir;
  // The time limit turns a read that would block for good into a failed test.
  launch.patience = patience;
  return testsupport::run(launch);
}

std::string report(const std::string& text) { return "scenarios: " + text + "\n"; }

}  // namespace

// Adds nothing to the fixture; it groups the process tests under a suite name of their own.
class InteractRunner : public InteractText {};

TEST_F(InteractRunner, WritesTheResultAndOneLineEnd) {
  struct Row {
    std::string name;
    std::string scenario;
    std::string input;
    std::string out;
  };
  const std::vector<Row> rows = {
      {"empty file", "interactF-identity", "", "\n"},
      {"CR LF lines pass through unchanged here", "interactF-identity", "a\r\nb\r\n", "a\r\nb\r\n\n"},
      {"last line without a line end", "interactF-identity", "a\nlast", "a\nlast\n"},
      {"multi-byte characters round trip", "interactF-identity", "\xc3\xa9\xe2\x98\x83\xf0\x9d\x84\x9e",
       "\xc3\xa9\xe2\x98\x83\xf0\x9d\x84\x9e\n"},
      {"function ignoring its text, undecodable file", "interactF-ignore", "\xff\xfe", "ignored \xe2\x98\x83\n"},
      {"only the first line needed", "interactF-upToLineEnd", "one\ntwo\n", "one\n"},
      {"function applied once the file is open", "interactF-marked", "x", "[applied]x\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row overwrites the same file, because the scenarios open input.txt relative to their
    // working directory.
    file("input.txt", row.input);
    const Outcome run = runScenario(dir_, row.scenario);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(InteractRunner, CannotOpenItsFile) {
  // Missing: no output, and the function (which would write a mark) never runs.
  Outcome run = runScenario(dir_, "interactF-marked");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, report("input.txt: openFile: does not exist (" + platform::errorMessage(ENOENT) + ")"));

  // A directory in the file's place is expected to be reported as a denied permission, with the
  // wording for EACCES.
  fs::create_directory(dir_ / "input.txt");
  run = runScenario(dir_, "interactF-marked");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, report("input.txt: openFile: permission denied (" + platform::errorMessage(EACCES) + ")"));
}

TEST_F(InteractRunner, WritesUpToAnUndecodableByteThenReports) {
  file("input.txt", "ab\n\xff" "cd");
  const Outcome run = runScenario(dir_, "interactF-identity");
  EXPECT_EQ(run.status, 1);
  // The line end here is the file's own: the failure comes before the runner can add its final
  // one.
  EXPECT_EQ(run.out, "ab\n");
  EXPECT_EQ(run.err, report(hGetContentsFailure("input.txt", "invalid argument", EILSEQ)));
}

TEST_F(InteractRunner, ReadsAPipeOnlyAsFarAsTheResultNeeds) {
  // The writer stays open throughout: reading past what was written would
  // wait for it, and the run would not end.
  const std::string fifo = (dir_ / "input.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening for both reading and writing does not wait for a reader on Linux, and the held
  // descriptor keeps the program from ever seeing an end of file. O_CLOEXEC closes it in the
  // started program.
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);

  Outcome run = runScenario(dir_, "interactF-ignore", std::chrono::seconds(20));
  EXPECT_EQ(run.status, 0) << "nothing is read for a function that ignores its text";
  EXPECT_EQ(run.out, "ignored \xe2\x98\x83\n");

  // The text goes on past the first line end without finishing its second line, so a reader that
  // wanted more would have to wait.
  const std::string written = "first line\nsecond, and more to come";
  ASSERT_EQ(write(writer, written.data(), written.size()), static_cast<ssize_t>(written.size()));
  run = runScenario(dir_, "interactF-upToLineEnd", std::chrono::seconds(20));
  EXPECT_EQ(run.status, 0);
  // The scenario's result stops before the line end, and the one shown is added by the runner.
  EXPECT_EQ(run.out, "first line\n");
  EXPECT_EQ(run.err, "");
  close(writer);
}

// A FIFO is read as a FIFO's reader expects: the first read waits for a
// writer, even one that comes after the program has started.
TEST_F(InteractRunner, AFifoWaitsForItsWriter) {
  const std::string fifo = (dir_ / "input.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  testsupport::Launch launch;
  launch.args = {"interactF-identity"};
  launch.cwd = dir_;
  testsupport::Running running(launch);
  // Gives the program time to open the FIFO: bytes left in a FIFO that no process holds open are
  // discarded when the writer closes.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Read and write, so that the open never waits, whatever the program did.
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "late\n", 5), 5);
  // Closing the last writer gives the program its end of file; without it the identity function's
  // text would not end and finish() would keep waiting.
  close(writer);
  const Outcome run = running.finish();
  EXPECT_EQ(run.status, 0);
  // One line end comes from the written bytes and one from the runner.
  EXPECT_EQ(run.out, "late\n\n");
  EXPECT_EQ(run.err, "");
}
