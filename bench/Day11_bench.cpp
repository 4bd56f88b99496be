// Speed and memory of the simulation:
// - the 10,000-round answer as the program computes it, against a plain loop
//   over flat arrays doing the same rounds on the same residues with the `%`
//   operator (goal: at most 0.5 times the loop's time; the fastest of several
//   repetitions of each is compared, so that a busy machine counts less);
// - the exact 20-round answer (goal: well under a millisecond);
// - the start-up of the program: a run that fails at once, with no input
//   file, against a run of a plain C program (/bin/true);
// - the peak memory of one whole run of the program (goal: under 16 MiB).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Days/Day11.hpp"
#include "FlatRounds.hpp"

using namespace Days::Day11;
namespace fs = std::filesystem;

namespace {

// The 10,000-round answer text as `solveB` computes it (which itself keeps
// its answer once computed): the troop from the table, the rounds, the counts.
std::string simulatedAnswer(std::int64_t rounds) {
  const auto residues = troopFromTable(startingTable, ResidueArithmetic(divisorProduct(startingTable)));
  return std::to_string(monkeyBusiness(runRounds(rounds)(residues)));
}

double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void tenThousandRounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(simulatedAnswer(10'000));
}
BENCHMARK(tenThousandRounds)->Unit(benchmark::kMillisecond)->Repetitions(15)->ComputeStatistics("min", fastest);

void tenThousandRoundsFlatLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::to_string(flat::business(flat::counts(startingTable, 10'000))));
}
BENCHMARK(tenThousandRoundsFlatLoop)->Unit(benchmark::kMillisecond)->Repetitions(15)->ComputeStatistics("min", fastest);

void twentyRoundsExact(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(monkeyBusiness(runRounds(20)(initialMonkeys())));
}
BENCHMARK(twentyRoundsExact)->Unit(benchmark::kMicrosecond);

// Keeps the fastest repetition of each benchmark, in its unit.
class Reporter : public benchmark::ConsoleReporter {
 public:
  Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
        fastestTimes[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> fastestTimes;
};

// A directory of its own, with the input file or without it.
struct RunDirectory {
  explicit RunDirectory(bool withInput) {
    char pattern[] = "/tmp/plix-bench-XXXXXX";
    path = mkdtemp(pattern);
    if (withInput) {
      fs::create_directories(path / "data");
      std::ofstream(path / "data" / "day10.txt") << "";
    }
  }
  ~RunDirectory() { fs::remove_all(path); }
  fs::path path;
};

// Runs `program` in `dir` with its output thrown away; its status and usage.
int runOnce(const char* program, const fs::path& dir, rusage& usage) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  wait4(pid, &status, 0, &usage);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The median wall time of many runs of `program` in `dir`, in milliseconds.
double medianStart(const char* program, const fs::path& dir) {
  std::vector<double> times;
  for (int i = 0; i < 301; ++i) {
    rusage usage{};
    const auto started = std::chrono::steady_clock::now();
    runOnce(program, dir, usage);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  }
  std::nth_element(times.begin(), times.begin() + 150, times.end());
  return times[150];
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto sim = reporter.fastestTimes.find("tenThousandRounds");
  const auto flatLoop = reporter.fastestTimes.find("tenThousandRoundsFlatLoop");
  if (sim != reporter.fastestTimes.end() && flatLoop != reporter.fastestTimes.end())
    std::printf(
        "10,000 rounds, fastest of each: simulation %.3f ms, flat loop with %% %.3f ms, ratio %.2f (goal: at most "
        "0.5)\n",
        sim->second, flatLoop->second, sim->second / flatLoop->second);

  const RunDirectory empty(false);
  const double day11Start = medianStart(PLIX_DAY11, empty.path);
  const double plainStart = medianStart("/bin/true", empty.path);
  std::printf("start-up, median of 301 runs: day11 failing at once %.3f ms, /bin/true %.3f ms, difference %.3f ms\n",
              day11Start, plainStart, day11Start - plainStart);

  const RunDirectory withInput(true);
  rusage usage{};
  const int status = runOnce(PLIX_DAY11, withInput.path, usage);
  std::printf("peak memory of one run of day11: %ld KiB (goal: under 16384 KiB)\n",
              status == 0 ? usage.ru_maxrss : -1L);
  benchmark::Shutdown();
}
