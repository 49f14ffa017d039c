#include "practice/options.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace lanxi::practice {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParsePosition(std::string_view text, Point* out) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseNumber(text.substr(0, comma), &out->x) &&
         ParseNumber(text.substr(comma + 1), &out->y);
}

// The slow reshuffle's options; false when the name is not one of them.
bool ParseReshuffleOption(std::string_view name, std::string_view value, Options* options,
                          bool* ok) {
  int* target = name == "--confirm-delay-ms" ? &options->confirmDelayMs
                : name == "--reshuffle-ms"   ? &options->reshuffleMs
                                             : nullptr;
  if (!target) return false;
  *ok = ParseNumber(value, target) && *target >= 0;
  return true;
}

// "N,N,...": board click numbers from 1.
bool ParseClickList(std::string_view text, std::vector<int>* out) {
  out->clear();
  while (true) {
    const auto comma = text.find(',');
    int n = 0;
    if (!ParseNumber(text.substr(0, comma), &n) || n < 1) return false;
    out->push_back(n);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// The silent games' options; false when the name is not one of them.
bool ParseSilenceOption(std::string_view name, std::string_view value, bool hasValue,
                        Options* options, bool* ok) {
  int* target = name == "--silent-finish-ms"   ? &options->silentFinishMs
                : name == "--dark-after-pairs" ? &options->darkAfterPairs
                : name == "--dark-ms"          ? &options->darkMs
                                               : nullptr;
  if (target) {
    *ok = ParseNumber(value, target) && *target >= 0;
  } else if (name == "--lose-click") {
    *ok = ParseClickList(value, &options->lostClicks);
  } else if (name == "--deaf") {
    *ok = !hasValue;
    options->deaf = true;
  } else if (name == "--selection-on-face") {
    *ok = !hasValue;
    options->selectionOnFace = true;
  } else {
    return false;
  }
  return true;
}

// The evening's options; false when the name is not one of them.
bool ParseEveningOption(std::string_view name, std::string_view value, Options* options, bool* ok) {
  if (name == "--evening") {
    std::uint64_t seed = 0;
    *ok = ParseNumber(value, &seed);
    options->evening = seed;
  } else if (name == "--evening-game") {
    *ok = ParseNumber(value, &options->eveningFirstGame) && options->eveningFirstGame >= 1;
  } else {
    return false;
  }
  return true;
}

// What no single option can tell: options that only make sense together, or not at all.
const char* Conflict(const Options& o) {
  if ((o.darkAfterPairs > 0) != (o.darkMs > 0))
    return "--dark-after-pairs and --dark-ms go together";
  if (o.silentFinishMs > 0 && o.linkMs > 0)
    return "--silent-finish-ms and --link-ms exclude each other";
  const bool faultsNamed = o.linkMs > 0 || o.linkTakesClicks || o.lostClicksPercent > 0 ||
                           o.frameMs > 0 || !o.lostClicks.empty() || o.silentFinishMs > 0 ||
                           o.darkMs > 0;
  if (o.evening && faultsNamed) return "--evening draws each game's faults itself";
  if (!o.evening && o.eveningFirstGame != 1) return "--evening-game needs --evening";
  return nullptr;
}

}  // namespace

const char* const kUsage =
    "kyodaiRPG.exe [--layout=full|clearable|sparse|nopair] [--seed=N] [--start=ready|play]\n"
    "              [--pos=X,Y] [--log=FILE] [--outside] [--won-delay=MS]\n"
    "              [--link-ms=MS [--link-takes-clicks]] [--lose-clicks=PERCENT]\n"
    "              [--ignore-posted] [--frame-ms=MS] [--confirm-delay-ms=MS]\n"
    "              [--reshuffle-ms=MS] [--lose-click=N[,N...]] [--silent-finish-ms=MS]\n"
    "              [--dark-after-pairs=N --dark-ms=MS] [--deaf] [--selection-on-face]\n"
    "              [--evening=SEED [--evening-game=N]]\n"
    "              [--popup=AT_MS:DURATION_MS]\n"
    "  --link-ms: a linked pair stays shown with its link MS ms before it goes; clicks meanwhile\n"
    "             are ignored (default 0: at once)\n"
    "  --link-takes-clicks: the linked pair leaves the board at once and further clicks count,\n"
    "             while it stays drawn with its link for the --link-ms time\n"
    "  --lose-clicks: that percentage (0..100) of clicks on the board is lost, the same ones\n"
    "                 for the same seed (default 0)\n"
    "  --ignore-posted: a click counts only where the real pointer is; one posted elsewhere is\n"
    "                   ignored\n"
    "  --frame-ms: the window shows the game's state only at the next tick of an MS ms clock,\n"
    "              as a composited screen shows it at its refresh (default 0: at once)\n"
    "  --confirm-delay-ms: the reshuffle's confirmation shows MS ms after the reshuffle control\n"
    "             is clicked; clicks meanwhile are ignored (default 0: at once)\n"
    "  --reshuffle-ms: the reshuffled tiles move about for MS ms before they stand; clicks\n"
    "             meanwhile are ignored (default 0: they stand at once)\n"
    "  --lose-click: these clicks on the board in play are lost (1 is the first such click\n"
    "             the game would take, counted over all its games)\n"
    "  --silent-finish-ms: after a pair's second click both tiles stay exactly as they were\n"
    "             before they were clicked (no link, no selection) for MS ms, then go; clicks\n"
    "             meanwhile are ignored\n"
    "  --dark-after-pairs, --dark-ms: once N pairs of a game have gone, the window shows plain\n"
    "             black for MS ms, as a locked screen would; clicks meanwhile are ignored\n"
    "  --deaf:    every click is ignored, as by a game that takes no synthesized input\n"
    "  --selection-on-face: a selected tile shows its selection over its whole face, not on\n"
    "             its rim alone, so that it no longer looks like the other tiles of its kind\n"
    "  --evening: each deal draws its own faults from SEED and its number: lost clicks, a\n"
    "             blocking or drawn link, score badges, a frame clock, a dark screen, a window\n"
    "             of the game's own over the board, a move of the game's window; logged as the\n"
    "             deal's \"evening\" line (excludes the options of single faults)\n"
    "  --evening-game: the number of this start's first deal in the evening (default 1), so\n"
    "             that a game opened again goes on with the same evening\n"
    "  --popup:   AT_MS ms after each game enters play, a plain topmost window of the game's\n"
    "             own shows over the board's lower right for DURATION_MS ms; clicks into it\n"
    "             reach no tile and are logged (popup_shown, popup_click, popup_gone)";

std::optional<Options> ParseOptions(std::span<const std::string> args, std::string* error) {
  Options options;
  for (const std::string& arg : args) {
    const std::string_view a = arg;
    const auto eq = a.find('=');
    const std::string_view name = a.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? "" : a.substr(eq + 1);
    bool ok = true;
    if (name == "--layout") {
      const auto layout = ParseLayout(value);
      ok = layout.has_value();
      if (ok) options.layout = *layout;
    } else if (name == "--seed") {
      ok = ParseNumber(value, &options.seed);
    } else if (name == "--start") {
      ok = value == "ready" || value == "play";
      options.startInPlay = value == "play";
    } else if (name == "--pos") {
      Point p;
      ok = ParsePosition(value, &p);
      if (ok) options.position = p;
    } else if (name == "--log") {
      ok = !value.empty();
      options.logPath = std::string(value);
    } else if (name == "--link-takes-clicks" && eq == std::string_view::npos) {
      options.linkTakesClicks = true;
    } else if (name == "--outside" && eq == std::string_view::npos) {
      options.outsidePaths = true;
    } else if (name == "--ignore-posted" && eq == std::string_view::npos) {
      options.ignorePosted = true;
    } else if (name == "--won-delay") {
      ok = ParseNumber(value, &options.wonDelayMs) && options.wonDelayMs >= 0;
    } else if (name == "--link-ms") {
      ok = ParseNumber(value, &options.linkMs) && options.linkMs >= 0;
    } else if (name == "--frame-ms") {
      ok = ParseNumber(value, &options.frameMs) && options.frameMs >= 0 && options.frameMs <= 1000;
    } else if (name == "--lose-clicks") {
      ok = ParseNumber(value, &options.lostClicksPercent) && options.lostClicksPercent >= 0 &&
           options.lostClicksPercent <= 100;
    } else if (name == "--popup") {
      options.popup = ParsePopupTimes(value);
      ok = options.popup.has_value();
    } else if (ParseReshuffleOption(name, value, &options, &ok)) {
    } else if (ParseSilenceOption(name, value, eq != std::string_view::npos, &options, &ok)) {
    } else if (ParseEveningOption(name, value, &options, &ok)) {
    } else {
      ok = false;
    }
    if (!ok) {
      *error = "bad argument: " + arg;
      return std::nullopt;
    }
  }
  if (const char* conflict = Conflict(options)) {
    *error = conflict;
    return std::nullopt;
  }
  return options;
}

}  // namespace lanxi::practice
