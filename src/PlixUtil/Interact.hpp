// The file-to-console runner: a function from text to text applied to a
// file's text, its result printed as one line.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "Core/List.hpp"
#include "Core/Text.hpp"
#include "Platform/Platform.hpp"

namespace PlixUtil {

// Opens `path` (UTF-8, relative to the working directory) in text mode, hands
// `f` the file's text, read on demand, and writes f's result to standard
// output while it is produced, then one line end. A file that cannot be
// opened raises the I/O failure "openFile" before anything is written and
// before `f` is applied.
void interactF(const std::string& path, const std::function<plix::Text(plix::Text)>& f);

namespace detail {

// The text of an open file, read `chunkSize` bytes at most at a time, and
// only when a cell beyond what has been read is needed, decoded by `decoder`.
// Bytes that do not decode, or a failed read, end the text with the I/O
// failure "hGetContents" on `path`, raised where the text breaks off. The
// file is closed when its end or a failure is reached, or when the text is
// dropped.
plix::Text fileText(plix::platform::InputFile file, std::string path,
                    std::unique_ptr<plix::platform::TextDecoder> decoder, std::size_t chunkSize = 64 * 1024);

}  // namespace detail

}  // namespace PlixUtil
