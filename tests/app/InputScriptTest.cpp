#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/InputScript.h"
#include "platform/engine/core/LocalFiles.h"

using app::ScriptStep;
using Kind = app::ScriptStep::Kind;

namespace {

TEST(InputScriptTest, ReadsEveryActionAndWait) {
  // The 21 lines give 20 steps, since the comment line makes none: the step at index i comes from
  // line i + 2. A line inserted in the middle shifts the index of every check after it.
  const std::string text =
      "# start the level\n"
      "hold\n"
      "hold space   # the key\n"
      "hold touch at 25% 80%\n"
      "release\n"
      "tap 50% 10%\n"
      "press HUD/Top Bar/Level Label\n"
      "press label \"Next  level\"\n"
      "key Esc\n"
      "key f11\n"
      "focus lost\n"
      "focus back\n"
      "network off\n"
      "network on\n"
      "network system\n"
      "wait 2.5 s\n"
      "wait 1 real s\n"
      "wait 30 frames\n"
      "wait event OnPassengerPick timeout 60 s\n"
      "wait analytics level_1_start\n"
      "wait panel Win Panel timeout 120 frames\r\n";
  auto r = app::ParseInputScript(text, "t.script");
  // The message is built only when the check fails, and then there is an error for front() to
  // return.
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  const auto& s = r.script.steps;
  ASSERT_EQ(s.size(), 20u);
  EXPECT_EQ(s[0].kind, Kind::Hold);
  EXPECT_TRUE(s[0].touch);
  EXPECT_EQ(s[0].line, 2);
  // A bare hold is a touch; naming space makes it the key instead.
  EXPECT_FALSE(s[1].touch);
  // Percentages are kept as fractions of the screen: 25% becomes 0.25.
  EXPECT_FLOAT_EQ(s[2].x, 0.25f);
  EXPECT_FLOAT_EQ(s[2].y, 0.80f);
  EXPECT_EQ(s[3].kind, Kind::Release);
  EXPECT_EQ(s[4].kind, Kind::Tap);
  EXPECT_FLOAT_EQ(s[4].y, 0.10f);
  EXPECT_EQ(s[5].kind, Kind::Press);
  EXPECT_EQ(s[5].text, "HUD/Top Bar/Level Label");
  EXPECT_EQ(s[6].kind, Kind::PressLabel);
  // The quotes are dropped, but both spaces between the words stay.
  EXPECT_EQ(s[6].text, "Next  level");
  EXPECT_EQ(s[7].key, engine::KeyCode::Escape);
  EXPECT_EQ(s[8].key, engine::KeyCode::F11);
  EXPECT_FALSE(s[9].on);
  EXPECT_TRUE(s[10].on);
  EXPECT_EQ(s[11].kind, Kind::Network);
  EXPECT_FALSE(s[11].on);
  EXPECT_TRUE(s[12].on);
  // The third network setting is a kind of its own, as the flag has room for only off and on.
  EXPECT_EQ(s[13].kind, Kind::NetworkSystem);
  EXPECT_EQ(s[14].kind, Kind::WaitTime);
  EXPECT_DOUBLE_EQ(s[14].amount, 2.5);
  EXPECT_FALSE(s[14].real);
  // Game time can stand still (a pause), so its wait has a real-time limit too.
  EXPECT_DOUBLE_EQ(s[14].timeout, 2.5 + app::kDefaultWaitTimeout);
  EXPECT_TRUE(s[15].real);
  EXPECT_EQ(s[16].kind, Kind::WaitFrames);
  EXPECT_EQ(s[17].kind, Kind::WaitEvent);
  EXPECT_EQ(s[17].text, "OnPassengerPick");
  EXPECT_DOUBLE_EQ(s[17].timeout, 60);
  EXPECT_EQ(s[18].kind, Kind::WaitAnalytics);
  EXPECT_DOUBLE_EQ(s[18].timeout, app::kDefaultWaitTimeout);
  EXPECT_EQ(s[19].kind, Kind::WaitPanel);
  // The unquoted name may hold a space and runs up to the word timeout. The carriage return that
  // ends this last line must not spoil the unit before it.
  EXPECT_EQ(s[19].text, "Win Panel");
  // With this flag set, 120 counts frames; without it the same field holds seconds, as in the 60
  // above.
  EXPECT_TRUE(s[19].timeoutInFrames);
  EXPECT_DOUBLE_EQ(s[19].timeout, 120);
}

TEST(InputScriptTest, ABadLineNamesTheFileTheLineAndWhatWasExpected) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"jump", "t.script:2: unknown action \"jump\" (expected hold, release"},
      {"tap 50 50", "t.script:2: a point is two percentages"},
      {"tap 50% 150%", "t.script:2: a percentage of the screen between 0% and 100%, not \"150%\""},
      {"press", "t.script:2: press needs a control's path"},
      {"press label", "t.script:2: press label needs the text the control shows"},
      {"press label \"Next", "t.script:2: a quote is not closed"},
      {"key Hyper", "t.script:2: unknown key \"Hyper\""},
      {"focus gone", "t.script:2: focus needs lost or back"},
      {"network maybe", "t.script:2: network needs off, on or system"},
      {"wait", "t.script:2: wait needs a length"},
      {"wait 2", "t.script:2: wait N needs a unit"},
      {"wait -1 s", "t.script:2: wait needs a length that is a number of at least 0"},
      {"wait 1e9 s", "t.script:2: wait may last at most a day"},
      {"wait 2.5 frames", "t.script:2: wait N frames needs a whole number"},
      {"wait event", "t.script:2: wait event needs a name"},
      {"wait event X timeout", "t.script:2: timeout needs a length at the end of the line"},
      {"wait event X timeout 0 s", "t.script:2: timeout needs a positive length"},
      {"wait event X timeout 5 minutes", "t.script:2: timeout counts real seconds (s) or frames"},
      {"release now", "t.script:2: release takes nothing after it"},
  };
  for (const Case& c : cases) {
    auto r = app::ParseInputScript(std::string("hold\n") + c.line + "\nrelease\n", "t.script");
    ASSERT_EQ(r.errors.size(), 1u) << c.line;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(r.errors[0].rfind(c.expected, 0), 0u) << c.line << " gave: " << r.errors[0];
    EXPECT_EQ(r.script.steps.size(), 2u) << c.line;
  }
}

