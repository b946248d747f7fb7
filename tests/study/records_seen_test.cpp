// A record's fingerprint: SHA-256 as its standard gives it, the same for a record however its
// file stores it, different for any field changed; and a record read twice counted once.
#include "study/records_seen.hpp"

#include <gtest/gtest.h>
#include <sstream>

#include "questionnaire/scoring.hpp"
#include "record/result_reader.hpp"
#include "record/result_text.hpp"

namespace vesk42 {
namespace {

std::string hex(const Digest& digest) {
  std::string text;
  for (const std::uint8_t byte : digest) {
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 15];
  }
  return text;
}

Digest sha256_of(std::string_view bytes) {
  Sha256 digest;
  digest.add(bytes);
  return digest.finish();
}

TEST(Sha256, GivesTheStandardsExampleDigests) {
  EXPECT_EQ(hex(sha256_of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(sha256_of("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(sha256_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes, fed in pieces that straddle the blocks.
  Sha256 pieces;
  const std::string part(1000, 'a');
  for (int i = 0; i < 1000; ++i) {
    pieces.add(std::string_view(part).substr(0, 7));
    pieces.add(std::string_view(part).substr(7));
  }
  EXPECT_EQ(hex(pieces.finish()),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

RunRecord ordinary() {
  RunRecord record;
  record.respondent = {"Mira", "Tolvane", "13/12/2026"};
  for (std::size_t i = 0; i < record.answers.size(); ++i) {
    record.answers[i] = static_cast<std::int32_t>(i % 4);
  }
  record.scores = score(record.answers);
  return record;
}

TEST(RecordsSeen, AFileReadAgainUnderAnotherNameIsTheRecordReadTwice) {
  RecordsSeen seen;
  EXPECT_EQ(seen.first_reading(ordinary(), 0), std::nullopt);
  EXPECT_EQ(seen.first_reading(ordinary(), 1), 0);
  EXPECT_EQ(seen.first_reading(ordinary(), 2), 0);
  // The same record stored with CR LF line ends reads back to the same fields.
  std::ostringstream written;
  write_result_text(written, ordinary());
  std::string text = written.str();
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
    text.insert(at, 1, '\r');
  }
  RunRecord read_back;
  ASSERT_FALSE(read_result_text(text, read_back));
  EXPECT_EQ(seen.first_reading(read_back, 3), 0);
  // And with the byte order mark an editor puts before it.
  ASSERT_FALSE(read_result_text(std::string(kByteOrderMark) + written.str(), read_back));
  EXPECT_EQ(seen.first_reading(read_back, 4), 0);
}

TEST(RecordsSeen, EveryRecordIsFoundAgainByItsFirstFileAcrossTheTablesGrowth) {
  // Noted one by one, then with room made for them, then with too little room made: the table
  // grows on the way, and each record read again names the file it was first read from, and no
  // other record is taken for one read before.
  for (const std::size_t room : {std::size_t{0}, std::size_t{5000}, std::size_t{10}}) {
    SCOPED_TRACE(room);
    RecordsSeen seen;
    seen.expect(room);
    const auto numbered = [](std::size_t n) {
      RunRecord record = ordinary();
      record.respondent.first_name = "Resp" + std::to_string(n);
      return record;
    };
    for (std::size_t n = 0; n < 5000; ++n) {
      ASSERT_EQ(seen.first_reading(numbered(n), n), std::nullopt) << n;
    }
    for (std::size_t n = 0; n < 5000; ++n) {
      ASSERT_EQ(seen.first_reading(numbered(n), 5000 + n), n);
    }
  }
}

TEST(RecordsSeen, ACopyIsNamedByTheFirstFileOfItsRecordInAnyListing) {
  StudyFiles files;
  NameList room_a("rooms/a/");
  room_a.add("p1.txt");
  room_a.add("p2.txt");
  EXPECT_EQ(files.add(std::move(room_a)), 0U);
  EXPECT_EQ(files.add("single.txt"), 2U);
  NameList room_b("rooms/b/");
  room_b.add("p1.txt");
  EXPECT_EQ(files.add(std::move(room_b)), 3U);
  RecordsSeen seen;
  RunRecord other = ordinary();
  other.respondent.last_name = "Orvik";
  EXPECT_TRUE(seen.counting_of(other, 1, files).counted);
  EXPECT_TRUE(seen.counting_of(ordinary(), 2, files).counted);
  const Counting copy = seen.counting_of(ordinary(), 3, files);
  EXPECT_FALSE(copy.counted);
  EXPECT_EQ(copy.same_record_as, "single.txt");
  EXPECT_EQ(seen.counting_of(other, 3, files).same_record_as, "rooms/a/p2.txt");
  // A listing that found nothing is the last one all the same: no file of the one before is in
  // it, and the numbers go on.
  EXPECT_TRUE(files.last_listed("rooms/b/p1.txt"));
  EXPECT_EQ(files.add(NameList("rooms/b/")), 4U);
  EXPECT_FALSE(files.last_listed("rooms/b/p1.txt"));
  EXPECT_EQ(files.add("after.txt"), 4U);
  EXPECT_EQ(files.name(4), "after.txt");
  EXPECT_EQ(files.name(3), "rooms/b/p1.txt");
}

TEST(RecordsSeen, AnyFieldChangedIsAnotherRecord) {
  const auto changed = [](auto&& change) {
    RunRecord record = ordinary();
    change(record);
    record.scores = score(record.answers);
    return fingerprint(record);
  };
  const Digest same = fingerprint(ordinary());
  EXPECT_NE(changed([](RunRecord& r) { r.respondent.first_name = "Miro"; }), same);
  EXPECT_NE(changed([](RunRecord& r) { r.respondent.last_name = "Tolvana"; }), same);
  EXPECT_NE(changed([](RunRecord& r) { r.respondent.date = "14/12/2026"; }), same);
  EXPECT_NE(changed([](RunRecord& r) { r.answers[41] = 2; }), same);
  EXPECT_NE(changed([](RunRecord& r) {
              r.stopped = EarlyEnd{42, StopReason::cut_short, 3};
            }),
            same);
  // The words run into each other differently: "MiraT" "olvane" is not "Mira" "Tolvane".
  EXPECT_NE(changed([](RunRecord& r) {
              r.respondent.first_name = "MiraT";
              r.respondent.last_name = "olvane";
            }),
            same);
}

}  // namespace
}  // namespace vesk42
