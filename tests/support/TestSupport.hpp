// Helpers shared by the tests.
#pragma once

#include <filesystem>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "Core/Lazy.hpp"
#include "Failure/Failure.hpp"

namespace testsupport {

// Raises the failure that stands for F in the tests: a deferred value, a
// cell or an operation that fails when it is read.
[[noreturn]] inline void fail(const std::string& message = "F") { plix::raise(plix::ErrorCall{message, {}}); }

// A deferred value that fails with `message` when it is read.
template <class T>
plix::Lazy<T> failing(const std::string& message = "F") {
  return plix::Lazy<T>::deferred([message]() -> T { fail(message); });
}

// Runs `f` on a new thread with the platform's default stack, for promises
// that nothing recurses: the tests themselves run on a very deep stack.
template <class F>
void onOrdinaryStack(F f) {
  std::thread(std::move(f)).join();
}

// The failure text of `f()`, or "" when it returns.
inline std::string failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const plix::Failure& e) {
    return plix::failureText(e);
  }
  return "";
}

// A new temporary directory, open to everyone (some tests run a child as an
// unprivileged user there); removed with everything in it.
class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    std::random_device random;
    for (int attempt = 0; path_.empty(); ++attempt) {
      if (attempt == 100) throw std::runtime_error("no temporary directory could be made");
      const std::filesystem::path p =
          std::filesystem::temp_directory_path() / ("plix-" + tag + "-" + std::to_string(random()));
      if (std::filesystem::create_directory(p)) path_ = p;
    }
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
