#include "autoplay/game_clicks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "input/tile_clicks.h"
#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

using fake::WatcherFixture;

TEST(GameClicks, StartPointIsClickedWithAHeldLeftButton) {
  WatcherFixture f;
  ClickStartPoint(f.os, f.gameWindow);
  ASSERT_EQ(f.Clicks().size(), 1u);
  EXPECT_EQ(f.Clicks()[0], (ScreenPoint{303 + 647, 226 + 563}));
  EXPECT_EQ(f.os.cursor, (ScreenPoint{950, 789}));
  EXPECT_EQ(f.os.waits, (std::vector<std::int64_t>{50 * 10000}));  // the hold
}

TEST(GameClicks, TheStartPointIsClickedOnlyWhereItShowsTheShownGame) {
  struct Case {
    const char* name;
    std::function<WindowHandle(WatcherFixture&)> arrange;  // the window to click
    ClickBlock want;
  };
  const Case cases[] = {
      // Without a game window there is no start point: the screen is never clicked.
      {"no game window", [](WatcherFixture&) { return WindowHandle{0}; },
       ClickBlock::kGameNotFound},
      {"another program over the point",
       [](WatcherFixture& f) {
         f.os.AddWindow({"other", {900, 750, 1000, 800}, {}, {}});
         return f.gameWindow;
       },
       ClickBlock::kCovered},
      {"the game minimised",
       [](WatcherFixture& f) {
         f.os.Window(f.gameWindow).minimized = true;
         return f.gameWindow;
       },
       ClickBlock::kGameMinimized},
      {"the window closed",
       [](WatcherFixture& f) {
         f.os.RemoveWindow(f.gameWindow);
         return f.gameWindow;
       },
       ClickBlock::kGameNotFound},
  };
  for (const Case& c : cases) {
    WatcherFixture f;
    const WindowHandle window = c.arrange(f);
    EXPECT_EQ(ClickStartPoint(f.os, window), c.want) << c.name;
    EXPECT_TRUE(f.os.input.empty()) << c.name;
  }
}

// The worker can be past its last wait when the user closes the player.
TEST(GameClicks, NothingIsClickedOnceTheProgramIsEnding) {
  WatcherFixture f;
  f.os.RequestShutdown();
  ClickStartPoint(f.os, f.gameWindow);
  ClickReshuffleControl(f.os, f.gameWindow);
  ClickReshuffleConfirmation(f.os, f.gameWindow);
  EXPECT_TRUE(f.os.input.empty());
}

TEST(GameClicks, ButtonEventsTheSystemRefusesAreReported) {
  WatcherFixture f;
  f.os.acceptedButtonEvents = 0;
  EXPECT_EQ(ClickStartPoint(f.os, f.gameWindow), ClickBlock::kInputRejected);
}

// Where each press landed, by the route it took: posted to a window, or through the system's
// input stream (with the pointer moves that went with it).
struct Presses {
  std::vector<ScreenPoint> posted;
  std::vector<WindowHandle> postedTo;
  std::vector<ScreenPoint> sent;
  int pointerMoves = 0;
};

Presses PressesOf(const fake::FakeOs& os) {
  Presses p;
  for (const fake::InputEvent& e : os.input) {
    const bool press = !e.flags.empty() && e.flags[0] == mouse_flag::kLeftDown;
    if (e.kind == fake::InputEvent::kPosted && press) {
      p.posted.push_back(e.point);
      p.postedTo.push_back(e.window);
    }
    if (e.kind == fake::InputEvent::kButtons && press) p.sent.push_back(e.point);
    p.pointerMoves += e.kind == fake::InputEvent::kCursor;
  }
  return p;
}

