// What both systems share of listing: the wait for a share, the natural name order and the test
// for wildcards.
#include "platform/file_list.hpp"

#include <algorithm>

#include "platform/files.hpp"
#include "platform/internal/one_try.hpp"
#include "platform/internal/patience.hpp"
#include "text/ascii.hpp"
#include "text/path.hpp"
#include "text/utf8.hpp"

namespace vesk42::file_system {

namespace {

/// A byte with ASCII letters of either case alike, as an unsigned value to order by.
unsigned folded(char c) {
  return static_cast<unsigned char>(lowercase(c));
}

/// The run of digits at `at`, without its leading zeros; `at` moves past the run.
std::string_view digit_run(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && is_digit(text[at])) {
    ++at;
  }
  std::string_view run = text.substr(start, at - start);
  while (run.size() > 1 && run.front() == '0') {
    run.remove_prefix(1);
  }
  return run;
}

/// Negative, zero or positive as `a` comes before, with or after `b`: digit runs by their value,
/// letters of either case together.
int natural_compare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      const std::string_view x = digit_run(a, i);
      const std::string_view y = digit_run(b, j);
      if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
      }
      if (const int order = x.compare(y); order != 0) {
        return order;
      }
      continue;
    }
    if (folded(a[i]) != folded(b[j])) {
      return folded(a[i]) < folded(b[j]) ? -1 : 1;
    }
    ++i;
    ++j;
  }
  return (i < a.size() ? 1 : 0) - (j < b.size() ? 1 : 0);
}

}  // namespace

std::error_code files_named_by(const std::string& argument,
                               const std::function<bool(std::string_view)>& wanted,
                               Listing& listing) {
  // A share that dropped its connection a moment answers an I/O error: asked again.
  return while_reconnecting([&] { return files_named_by_once(argument, wanted, listing); });
}

bool in_name_order(std::string_view a, std::string_view b) {
  if (const int order = natural_compare(a, b); order != 0) {
    return order < 0;
  }
  // Names alike but for case or leading zeros: byte by byte, so the order is total.
  const auto byte = [](char c) { return static_cast<unsigned char>(c); };
  return std::ranges::lexicographical_compare(a, b, {}, byte, byte);
}

bool matches_wildcards(std::string_view pattern, std::string_view name) {
  // One character of UTF-8 from `at`: its lead byte and the continuation bytes after it.
  const auto character_end = [](std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && continues_a_character(text[at])) {
      ++at;
    }
    return at;
  };
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;  // the last "*" seen, and where its match began
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n = character_end(name, n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;  // the "*" takes one more character
      star_name = character_end(name, star_name);
      n = star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

bool has_wildcards(const std::string& path) {
  return path.find_first_of("*?", name_start(path, kSeparators)) != std::string::npos;
}

}  // namespace vesk42::file_system
