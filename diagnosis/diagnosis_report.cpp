#include "diagnosis/diagnosis_report.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "input/tile_clicks.h"

namespace lanxi {

namespace {

constexpr std::int64_t kDayMs = 24 * 3600 * 1000;

class Lines {
 public:
  Lines() { text_ = "\xEF\xBB\xBF"; }
  void Add(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
  }
  void Field(std::string_view name, std::string_view value) {
    Add(std::string(name) + ": " + std::string(value));
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string Rect(const ScreenRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "), " +
         std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top);
}

std::string Date(const LocalTime& t) {
  char text[40];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return text;
}

// The local time of day that lies `beforeMs` before the save, HH:MM:SS.mmm.
std::string TimeOfDay(const LocalTime& saved, std::int64_t beforeMs) {
  const std::int64_t savedMs =
      ((std::int64_t{saved.hour} * 60 + saved.minute) * 60 + saved.second) * 1000 +
      saved.millisecond;
  const std::int64_t ms = ((savedMs - beforeMs) % kDayMs + kDayMs) % kDayMs;
  char text[24];
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d.%03d", static_cast<int>(ms / 3600000),
                static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                static_cast<int>(ms % 1000));
  return text;
}

// A timer resolution in 100 ns steps as milliseconds, e.g. "15.625 ms".
std::string Resolution(std::int64_t hundredNanoseconds) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.3f ms", static_cast<double>(hundredNanoseconds) / 10000);
  return text;
}

std::string ClockLine(const ClockFacts& c) {
  std::string line = "in force " + (c.inForce > 0 ? Resolution(c.inForce) : "unknown") +
                     ", asked " + (c.asked > 0 ? Resolution(c.asked) : "nothing");
  if (!c.answers.empty()) line += " (last ask: " + c.answers + ")";
  return line;
}

std::string Seconds(std::int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

std::string Scaling(std::uint32_t dpi) {
  if (dpi == 0) return "unknown";
  return std::to_string((dpi * 100 + 48) / 96) + " % (" + std::to_string(dpi) + " DPI)";
}

std::string Place(CellPos p) {
  return "column " + std::to_string(p.column) + ", row " + std::to_string(p.row);
}

void GameSection(Lines& out, const GameWindowFacts& g) {
  out.Add("[Game window]");
  if (g.window == 0) {
    out.Add("Not found: no top-level window is titled exactly \"" + std::string(kGameWindowTitle) +
            "\"; the whole screen was read.");
    return;
  }
  out.Field("Title", g.title);
  out.Field("Process", (g.processName.empty() ? "(not in the process list)" : g.processName) +
                           ", id " + std::to_string(g.processId));
  out.Field("Rectangle in its own DPI context (the pixels the player reads and clicks)",
            Rect(g.ownRect));
  out.Field("Rectangle outside it (this per-monitor aware program's pixels)", Rect(g.screenRect));
  out.Field("DPI awareness", g.dpi.awareness.empty() ? "unknown" : g.dpi.awareness);
  out.Field("DPI it is drawn at", g.dpi.windowDpi ? std::to_string(g.dpi.windowDpi) : "unknown");
  out.Field("Monitor scaling", Scaling(g.dpi.monitorDpi));
  out.Field("Visible", g.visible ? "yes" : "no");
  out.Field("Minimised", g.minimized ? "yes" : "no");
}

void ReadSection(Lines& out, const DiagnosisFacts& f) {
  out.Add("[What the player read]  board.png: the picture; read.png: the read drawn over it");
  out.Add(
      "read.png: a cyan frame on each place's sample with its kind number, grey: empty, "
      "orange ?: covered by another window, magenta: the next pair, green or red: a probe "
      "region that matches or not");
  out.Field("Picture", std::string(f.freshPicture ? "taken for this report (no board read before)"
                                                  : "the last board read") +
                           ", " + std::to_string(f.pictureWidth) + " x " +
                           std::to_string(f.pictureHeight));
  int tiles = 0, empty = 0, covered = 0;
  std::int32_t kinds = 0;
  for (const std::int32_t kind : f.read.kinds) {
    if (kind == 0) {
      ++empty;
    } else if (kind == kCoveredKind) {
      ++covered;
    } else {
      ++tiles;
      kinds = std::max(kinds, kind);
    }
  }
  out.Field("Places", std::to_string(tiles) + " tiles of " + std::to_string(kinds) + " kinds, " +
                          std::to_string(empty) + " empty, " + std::to_string(covered) +
                          " covered by another window");
  if (!f.freshPicture) {
    out.Field("Places the run has cleared since this picture", std::to_string(f.emptiedSinceRead));
  }
  out.Field(
      "Next pair (first-pair order)",
      f.read.next ? Place(f.read.next->first) + " and " + Place(f.read.next->second) : "none");
  if (f.read.next) {
    // The clicks' points from the window's corner, and on the screen in the game's own pixels.
    const ScreenRect corner{};
    const ScreenRect& at = f.game.window != 0 ? f.game.ownRect : corner;
    std::string points;
    for (const CellPos pos : {f.read.next->first, f.read.next->second}) {
      const ScreenPoint in = TileClickPoint(corner, pos);
      const ScreenPoint on = TileClickPoint(at, pos);
      points += std::string(points.empty() ? "" : "; ") + "(" + std::to_string(in.x) + ", " +
                std::to_string(in.y) + ") in the picture, (" + std::to_string(on.x) + ", " +
                std::to_string(on.y) + ") on the screen";
    }
    out.Field("Its clicks", points);
  }
  for (const ProbeAnswer& p : f.read.probes) {
    const ProbeRegion& r = p.region;
    out.Field("Probe " + p.label + (p.label[0] == 'R' ? " (ready screen)" : " (game in progress)"),
              "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " +
                  std::to_string(r.width) + " x " + std::to_string(r.height) + ": " +
                  (p.matches ? "matches" : "does not match"));
  }
  out.Add("Kinds by place (row by row; . empty, ? covered):");
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    for (int column = 1; column <= kColumns; ++column) {
      const std::int32_t kind = f.read.kinds[CellIndex({column, row}) - 1];
      const std::string cell = kind == 0 ? "." : kind == kCoveredKind ? "?" : std::to_string(kind);
      line += std::string(cell.size() < 3 ? 3 - cell.size() : 0, ' ') + cell + " ";
    }
    line.pop_back();
    out.Add(line);
  }
}

// The automatic mode's games and the last F4 clear, as the status bar's first panel counts them.
std::string TallyLine(const PlayTally& t) {
  std::string line = std::to_string(t.games) + " games, " + std::to_string(t.wins) + " won, " +
                     std::to_string(t.reshuffles) + " reshuffles, " + Seconds(AverageGameMs(t)) +
                     " a game; last F4 clear: ";
  if (!t.lastClear) return line + "none";
  return line + std::to_string(t.lastClear->pairs) + " pairs in " + Seconds(t.lastClear->ms);
}

void CaptionsSection(Lines& out, const DiagnosisFacts& f) {
  out.Add("[Last " + std::to_string(kCaptionHistorySize) +
          " captions]  local time, before the save");
  if (f.captions.empty()) out.Add("(none)");
  for (const CaptionEntry& c : f.captions) {
    const std::int64_t before = (f.savedAtMicros - c.firstMicros) / 1000;
    std::string line = TimeOfDay(f.savedAt, before) + "  (-" + Seconds(before) + ")  " +
                       (c.text.empty() ? "(empty)" : c.text);
    if (c.times > 1) {
      line += "  [" + std::to_string(c.times) + " times, the last at " +
              TimeOfDay(f.savedAt, (f.savedAtMicros - c.lastMicros) / 1000) + "]";
    }
    out.Add(line);
  }
}

void TimelineSection(Lines& out, const DiagnosisFacts& f) {
  const TimelineFacts& t = f.timeline;
  out.Add("[Timeline]  timeline.tsv: the last events of the run, oldest first");
  if (t.lines == 0) {
    out.Add("(nothing recorded before the save)");
  } else {
    out.Field("Span", std::to_string(t.lines) + " lines from " +
                          TimeOfDay(f.savedAt, (f.savedAtMicros - t.firstMicros) / 1000) + " to " +
                          TimeOfDay(f.savedAt, (f.savedAtMicros - t.lastMicros) / 1000) + " (" +
                          Seconds((t.lastMicros - t.firstMicros) / 1000) + ")");
  }
  out.Field("Events dropped before it", std::to_string(t.dropped) + " (the ring holds the last " +
                                            std::to_string(kFlightCapacity) + " events, 30 s)");
  for (std::size_t i = 0; i < t.reads.size(); ++i) {
    out.Field("read-" + std::to_string(i + 1) + ".png", "the board read " + t.reads[i]);
  }
}

}  // namespace

