// A record's fingerprint over its fields, each with its length, so that no two records' fields
// run into one another.
#include "study/records_seen.hpp"

#include <cstring>
#include <utility>

#include "questionnaire/answer_legend.hpp"
#include "record/result_text.hpp"

namespace vesk42 {
namespace {

/// Appends `number` in as few bytes as it needs (zigzag, then seven bits a byte, the last byte's
/// high bit clear): an answer of 0 to 3 takes one byte, and no two sequences of numbers give the
/// same bytes.
void add_number(std::string& bytes, std::int64_t number) {
  const auto value = static_cast<std::uint64_t>(number);
  auto bits = number < 0 ? ~(value << 1) : value << 1;
  while (bits >= 0x80) {
    bytes += static_cast<char>((bits & 0x7F) | 0x80);
    bits >>= 7;
  }
  bytes += static_cast<char>(bits);
}

void add_word(std::string& bytes, std::string_view word) {
  add_number(bytes, static_cast<std::int64_t>(word.size()));
  bytes += word;
}

}  // namespace

Digest fingerprint(const RunRecord& record) {
  // The fields set down in a few dozen bytes, then digested at once: two blocks of SHA-256 for
  // an ordinary record, which a study of a hundred thousand feels.
  std::string bytes;
  bytes.reserve(128);
  // The byte order mark an editor put before line 1 is no part of the name, as the table has it.
  std::string_view first_name = record.respondent.first_name;
  if (first_name.starts_with(kByteOrderMark)) {
    first_name.remove_prefix(kByteOrderMark.size());
  }
  add_word(bytes, first_name);
  add_word(bytes, record.respondent.last_name);
  add_word(bytes, record.respondent.date);
  for (const std::int32_t answer : record.answers) {
    add_number(bytes, answer);
  }
  if (record.stopped) {
    add_number(bytes, record.stopped->item);
    add_number(bytes, static_cast<std::int64_t>(record.stopped->why));
    add_number(bytes, record.stopped->kept);
  } else {
    add_number(bytes, -1);
  }
  Sha256 digest;
  digest.add(bytes);
  return digest.finish();
}

std::size_t RecordsSeen::DigestHash::operator()(const Digest& digest) const {
  std::size_t hash = 0;
  std::memcpy(&hash, digest.data(), sizeof hash);
  return hash;
}

std::optional<std::string> RecordsSeen::first_reading(const RunRecord& record,
                                                      const std::string& file) {
  const auto [at, added] = files_.try_emplace(fingerprint(record), file);
  if (added) {
    return std::nullopt;
  }
  return at->second;
}

Counting RecordsSeen::counting_of(const RunRecord& record, const std::string& file) {
  std::optional<std::string> first = first_reading(record, file);
  return first ? Counting{false, std::move(*first)} : Counting{counts_in_figures(record), {}};
}

bool counts_in_figures(const RunRecord& record) {
  return !record.stopped && items_out_of_range(record.answers).empty();
}

}  // namespace vesk42
