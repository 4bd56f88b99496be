/*
 * Reads a file as a lazy text and writes what a function makes of it to standard output. The file,
 * its decoder and the buffer sit in one shared reader; forcing the unread tail reads a chunk and
 * ends in a new deferred tail. A tail exists only after the one before it was forced, which keeps
 * the reads in order.
 */
#include "PlixUtil/Interact.hpp"

#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "Failure/Failure.hpp"

namespace PlixUtil {

namespace {

using plix::Cell;
using plix::Char;
using plix::Text;

struct FileReader {
  plix::platform::InputFile file;
  std::string path;
  std::unique_ptr<plix::platform::TextDecoder> decoder;
  std::vector<char> buffer;
};

Text failedText(int errorNumber, const std::string& path) {
  plix::IoFailure failure{plix::reasonForErrno(errorNumber), "hGetContents", plix::platform::errorMessage(errorNumber),
                          errorNumber, path};
  return Text::deferredCell([failure]() -> Cell<Char> { plix::raise(failure); });
}

Text readFrom(const std::shared_ptr<FileReader>& reader);

// Reads until at least one character, the end or a failure is reached, and
// gives those characters followed by the rest of the text.
Cell<Char> nextChunk(const std::shared_ptr<FileReader>& reader) {
  FileReader& r = *reader;
  std::vector<Char> chars;
  int errorNumber = 0;
  bool end = false;
  // A chunk may hold only part of a character and yield none, so reading goes on.
  while (chars.empty() && !end && errorNumber == 0) {
    const plix::platform::InputFile::ReadResult got = r.file.read(r.buffer.data(), r.buffer.size());
    if (got.errorNumber != 0) {
      errorNumber = got.errorNumber;
    } else if (got.count == 0) {
      end = true;
      if (!r.decoder->finish(chars)) errorNumber = EILSEQ;
    } else if (!r.decoder->feed(std::string_view(r.buffer.data(), got.count), chars)) {
      errorNumber = EILSEQ;
    }
  }
  Text rest;
  if (errorNumber != 0) {
    rest = failedText(errorNumber, r.path);
  } else if (!end) {
    rest = readFrom(reader);
  }
  if (errorNumber != 0 || end) r.file.close();
  // No characters means the end or a failure, and rest already stands for that outcome.
  if (chars.empty()) return rest.force();
  // Built from the back: with three characters, chars[2] and chars[1] are put before rest, and
  // chars[0] heads the returned cell.
  for (std::size_t i = chars.size(); i-- > 1;) rest = Text::cons(plix::Lazy<Char>(chars[i]), std::move(rest));
  return plix::Cons<Char>{plix::Lazy<Char>(chars[0]), std::move(rest)};
}

Text readFrom(const std::shared_ptr<FileReader>& reader) {
  return Text::deferredCell([reader] { return nextChunk(reader); });
}

}  // namespace

namespace detail {

Text fileText(plix::platform::InputFile file, std::string path, std::unique_ptr<plix::platform::TextDecoder> decoder,
              std::size_t chunkSize) {
  // A buffer of size 0 would make a read give 0 bytes, which nextChunk takes for the end.
  auto reader = std::make_shared<FileReader>(FileReader{std::move(file), std::move(path), std::move(decoder),
                                                        std::vector<char>(chunkSize > 0 ? chunkSize : 1)});
  return readFrom(reader);
}

}  // namespace detail

void interactF(const std::string& path, const std::function<Text(Text)>& f) {
  // The file is opened before f runs, so a failed open raises here, while a read failure raises
  // only when the text is forced that far.
  Text result = f(detail::fileText(plix::platform::openForReading(path), path, plix::platform::fileTextDecoder()));
  std::string bytes;
  for (const plix::Cons<Char>& c : plix::cells(std::move(result))) {
    bytes.clear();
    plix::appendUtf8(bytes, c.head.force());
    plix::platform::writeStdout(bytes);
  }
  plix::platform::writeStdout("\n");
}

}  // namespace PlixUtil
