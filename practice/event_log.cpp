#include "practice/event_log.h"

#include <string_view>
#include <vector>

namespace lanxi::practice {
namespace {

// Builds one JSON object; every key and text value here is plain ASCII without quotes.
class JsonLine {
 public:
  JsonLine(std::int64_t ms, std::string_view event) {
    text_ = "{\"t\":" + std::to_string(ms);
    Text("event", event);
  }
  JsonLine& Number(std::string_view key, std::int64_t value) {
    return Raw(key, std::to_string(value));
  }
  JsonLine& Unsigned(std::string_view key, std::uint64_t value) {
    return Raw(key, std::to_string(value));
  }
  JsonLine& Bool(std::string_view key, bool value) { return Raw(key, value ? "true" : "false"); }
  JsonLine& Text(std::string_view key, std::string_view value) {
    return Raw(key, "\"" + std::string(value) + "\"");
  }
  JsonLine& At(std::string_view key, Point p) {
    return Raw(key, "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]");
  }
  JsonLine& PlaceOf(std::string_view key, Place p) {
    return Raw(key, "[" + std::to_string(p.column) + "," + std::to_string(p.row) + "]");
  }
  // Places as one flat list: column, row, column, row, ...
  JsonLine& Places(std::string_view key, const std::vector<Place>& places) {
    std::string list = "[";
    for (const Place& p : places) {
      if (list.size() > 1) list += ',';
      list += std::to_string(p.column) + "," + std::to_string(p.row);
    }
    return Raw(key, list + "]");
  }
  // Numbers already joined by commas.
  JsonLine& List(std::string_view key, const std::string& joined) {
    return Raw(key, "[" + joined + "]");
  }
  JsonLine& Kinds(std::string_view key, const Board& board) {
    std::string list = "[";
    for (int i = 0; i < kPlaces; ++i) {
      if (i) list += ',';
      list += std::to_string(board.kinds[i]);
    }
    return Raw(key, list + "]");
  }
  std::string Done() { return text_ + "}"; }

