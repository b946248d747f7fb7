// Reading a file whole: what a folder's listing found must still be a file when it is read.
#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <string>

#include "platform/atomic_save.hpp"
#include "support/scratch_dir.hpp"
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vesk42::file_system {
namespace {

#ifndef _WIN32
// A FIFO put in a listed file's place would hold the read until a writer came, maybe never.
TEST(ReadWholeFile, AListedFileThatIsNowAFifoIsRefusedWithoutWaiting) {
  const testing::ScratchDir dir;
  const std::string fifo = (dir.path() / "p2.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string content = "left from before";
  EXPECT_EQ(read_whole_file(fifo, content, SIZE_MAX, nullptr, Expected::regular_file),
            std::error_code(SaveError::fifo));
  EXPECT_EQ(content, "");
}
#endif

TEST(AsStored, IsTheNameTheSystemKeeps) {
#ifdef _WIN32
  EXPECT_EQ(as_stored("p1.txt."), "p1.txt");
  EXPECT_EQ(as_stored("study\\p1.txt . "), "study\\p1.txt");
  EXPECT_EQ(as_stored("study. /p1.txt"), "study/p1.txt");
  EXPECT_EQ(as_stored("..\\.\\p1.txt"), "..\\.\\p1.txt");
  EXPECT_EQ(as_stored("\\\\?\\C:\\p1.txt."), "\\\\?\\C:\\p1.txt.");  // taken as it is
#else
  EXPECT_EQ(as_stored("p1.txt. "), "p1.txt. ");
#endif
}

}  // namespace
}  // namespace vesk42::file_system
