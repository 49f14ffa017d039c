#include "practice/game.h"

#include <algorithm>
#include <utility>

namespace lanxi::practice {
namespace {

GameEvent Make(GameEvent::Type type, Point at) {
  GameEvent e;
  e.type = type;
  e.at = at;
  return e;
}

void ChangeScreen(Game& game, Screen screen, Point at, Events& events) {
  game.screen = screen;
  game.selected.reset();
  game.confirmOpen = false;
  game.confirmShowsAtMs.reset();
  game.reshuffleEndsMs.reset();
  game.reshuffleFrame = 0;
  game.badges.clear();
  GameEvent e = Make(GameEvent::Type::kScreen, at);
  e.screen = screen;
  events.push_back(e);
}

GameEvent Ignored(Point at, const char* reason) {
  GameEvent e = Make(GameEvent::Type::kIgnored, at);
  e.reason = reason;
  return e;
}

// What the game does once so many pairs of a deal have gone: the dark, the popup, the move.
bool PairsReach(const Game& game, int pairs) {
  return pairs > 0 && game.pairsRemoved == pairs && game.screen == Screen::kPlaying &&
         game.board.TileCount() > 0;
}

// A pair has left the board at `nowMs`: its badge shows, and the screen goes dark, the popup
// shows or the window moves when it was the pair to wait for and tiles remain.
void PairLeft(Game& game, Place first, Place second, std::int64_t nowMs, Events& events) {
  ++game.pairsRemoved;
  const GameSettings& s = game.settings;
  if (s.badgeMs > 0 && game.screen == Screen::kPlaying) {
    game.badges.push_back({first, second, nowMs + s.badgeMs});
  }
  if (s.popupMs > 0 && PairsReach(game, s.popupAfterPairs)) {
    GameEvent e = Make(GameEvent::Type::kPopup, {});
    e.pairs = game.pairsRemoved;
    e.popupMs = s.popupMs;
    events.push_back(e);
  }
  if (PairsReach(game, s.moveAfterPairs)) {
    GameEvent e = Make(GameEvent::Type::kMoveWindow, s.moveBy);
    e.pairs = game.pairsRemoved;
    events.push_back(e);
  }
  if (s.darkMs <= 0 || !PairsReach(game, s.darkAfterPairs)) return;
  game.darkEndsMs = nowMs + s.darkMs;
  GameEvent e = Make(GameEvent::Type::kDark, {});
  e.pairs = game.pairsRemoved;
  e.darkMs = s.darkMs;
  events.push_back(e);
}

void RemovePair(Game& game, Place first, Place second, Point at, std::int64_t nowMs,
                Events& events) {
  game.board.At(first) = 0;
  game.board.At(second) = 0;
  if (game.board.TileCount() == 0) {
    events.push_back(Make(GameEvent::Type::kWon, at));
    ChangeScreen(game, Screen::kWon, at, events);
  }
  PairLeft(game, first, second, nowMs, events);
}

void ClickTile(Game& game, Place place, Point at, std::int64_t nowMs, Events& events) {
  if (!game.selected) {
    game.selected = place;
    GameEvent e = Make(GameEvent::Type::kSelected, at);
    e.first = place;
    events.push_back(e);
    return;
  }
  const Place first = *game.selected;
  if (first == place) {
    game.selected.reset();
    GameEvent e = Make(GameEvent::Type::kDeselected, at);
    e.first = place;
    events.push_back(e);
    return;
  }
  const bool sameKind = game.board.At(first) == game.board.At(place);
  if (sameKind && CanLink(game.board, first, place, game.settings.rule)) {
    GameEvent e = Make(GameEvent::Type::kPair, at);
    e.first = first;
    e.second = place;
    e.kind = game.board.At(place);
    game.selected.reset();
    if (game.settings.silentFinishMs > 0) {
      // Nothing shows that the pair was taken until it goes.
      e.silentMs = game.settings.silentFinishMs;
      game.linking = Linking{first, place, {}, nowMs + e.silentMs, 0, true};
      events.push_back(e);
      return;
    }
    if (game.settings.linkMs > 0) {
      e.linkMs = game.settings.linkMs;
      e.path = LinkPath(game.board, first, place, game.settings.rule);
      Linking link{first, place, e.path, nowMs + game.settings.linkMs};
      events.push_back(e);
      if (game.settings.linkTakesClicks) {
        // Off the board now (the win waits for the drawing to end).
        link.kind = e.kind;
        game.board.At(first) = 0;
        game.board.At(place) = 0;
        game.drawn.push_back(link);
        PairLeft(game, first, place, nowMs, events);
      } else {
        game.linking = link;
      }
      return;
    }
    events.push_back(e);
    RemovePair(game, first, place, at, nowMs, events);
    return;
  }
  GameEvent refused = Make(GameEvent::Type::kRefused, at);
  refused.first = first;
  refused.second = place;
  refused.reason = sameKind ? "path" : "kind";
  events.push_back(refused);
  // As in most such games, the second tile becomes the new selection.
  game.selected = place;
  GameEvent selected = Make(GameEvent::Type::kSelected, at);
  selected.first = place;
  events.push_back(selected);
}

// The place of the confirmation's click point: no tile's click point lies there.
constexpr Rect kConfirmPlace{kConfirmPoint.x - 4, kConfirmPoint.y - 4, 9, 9};

// A slow reshuffle's clicks: true when the click was taken up here.
bool ClickWhileReshuffling(Game& game, Point at, Events& events) {
  if (kConfirmPlace.Contains(at) && !game.confirmOpen) {
    events.push_back(Make(GameEvent::Type::kConfirmUnseen, at));
  }
  const char* reason = game.confirmShowsAtMs  ? "confirming"
                       : game.reshuffleEndsMs ? "reshuffling"
                                              : nullptr;
  if (!reason) return false;
  GameEvent e = Make(GameEvent::Type::kIgnored, at);
  e.reason = reason;
  events.push_back(e);
  return true;
}

void ClickInPlay(Game& game, Point at, std::int64_t nowMs, Events& events) {
  if (ClickWhileReshuffling(game, at, events)) return;
  if (game.linking) {
    events.push_back(Ignored(at, game.linking->silent ? "silent" : "linking"));
    return;
  }
  // A busy game drops input before its rules see it; the dialog's buttons are spared so that
  // a lost click never leaves the confirmation half answered.
  if (!game.confirmOpen && kBoardArea.Contains(at)) {
    const int click = ++game.boardClicks;
    const std::vector<int>& listed = game.settings.lostClicks;
    bool lost = game.settings.lostClicksPercent > 0 &&
                game.clickRandom.Below(100) < game.settings.lostClicksPercent;
    lost = lost || std::find(listed.begin(), listed.end(), click) != listed.end();
    if (lost) {
      GameEvent e = Make(GameEvent::Type::kLost, at);
      e.click = click;
      events.push_back(e);
      return;
    }
  }
  if (game.confirmOpen) {
    if (kConfirmButton.Contains(at)) {
      game.confirmOpen = false;
      game.selected.reset();
      Reshuffle(game.board, game.random, game.settings.rule);
      GameEvent e = Make(GameEvent::Type::kReshuffle, at);
      e.tiles = game.board.TileCount();
      e.board = game.board;
      events.push_back(e);
      if (game.settings.reshuffleMs > 0) {
        game.reshuffleEndsMs = nowMs + game.settings.reshuffleMs;
        game.reshuffleFrame = 1;
      }
    } else if (kCancelButton.Contains(at)) {
      game.confirmOpen = false;
      events.push_back(Make(GameEvent::Type::kReshuffleCancelled, at));
    } else {
      events.push_back(Make(GameEvent::Type::kIgnored, at));  // the confirmation is modal
    }
    return;
  }
  if (kReshuffleButton.Contains(at)) {
    events.push_back(Make(GameEvent::Type::kReshuffleAsked, at));
    if (game.settings.confirmDelayMs > 0) {
      game.confirmShowsAtMs = nowMs + game.settings.confirmDelayMs;
    } else {
      game.confirmOpen = true;
    }
    return;
  }
  const std::optional<Place> place = HitTile(at);
  if (!place || game.board.Empty(*place)) {
    GameEvent e = Make(GameEvent::Type::kNoTile, at);
    if (place) e.first = *place;
    events.push_back(e);
    return;
  }
  ClickTile(game, *place, at, nowMs, events);
}

}  // namespace

std::string_view ScreenName(Screen screen) {
  switch (screen) {
    case Screen::kReady:
      return "ready";
    case Screen::kPlaying:
      return "playing";
    case Screen::kWon:
      return "won";
  }
  return "ready";
}

Events StartPlay(Game& game) {
  Events events;
  game.linking.reset();
  game.drawn.clear();
  game.darkEndsMs.reset();
  game.badges.clear();
  game.pairsRemoved = 0;
  if (game.settings.evening) {
    game.tonight =
        DrawEveningGame(*game.settings.evening, game.settings.eveningFirstGame + game.gamesDealt);
    ApplyEvening(*game.tonight, game.settings);
  }
  const Deal deal = DealLayout(game.settings.layout, game.nextSeed, game.settings.rule);
  game.board = deal.board;
  game.nextSeed = deal.seed + 1;
  ++game.gamesDealt;
  GameEvent e;
  e.type = GameEvent::Type::kDeal;
  e.game = game.gamesDealt;
  e.seed = deal.seed;
  e.tiles = deal.board.TileCount();
  e.board = deal.board;
  events.push_back(e);
  if (game.tonight) {
    GameEvent faults = Make(GameEvent::Type::kEvening, {});
    faults.evening = *game.tonight;
    events.push_back(faults);
  }
  ChangeScreen(game, Screen::kPlaying, {}, events);
  return events;
}

Events Click(Game& game, Point at, std::int64_t nowMs) {
  Events events = Advance(game, nowMs);
  // Neither reaches the rules: the input is dropped before the game, or nothing shows.
  if (game.settings.deaf || game.darkEndsMs) {
    events.push_back(Ignored(at, game.settings.deaf ? "deaf" : "dark"));
    return events;
  }
  switch (game.screen) {
    case Screen::kReady:
      if (kStartButton.Contains(at)) return StartPlay(game);
      events.push_back(Make(GameEvent::Type::kIgnored, at));
      break;
    case Screen::kPlaying:
      ClickInPlay(game, at, nowMs, events);
      break;
    case Screen::kWon:
      events.push_back(Make(GameEvent::Type::kIgnored, at));
      break;
  }
  return events;
}

// The slow reshuffle's steps that are due by nowMs.
void AdvanceReshuffle(Game& game, std::int64_t nowMs, Events& events) {
  if (game.confirmShowsAtMs && nowMs >= *game.confirmShowsAtMs) {
    game.confirmShowsAtMs.reset();
    game.confirmOpen = true;
    events.push_back(Make(GameEvent::Type::kConfirmShown, {}));
  }
  if (!game.reshuffleEndsMs) return;
  if (nowMs >= *game.reshuffleEndsMs) {
    game.reshuffleEndsMs.reset();
    game.reshuffleFrame = 0;
    GameEvent e = Make(GameEvent::Type::kReshuffleSettled, {});
    e.tiles = game.board.TileCount();
    events.push_back(e);
    return;
  }
  const int frame =
      1 + static_cast<int>((game.settings.reshuffleMs - (*game.reshuffleEndsMs - nowMs)) /
                           kReshuffleFrameMs);
  if (frame != game.reshuffleFrame) {
    game.reshuffleFrame = frame;
    events.push_back(Make(GameEvent::Type::kReshuffleFrame, {}));
  }
}

Events Advance(Game& game, std::int64_t nowMs) {
  Events events;
  AdvanceReshuffle(game, nowMs, events);
  if (game.darkEndsMs && nowMs >= *game.darkEndsMs) {
    game.darkEndsMs.reset();
    GameEvent e = Make(GameEvent::Type::kLight, {});
    e.tiles = game.board.TileCount();
    events.push_back(e);
  }
  if (game.linking && nowMs >= game.linking->endsMs) {
    Events finished = FinishLink(game, nowMs);
    events.insert(events.end(), finished.begin(), finished.end());
  }
  // Every badge and every drawing lasts as long, so they end in the order they began.
  while (!game.badges.empty() && nowMs >= game.badges.front().endsMs) {
    game.badges.erase(game.badges.begin());
    events.push_back(Make(GameEvent::Type::kBadgeGone, {}));
  }
  while (!game.drawn.empty() && nowMs >= game.drawn.front().endsMs) {
    const Linking link = game.drawn.front();
    game.drawn.erase(game.drawn.begin());
    GameEvent e = Make(GameEvent::Type::kRemoved, {});
    e.first = link.first;
    e.second = link.second;
    e.tiles = game.board.TileCount();
    events.push_back(e);
    if (game.drawn.empty() && game.screen == Screen::kPlaying && game.board.TileCount() == 0) {
      events.push_back(Make(GameEvent::Type::kWon, {}));
      ChangeScreen(game, Screen::kWon, {}, events);
    }
  }
  return events;
}

std::optional<std::int64_t> NextLinkEndMs(const Game& game) {
  if (game.linking) return game.linking->endsMs;
  if (!game.drawn.empty()) return game.drawn.front().endsMs;
  return std::nullopt;
}

std::optional<std::int64_t> NextTimedChangeMs(const Game& game) {
  std::optional<std::int64_t> next = NextLinkEndMs(game);
  const auto consider = [&next](std::int64_t at) {
    if (!next || at < *next) next = at;
  };
  if (game.confirmShowsAtMs) consider(*game.confirmShowsAtMs);
  if (game.darkEndsMs) consider(*game.darkEndsMs);
  if (!game.badges.empty()) consider(game.badges.front().endsMs);
  if (game.reshuffleEndsMs) {
    const std::int64_t started = *game.reshuffleEndsMs - game.settings.reshuffleMs;
    consider(std::min(*game.reshuffleEndsMs, started + game.reshuffleFrame * kReshuffleFrameMs));
  }
  return next;
}

Events FinishLink(Game& game, std::int64_t nowMs) {
  Events events;
  if (!game.linking) return events;
  const Linking link = *std::exchange(game.linking, std::nullopt);
  GameEvent e = Make(GameEvent::Type::kRemoved, {});
  e.first = link.first;
  e.second = link.second;
  e.tiles = game.board.TileCount() - 2;
  events.push_back(e);
  RemovePair(game, link.first, link.second, {}, nowMs, events);
  return events;
}

Events ReturnToReady(Game& game) {
  Events events;
  if (game.screen == Screen::kWon) ChangeScreen(game, Screen::kReady, {}, events);
  return events;
}

}  // namespace lanxi::practice
