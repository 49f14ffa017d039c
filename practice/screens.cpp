#include "practice/screens.h"

#include <algorithm>
#include <optional>

#include "practice/tile_art.h"

namespace lanxi::practice {
namespace {

constexpr std::uint32_t kBackTop = 0x1C3F63;
constexpr std::uint32_t kBackBottom = 0x0C1F35;
constexpr std::uint32_t kPanel = 0x163250;
constexpr Rect kBoardFrame{kBoardArea.x - 4, kBoardArea.y - 4, kBoardArea.width + 8,
                           kBoardArea.height + 8};
constexpr Rect kBanner{150, 50, 500, 90};
constexpr Rect kBottomBar{13, 574, 589, 12};
constexpr Rect kSidePanel{610, 150, 180, 420};

void DrawButton(Canvas& c, const Rect& r, std::uint32_t top, std::uint32_t bottom) {
  c.FillGradient(r, top, bottom);
  c.Fill({r.x, r.y, r.width, 1}, 0xF8FCF8);
  c.Frame({r.x - 1, r.y - 1, r.width + 2, r.height + 2}, 0x0A1420);
}

// The link of the pair being removed, 3 pixels wide from corner to corner.
void DrawLink(const std::vector<Place>& path, Canvas& c) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Point a = LinkPoint(path[i - 1]);
    const Point b = LinkPoint(path[i]);
    const int left = std::min(a.x, b.x) - 1;
    const int top = std::min(a.y, b.y) - 1;
    c.Fill({left, top, std::max(a.x, b.x) + 2 - left, std::max(a.y, b.y) + 2 - top}, kLinkColour);
  }
}

void DrawBoard(const Game& game, Canvas& c) {
  const TileLook selected =
      game.settings.selectionOnFace ? TileLook::kSelectedFace : TileLook::kSelected;
  c.Frame(kBoardFrame, 0x5A8AA8);
  c.Fill({kBoardFrame.x + 1, kBoardFrame.y + 1, kBoardFrame.width - 2, kBoardFrame.height - 2},
         kEmptyColour);
  for (int i = 0; i < kPlaces; ++i) {
    const int kind = game.board.kinds[i];
    if (kind == 0) continue;
    // A reshuffle in progress moves every tile along by a few places each picture.
    const Place p = PlaceAt((i + 7 * game.reshuffleFrame) % kPlaces);
    const Rect r = TileRect(p);
    const bool linked = game.linking && !game.linking->silent &&
                        (game.linking->first == p || game.linking->second == p);
    DrawTile(c, {r.x, r.y}, kind, game.selected == p || linked ? selected : TileLook::kPlain);
  }
  for (const Linking& link : game.drawn) {
    for (const Place p : {link.first, link.second}) {
      const Rect r = TileRect(p);
      DrawTile(c, {r.x, r.y}, link.kind, selected);
    }
  }
}

void DrawReady(Canvas& c) {
  c.FillGradient(kBanner, 0x2A88C0, 0x1068A8);
  c.Frame(kBanner, 0x70B8D0);
  c.Frame(kBoardFrame, 0x5A8AA8);
  c.Fill({kBoardFrame.x + 1, kBoardFrame.y + 1, kBoardFrame.width - 2, kBoardFrame.height - 2},
         kEmptyColour);
  // A few sample tiles as decoration, away from the places' grid.
  for (int k = 1; k <= 8; ++k) DrawTile(c, {60 + k * 50, 300}, k * 5, false);
  DrawButton(c, kStartButton, 0xD85858, 0x982020);
}

void DrawPlaying(const Game& game, Canvas& c) {
  DrawBoard(game, c);
  c.Fill(kSidePanel, kPanel);
  c.Frame(kSidePanel, 0x3A6A90);
  DrawButton(c, kReshuffleButton, 0xF8FCF8, 0xD8DCE0);
  c.FillGradient(kBottomBar, 0xF8D000, 0xB89800);
  c.Frame({kBottomBar.x - 1, kBottomBar.y - 1, kBottomBar.width + 2, kBottomBar.height + 2},
          0x806C00);
  for (const Badge& badge : game.badges) {
    for (const Place p : {badge.first, badge.second}) {
      const Rect r = TileRect(p);
      c.Fill({r.x + 2, r.y + 4, r.width - 4, r.height - 8}, kBadgeColour);
      c.Frame({r.x + 2, r.y + 4, r.width - 4, r.height - 8}, 0x805000);
    }
  }
  if (game.linking && !game.linking->silent) DrawLink(game.linking->path, c);
  for (const Linking& link : game.drawn) DrawLink(link.path, c);
  if (game.confirmOpen) {
    c.Fill(
        {kConfirmDialog.x + 6, kConfirmDialog.y + 6, kConfirmDialog.width, kConfirmDialog.height},
        0x081018);
    c.FillGradient(kConfirmDialog, 0xF0F4F8, 0xC8D4E0);
    c.Frame(kConfirmDialog, 0x1068A8);
    c.FillGradient({kConfirmDialog.x, kConfirmDialog.y, kConfirmDialog.width, 28}, 0x2A88C0,
                   0x1068A8);
    DrawButton(c, kConfirmButton, 0xD85858, 0x982020);
    DrawButton(c, kCancelButton, 0x8098B0, 0x506880);
  }
}

void DrawWon(Canvas& c) {
  c.Frame(kBoardFrame, 0x5A8AA8);
  c.Fill({kBoardFrame.x + 1, kBoardFrame.y + 1, kBoardFrame.width - 2, kBoardFrame.height - 2},
         kEmptyColour);
  c.FillGradient({150, 300, 320, 90}, 0xF8D000, 0xC8A400);
  c.Frame({150, 300, 320, 90}, 0x806C00);
}

}  // namespace

