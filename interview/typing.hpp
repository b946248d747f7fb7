// What the interview reads from what is typed, whichever way it is asked: a name or the date, an
// answer, and the keys of the exit handshake.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "record/word.hpp"

namespace vesk42 {

/// How the dialogue takes what is typed: once, as the questionnaire always has (a word per name,
/// any number for an answer, the answers stopped at the first that is no number), or again: each
/// name and the date a whole line, each answer a line that must be 0 to 3, and a slip asked again.
enum class Asking { once, again };

/// Reads what the interview asks for from `in`; where a slip is asked again, what to type and
/// the prompt go to `out`. Whatever the input is, nothing here ever waits for more than the read
/// at hand needs, and a word or a line too large for memory sets the input bad, never aborts.
class Typing {
 public:
  Typing(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
  virtual ~Typing() = default;
  Typing(const Typing&) = delete;
  Typing& operator=(const Typing&) = delete;

  /// Reads a name or the date into `word`; `prompt` is shown again before it is asked again.
  virtual void word(Word& word, std::string_view prompt) = 0;
  /// Reads one answer into `answer`; `question` is shown again before it is asked again.
  virtual void answer(std::int32_t& answer, std::string_view question) = 0;
  /// Whether an answer is read as a whole line, so that nothing of it is left to look at.
  virtual bool whole_lines() const = 0;
  /// The exit handshake, its prompt written: takes the ENTER that ends the run's last line and
  /// one more, then waits for the next and leaves it unread. The end of the input ends the wait.
  virtual void exit_handshake() = 0;

  std::istream& in() const { return in_; }

 protected:
  std::ostream& out() const { return out_; }

 private:
  std::istream& in_;
  std::ostream& out_;
};

/// The reader for `asking`.
std::unique_ptr<Typing> typing_for(Asking asking, std::istream& in, std::ostream& out);

}  // namespace vesk42
