// A record's fingerprint over its fields, each with its length, so that no two records' fields
// run into one another; and an open table of fingerprints, a slot each.
#include "study/records_seen.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "questionnaire/answer_legend.hpp"
#include "record/result_text.hpp"

namespace vesk42 {
namespace {

constexpr std::uint64_t kNumberBits = 48;
constexpr std::uint64_t kNumberMask = (std::uint64_t{1} << kNumberBits) - 1;

/// Room for records at three quarters of the slots, as an open table stays quick.
std::size_t slots_for(std::size_t records) {
  return records + records / 3 + 1;
}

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

void RecordsSeen::expect(std::size_t more) {
  if (slots_for(used_ + more) > slots_.size()) {
    grow_to(slots_for(used_ + more));
  }
}

void RecordsSeen::grow_to(std::size_t capacity) {
  std::vector<Slot> old(capacity);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.rest != 0) {
      slot_for(slot.key, slot.rest >> kNumberBits) = slot;
    }
  }
}

RecordsSeen::Slot& RecordsSeen::slot_for(std::uint64_t key, std::uint64_t check) {
  // The fingerprint's bytes are evenly spread already: its first eight place it, and the next
  // free slot takes it where that one is taken.
  auto at = static_cast<std::size_t>(key % slots_.size());
  for (;;) {
    Slot& slot = slots_[at];
    if (slot.rest == 0 || (slot.key == key && slot.rest >> kNumberBits == check)) {
      return slot;
    }
    at = at + 1 == slots_.size() ? 0 : at + 1;
  }
}

std::optional<std::size_t> RecordsSeen::first_reading(const RunRecord& record, std::size_t number) {
  if (slots_for(used_ + 1) > slots_.size()) {
    grow_to(std::max<std::size_t>(2 * slots_.size(), 64));
  }
  const Digest digest = fingerprint(record);
  std::uint64_t key = 0;
  std::memcpy(&key, digest.data(), sizeof key);
  const std::uint64_t check = std::uint64_t{digest[8]} << 8 | digest[9];
  Slot& slot = slot_for(key, check);
  if (slot.rest != 0) {
    return static_cast<std::size_t>((slot.rest & kNumberMask) - 1);
  }
  // A study's files are numbered far below 2^48: no file system holds that many.
  slot = {key, check << kNumberBits | ((static_cast<std::uint64_t>(number) + 1) & kNumberMask)};
  ++used_;
  return std::nullopt;
}

Counting RecordsSeen::counting_of(const RunRecord& record, std::size_t number,
                                  const StudyFiles& files) {
  const std::optional<std::size_t> first = first_reading(record, number);
  return first ? Counting{false, files.name(*first)} : Counting{counts_in_figures(record), {}};
}

bool counts_in_figures(const RunRecord& record) {
  return !record.stopped && items_out_of_range(record.answers).empty();
}

}  // namespace vesk42