std::string DiagnosisReport(const DiagnosisFacts& f) {
  Lines out;
  out.Add("澜犀连连看 diagnosis");
  out.Field("Saved", Date(f.savedAt) + " (local time)");
  out.Field("Program version", f.programVersion);
  out.Field("Windows", f.systemVersion.empty() ? "unknown" : f.systemVersion);
  out.Field("Timer resolution", ClockLine(f.clock));
  out.Add("");
  GameSection(out, f.game);
  out.Add("");
  out.Add("[Control window]");
  out.Field("Place", f.controlWindow ? Rect(*f.controlWindow) : "not open");
  out.Add("");
  out.Add("[Options in force]");
  for (const auto& [name, value] : f.options) out.Field(name, value);
  out.Add("");
  ReadSection(out, f);
  out.Add("");
  out.Add("[Counts since start]");
  const DiagnosisCounts& n = f.counts;
  out.Field("Clearing runs started", std::to_string(n.runs));
  out.Field("Pairs clicked", std::to_string(n.pairs));
  out.Field("Board reads",
            std::to_string(n.boardReads) + " (by F4: " + std::to_string(n.f4Reads) +
                ", re-reads during runs: " + std::to_string(n.boardReads - n.f4Reads) + ")");
  out.Field("Clicks blocked", std::to_string(n.blockedClicks));
  out.Field("Reshuffles", std::to_string(n.reshuffles));
  out.Field("Tally", TallyLine(f.tally));
  out.Add("");
  CaptionsSection(out, f);
  out.Add("");
  TimelineSection(out, f);
  out.Add("");
  out.Add("End of report.");
  return out.Take();
}

}  // namespace lanxi
