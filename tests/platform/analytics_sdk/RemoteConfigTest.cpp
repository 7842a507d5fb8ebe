#include "SdkTestSupport.h"
#include "platform/analytics_sdk/RemoteConfig.h"

namespace {

using platform::analytics::Configure;
using platform::analytics::ConfigValue;
using platform::analytics::LastFetchStatus;
using platform::analytics::RemoteConfig;
using platform::analytics::Script;
using platform::analytics::ValueSource;
using sdktest::Await;
using tltest::CannedResponse;
using tltest::LoopbackHttpServer;

const std::map<std::string, platform::analytics::ConfigDefault> kDefaults = {
    {"AllAds", true},
    {"Interstitial_time", std::int64_t{30}},
    {"ratio", 0.5},
    {"LevelWinAdExclude", std::string("3;7")},
};

class RemoteConfigTest : public sdktest::SdkTest {
 protected:
  std::shared_ptr<RemoteConfig> Start(platform::analytics::ServiceConfig c) {
    Configure(c);
    auto rc = RemoteConfig::DefaultInstance();
    rc->SetDefaults(kDefaults);
    return rc;
  }
  struct Done {
    bool ok;
    std::thread::id thread;
  };
  static Done Fetch(RemoteConfig& rc, double cache = 0) {
    std::promise<Done> p;
    auto f = p.get_future();
    rc.FetchAsync(cache, [&p](bool ok) { p.set_value({ok, std::this_thread::get_id()}); });
    return Await(f);
  }
  static bool Activate(RemoteConfig& rc) {
    std::promise<bool> p;
    auto f = p.get_future();
    rc.ActivateAsync([&p](bool ok) { p.set_value(ok); });
    return Await(f);
  }
  static void ExpectDefaults(const RemoteConfig& rc) {
    EXPECT_TRUE(rc.GetValue("AllAds").BooleanValue());
    EXPECT_EQ(rc.GetValue("Interstitial_time").LongValue(), 30);
    EXPECT_EQ(rc.GetValue("AllAds").Source(), ValueSource::DefaultValue);
  }
};

TEST_F(RemoteConfigTest, FetchedValuesReplaceDefaultsOnlyOnceActivated) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  server.Respond(CannedResponse::Ok(
      R"({"AllAds": false, "Interstitial_time": 45, "ratio": 0.25, "LevelWinAd": "yes",
          "nested": {"a": 1}})"));
  auto c = Config();
  c.remoteConfigUrl = server.Url("/config");
  auto rc = Start(c);
  EXPECT_EQ(rc->Info().lastFetchStatus, LastFetchStatus::NoFetchYet);
  EXPECT_EQ(rc->GetValue("unknown").Source(), ValueSource::StaticValue);
  EXPECT_EQ(rc->GetValue("ratio").StringValue(), "0.5");

  engine::LogCapture log;
  auto before = std::chrono::system_clock::now();
  auto done = Fetch(*rc);
  EXPECT_TRUE(done.ok);
  EXPECT_NE(done.thread, std::this_thread::get_id());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "nested"));
  auto info = rc->Info();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
  EXPECT_GE(info.fetchTime, before);
  ExpectDefaults(*rc);

  EXPECT_TRUE(Activate(*rc));
  EXPECT_FALSE(rc->GetValue("AllAds").BooleanValue());
  EXPECT_EQ(rc->GetValue("AllAds").Source(), ValueSource::RemoteValue);
  EXPECT_EQ(rc->GetValue("Interstitial_time").LongValue(), 45);
  EXPECT_DOUBLE_EQ(rc->GetValue("ratio").DoubleValue(), 0.25);
  EXPECT_TRUE(rc->GetValue("LevelWinAd").BooleanValue());
  EXPECT_EQ(rc->GetValue("LevelWinAdExclude").StringValue(), "3;7");
  EXPECT_EQ(rc->GetValue("LevelWinAdExclude").Source(), ValueSource::DefaultValue);
  EXPECT_EQ(rc->GetValue("nested").Source(), ValueSource::StaticValue);
  // Nothing new to activate.
  EXPECT_FALSE(Activate(*rc));
}

