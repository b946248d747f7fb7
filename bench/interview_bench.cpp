// In-process costs: an ordinary interview, a very long first name, scoring and the result text.
#include <benchmark/benchmark.h>
#include <sstream>
#include <string>

#include "console/interview.hpp"
#include "console/result_text.hpp"

namespace {

using namespace vesk42;

std::string answers_and_exit() {
  std::string text;
  for (int i = 0; i < 42; ++i) {
    text += "2\n";
  }
  return text + "\n\n";
}

/// Keeps the record from being optimised away without writing it anywhere.
std::error_code keep(const RunRecord& record) {
  benchmark::DoNotOptimize(record.scores);
  return {};
}

void BM_OrdinaryInterview(benchmark::State& state) {
  const std::string input = "Ilka Varnsdottir 13/12/2026\n" + answers_and_exit();
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    benchmark::DoNotOptimize(run_interview(in, out, err, keep));
  }
}
BENCHMARK(BM_OrdinaryInterview);

// Reading and echoing a first name of the given size in MiB: the cost per byte must not grow.
void BM_LongFirstName(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string input =
      std::string(bytes, 'A') + " Varnsdottir 13/12/2026\n" + answers_and_exit();
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    benchmark::DoNotOptimize(run_interview(in, out, err, keep));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LongFirstName)->RangeMultiplier(4)->Range(1, 64)->Unit(benchmark::kMillisecond);

void BM_Score(benchmark::State& state) {
  Answers answers;
  answers.fill(2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(answers);
    benchmark::DoNotOptimize(score(answers));
  }
}
BENCHMARK(BM_Score);

void BM_ResultText(benchmark::State& state) {
  RunRecord record;
  record.respondent = {"Ilka", "Varnsdottir", "13/12/2026"};
  record.answers.fill(2);
  record.scores = score(record.answers);
  for (auto _ : state) {
    std::ostringstream out;
    write_result_text(out, record);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ResultText);

}  // namespace

BENCHMARK_MAIN();
