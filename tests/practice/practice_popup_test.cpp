#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "practice/event_log.h"
#include "practice/log_reader.h"
#include "practice/options.h"
#include "practice/popup.h"
#include "practice/probe_stamps.h"

namespace lanxi::practice {
namespace {

TEST(PracticePopup, TimesAreAtAndDurationInMsWithADurationAboveZero) {
  EXPECT_EQ(ParsePopupTimes("1500:3000"), (PopupTimes{1500, 3000}));
  EXPECT_EQ(ParsePopupTimes("0:1"), (PopupTimes{0, 1}));
  for (const char* bad : {"", "1500", "1500:", ":3000", "1500:0", "-1:3000", "1500:-5", "1:2:3",
                          "a:3000", "1500:3000ms", "1500 :3000"}) {
    EXPECT_EQ(ParsePopupTimes(bad), std::nullopt) << bad;
  }
  std::string error;
  const std::vector<std::string> args = {"--popup=200:1000"};
  const std::optional<Options> options = ParseOptions(args, &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->popup, (PopupTimes{200, 1000}));
  const std::vector<std::string> badArgs = {"--popup=200"};
  EXPECT_FALSE(ParseOptions(badArgs, &error));
  EXPECT_EQ(error, "bad argument: --popup=200");
  // The start line names it, and only when it is set.
  const std::optional<LogRecord> start = ParseLogLine(FormatStart(*options, {460, 330}, 42, 7));
  ASSERT_TRUE(start);
  EXPECT_EQ(start->numbers.at("popup"), (std::vector<std::int64_t>{200, 1000}));
  const std::optional<LogRecord> plain = ParseLogLine(FormatStart(Options{}, {460, 330}, 42, 7));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->numbers.count("popup"), 0u);
}

TEST(PracticePopup, ItsPlaceCoversTilesButNoControlNorAScreensProbe) {
  EXPECT_TRUE(kPopupPlace.Intersects(kBoardArea));
  EXPECT_TRUE(kPopupPlace.Contains(ClickPoint({10, 9})));
  EXPECT_TRUE(kPopupPlace.Contains(ClickPoint({19, 11})));
  EXPECT_FALSE(kPopupPlace.Contains(ClickPoint({9, 11})));
  EXPECT_FALSE(kPopupPlace.Contains(ClickPoint({19, 8})));
  for (const Rect& control : {kStartButton, kReshuffleButton, kConfirmButton, kCancelButton})
    EXPECT_FALSE(kPopupPlace.Intersects(control));
  for (const ProbeStamp* stamp :
       {&ReadyStamp1(), &ReadyStamp2(), &PlayingStamp1(), &PlayingStamp2()}) {
    EXPECT_FALSE(kPopupPlace.Intersects({stamp->at.x, stamp->at.y, stamp->width, stamp->height}))
        << stamp->at.x << "," << stamp->at.y;
  }
}

TEST(PracticePopup, ItsLinesReadBackWithTheirPlacesAndTimes) {
  const std::optional<LogRecord> shown =
      ParseLogLine(FormatPopupShown(100, {761, 797}, kPopupPlace));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->t, 100);
  EXPECT_EQ(shown->event, "popup_shown");
  EXPECT_EQ(shown->numbers.at("at"), (std::vector<std::int64_t>{761, 797}));
  EXPECT_EQ(shown->numbers.at("size"), (std::vector<std::int64_t>{300, 100}));

  const std::optional<LogRecord> click = ParseLogLine(FormatPopupClick(130, {320, 480}, 118));
  ASSERT_TRUE(click);
  EXPECT_EQ(click->event, "popup_click");
  EXPECT_EQ(click->numbers.at("at"), (std::vector<std::int64_t>{320, 480}));
  EXPECT_EQ(click->Number("sent", -1), 118);
  const std::optional<LogRecord> unknown = ParseLogLine(FormatPopupClick(130, {320, 480}, -1));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->numbers.count("sent"), 0u);

  const std::optional<LogRecord> gone = ParseLogLine(FormatPopupGone(3100));
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->event, "popup_gone");
  EXPECT_EQ(gone->t, 3100);
}

}  // namespace
}  // namespace lanxi::practice
