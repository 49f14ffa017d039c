#include "state/kept_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace lanxi {
namespace {

KeptSettings AllChanged() {
  KeptSettings s;
  s.pace = 1;
  s.keepLinking = false;
  s.randomPace = true;
  s.stopWhenCleared = true;
  s.planBoards = true;
  s.backgroundMode = true;
  s.hintOnly = true;
  s.windowLeft = -1200;
  s.windowTop = 340;
  return s;
}

void NoPlace(KeptSettings& s) {
  s.windowLeft.reset();
  s.windowTop.reset();
}

TEST(KeptSettings, EverySettingReadsBackAsWritten) {
  for (const KeptSettings& s : {KeptSettings{}, AllChanged()}) {
    const KeptSettingsRead read = ReadKeptSettings(KeptSettingsText(s));
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
    EXPECT_EQ(read.settings, s);
  }
  KeptSettings noPlace = AllChanged();
  noPlace.windowLeft.reset();
  noPlace.windowTop.reset();
  EXPECT_EQ(KeptSettingsText(noPlace).find("window="), std::string::npos);
  EXPECT_EQ(ReadKeptSettings(KeptSettingsText(noPlace)).settings, noPlace);
}

TEST(KeptSettings, NoFileYetIsTheDefaultsWithoutAProblem) {
  for (const char* text : {"", "\xEF\xBB\xBF", "  \r\n\n\t"}) {
    const KeptSettingsRead read = ReadKeptSettings(text);
    EXPECT_TRUE(read.problems.empty()) << text;
    EXPECT_EQ(read.settings, KeptSettings{});
  }
}

TEST(KeptSettings, AHandWrittenFileWithCommentsBlanksAndABomReads) {
  const KeptSettingsRead read = ReadKeptSettings(
      "\xEF\xBB\xBF# mine\n\n ; also a comment\npace = 250 \nkeep_linking=0\r\nrandom_pace=1\n"
      "stop_when_cleared=1\nplan_boards=1\nbackground_mode=0\nhint_only=1\nwindow= 10 , -20\n");
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(read.settings.pace, 250);
  EXPECT_FALSE(read.settings.keepLinking);
  EXPECT_TRUE(read.settings.randomPace && read.settings.stopWhenCleared &&
              read.settings.planBoards && read.settings.hintOnly);
  EXPECT_FALSE(read.settings.backgroundMode);
  EXPECT_EQ(read.settings.windowLeft, 10);
  EXPECT_EQ(read.settings.windowTop, -20);
}

// Each bad file: what is wrong takes its default and counts as a problem; the rest is read.
TEST(KeptSettings, ABadFileIsReadKeyByKeyWithTheDefaultsForWhatIsWrong) {
  const std::string good = KeptSettingsText(AllChanged());
  struct Case {
    const char* what;
    std::string text;
    KeptSettings expected;
  };
  auto with = [](void (*change)(KeptSettings&)) {
    KeptSettings s = AllChanged();
    change(s);
    return s;
  };
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const Case cases[] = {
      {"pace 0", replaced("pace=1\r", "pace=0\r"), with([](KeptSettings& s) { s.pace = 1000; })},
      {"pace of five digits", replaced("pace=1\r", "pace=10000\r"),
       with([](KeptSettings& s) { s.pace = 1000; })},
      {"pace negative", replaced("pace=1\r", "pace=-5\r"),
       with([](KeptSettings& s) { s.pace = 1000; })},
      {"pace with a plus", replaced("pace=1\r", "pace=+5\r"),
       with([](KeptSettings& s) { s.pace = 1000; })},
      {"pace not a number", replaced("pace=1\r", "pace=fast\r"),
       with([](KeptSettings& s) { s.pace = 1000; })},
      {"pace beyond 64 bits", replaced("pace=1\r", "pace=99999999999999999999\r"),
       with([](KeptSettings& s) { s.pace = 1000; })},
      {"pace with trailing text", replaced("pace=1\r", "pace=12ms\r"),
       with([](KeptSettings& s) { s.pace = 1000; })},
      {"a flag of 2", replaced("keep_linking=0", "keep_linking=2"),
       with([](KeptSettings& s) { s.keepLinking = true; })},
      {"a flag in words", replaced("hint_only=1", "hint_only=true"),
       with([](KeptSettings& s) { s.hintOnly = false; })},
      {"an empty value", replaced("plan_boards=1", "plan_boards="),
       with([](KeptSettings& s) { s.planBoards = false; })},
      {"a place without its comma", replaced("window=-1200,340", "window=-1200"),
       with([](KeptSettings& s) { NoPlace(s); })},
      {"a place far off", replaced("window=-1200,340", "window=-1200,100001"),
       with([](KeptSettings& s) { NoPlace(s); })},
      {"an unknown key", good + "colour=red\r\n", AllChanged()},
      {"a line without =", good + "pace\r\n", AllChanged()},
      {"a NUL in a line", replaced("random_pace=1", std::string("random_pace=1\0", 14)),
       with([](KeptSettings& s) { s.randomPace = false; })},
      {"cut short", good.substr(0, good.find("plan_boards")), with([](KeptSettings& s) {
         s.planBoards = s.backgroundMode = s.hintOnly = false;
         NoPlace(s);
       })},
      {"cut in a line", good.substr(0, good.find("hint_only") + 4), with([](KeptSettings& s) {
         s.hintOnly = false;
         NoPlace(s);
       })},
      {"not text at all", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), KeptSettings{}},
      {"UTF-16", std::string("\xFF\xFEp\0a\0c\0e\0=\0001\0", 14), KeptSettings{}},
  };
  for (const Case& c : cases) {
    const KeptSettingsRead read = ReadKeptSettings(c.text);
    EXPECT_FALSE(read.problems.empty()) << c.what;
    EXPECT_EQ(read.settings, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace lanxi
