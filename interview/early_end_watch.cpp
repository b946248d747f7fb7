// Telling where the answers stopped: the respondent's dialogue never says it, so the run ends with
// one line that does.
#include "interview/early_end_watch.hpp"

#include <limits>

#include "diagnostics/shown_name.hpp"
#include "questionnaire/item_bank.hpp"
#include "text/white_space.hpp"

namespace vesk42 {
namespace {

/// The most of a word that is shown on either side of where its number was cut short.
constexpr int kShownAround = 40;

using Traits = std::istream::traits_type;

bool is_space_or_end(Traits::int_type c) {
  return Traits::eq_int_type(c, Traits::eof()) || is_stream_space(Traits::to_char_type(c));
}

/// The word around the input's place, as far as its buffer holds it, with the place left where it
/// was: back over what the number's read took (the buffer still holds it), then on over what is
/// already there to read. Nothing waits, and nothing the dialogue reads next is taken from it.
std::string typed_word_around(std::istream& in) {
  std::streambuf& buffer = *in.rdbuf();
  int back = 0;
  while (back < kShownAround) {
    const Traits::int_type before = buffer.sungetc();
    if (Traits::eq_int_type(before, Traits::eof())) {
      break;
    }
    if (is_space_or_end(before)) {
      buffer.sbumpc();
      break;
    }
    ++back;
  }
  std::string word;
  for (int i = 0; i < back; ++i) {
    word += Traits::to_char_type(buffer.sbumpc());
  }
  int ahead = 0;
  while (ahead < kShownAround && buffer.in_avail() > 0 && !is_space_or_end(buffer.sgetc())) {
    word += Traits::to_char_type(buffer.sbumpc());
    ++ahead;
  }
  for (int i = 0; i < ahead; ++i) {
    buffer.sungetc();  // taken from the buffer's own bytes a moment ago: it cannot fail
  }
  return word;
}

}  // namespace

void EarlyEndWatch::after_word(const std::istream& in) {
  if (!before_answers_ && in.fail()) {
    before_answers_ = in.bad() && !in.eof() ? StopReason::word_too_large : StopReason::input_ended;
  }
}

void EarlyEndWatch::after_answer(std::istream& in, int item, std::int32_t answer,
                                 bool whole_lines) {
  if (stopped_) {
    return;
  }
  if (in.fail()) {
    if (before_answers_) {
      stopped_ = EarlyEnd{item, *before_answers_, 0};
      return;
    }
    // A number out of range is the only failed read that keeps something other than 0.
    using Limits = std::numeric_limits<std::int32_t>;
    if (answer == Limits::max() || answer == Limits::min()) {
      stopped_ = EarlyEnd{item, StopReason::beyond_32_bits, answer};
    } else {
      stopped_ = EarlyEnd{item, in.eof() ? StopReason::input_ended : StopReason::not_a_number, 0};
    }
    return;
  }
  if (whole_lines || !in.good()) {
    return;
  }
  // The character that ended the number is in the input's buffer already: looking at it never
  // waits.
  const Traits::int_type next = in.peek();
  const bool last = item == static_cast<int>(kItemCount);
  const bool sign = Traits::eq_int_type(next, '+') || Traits::eq_int_type(next, '-');
  if (!is_space_or_end(next) && (last || !sign)) {
    stopped_ = EarlyEnd{item, StopReason::cut_short, answer};
    typed_ = typed_word_around(in);
  }
}

std::string early_end_notice(const EarlyEnd& end, std::string_view typed) {
  return "the answers stopped at " +
         early_end_details(end, typed.empty() ? std::string() : shown_name(typed));
}

}  // namespace vesk42
