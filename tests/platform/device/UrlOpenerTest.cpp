/*
 * Checks which URLs may be opened and how the desktop opener passes them on. The scheme tests use
 * a recording fake, so no browser starts. The last test switches to the real opener with a script
 * in place of the system tool, then reads what the script wrote down. The chosen backend is
 * static, so tests that change it go back to the fake.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/device/UrlOpener.h"
#include "platform/engine/core/Debug.h"
#include "support/Polling.h"

namespace {

using platform::device::UrlOpener;

struct UrlCase {
  const char* name;
  std::string url;
  bool opened;
};

// Makes GoogleTest print the case name in place of the struct's bytes.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class UrlOpenerSchemeTest : public ::testing::TestWithParam<UrlCase> {
 protected:
  void SetUp() override { engine::Debug::SetEcho(false); }
  void TearDown() override { UrlOpener::UseFake(); }
};

TEST_P(UrlOpenerSchemeTest, OpensOnlyWebPages) {
  const auto& c = GetParam();
  // A new fake for each case, so its list holds only this case's call.
  auto fake = UrlOpener::UseFake();
  engine::LogCapture log;
  EXPECT_EQ(UrlOpener::OpenURL(c.url), c.opened);
  if (c.opened) {
    ASSERT_EQ(fake->Opened().size(), 1u);
    // An accepted URL is passed on unchanged; the upper-case one keeps its case.
    EXPECT_EQ(fake->Opened()[0], c.url);
    EXPECT_FALSE(log.Contains(engine::LogType::Warning, "OpenURL refused"));
  } else {
    EXPECT_TRUE(fake->Opened().empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "OpenURL refused"));
  }
}

// The refused cases cover other schemes, missing hosts, white space, and text starting with a
// dash, which a command-line tool could take for an option. TooLong puts a ten-character prefix
// before kMaxLength letters, so it is ten characters over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlOpenerSchemeTest,
    ::testing::Values(
        UrlCase{"Http", "http://example.com/", true},
        UrlCase{"HttpsWithQuery", "https://store.example/details?id=com.tram.line", true},
        UrlCase{"UpperCaseScheme", "HTTPS://EXAMPLE.COM", true},
        UrlCase{"File", "file:///etc/passwd", false},
        UrlCase{"Javascript", "javascript:alert(1)", false},
        UrlCase{"Ftp", "ftp://example.com/file", false},
        UrlCase{"Mailto", "mailto:someone@example.com", false},
        UrlCase{"SpaceInside", "https://x y", false}, UrlCase{"LeadingSpace", " https://x", false},
        UrlCase{"LineBreak", "https://x\n--new-window", false},
        UrlCase{"OptionLike", "--help", false},
        UrlCase{"DashThenUrl", "-https://example.com", false},
        UrlCase{"SchemeOnly", "https://", false}, UrlCase{"NoHost", "http:///etc/passwd", false},
        UrlCase{"Empty", "", false},
        UrlCase{"TooLong", "https://x/" + std::string(UrlOpener::kMaxLength, 'a'), false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(UrlOpenerTest, RecordingFakeIsTheDefault) {
  // Whatever earlier tests did, a fresh default is the fake: restoring with
  // nullptr must never bring a browser back.
  UrlOpener::SetBackend(nullptr);
  EXPECT_TRUE(UrlOpener::OpenURL("https://example.com/"));
  // UseFake starts an empty record, so the URL opened just above does not appear in it.
  auto fake = UrlOpener::UseFake();
  EXPECT_TRUE(fake->Opened().empty());
}

// The real opener with a stand-in xdg-open first on PATH, which writes down
// the arguments it was given. A shell would have run the $(...) and split
// on the semicolon.
TEST(UrlOpenerTest, DesktopOpenerPassesTheUrlAsOneArgumentWithoutAShell) {
  engine::Debug::SetEcho(false);
  auto dir =
      std::filesystem::temp_directory_path() / ("tramline-xdg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto record = dir / "args.txt";
  auto marker = dir / "injected";
  {
    // The inner block closes the stream before the script is run: the text is then flushed, and
    // Linux refuses to execute a file that is still open for writing.
    std::ofstream script(dir / "xdg-open");
    // Writes the argument count and the first argument to a temporary file and then renames it, so
    // args.txt never appears half written to the polling test.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '"
           << record.string() << ".tmp' '" << record.string() << "'\n";
  }
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  // A shell expands ${IFS} to white space, so the URL carries a working touch command without
  // containing a space, which OpenURL would refuse.
  std::string url = "https://example.com/a;touch${IFS}" + marker.string() + "&b=$(touch${IFS}" +
                    marker.string() + ")";
  UrlOpener::UseReal();
  bool opened = UrlOpener::OpenURL(url);
  // The fake and the old PATH are restored before the first assertion, because a failed ASSERT
  // leaves the test at once.
  UrlOpener::UseFake();
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(opened);

  // The tool runs as a separate process, so its record can appear after OpenURL has returned. The
  // poll gives it up to about 10 s.
  ASSERT_TRUE(tltest::PollUntil([&] { return std::filesystem::exists(record); },
                                 {.tries = 1000, .pause = std::chrono::milliseconds(10), .step = {}}));
  std::ifstream in(record);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  // One argument, equal to the full URL, shows that nothing was split or expanded on the way.
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(std::filesystem::exists(marker));
  std::filesystem::remove_all(dir);
}

}  // namespace
