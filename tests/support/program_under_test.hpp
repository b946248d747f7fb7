// Which program the tests run, and the text conventions of the system it was built for.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.hpp"

namespace vesk42::testing {

/// True when this build, the program's with it, runs under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

/// The recorded runs, and the ordinary one that most tests replay.
inline const std::filesystem::path kFixtures = VESK42_FIXTURES_DIR;
inline const std::filesystem::path kOrdinary = kFixtures / "ordinary";

/// The command that starts the program: the built one, unless VESK42_PROGRAM names another;
/// VESK42_LAUNCHER, when set, runs it (Wine for the Windows build).
std::vector<std::string> program_command();

/// The program run by setpriv as the unprivileged user "nobody", from a copy put in `reachable`,
/// a folder that user can reach; in `group` as well, where one is given.
std::vector<std::string> program_as_nobody(const std::filesystem::path& reachable,
                                           std::optional<unsigned> group = std::nullopt);

/// True when VESK42_PLATFORM=windows: the program's text streams and result file then end
/// every line with a carriage return and a line feed.
bool program_is_for_windows();

/// The first field of each row after the header of a table that --table wrote: the files
/// tabulated, in order.
/// `err` without the line that tells where a record whose save failed was kept instead, or that
/// it could not be: what a test of the failure itself compares.
std::string without_rescue(const std::string& err);

std::vector<std::string> files_tabled(const std::string& out);

/// `text` with its line ends as the program's platform writes them, and as its console types them.
std::string platform_text(std::string_view text);

/// The line a run given -o writes on the standard error once its record is saved: "vesk42: saved
/// " and the name as shown, with the platform's line end.
std::string saved_line(std::string_view shown);

/// The standard error of a --table or --summary without the lines that tell of saves under way
/// (another run's new file under its hidden name), which a table made while runs save may meet.
std::string without_saves_under_way(const std::string& err);

/// The ordinary run as recorded on Linux: the answers typed, the dialogue shown, the record saved.
std::string ordinary_input();
std::string ordinary_dialogue();
std::string ordinary_record();

/// A recorded run's input with its first line's words a line each, as --ask-again takes names
/// and the date.
std::string with_a_word_per_line(const std::string& input);

/// The ordinary input or record with another first name, in every place it holds it.
std::string with_first_name(const std::string& text, const std::string& name);

/// A POSIX shell line run in `dir`, with `program` as its arguments ("$@") and the ordinary
/// answers on its standard input.
Finished shell_run(const std::filesystem::path& dir, const std::string& line,
                   const std::vector<std::string>& program = program_command());

/// strace, where the tests that trace the program find it.
inline constexpr const char* kStrace = "/usr/bin/strace";

/// `program` run by strace, quietly, writing its trace to `trace`, with `options` (such as
/// "-e", "inject=...") before it.
std::vector<std::string> traced(const std::filesystem::path& trace,
                                const std::vector<std::string>& options,
                                const std::vector<std::string>& program = program_command());

}  // namespace vesk42::testing

/// Marks a program test that means something on one system only, with the reason why: it skips
/// itself on the other. Every program test without either mark runs on Linux and under Wine.
#define VESK42_ONLY_ON_LINUX(why)                      \
  do {                                                 \
    if (::vesk42::testing::program_is_for_windows()) { \
      GTEST_SKIP() << "Linux only: " << (why);         \
    }                                                  \
  } while (false)
#define VESK42_ONLY_ON_WINDOWS(why)                     \
  do {                                                  \
    if (!::vesk42::testing::program_is_for_windows()) { \
      GTEST_SKIP() << "Windows only: " << (why);        \
    }                                                   \
  } while (false)
