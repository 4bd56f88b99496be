#include "Platform/Windows/CodePage.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <vector>

namespace plix::platform::windows {

namespace {

// The conversions go piece by piece, each piece well within an int's count.
constexpr std::size_t maxPiece = std::size_t{1} << 20;

// Code pages whose conversions take no flags at all.
bool takesNoFlags(unsigned codePage) {
  return (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011) || codePage == 65000 ||
         codePage == 42;
}

DWORD strictDecodingFlags(unsigned codePage) {
  if (takesNoFlags(codePage) || codePage == 52936 || codePage == 54936) return 0;
  return MB_ERR_INVALID_CHARS;
}

// Best fit is off wherever the code page takes the flag. UTF-8 and GB18030
// have every character and take none.
DWORD noBestFitFlags(unsigned codePage) {
  if (takesNoFlags(codePage) || codePage == CP_UTF8 || codePage == 52936 || codePage == 54936) return 0;
  return WC_NO_BEST_FIT_CHARS;
}

bool isUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length a UTF-8 lead byte announces; 1 for a byte that leads nothing.
std::size_t utf8SequenceLength(unsigned char b) {
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

// Converts `bytes` of `codePage` to UTF-16, replacing `wide`. `flags` is
// dropped for good if the system refuses it for this code page.
bool toWide(unsigned codePage, DWORD& flags, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const int size = static_cast<int>(bytes.size());
  int count = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (count == 0 && flags != 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    count = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  }
  if (count <= 0) return false;
  wide.resize(static_cast<std::size_t>(count));
  return MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), count) == count;
}

// Appends the code points of UTF-16 text; false at a lone surrogate, with
// every code point before it appended.
bool appendCodePoints(std::wstring_view wide, std::vector<Char>& out) {
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const Char unit = static_cast<Char>(wide[i]);
    if (unit < 0xD800 || unit > 0xDFFF) {
      out.push_back(unit);
      continue;
    }
    if (unit > 0xDBFF || i + 1 == wide.size()) return false;
    const Char low = static_cast<Char>(wide[i + 1]);
    if (low < 0xDC00 || low > 0xDFFF) return false;
    out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    ++i;
  }
  return true;
}

// How a code page lays its characters out in bytes.
enum class Layout { singleByte, doubleByte, utf8, other };

Layout layoutOf(unsigned codePage) {
  if (codePage == CP_UTF8) return Layout::utf8;
  CPINFO info{};
  if (!GetCPInfo(codePage, &info)) return Layout::other;
  if (info.MaxCharSize == 1) return Layout::singleByte;
  if (info.MaxCharSize == 2 && info.LeadByte[0] != 0) return Layout::doubleByte;
  return Layout::other;
}

// Invariant: `held_` starts on a character boundary and holds the bytes,
// line ends already decoded, that did not yet make a complete character.
class CodePageTextDecoder final : public TextDecoder {
 public:
  CodePageTextDecoder(unsigned codePage, LineEnds lineEnds)
      : codePage_(codePage), flags_(strictDecodingFlags(codePage)), layout_(layoutOf(codePage)), lineEnds_(lineEnds) {
    if (layout_ == Layout::doubleByte)
      for (unsigned b = 0; b < 256; ++b) leadByte_[b] = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b)) != FALSE;
  }

  bool feed(std::string_view bytes, std::vector<Char>& out) override {
    if (failed_) return false;
    lineEnds_.feed(bytes, held_);
    return decodeHeld(false, out);
  }

  bool finish(std::vector<Char>& out) override {
    if (failed_) return false;
    lineEnds_.finish(held_);
    return decodeHeld(true, out);
  }

 private:
  // Decodes the complete characters held; at the end every byte must be one.
  bool decodeHeld(bool atEnd, std::vector<Char>& out) {
    const std::size_t complete = layout_ == Layout::other ? (atEnd ? held_.size() : 0) : completePrefix(held_);
    bool ok = decode(std::string_view(held_).substr(0, complete), out);
    held_.erase(0, complete);
    if (atEnd && !held_.empty()) ok = false;
    failed_ = !ok;
    return ok;
  }

  // The length of the longest start of `bytes` (which begins on a character
  // boundary) that ends on a character boundary.
  std::size_t completePrefix(std::string_view bytes) const {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t n = bytes.size();
    switch (layout_) {
      case Layout::doubleByte: {
        std::size_t i = 0;
        while (i < n) {
          if (!leadByte_[at(i)]) {
            ++i;
          } else if (i + 1 < n) {
            i += 2;
          } else {
            break;
          }
        }
        return i;
      }
      case Layout::utf8: {
        if (n == 0) return 0;
        // The start of the last sequence is among the last four bytes.
        std::size_t start = n - 1;
        while (start > 0 && n - start < 4 && isUtf8Continuation(at(start))) --start;
        if (isUtf8Continuation(at(start))) return n;  // stray continuation bytes: they fail as they are
        return n - start < utf8SequenceLength(at(start)) ? start : n;
      }
      default: return n;
    }
  }

  std::size_t characterLength(std::string_view bytes) const {
    const auto first = static_cast<unsigned char>(bytes.front());
    switch (layout_) {
      case Layout::doubleByte: return leadByte_[first] ? 2 : 1;
      case Layout::utf8: return utf8SequenceLength(first);
      default: return 1;
    }
  }

  bool decode(std::string_view bytes, std::vector<Char>& out) {
    while (!bytes.empty()) {
      std::string_view piece = bytes;
      if (layout_ != Layout::other && piece.size() > maxPiece) {
        piece = piece.substr(0, maxPiece);
        piece = piece.substr(0, std::max<std::size_t>(completePrefix(piece), 1));
      }
      if (!decodePiece(piece, out)) return false;
      bytes.remove_prefix(piece.size());
    }
    return true;
  }

  bool decodePiece(std::string_view piece, std::vector<Char>& out) {
    if (toWide(codePage_, flags_, piece, wide_)) return appendCodePoints(wide_, out);
    if (layout_ == Layout::other) return false;
    // Some bytes do not decode: one character at a time, to give every
    // character before them.
    while (!piece.empty()) {
      const std::size_t length = std::min(characterLength(piece), piece.size());
      if (!toWide(codePage_, flags_, piece.substr(0, length), wide_) || !appendCodePoints(wide_, out)) return false;
      piece.remove_prefix(length);
    }
    return true;
  }

  unsigned codePage_;
  DWORD flags_;
  Layout layout_;
  std::array<bool, 256> leadByte_{};
  LineEndDecoder lineEnds_;
  std::string held_;
  std::wstring wide_;
  bool failed_ = false;
};

