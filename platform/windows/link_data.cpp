// Reading the reparse data of a symbolic link, byte by byte: little-endian numbers, then names
// in UTF-16 placed by offsets that are checked against the data's length.
#include "platform/windows/link_data.hpp"

#include <cstdint>

#include "text/utf16.hpp"

namespace vesk42::file_system {
namespace {

constexpr std::uint32_t kSymbolicLinkTag = 0xA000000C;  // IO_REPARSE_TAG_SYMLINK
constexpr std::uint32_t kRelative = 1;                  // SYMLINK_FLAG_RELATIVE

// The tag, the data's length and a reserved word, then the link's own header: the name followed
// and the name shown (offset and length of each, in bytes), and its flags.
constexpr std::size_t kHeader = 8;
constexpr std::size_t kLinkHeader = 12;

std::uint32_t number_at(std::string_view data, std::size_t at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = bytes; i-- > 0;) {
    value = value << 8 | static_cast<unsigned char>(data[at + i]);
  }
  return value;
}

}  // namespace

std::optional<LinkText> symbolic_link_text(std::string_view data) {
  if (data.size() < kHeader + kLinkHeader || number_at(data, 0, 4) != kSymbolicLinkTag) {
    return std::nullopt;
  }
  const std::size_t length = number_at(data, 4, 2);
  if (length < kLinkHeader || kHeader + length > data.size()) {
    return std::nullopt;
  }
  const std::string_view names = data.substr(kHeader + kLinkHeader, length - kLinkHeader);
  const std::size_t offset = number_at(data, kHeader, 2);
  const std::size_t size = number_at(data, kHeader + 2, 2);
  if (size == 0 || size % 2 != 0 || offset % 2 != 0 || offset + size > names.size()) {
    return std::nullopt;
  }
  std::u16string name(size / 2, u'\0');
  for (std::size_t i = 0; i < name.size(); ++i) {
    name[i] = static_cast<char16_t>(number_at(names, offset + 2 * i, 2));
  }
  if (name.find(u'\0') != std::u16string::npos) {
    return std::nullopt;
  }
  LinkText text;
  text.relative = (number_at(data, kHeader + 8, 4) & kRelative) != 0;
  if (!text.relative && name.starts_with(u"\\??\\")) {
    name[1] = u'\\';  // the NT object namespace's name of the same path
  }
  text.path = utf8_keeping_lone_surrogates(name);
  return text;
}

}  // namespace vesk42::file_system