// Every kind of click the player makes, by each route; another program's window lies over
// every point, which only the system's input minds.
TEST(GameClicks, EachClickIsPostedToTheGameInBackgroundModeAndSentThroughTheSystemOtherwise) {
  struct Case {
    const char* name;
    std::function<ClickBlock(WatcherFixture&, ClickRoute)> click;
    std::vector<ScreenPoint> points;
  };
  const Case cases[] = {
      {"a tile pair",
       [](WatcherFixture& f, ClickRoute route) {
         f.game.SetWindow(f.gameWindow);
         f.game.RefreshRect(f.os);
         return ClickTilePair(f.os, f.game, {1, 1}, {19, 11}, route);
       },
       {{300 + 29, 200 + 197}, {300 + 587, 200 + 537}}},
      {"the start point",
       [](WatcherFixture& f, ClickRoute route) {
         return ClickStartPoint(f.os, f.gameWindow, route);
       },
       {{303 + 647, 226 + 563}}},
      {"the reshuffle control",
       [](WatcherFixture& f, ClickRoute route) {
         return ClickReshuffleControl(f.os, f.gameWindow, route);
       },
       {{303 + 652, 226 + 199}}},
      {"the reshuffle's confirmation",
       [](WatcherFixture& f, ClickRoute route) {
         return ClickReshuffleConfirmation(f.os, f.gameWindow, route);
       },
       {{303 + 441, 226 + 346}}},
  };
  for (const Case& c : cases) {
    WatcherFixture posted;
    posted.os.AddWindow({"other", {300, 200, 1100, 800}, {}, {}});
    EXPECT_EQ(c.click(posted, ClickRoute::kPosted), ClickBlock::kNone) << c.name;
    const Presses p = PressesOf(posted.os);
    EXPECT_EQ(p.posted, c.points) << c.name;
    EXPECT_EQ(p.postedTo, std::vector<WindowHandle>(c.points.size(), posted.gameWindow)) << c.name;
    EXPECT_TRUE(p.sent.empty()) << c.name;
    EXPECT_EQ(p.pointerMoves, 0) << c.name;

    WatcherFixture sent;
    EXPECT_EQ(c.click(sent, ClickRoute::kSystemInput), ClickBlock::kNone) << c.name;
    EXPECT_EQ(PressesOf(sent.os).sent, c.points) << c.name;
    EXPECT_TRUE(PressesOf(sent.os).posted.empty()) << c.name;
    // Through the system's input, the cover keeps every click from the game.
    sent.os.input.clear();
    sent.os.AddWindow({"other", {300, 200, 1100, 800}, {}, {}});
    EXPECT_EQ(c.click(sent, ClickRoute::kSystemInput), ClickBlock::kCovered) << c.name;
    EXPECT_TRUE(sent.os.input.empty()) << c.name;
  }
}

TEST(GameClicks, PostedClicksStillNeedTheGameShownAndNotMinimised) {
  struct Case {
    const char* name;
    std::function<void(WatcherFixture&)> arrange;
    ClickBlock want;
  };
  const Case cases[] = {
      {"minimised", [](WatcherFixture& f) { f.os.Window(f.gameWindow).minimized = true; },
       ClickBlock::kGameMinimized},
      {"hidden", [](WatcherFixture& f) { f.os.Window(f.gameWindow).visible = false; },
       ClickBlock::kGameHidden},
      {"closed", [](WatcherFixture& f) { f.os.RemoveWindow(f.gameWindow); },
       ClickBlock::kGameNotFound},
  };
  for (const Case& c : cases) {
    WatcherFixture f;
    f.game.SetWindow(f.gameWindow);
    f.game.RefreshRect(f.os);
    c.arrange(f);
    EXPECT_EQ(ClickStartPoint(f.os, f.gameWindow, ClickRoute::kPosted), c.want) << c.name;
    EXPECT_EQ(ClickTilePair(f.os, f.game, {1, 1}, {2, 1}, ClickRoute::kPosted), c.want) << c.name;
    EXPECT_TRUE(f.os.input.empty()) << c.name;
  }
  // Posted clicks need a window to go to: a board read from the whole screen has none.
  WatcherFixture f;
  f.game.SetWindow(0);
  f.game.SetRect({0, 0, 1280, 1024});
  EXPECT_EQ(ClickTilePair(f.os, f.game, {1, 1}, {2, 1}, ClickRoute::kPosted),
            ClickBlock::kGameNotFound);
  EXPECT_TRUE(f.os.input.empty());
}

}  // namespace
}  // namespace lanxi
