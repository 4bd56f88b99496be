// Named scenarios for the test-only program: `scenarios NAME` runs NAME's
// entry action under the top-level run.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace scenarios {

using Entry = std::function<void()>;

// The map is a local static, so it is built on the first call, even when that call comes from a
// static Register in another file before main; being inline, all files share one map.
inline std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> entries;
  return entries;
}

// Constructing one stores the entry under its name, so a static object registers a scenario before
// main looks it up.
struct Register {
  Register(const std::string& name, Entry entry) {
    // emplace keeps the first entry and returns false for a name already taken.
    if (!registry().emplace(name, std::move(entry)).second) {
      std::fprintf(stderr, "scenarios: '%s' is registered twice\n", name.c_str());
      std::abort();
    }
  }
};

}  // namespace scenarios

// Operands of ## are not macro-expanded, so the outer macro expands __LINE__ to its number first.
#define SCENARIO_CONCAT2(a, b) a##b
#define SCENARIO_CONCAT(a, b) SCENARIO_CONCAT2(a, b)
// SCENARIO("name") { ...entry action... }
#define SCENARIO(name)                                                                                                 \
  static void SCENARIO_CONCAT(scenarioBody, __LINE__)();                                                               \
  static const ::scenarios::Register SCENARIO_CONCAT(scenarioReg, __LINE__)(name,                                      \
                                                                            &SCENARIO_CONCAT(scenarioBody, __LINE__)); \
  static void SCENARIO_CONCAT(scenarioBody, __LINE__)()
