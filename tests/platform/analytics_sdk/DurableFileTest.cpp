#include <sys/stat.h>
#include <unistd.h>

#include "SdkTestSupport.h"
#include "platform/analytics_sdk/DurableFile.h"
#include "platform/analytics_sdk/Outbox.h"

namespace {

using platform::analytics::kMaxLocalFileBytes;
using platform::analytics::Outbox;
using platform::analytics::ReadWholeFile;

// Files someone else put in the data folder: each is refused at once with a
// reason instead of blocking, exhausting memory or being read whole.
TEST(DurableFileTest, FilesThatAreNotSmallRegularFilesAreRefused) {
  sdktest::TempFolder dir;
  const auto fifo = dir.path() / "analytics_outbox.jsonl";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto zero = dir.path() / "remote_config.json";
  std::filesystem::create_symlink("/dev/zero", zero);
  const auto big = dir.path() / "big.json";
  sdktest::WriteText(big, "{}");
  std::filesystem::resize_file(big, kMaxLocalFileBytes + 1);

  struct Case {
    std::filesystem::path path;
    const char* reason;
  };
  for (const Case& c : {Case{fifo, "not a regular file"}, Case{zero, "not a regular file"},
                        Case{big, "larger than"}, Case{dir.path(), "not a regular file"}}) {
    SCOPED_TRACE(c.path.string());
    std::string text, error;
    EXPECT_FALSE(ReadWholeFile(c.path, text, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
  }

  std::string text, error;
  sdktest::WriteText(big, "{\"a\": 1}");
  EXPECT_TRUE(ReadWholeFile(big, text, error)) << error;
  EXPECT_EQ(text, "{\"a\": 1}");
  EXPECT_FALSE(ReadWholeFile(big, text, error, 3));
}

TEST(DurableFileTest, OutboxOverAFifoIsUnavailableInsteadOfHanging) {
  sdktest::TempFolder dir;
  ASSERT_EQ(::mkfifo((dir.path() / "analytics_outbox.jsonl").c_str(), 0600), 0);
  EXPECT_EQ(Outbox::Open(dir.path()), nullptr);
}

}  // namespace
