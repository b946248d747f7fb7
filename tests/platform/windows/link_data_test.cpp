// A symbolic link's reparse data read back: the name followed, whole or relative, and nothing
// from data of another kind or data that does not hold together.
#include "platform/windows/link_data.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vesk42::file_system {
namespace {

constexpr std::uint32_t kSymbolicLink = 0xA000000C;

void append_number(std::string& data, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    data += static_cast<char>(value >> (8 * i) & 0xFF);
  }
}

void append_name(std::string& data, std::u16string_view name) {
  for (const char16_t unit : name) {
    append_number(data, unit, 2);
  }
}

/// Reparse data as Windows gives it, with the name shown placed before the name followed, so
/// that only their offsets find them.
std::string link_data(std::u16string_view followed, std::uint32_t flags,
                      std::uint32_t tag = kSymbolicLink, std::u16string_view shown = u"shown") {
  std::string names;
  append_name(names, shown);
  append_name(names, followed);
  std::string data;
  append_number(data, tag, 4);
  append_number(data, static_cast<std::uint32_t>(12 + names.size()), 2);
  append_number(data, 0, 2);
  append_number(data, static_cast<std::uint32_t>(shown.size() * 2), 2);
  append_number(data, static_cast<std::uint32_t>(followed.size() * 2), 2);
  append_number(data, 0, 2);
  append_number(data, static_cast<std::uint32_t>(shown.size() * 2), 2);
  append_number(data, flags, 4);
  return data + names;
}

struct LinkCase {
  const char* name;
  std::string data;
  std::optional<std::string> path;  ///< nothing where no link is read
  bool relative = false;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class SymbolicLinkText : public ::testing::TestWithParam<LinkCase> {};

TEST_P(SymbolicLinkText, IsTheNameFollowed) {
  const std::optional<LinkText> text = symbolic_link_text(GetParam().data);
  ASSERT_EQ(text.has_value(), GetParam().path.has_value());
  if (text) {
    EXPECT_EQ(text->path, *GetParam().path);
    EXPECT_EQ(text->relative, GetParam().relative);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LinkData, SymbolicLinkText,
    ::testing::Values(
        LinkCase{"Whole", link_data(u"\\??\\C:\\study\\p017.txt", 0), R"(\\?\C:\study\p017.txt)"},
        LinkCase{"OnAShare", link_data(u"\\??\\UNC\\lab\\study\\p017.txt", 0),
                 R"(\\?\UNC\lab\study\p017.txt)"},
        LinkCase{"Relative", link_data(u"..\\records\\p017.txt", 1), R"(..\records\p017.txt)",
                 true},
        LinkCase{"RelativeNotRewritten", link_data(u"\\??\\odd.txt", 1), R"(\??\odd.txt)", true},
        LinkCase{"InAnyScript", link_data(u"records\\\u0142\u00F3d\u017A.txt", 1),
                 "records\\\xC5\x82\xC3\xB3\x64\xC5\xBA.txt", true},
        LinkCase{"AJunction", link_data(u"\\??\\C:\\study", 0, 0xA0000003), std::nullopt},
        LinkCase{"ACloudFilesStandIn", link_data(u"p017.txt", 0, 0x9000001A), std::nullopt},
        LinkCase{"CutShort", link_data(u"\\??\\C:\\p017.txt", 0).substr(0, 40), std::nullopt},
        LinkCase{"NoName", link_data(u"", 0), std::nullopt},
        LinkCase{"ANameWithANull", link_data(std::u16string_view(u"p0\0.txt", 7), 1), std::nullopt},
        LinkCase{"NothingAtAll", "", std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SymbolicLinkText, ANameBeyondTheDataIsNoName) {
  // Bytes after the data's own length are no part of it, whatever they hold.
  const std::string beyond(256, 'x');
  std::string data = link_data(u"p017.txt", 1);
  data[10] = static_cast<char>(0x7E);  // the name's length, past the end
  EXPECT_FALSE(symbolic_link_text(data + beyond));
  data = link_data(u"p017.txt", 1);
  data[8] = static_cast<char>(0x7E);  // its offset
  EXPECT_FALSE(symbolic_link_text(data + beyond));
  EXPECT_EQ(symbolic_link_text(link_data(u"p017.txt", 1) + beyond)->path, "p017.txt");
}

}  // namespace
}  // namespace vesk42::file_system