// Appends UTF-16 text in `codePage`; false if the code page cannot be used.
bool appendFromWide(std::string& out, std::wstring_view wide, unsigned codePage) {
  if (wide.empty()) return true;
  const int count = static_cast<int>(wide.size());
  DWORD flags = noBestFitFlags(codePage);
  int size = WideCharToMultiByte(codePage, flags, wide.data(), count, nullptr, 0, nullptr, nullptr);
  if (size == 0 && flags != 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    flags = 0;
    size = WideCharToMultiByte(codePage, flags, wide.data(), count, nullptr, 0, nullptr, nullptr);
  }
  if (size <= 0) return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(size));
  WideCharToMultiByte(codePage, flags, wide.data(), count, out.data() + at, size, nullptr, nullptr);
  return true;
}

// The Unicode code pages have every character; the others none beyond the
// Basic Multilingual Plane.
bool hasAllOfUnicode(unsigned codePage) { return codePage == CP_UTF8 || codePage == 65000 || codePage == 54936; }

std::string defaultCharacter(unsigned codePage) {
  CPINFO info{};
  if (!GetCPInfo(codePage, &info) || info.DefaultChar[0] == 0) return "?";
  const std::size_t size = info.DefaultChar[1] == 0 ? 1 : 2;
  return std::string(reinterpret_cast<const char*>(info.DefaultChar), size);
}

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

void appendEncoded(std::string& out, std::string_view utf8, unsigned codePage) {
  DWORD ignored = 0;
  std::wstring wide;
  // Flags 0: invalid UTF-8 becomes U+FFFD.
  if (!toWide(CP_UTF8, ignored, utf8, wide)) {
    out.append(utf8);
    return;
  }
  const std::size_t at = out.size();
  bool ok = true;
  if (hasAllOfUnicode(codePage)) {
    ok = appendFromWide(out, wide, codePage);
  } else {
    // A character beyond the plane becomes one default character, not one
    // for each of its two surrogates.
    const std::wstring_view text = wide;
    const std::string replacement = defaultCharacter(codePage);
    std::size_t run = 0;
    for (std::size_t i = 0; ok && i + 1 < text.size(); ++i) {
      if (!isHighSurrogate(text[i])) continue;
      ok = appendFromWide(out, text.substr(run, i - run), codePage);
      out += replacement;
      run = ++i + 1;
    }
    ok = ok && appendFromWide(out, text.substr(run), codePage);
  }
  // A code page the system cannot use at all: the text goes out as UTF-8.
  if (!ok) {
    out.resize(at);
    out.append(utf8);
  }
}

}  // namespace

unsigned currentCodePage() {
  // A process without a console (its streams all files or pipes) has the
  // console code page 0.
  static const unsigned codePage = [] {
    const UINT console = GetConsoleCP();
    return console != 0 ? console : GetACP();
  }();
  return codePage;
}

std::unique_ptr<TextDecoder> codePageTextDecoder(unsigned codePage, LineEnds lineEnds) {
  return std::make_unique<CodePageTextDecoder>(codePage, lineEnds);
}

std::optional<std::wstring> utf16FromUtf8(std::string_view utf8) {
  DWORD strict = MB_ERR_INVALID_CHARS;
  std::wstring wide;
  if (!toWide(CP_UTF8, strict, utf8, wide)) return std::nullopt;
  return wide;
}

std::string utf8FromUtf16(std::wstring_view wide) {
  std::string utf8;
  if (wide.size() > static_cast<std::size_t>(INT_MAX) || !appendFromWide(utf8, wide, CP_UTF8)) return std::string();
  return utf8;
}

std::string encodeInCodePage(std::string_view utf8, unsigned codePage) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    std::size_t size = std::min(utf8.size(), maxPiece);
    // Each piece ends before a lead byte, so no character is split.
    while (size < utf8.size() && size > 1 && isUtf8Continuation(static_cast<unsigned char>(utf8[size]))) --size;
    appendEncoded(out, utf8.substr(0, size), codePage);
    utf8.remove_prefix(size);
  }
  return out;
}

}  // namespace plix::platform::windows