// Whatever is given as the script, it is read at once or refused with one
// line: a FIFO would wait for a writer for ever, the zero device never ends,
// and a folder is no empty script.
TEST(InputScriptTest, AScriptThatIsNotASmallRegularFileIsOneError) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tramline-script-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "fifo.script").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.script");
  std::ofstream(dir / "big.script") << "hold\n";
  std::filesystem::resize_file(dir / "big.script", engine::kMaxScriptFileBytes + 1);
  struct Case {
    std::filesystem::path path;
    const char* said;
  };
  const Case cases[] = {
      {"/nonexistent/dir/play.script", "the script is missing"},
      {dir / "fifo.script", "the script is a FIFO, not a regular file"},
      {dir / "zero.script", "the script is a character device, not a regular file"},
      {dir, "the script is a folder, not a regular file"},
      {dir / "big.script", "the script is larger than the 4 MiB such a file may hold"},
  };
  for (const Case& c : cases) {
    auto r = app::LoadInputScript(c.path.string());
    ASSERT_EQ(r.errors.size(), 1u) << c.path;
    EXPECT_EQ(r.errors[0], c.path.string() + ": " + c.said);
    EXPECT_TRUE(r.script.steps.empty());
  }
  std::filesystem::remove_all(dir);
}

// Takes args by value because it puts the program name in front and hands out writable pointers
// into the strings. The insertion has to come before the pointers are taken, as it moves the
// strings; args then outlives the call that reads them.
std::vector<std::string> ParseErrors(std::vector<std::string> args) {
  args.insert(args.begin(), "tramline");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return app::ParseOptions(int(argv.size()), argv.data()).errors;
}

TEST(AppOptionsTest, RefusesBadValuesWithTheFlagAndWhatItExpects) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;  // empty: accepted
  };
  const Case cases[] = {
      {{"--levels", "2147483647"}, "--levels expects a number of levels from 1 to 1000, not \"2147483647\""},
      {{"--levels", "0"}, "--levels expects a number of levels from 1 to 1000"},
      {{"--levels", "3"}, ""},
      {{"--step", "1e-9"}, "--step expects seconds from 0.001 to 1, not \"1e-9\""},
      {{"--step", "nan"}, "--step expects seconds from 0.001 to 1"},
      {{"--step", "0.02"}, ""},
      {{"--data-dir", ""}, "--data-dir expects a folder, not an empty text"},
      {{"--report", ""}, "--report expects a file name, not an empty text"},
      {{"--script", ""}, "--script expects a script file, not an empty text"},
      {{"--frames", "-1"}, "--frames expects a number of frames"},
      {{"--frames", "99999999999"}, "--frames expects a number of frames"},
      {{"--seed", "-3"}, "--seed expects a whole number from 0 to 4294967295"},
      {{"--seed", "4294967295"}, ""},
      {{"--width", "50"}, "--width expects a width in pixels from 100 to 16384"},
      {{"--memory-mb", "0"}, "--memory-mb expects a positive number of megabytes"},
      {{"--autoplay=fly"}, "--autoplay expects win, crash or random, not \"fly\""},
      {{"--autoplay=crash", "--levels", "2"}, ""},
      {{"--lang", "pt-BR"}, ""},
      {{"--lang", "xx"}, "--lang expects a language the game speaks (en, de, fr, es, pt-BR, it, pl, tr), not \"xx\""},
      {{"--lang", "../en"}, "--lang expects a language the game speaks"},
      {{"--lang", ""}, "--lang expects a language code, not an empty text"},
      {{"--levels"}, "--levels needs a value"},
      {{"--headless", "--autoplay=random", "--faults", "x"},
       "--faults expects a seed, a whole number from 0 to 4294967295, not \"x\""},
      {{"--headless", "--autoplay", "--faults", "-1"}, "--faults expects a seed"},
      {{"--headless", "--autoplay", "--faults"}, "--faults needs a value"},
      {{"--faults", "3"}, "--faults expects --headless and --autoplay with it"},
      {{"--headless", "--faults", "3"}, "--faults expects --headless and --autoplay with it"},
      {{"--headless", "--autoplay=random", "--faults", "4294967295"}, ""},
  };
  for (const Case& c : cases) {
    auto errors = ParseErrors(c.args);
    if (*c.expected == '\0') {
      EXPECT_TRUE(errors.empty()) << c.args[0] << ": " << (errors.empty() ? "" : errors[0]);
    } else {
      ASSERT_EQ(errors.size(), 1u) << c.args[0];
      EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0];
    }
  }
  std::vector<std::string> args = {"tramline", "--autoplay=random", "--seed", "7", "--levels", "4"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  auto o = app::ParseOptions(int(argv.size()), argv.data());
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.autoplayStrategy, app::AutoplayStrategy::Random);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.autoplayLevels, 4);
}

}  // namespace
