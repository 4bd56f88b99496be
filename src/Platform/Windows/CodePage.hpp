// Text in a Windows code page: the bytes of the standard streams and of text
// files, decoded into characters and encoded from UTF-8 by the system's
// code page tables (MultiByteToWideChar, WideCharToMultiByte).
//
// Decoding is strict where the code page allows it: bytes the code page does
// not map stop the decoder. A few code pages take no strictness flag (the
// ISO-2022 family 50220-50229, HZ 52936, GB18030 54936, ISCII 57002-57011,
// UTF-7 65000, Symbol 42); they decode every byte, unmapped ones as the code
// page's default character. The decoder is fed chunk by chunk and holds back
// a character cut off at the end of a chunk: an incomplete UTF-8 sequence in
// 65001, a trailing lead byte in a double-byte code page. The bytes of any
// other multi-byte code page are held back until the end and decoded as a
// whole, as only a whole text is known to end on a character boundary.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/LineEnds.hpp"
#include "Platform/TextDecoder.hpp"

namespace plix::platform::windows {

// The code page of the process's text: the console's when the process has a
// console, the system's ANSI code page otherwise. Fixed at its first use.
unsigned currentCodePage();

// The decoder of text in `codePage` with the given line ends. Line ends are
// taken from the bytes before the code page: CR and LF are single bytes, and
// never part of another character, in every code page used here.
std::unique_ptr<TextDecoder> codePageTextDecoder(unsigned codePage, LineEnds lineEnds);

// The bytes of UTF-8 text in `codePage`. A character the code page cannot
// encode becomes its default character ('?' in most), never a best-fit
// lookalike: a '?' shows that something is missing, where a lookalike ('a'
// for 'ā', '"' for '“') would pass for the text itself. Invalid UTF-8 is
// encoded as U+FFFD would be.
std::string encodeInCodePage(std::string_view utf8, unsigned codePage);

// UTF-8 as UTF-16, for the system's wide calls; nothing when it is not valid
// UTF-8.
std::optional<std::wstring> utf16FromUtf8(std::string_view utf8);
// UTF-16 from the system as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::wstring_view wide);

}  // namespace plix::platform::windows
