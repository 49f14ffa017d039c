#include "practice/evening.h"

#include "practice/game.h"
#include "practice/random.h"

namespace lanxi::practice {
namespace {

// Every draw takes the same number of values, so one fault's odds never shift another's.
bool Chance(Random& r, int percent) { return r.Below(100) < percent; }
int Between(Random& r, int low, int high) { return low + r.Below(high - low + 1); }

}  // namespace

std::string_view EveningLinkName(EveningLink link) {
  switch (link) {
    case EveningLink::kNone:
      return "none";
    case EveningLink::kBlocking:
      return "blocking";
    case EveningLink::kDrawn:
      return "drawn";
  }
  return "none";
}

EveningGame DrawEveningGame(std::uint64_t seed, int game) {
  Random r(seed * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(game) * 0xD1B54A32D192ED03ull);
  EveningGame g;
  g.game = game;
  const bool lossy = Chance(r, 40);
  const int lossPercent = Between(r, 2, 6);
  if (lossy) g.lostClicksPercent = lossPercent;

  const int linkDraw = r.Below(4);  // half the games link at once
  const int linkMs = Between(r, 100, 200);
  if (linkDraw >= 2) {
    g.link = linkDraw == 2 ? EveningLink::kBlocking : EveningLink::kDrawn;
    g.linkMs = linkMs;
  }

  const bool badges = Chance(r, 30);
  const int badgeMs = Between(r, 300, 500);
  if (badges) g.badgeMs = badgeMs;

  const bool framed = Chance(r, 30);
  const int frameMs = r.Below(2) ? 33 : 16;
  if (framed) g.frameMs = frameMs;

  // A full board has 104 pairs: every fault counted in pairs comes well before its end.
  const bool dark = Chance(r, 25);
  const int darkAfter = Between(r, 5, 40);
  const int darkMs = Between(r, 1500, 4000);
  if (dark) g.darkAfterPairs = darkAfter, g.darkMs = darkMs;

  const bool popup = Chance(r, 35);
  const int popupAfter = Between(r, 3, 40);
  if (popup) g.popupAfterPairs = popupAfter, g.popupMs = 3000;

  const bool move = Chance(r, 35);
  const int moveAfter = Between(r, 5, 50);
  const Point moveBy{Between(r, 20, 60) * (r.Below(2) ? 1 : -1),
                     Between(r, 10, 40) * (r.Below(2) ? 1 : -1)};
  if (move) g.moveAfterPairs = moveAfter, g.moveBy = moveBy;
  return g;
}

void ApplyEvening(const EveningGame& tonight, GameSettings& s) {
  s.lostClicksPercent = tonight.lostClicksPercent;
  s.linkMs = tonight.link == EveningLink::kNone ? 0 : tonight.linkMs;
  s.linkTakesClicks = tonight.link == EveningLink::kDrawn;
  s.badgeMs = tonight.badgeMs;
  s.darkAfterPairs = tonight.darkAfterPairs;
  s.darkMs = tonight.darkMs;
  s.popupAfterPairs = tonight.popupAfterPairs;
  s.popupMs = tonight.popupMs;
  s.moveAfterPairs = tonight.moveAfterPairs;
  s.moveBy = tonight.moveBy;
}

}  // namespace lanxi::practice