namespace {

// The background, title bar and frame that every screen starts from. They depend on the
// canvas's size alone and the window repaints after each click, so they are drawn once.
const Canvas& Backdrop(int width, int height) {
  thread_local std::optional<Canvas> backdrop;
  if (!backdrop || backdrop->width != width || backdrop->height != height) {
    Canvas& c = backdrop.emplace(width, height);
    c.FillGradient({0, 0, c.width, c.height}, kBackTop, kBackBottom);
    c.FillGradient(kTitleBar, 0x2E5C88, 0x1A3A5C);
    c.Fill({0, kTitleBar.height, c.width, 1}, 0x0A1420);
    c.FillGradient(kCloseButton, 0xC85050, 0x902828);
    c.Frame({0, 0, c.width, c.height}, 0x0A1420);
  }
  return *backdrop;
}

}  // namespace

Point LinkPoint(Place p) {
  constexpr int kRingGap = 6;  // from the board's edge to a line round the outside
  const Rect r = TileRect(p);
  Point at{r.x + kTileWidth / 2, r.y + kTileHeight / 2};
  if (p.column < 1) at.x = kBoardArea.x - kRingGap;
  if (p.column > kColumns) at.x = kBoardArea.x + kBoardArea.width - 1 + kRingGap;
  if (p.row < 1) at.y = kBoardArea.y - kRingGap;
  if (p.row > kRows) at.y = kBoardArea.y + kBoardArea.height - 1 + kRingGap;
  return at;
}

void RenderScreen(const Game& game, Canvas& c) {
  if (game.darkEndsMs) {
    c.Fill({0, 0, c.width, c.height}, kDarkColour);
    return;
  }
  c.pixels = Backdrop(c.width, c.height).pixels;
  switch (game.screen) {
    case Screen::kReady:
      DrawReady(c);
      break;
    case Screen::kPlaying:
      DrawPlaying(game, c);
      break;
    case Screen::kWon:
      DrawWon(c);
      break;
  }
  StampProbes(game, c);
}

std::vector<const ProbeStamp*> ScreenStamps(const Game& game) {
  if (game.darkEndsMs) return {};
  switch (game.screen) {
    case Screen::kReady:
      return {&ReadyStamp1(), &ReadyStamp2()};
    case Screen::kPlaying:
      return {&PlayingStamp1(), &PlayingStamp2()};
    case Screen::kWon:
      break;
  }
  return {};
}

void StampProbes(const Game& game, Canvas& c) {
  for (const ProbeStamp* stamp : ScreenStamps(game)) c.Stamp(*stamp);
}

std::vector<Label> ScreenLabels(const Game& game) {
  if (game.darkEndsMs) return {};
  std::vector<Label> labels{
      {{12, 6, 500, 24}, "QQ游戏 - 连连看角色版（练习场）", 0xFFFFFF, 18, true},
      {kCloseButton, "×", 0xFFFFFF, 22, true, true},
  };
  switch (game.screen) {
    case Screen::kReady:
      labels.push_back({{150, 75, 500, 50}, "连连看 · 练习场", 0xFFFFFF, 34, true, true});
      labels.push_back({{60, 220, 500, 30},
                        "点击「开始游戏」发牌，两次拐弯以内连通的相同图块可以消除。",
                        0xD8E8F8,
                        16,
                        false});
      labels.push_back({kStartButton, "开始游戏", 0xFFFFFF, 22, true, true});
      break;
    case Screen::kPlaying: {
      labels.push_back({{20, 60, 580, 44}, "连连看 · 练习场", 0xFFFFFF, 30, true});
      labels.push_back({{20, 110, 580, 30},
                        "相同的两块，两次拐弯以内连得通，就可以消除。",
                        0xD8E8F8,
                        16,
                        false});
      labels.push_back({{kReshuffleButton.x + 36, kReshuffleButton.y, 60, kReshuffleButton.height},
                        "重列",
                        0xA02020,
                        18,
                        true,
                        true});
      labels.push_back({{kSidePanel.x + 10, 240, 160, 24},
                        "剩余 " + std::to_string(game.board.TileCount()) + " 块",
                        0xF8FCF8,
                        18,
                        false});
      labels.push_back({{kSidePanel.x + 10, 270, 160, 24},
                        "第 " + std::to_string(game.gamesDealt) + " 局",
                        0xD8E8F8,
                        16,
                        false});
      for (const Badge& badge : game.badges) {
        for (const Place p : {badge.first, badge.second}) {
          const Rect r = TileRect(p);
          labels.push_back(
              {{r.x, r.y + 4, r.width, r.height - 8}, "+10", 0x603000, 12, true, true});
        }
      }
      if (game.confirmOpen) {
        labels.push_back(
            {{kConfirmDialog.x + 10, kConfirmDialog.y + 4, 300, 22}, "重列", 0xFFFFFF, 16, true});
        labels.push_back({{kConfirmDialog.x + 20, kConfirmDialog.y + 45, 280, 30},
                          "确定要把剩下的图块重新排列吗？",
                          0x102030,
                          16,
                          false});
        labels.push_back({kConfirmButton, "确定", 0xFFFFFF, 16, true, true});
        labels.push_back({kCancelButton, "取消", 0xFFFFFF, 16, true, true});
      }
      break;
    }
    case Screen::kWon:
      labels.push_back({{150, 310, 320, 40}, "恭喜过关！", 0x603000, 30, true, true});
      labels.push_back({{150, 350, 320, 30}, "稍后回到开始画面", 0x604000, 16, false, true});
      break;
  }
  return labels;
}

}  // namespace lanxi::practice
