/*
 * Forwards reads to the system handle it owns; closing destroys that handle, so a read needs a
 * file that is still open.
 */
#include "Platform/Platform.hpp"

namespace plix::platform {

InputFile::InputFile() = default;
InputFile::InputFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;
InputFile::~InputFile() = default;

InputFile::ReadResult InputFile::read(char* buffer, std::size_t size) { return handle_->read(buffer, size); }

void InputFile::close() { handle_.reset(); }

}  // namespace plix::platform
