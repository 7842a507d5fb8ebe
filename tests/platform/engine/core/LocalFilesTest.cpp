#include "platform/engine/core/LocalFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class LocalFilesTest : public ScratchFolderTest {
 protected:
  LocalFilesTest() : ScratchFolderTest("tramline-local-files") {}
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// What a player's or a tester's mistake can put where the game reads a
// file: each is refused at once with the reason, never read for ever.
TEST_F(LocalFilesTest, OnlySmallRegularFilesAreRead) {
  const fs::path fifo = root / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = root / "zero.json";
  fs::create_symlink("/dev/zero", zero);
  const fs::path big = root / "big.json";
  Write(big, "{}");
  fs::resize_file(big, 4097);
  struct Case {
    fs::path path;
    const char* why;
  };
  const Case cases[] = {
      {fifo, "is a FIFO, not a regular file"},
      {zero, "is a character device, not a regular file"},
      {root, "is a folder, not a regular file"},
      {big, "is larger than the 4 KiB such a file may hold"},
      {root / "none.json", "is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string text = "old", why;
    EXPECT_FALSE(ReadRegularFile(c.path, 4096, text, why));
    EXPECT_EQ(why, c.why);
    EXPECT_TRUE(text.empty());
  }
  Write(big, "{\"a\": 1}");
  std::string text, why;
  EXPECT_TRUE(ReadRegularFile(big, 4096, text, why)) << why;
  EXPECT_EQ(text, "{\"a\": 1}");
}

// A link inside the content folder, to a file or through a folder, is
// refused, though its name passes every spelling check; the content folder
// itself may be a link.
TEST_F(LocalFilesTest, ContentBehindALinkInsideTheContentFolderIsRefused) {
  const fs::path real = root / "real";
  fs::create_directories(real / "Resources/LEVEL");
  Write(real / "Resources/LEVEL/Level 1.json", "{}");
  Write(root / "outside.json", "{\"secret\": 1}");
  fs::create_symlink(root / "outside.json", real / "Resources/LEVEL/Level 2.json");
  fs::create_symlink(root, real / "Resources/Elsewhere");
  fs::create_symlink(real, root / "content");
  const fs::path content = root / "content";
  struct Case {
    fs::path path;
    bool read;
  };
  const Case cases[] = {
      {content / "Resources/LEVEL/Level 1.json", true},
      {content / "Resources/LEVEL/Level 2.json", false},
      {content / "Resources/Elsewhere/outside.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string text, why;
    EXPECT_EQ(ReadContentFile(content, c.path, kMaxContentFileBytes, text, why), c.read) << why;
    if (!c.read) {
      EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
    }
  }
}

// Only a regular file is written over, and never through a link: a device,
// a FIFO or a folder at the target is refused and left as it was, and a
// link planted where a temporary file used to go is not followed.
TEST_F(LocalFilesTest, ReplacingWritesOnlyRegularFilesAndNeverThroughALink) {
  const fs::path fifo = root / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device = root / "null";
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const fs::path folder = root / "folder";
  fs::create_directories(folder);
  struct Case {
    fs::path path;
    const char* why;
  };
  std::vector<Case> cases = {{fifo, "is a FIFO"}, {folder, "is a folder"}};
  if (haveDevice) cases.push_back({device, "is a character device"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string why;
    EXPECT_FALSE(ReplaceFile(c.path, "text", why));
    EXPECT_NE(why.find(c.path.string() + " " + c.why + "; only a regular file is written over"), std::string::npos)
        << why;
    struct stat st {};
    ASSERT_EQ(::lstat(c.path.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
  }

  const fs::path target = root / "report.json";
  const fs::path victim = root / "victim";
  Write(victim, "keep");
  fs::create_symlink(victim, root / "report.json.part");
  for (const char* text : {"first", "second"}) {
    std::string why;
    ASSERT_TRUE(ReplaceFile(target, text, why)) << why;
    EXPECT_EQ(Read(target), text);
  }
  EXPECT_EQ(Read(victim), "keep");
  // Nothing but what the test made and the target is left in the folder.
  size_t files = 0;
  for (auto& e : fs::directory_iterator(root)) files += e.path().extension() == ".part" ? 1 : 0;
  EXPECT_EQ(files, 1u);
}

}  // namespace
