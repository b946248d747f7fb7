// In-process costs: an ordinary interview, a very long first name, scoring and the result text.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sstream>
#include <string>

#include "interview/interview.hpp"
#include "record/result_text.hpp"

namespace {

using namespace vesk42;

std::string answers_and_exit() {
  std::string text;
  for (int i = 0; i < 42; ++i) {
    text += "2\n";
  }
  return text + "\n\n";
}

/// Takes any output and keeps none of it, so that only the program's own work is measured.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char*, std::streamsize size) override { return size; }
};

/// Reads a string in place, without the copy an istringstream would make of a huge input.
class ReadInPlace : public std::streambuf {
 public:
  explicit ReadInPlace(std::string& text) {
    setg(text.data(), text.data(), text.data() + text.size());
  }
};

/// Formats the result text as a save would, into nowhere.
std::error_code save_nowhere(const RunRecord& record) {
  Discard discard;
  std::ostream out(&discard);
  write_result_text(out, record);
  return {};
}

void BM_OrdinaryInterview(benchmark::State& state) {
  const std::string input = "Ilka Varnsdottir 13/12/2026\n" + answers_and_exit();
  for (auto _ : state) {
    std::istringstream in(input);
    Discard discard;
    std::ostream out(&discard);
    benchmark::DoNotOptimize(run_interview(in, out, out, save_nowhere));
  }
}
BENCHMARK(BM_OrdinaryInterview);

// A whole interview with a first name of the given size in MiB: the cost per byte must not grow.
void BM_LongFirstName(benchmark::State& state) {
  const auto bytes = static_cast<std::size_t>(state.range(0)) << 20;
  std::string input = std::string(bytes, 'A') + " Varnsdottir 13/12/2026\n" + answers_and_exit();
  for (auto _ : state) {
    ReadInPlace source(input);
    std::istream in(&source);
    Discard discard;
    std::ostream out(&discard);
    benchmark::DoNotOptimize(run_interview(in, out, out, save_nowhere));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LongFirstName)->RangeMultiplier(4)->Range(1, 256)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
  // Every large block comes fresh from the system, as in a run of the program, whatever its size;
  // otherwise the allocator would recycle blocks of some sizes between iterations and not others.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