TEST_F(RemoteConfigTest, FailedFetchKeepsTheDefaults) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  server.Respond(CannedResponse::Status(500, "Internal Server Error", R"({"AllAds": false})"));
  const std::string closed =
      "http://user:secret@127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/config";
  struct Case {
    const char* what;
    std::string url;
    bool online;
    std::optional<std::string> scriptedFailure;
  } cases[] = {
      {"server error", server.Url("/config?key=secret"), true, std::nullopt},
      {"port closed", closed, true, std::nullopt},
      {"offline", server.Url("/config"), false, std::nullopt},
      {"scripted", server.Url("/config"), true, std::string("throttled")},
      {"no file", "", true, std::nullopt},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Script::Reset();
    if (k.scriptedFailure) Script::FailFetches(*k.scriptedFailure);
    auto c = Config();
    c.remoteConfigUrl = k.url;
    bool online = k.online;
    c.isNetworkReachable = [online] { return online; };
    auto rc = Start(c);
    engine::LogCapture log;
    EXPECT_FALSE(Fetch(*rc).ok);
    auto info = rc->Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_FALSE(info.lastFetchError.empty());
    EXPECT_EQ(info.lastFetchError.find("secret"), std::string::npos) << info.lastFetchError;
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "fetch failed"));
    EXPECT_FALSE(Activate(*rc));
    ExpectDefaults(*rc);
  }
}

TEST_F(RemoteConfigTest, MalformedAnswerWarnsAndKeepsTheActiveValues) {
  for (const char* body : {"not json", "[1, 2]", "\"text\"", "", "{\"AllAds\": fal"}) {
    SCOPED_TRACE(body);
    Script::Reset();
    auto rc = Start(Config());
    Script::AnswerFetchesWith(R"({"Interstitial_time": 60})");
    ASSERT_TRUE(Fetch(*rc).ok);
    ASSERT_TRUE(Activate(*rc));

    Script::AnswerFetchesWith(body);
    engine::LogCapture log;
    EXPECT_FALSE(Fetch(*rc).ok);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "is not a JSON object"));
    EXPECT_FALSE(Activate(*rc));
    EXPECT_EQ(rc->GetValue("Interstitial_time").LongValue(), 60);
    EXPECT_TRUE(rc->GetValue("AllAds").BooleanValue());
  }
}

TEST_F(RemoteConfigTest, LocalFileInTheDataFolderIsTheSourceWithoutAUrl) {
  auto rc = Start(Config());
  sdktest::WriteText(data.path() / "remote_config.json", R"({"AllAds": "off"})");
  ASSERT_TRUE(Fetch(*rc).ok);
  ASSERT_TRUE(Activate(*rc));
  EXPECT_FALSE(rc->GetValue("AllAds").BooleanValue());

  // A tester flips the switch back and fetches again.
  sdktest::WriteText(data.path() / "remote_config.json", R"({"AllAds": "on"})");
  ASSERT_TRUE(Fetch(*rc).ok);
  ASSERT_TRUE(Activate(*rc));
  EXPECT_TRUE(rc->GetValue("AllAds").BooleanValue());
}

TEST_F(RemoteConfigTest, FileOutsideTheDataFolderIsRefused) {
  sdktest::TempFolder outside;
  sdktest::WriteText(outside.path() / "evil.json", R"({"AllAds": false})");
  for (std::string file :
       {(outside.path() / "evil.json").string(), "../" + outside.path().filename().string() + "/evil.json"}) {
    SCOPED_TRACE(file);
    auto c = Config();
    c.remoteConfigFile = file;
    auto rc = Start(c);
    EXPECT_FALSE(Fetch(*rc).ok);
    EXPECT_NE(rc->Info().lastFetchError.find("inside the data folder"), std::string::npos);
  }
}