 private:
  JsonLine& Raw(std::string_view key, const std::string& value) {
    text_ += ",\"" + std::string(key) + "\":" + value;
    return *this;
  }
  std::string text_;
};

}  // namespace

std::string FormatEvent(const GameEvent& e, std::int64_t ms) {
  using T = GameEvent::Type;
  switch (e.type) {
    case T::kMoved:
      return JsonLine(ms, "moved").At("at", e.at).Done();
    case T::kScreen:
      return JsonLine(ms, "screen").Text("screen", ScreenName(e.screen)).Done();
    case T::kDeal:
      return JsonLine(ms, "deal")
          .Number("game", e.game)
          .Unsigned("seed", e.seed)
          .Number("tiles", e.tiles)
          .Kinds("board", e.board)
          .Done();
    case T::kSelected:
      return JsonLine(ms, "selected").PlaceOf("place", e.first).At("at", e.at).Done();
    case T::kDeselected:
      return JsonLine(ms, "deselected").PlaceOf("place", e.first).At("at", e.at).Done();
    case T::kPair: {
      JsonLine line(ms, "pair");
      line.PlaceOf("first", e.first).PlaceOf("second", e.second).Number("kind", e.kind);
      line.At("at", e.at);
      // A pair shown with its link first says how long, and where the link runs.
      if (e.linkMs > 0) line.Number("link_ms", e.linkMs).Places("path", e.path);
      if (e.silentMs > 0) line.Number("silent_ms", e.silentMs);
      return line.Done();
    }
    case T::kRemoved:
      return JsonLine(ms, "removed")
          .PlaceOf("first", e.first)
          .PlaceOf("second", e.second)
          .Number("tiles", e.tiles)
          .Done();
    case T::kRefused:
      return JsonLine(ms, "refused")
          .PlaceOf("first", e.first)
          .PlaceOf("second", e.second)
          .Text("reason", e.reason)
          .At("at", e.at)
          .Done();
    case T::kNoTile: {
      // On an empty place, which one (its pair may have gone before).
      JsonLine line(ms, "no_tile");
      line.At("at", e.at);
      if (e.first.column > 0) line.PlaceOf("place", e.first);
      return line.Done();
    }
    case T::kIgnored: {
      JsonLine line(ms, "ignored");
      line.At("at", e.at);
      if (!e.reason.empty()) line.Text("reason", e.reason);
      if (e.sentMs >= 0) line.Number("sent", e.sentMs);
      return line.Done();
    }
    case T::kLost: {
      JsonLine line(ms, "lost");
      line.At("at", e.at);
      if (e.click > 0) line.Number("click", e.click);
      return line.Done();
    }
    case T::kReshuffleAsked:
      return JsonLine(ms, "reshuffle_asked").At("at", e.at).Done();
    case T::kReshuffleCancelled:
      return JsonLine(ms, "reshuffle_cancelled").At("at", e.at).Done();
    case T::kReshuffle:
      return JsonLine(ms, "reshuffle").Number("tiles", e.tiles).Kinds("board", e.board).Done();
    case T::kConfirmShown:
      return JsonLine(ms, "confirm_shown").Done();
    case T::kConfirmUnseen:
      return JsonLine(ms, "confirm_unseen").At("at", e.at).Done();
    case T::kReshuffleSettled:
      return JsonLine(ms, "reshuffle_settled").Number("tiles", e.tiles).Done();
    case T::kReshuffleFrame:
      return JsonLine(ms, "reshuffle_frame").Done();
    case T::kDark:
      return JsonLine(ms, "dark").Number("pairs", e.pairs).Number("dark_ms", e.darkMs).Done();
    case T::kLight:
      return JsonLine(ms, "light").Number("tiles", e.tiles).Done();
    case T::kWon:
      return JsonLine(ms, "won").Done();
    case T::kEvening: {
      const EveningGame& g = e.evening;
      return JsonLine(ms, "evening")
          .Number("game", g.game)
          .Number("lost_clicks", g.lostClicksPercent)
          .Text("link", EveningLinkName(g.link))
          .Number("link_ms", g.linkMs)
          .Number("badge_ms", g.badgeMs)
          .Number("frame_ms", g.frameMs)
          .Number("dark_after_pairs", g.darkAfterPairs)
          .Number("dark_ms", g.darkMs)
          .Number("popup_after_pairs", g.popupAfterPairs)
          .Number("popup_ms", g.popupMs)
          .Number("move_after_pairs", g.moveAfterPairs)
          .At("move_by", g.moveBy)
          .Done();
    }
    case T::kBadgeGone:
      return JsonLine(ms, "badge_gone").Done();
    case T::kPopup:
      return JsonLine(ms, "popup_due")
          .Number("pairs", e.pairs)
          .Number("popup_ms", e.popupMs)
          .Done();
    case T::kMoveWindow:
      return JsonLine(ms, "move_due").Number("pairs", e.pairs).At("by", e.at).Done();
  }
  return JsonLine(ms, "unknown").Done();
}

std::string FormatStart(const Options& options, Point position, std::uint32_t processId,
                        std::int64_t ms) {
  JsonLine line(ms, "start");
  line.Text("layout", LayoutName(options.layout))
      .Unsigned("seed", options.seed)
      .Bool("outside", options.outsidePaths)
      .Text("screen", options.startInPlay ? "playing" : "ready")
      .At("at", position)
      .Number("pid", processId);
  // Only a slowed game names its slowness, so an ordinary game's line stays as it was.
  if (options.linkMs > 0) line.Number("link_ms", options.linkMs);
  if (options.linkTakesClicks) line.Bool("link_takes_clicks", true);
  if (options.lostClicksPercent > 0) line.Number("lost_clicks", options.lostClicksPercent);
  if (options.ignorePosted) line.Bool("ignore_posted", true);
  if (options.frameMs > 0) line.Number("frame_ms", options.frameMs);
  if (options.confirmDelayMs > 0) line.Number("confirm_delay_ms", options.confirmDelayMs);
  if (options.reshuffleMs > 0) line.Number("reshuffle_ms", options.reshuffleMs);
  if (!options.lostClicks.empty()) {
    std::string list;
    for (const int n : options.lostClicks) list += (list.empty() ? "" : ",") + std::to_string(n);
    line.List("lose_click", list);
  }
  if (options.silentFinishMs > 0) line.Number("silent_finish_ms", options.silentFinishMs);
  if (options.darkMs > 0) {
    line.Number("dark_after_pairs", options.darkAfterPairs).Number("dark_ms", options.darkMs);
  }
  if (options.deaf) line.Bool("deaf", true);
  if (options.selectionOnFace) line.Bool("selection_on_face", true);
  if (options.evening) {
    line.Unsigned("evening", *options.evening).Number("evening_game", options.eveningFirstGame);
  }
  if (options.popup) {
    line.List("popup", std::to_string(options.popup->atMs) + "," +
                           std::to_string(options.popup->durationMs));
  }
  return line.Done();
}

}  // namespace lanxi::practice
