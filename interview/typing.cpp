// The two ways of typing: words and numbers as the stream reads them, or whole lines, a slip
// asked again.
#include "interview/typing.hpp"

#include <optional>
#include <string>

#include "interview/read_word.hpp"
#include "interview/typed_line.hpp"

namespace vesk42 {
namespace {

/// Asked once: a word as the stream reads one, any number an answer.
class TypedWords : public Typing {
 public:
  using Typing::Typing;

  void word(Word& word, std::string_view /*prompt*/) override { read_word(in(), word); }
  void answer(std::int32_t& answer, std::string_view /*question*/) override { in() >> answer; }
  bool whole_lines() const override { return false; }
  // The line end after the last answer is still unread: it is the first of two characters.
  void exit_handshake() override {
    in().ignore(2);
    in().peek();
  }
};

/// Asked again: each name, the date and each answer a whole line; a line the record cannot hold,
/// or an answer that is not exactly 0 to 3, asked again with what to type.
class TypedLines : public Typing {
 public:
  using Typing::Typing;

  void word(Word& word, std::string_view prompt) override {
    Word line;
    while (lines_.read(in(), line)) {
      const std::string_view typed = without_spaces_around(line.view());
      const std::optional<std::string_view> why = why_not_storable(typed);
      if (!why) {
        // Kept in the line's own memory: a name of hundreds of megabytes is never held twice.
        line.keep(static_cast<std::size_t>(typed.data() - line.view().data()), typed.size());
        word = std::move(line);
        return;
      }
      std::string retry(*why);
      retry.front() = static_cast<char>(retry.front() - 'a' + 'A');
      out() << "\n " << retry << "; please type it again. \n\n" << prompt;
      out().flush();
    }
  }

  void answer(std::int32_t& answer, std::string_view question) override {
    Word line;
    while (lines_.read(in(), line)) {
      if (const std::optional<std::int32_t> rating = rating_typed(line.view())) {
        answer = *rating;
        return;
      }
      out() << " \n Please type 0, 1, 2 or 3. \n \n" << question;
      out().flush();
    }
  }

  bool whole_lines() const override { return true; }

  // The last answer's line was read whole, line end and all.
  void exit_handshake() override { lines_.discard_one_and_wait(in()); }

 private:
  LineReader lines_;
};

}  // namespace

std::unique_ptr<Typing> typing_for(Asking asking, std::istream& in, std::ostream& out) {
  if (asking == Asking::again) {
    return std::make_unique<TypedLines>(in, out);
  }
  return std::make_unique<TypedWords>(in, out);
}

}  // namespace vesk42
