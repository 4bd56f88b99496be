// Speed and memory of the simulation:
// - the 10,000-round answer as the program computes it, against a plain loop
//   over flat arrays doing the same rounds on the same residues (the ratio is
//   printed at the end; the goal is at most 2);
// - the exact 20-round answer (goal: well under a millisecond);
// - the peak memory of one whole run of the program (goal: under 16 MiB).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Days/Day11.hpp"
#include "FlatRounds.hpp"

using namespace Days::Day11;

namespace {

// The 10,000-round answer text as `solveB` computes it (which itself keeps
// its answer once computed): the troop from the table, the rounds, the counts.
std::string simulatedAnswer(std::int64_t rounds) {
  const auto residues = troopFromTable(startingTable, ResidueArithmetic(divisorProduct(startingTable)));
  return std::to_string(monkeyBusiness(runRounds(rounds)(residues)));
}

void tenThousandRounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(simulatedAnswer(10'000));
}
BENCHMARK(tenThousandRounds)->Unit(benchmark::kMillisecond);

void tenThousandRoundsFlatLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::to_string(flat::business(flat::counts(startingTable, 10'000))));
}
BENCHMARK(tenThousandRoundsFlatLoop)->Unit(benchmark::kMillisecond);

void twentyRoundsExact(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(monkeyBusiness(runRounds(20)(initialMonkeys())));
}
BENCHMARK(twentyRoundsExact)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the ratio.
class Reporter : public benchmark::ConsoleReporter {
 public:
  Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) millis[r.benchmark_name()] = r.GetAdjustedRealTime();  // in the unit of the benchmark: ms
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> millis;
};

// Runs the program once in a directory with its input file; its peak
// resident memory in KiB, or -1.
long peakMemoryOfOneRun() {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/plix-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return -1;
  const fs::path dir = tmpl;
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "day10.txt") << "";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(tmpl) != 0 || !freopen("/dev/null", "w", stdout)) _exit(120);
    execl(PLIX_DAY11, "day11", static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  fs::remove_all(dir);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto sim = reporter.millis.find("tenThousandRounds");
  const auto flatLoop = reporter.millis.find("tenThousandRoundsFlatLoop");
  if (sim != reporter.millis.end() && flatLoop != reporter.millis.end())
    std::printf("10,000 rounds: simulation %.3f ms, flat loop %.3f ms, ratio %.2f (goal: at most 2)\n", sim->second,
                flatLoop->second, sim->second / flatLoop->second);
  std::printf("peak memory of one run of day11: %ld KiB (goal: under 16384 KiB)\n", peakMemoryOfOneRun());
  benchmark::Shutdown();
}