TEST_F(RemoteConfigTest, CacheExpirationDecidesWhetherTheSourceIsAskedAgain) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.ok());
  server.Respond(CannedResponse::Ok(R"({"AllAds": false})"));
  auto c = Config();
  c.remoteConfigUrl = server.Url("/config");
  auto rc = Start(c);
  ASSERT_TRUE(Fetch(*rc, 0).ok);
  EXPECT_TRUE(Fetch(*rc, 3600).ok);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(Fetch(*rc, 0).ok);
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(RemoteConfigTest, StatusIsPendingWhileAFetchIsUnderway) {
  auto rc = Start(Config());
  Script::AnswerFetchesWith("{}");
  Script::SetCompletionDelay(0.1);
  std::promise<bool> p;
  auto f = p.get_future();
  rc->FetchAsync(0, [&p](bool ok) { p.set_value(ok); });
  EXPECT_EQ(rc->Info().lastFetchStatus, LastFetchStatus::Pending);
  EXPECT_TRUE(Await(f));
  EXPECT_EQ(rc->Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, DefaultsAreKeptAsTextAndReadBack) {
  auto rc = Start(Config());
  std::promise<void> p;
  auto f = p.get_future();
  rc->SetDefaultsAsync({{"b", false}, {"l", std::int64_t{-7}}, {"d", 2.5}, {"s", std::string()}},
                       [&p] { p.set_value(); });
  Await(f);
  EXPECT_EQ(rc->GetValue("b").StringValue(), "false");
  EXPECT_EQ(rc->GetValue("l").LongValue(), -7);
  EXPECT_EQ(rc->GetValue("d").StringValue(), "2.5");
  EXPECT_EQ(rc->GetValue("s").Source(), ValueSource::DefaultValue);
  // SetDefaults replaces the table.
  EXPECT_EQ(rc->GetValue("AllAds").Source(), ValueSource::StaticValue);
  EXPECT_EQ(rc->Keys(), (std::vector<std::string>{"b", "d", "l", "s"}));
}

TEST(ConfigValueTest, TextReadsAsEachType) {
  struct Case {
    const char* text;
    std::optional<bool> b;
    std::optional<std::int64_t> l;
    std::optional<double> d;
  } cases[] = {
      {"true", true, std::nullopt, std::nullopt},
      {"YES", true, std::nullopt, std::nullopt},
      {" on ", true, std::nullopt, std::nullopt},
      {"1", true, 1, 1.0},
      {"Off", false, std::nullopt, std::nullopt},
      {"0", false, 0, 0.0},
      {"+12", std::nullopt, 12, 12.0},
      {"-9223372036854775808", std::nullopt, INT64_MIN, -9223372036854775808.0},
      {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0},
      {"1e3", std::nullopt, std::nullopt, 1000.0},
      {"3;7", std::nullopt, std::nullopt, std::nullopt},
      {"maybe", std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ConfigValue::ParseBoolean(c.text), c.b);
    EXPECT_EQ(ConfigValue::ParseLong(c.text), c.l);
    EXPECT_EQ(ConfigValue::ParseDouble(c.text), c.d);
  }
}

TEST(ConfigValueTest, UnreadableTextFallsBackWithAWarningButEmptyTextIsQuiet) {
  engine::Debug::SetEnabled(true);
  engine::Debug::SetEcho(false);
  engine::LogCapture log;
  ConfigValue bad("LevelWinAd", "maybe", ValueSource::RemoteValue);
  EXPECT_FALSE(bad.BooleanValue());
  EXPECT_EQ(bad.LongValue(), 0);
  EXPECT_EQ(bad.DoubleValue(), 0);
  EXPECT_EQ(log.Count("LevelWinAd"), 3);

  log.Clear();
  ConfigValue empty("missing", "", ValueSource::StaticValue);
  EXPECT_FALSE(empty.BooleanValue());
  EXPECT_EQ(empty.LongValue(), 0);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
