// The window's layout against the message font of Chinese Windows, Microsoft YaHei UI, which
// this machine does not have: a line takes 4/3 of the font's em (16 pixels at 9 points and
// 96 DPI), a full-width character one em, an ASCII one at most 0.6 em. Lines wrap as
// DrawTextW's word breaks do: between full-width characters, at spaces, never inside an ASCII
// word, and closing punctuation stays on its character's line.
#include "control/window_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "control/window_texts.h"

namespace lanxi {
namespace {

constexpr int kDpis[] = {96, 120, 144, 192};

int Scaled(int pixels, int dpi) { return (pixels * dpi + 48) / 96; }

struct YaHei {
  int em;  // the font's height in pixels, as Windows makes it from the points
  explicit YaHei(int points, int dpi) : em((points * dpi + 36) / 72) {}
  int LineHeight() const { return (em * 4 + 2) / 3; }
  int Width(char32_t ch) const {
    if (ch == U' ') return (em * 3 + 9) / 10;
    return ch < 0x80 ? (em * 6 + 9) / 10 : em;
  }
};

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? b : b & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) ch = (ch << 6) | (utf8[i + k] & 0x3F);
    out.push_back(ch);
    i += length;
  }
  return out;
}

bool IsClosing(char32_t ch) {
  return std::u32string_view(U"，。！？：；、）」·").find(ch) != std::u32string_view::npos;
}
bool IsAsciiWord(char32_t ch) { return ch > U' ' && ch < 0x80; }

// The lines the text takes in this width, and its widest line.
struct Wrapped {
  int lines = 0;
  int widest = 0;
};

Wrapped Wrap(std::string_view utf8, const YaHei& font, int width) {
  Wrapped out;
  for (const std::u32string& paragraph : [&] {
         std::vector<std::u32string> paragraphs{{}};
         for (char32_t ch : Decode(utf8)) {
           if (ch == U'\r') continue;
           if (ch == U'\n')
             paragraphs.emplace_back();
           else
             paragraphs.back().push_back(ch);
         }
         return paragraphs;
       }()) {
    // Unbreakable pieces: an ASCII word, or a character with the closing marks after it.
    std::vector<int> pieces;
    std::vector<bool> isSpace;
    for (std::size_t i = 0; i < paragraph.size();) {
      int w = font.Width(paragraph[i]);
      const bool space = paragraph[i] == U' ';
      const bool word = IsAsciiWord(paragraph[i]);
      ++i;
      while (i < paragraph.size() &&
             ((word && IsAsciiWord(paragraph[i])) || (!space && IsClosing(paragraph[i])))) {
        w += font.Width(paragraph[i++]);
      }
      pieces.push_back(w);
      isSpace.push_back(space);
    }
    int line = 0;
    ++out.lines;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      if (line > 0 && line + pieces[k] > width && !isSpace[k]) {
        ++out.lines;
        line = 0;
      }
      line += pieces[k];
      out.widest = std::max(out.widest, line);
    }
  }
  return out;
}

// Why the text does not fit the control at this place and DPI; empty when it fits.
std::string Misfit(const ControlPlace& place, std::string_view text, int dpi) {
  const YaHei font(place.fontPoints, dpi);
  const int width = Scaled(place.width, dpi);
  const int height = Scaled(place.height, dpi);
  const int edge = Scaled(2, dpi);
  int room = width;  // the text's room across
  int tall = height;
  bool oneLine = true;
  switch (place.kind) {
    case ControlKind::kLabel:
      oneLine = false;
      break;
    case ControlKind::kCheckBox:
      room = width - Scaled(13 + 4, dpi);  // the box and its gap
      break;
    case ControlKind::kButton:
      room = width - 2 * Scaled(4, dpi);
      tall = height - 2 * edge;
      break;
    case ControlKind::kEdit:
      room = width - 2 * edge - 2 * Scaled(2, dpi);  // the edge and the text's margins
      tall = height - 2 * edge;
      break;
    default:
      return "not a text control";
  }
  const Wrapped wrapped = Wrap(text, font, oneLine ? 1 << 20 : room);
  if (wrapped.widest > room)
    return std::to_string(wrapped.widest) + " px across in " + std::to_string(room);
  if (wrapped.lines * font.LineHeight() > tall)
    return std::to_string(wrapped.lines) + " lines of " + std::to_string(font.LineHeight()) +
           " px in " + std::to_string(tall);
  return {};
}

// Every text each visible control can show.
std::vector<std::string> TextsOf(Control c) {
  const ControlModel start;
  switch (c) {
    case Control::透明标签1:
      return {std::string(ClickModeLabel(false)), std::string(ClickModeLabel(true))};
    case Control::按钮4:
      return {"开始", "停止"};
    case Control::编辑框1:
      return {"0.001", "9.999"};
    case Control::编辑框2:
      return {"1", "9999"};
    case Control::透明标签2:
      return {"-1", "1000", "9999"};
    default:
      return {start.Text(c)};
  }
}

TEST(WindowLayout, EveryVisibleTextFitsItsControlInTheMessageFontOfChineseWindows) {
  for (int dpi : kDpis) {
    for (const ControlPlace& place : ControlPlaces()) {
      if (LiesOutsideWindow(place) || place.kind == ControlKind::kTimer ||
          place.kind == ControlKind::kSlider || place.kind == ControlKind::kStatusBar ||
          place.control == Control::编辑框3) {  // the change log scrolls
        continue;
      }
      for (const std::string& text : TextsOf(place.control)) {
        EXPECT_EQ(Misfit(place, text, dpi), "") << "at " << dpi << " DPI: " << text;
      }
    }
  }
}

TEST(WindowLayout, TheStatusPanelsHoldTheNameAndTheHintWithEveryCombinationOfOptions) {
  const ControlPlace& bar = PlaceOf(Control::状态条1);
  for (int dpi : kDpis) {
    const YaHei font(bar.fontPoints, dpi);
    const int border = Scaled(3, dpi);  // each side of a panel's text
    const int firstRoom = Scaled(kStatusPanelRightEdges[0], dpi) - 2 * border;
    const int secondRoom = Scaled(bar.width, dpi) - Scaled(kStatusPanelRightEdges[0], dpi) -
                           2 * border - Scaled(2, dpi);  // and the bar's own edge
    EXPECT_LE(Wrap("澜犀连连看 1.10", font, 1 << 20).widest, firstRoom) << dpi;
    EXPECT_LE(font.LineHeight(), Scaled(bar.height, dpi) - Scaled(2, dpi)) << dpi;
    for (int options = 0; options < 8; ++options) {
      const std::string hint =
          StatusHintText({(options & 1) != 0, (options & 2) != 0, (options & 4) != 0});
      EXPECT_LE(Wrap(hint, font, 1 << 20).widest, secondRoom) << dpi << " DPI: " << hint;
    }
  }
}

PlayTally Games(std::int32_t games, std::int32_t reshuffles, std::int64_t averageMs) {
  PlayTally t;
  t.games = t.wins = games;
  t.reshuffles = reshuffles;
  t.gamesMs = averageMs * games;
  t.shown = TallyShown::kGames;
  return t;
}

TEST(WindowLayout, TheFirstPanelHoldsTheTallyWithItsAverageUpTo99GamesAndAlwaysInSomeForm) {
  const ControlPlace& bar = PlaceOf(Control::状态条1);
  for (int dpi : kDpis) {
    const YaHei font(bar.fontPoints, dpi);
    const int room = Scaled(kStatusPanelRightEdges[0], dpi) - 2 * Scaled(3, dpi);
    // The form the view shows: the first that fits, else the last.
    const auto shown = [&](const PlayTally& tally) {
      const std::vector<std::string> forms = TallyTexts(tally);
      for (const std::string& form : forms)
        if (Wrap(form, font, 1 << 20).widest <= room) return form;
      return forms.back();
    };
    for (const std::int32_t count : {1, 12, 99}) {
      for (const std::int64_t averageMs : {0, 9949, 99000}) {
        const std::string text = shown(Games(count, count, averageMs));
        EXPECT_LE(Wrap(text, font, 1 << 20).widest, room) << dpi << " DPI: " << text;
        EXPECT_NE(text.find("秒"), std::string::npos) << dpi << " DPI: " << text;
      }
    }
    const std::string most = shown(Games(9999, 9999, 3600000));
    EXPECT_LE(Wrap(most, font, 1 << 20).widest, room) << dpi << " DPI: " << most;
    PlayTally clear;
    clear.lastClear = ClearFigures{104, 999949};
    clear.shown = TallyShown::kClear;
    const std::string cleared = shown(clear);
    EXPECT_EQ(cleared, "104对 999.9秒");
    EXPECT_LE(Wrap(cleared, font, 1 << 20).widest, room) << dpi << " DPI";
  }
}

TEST(WindowLayout, TheMeasureFindsTheCutLabelOfTheFirstDesign) {
  // 标签2 as first designed: four lines of 9-point text in 48 pixels.
  const ControlPlace first{Control::标签2, ControlKind::kLabel, 3, 133, 184, 48};
  EXPECT_EQ(Misfit(first, ControlModel().Text(Control::标签2), 96), "4 lines of 16 px in 48");
  EXPECT_EQ(YaHei(9, 96).LineHeight(), 16);
  EXPECT_EQ(YaHei(9, 144).LineHeight(), 24);
}

TEST(WindowLayout, NoVisibleControlsOverlapExceptWhereTheFirstDesignPutThem) {
  // Moves made for the texts must not land one control on another.
  const std::vector<std::pair<Control, Control>> designed = {{Control::滑块条1, Control::透明标签1},
                                                             {Control::按钮6, Control::状态条1}};
  std::vector<ControlPlace> shown;
  for (const ControlPlace& p : ControlPlaces())
    if (!LiesOutsideWindow(p) && p.kind != ControlKind::kTimer) shown.push_back(p);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const ControlPlace& a = shown[i];
      const ControlPlace& b = shown[j];
      const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                           b.y < a.y + a.height;
      const bool allowed = std::find_if(designed.begin(), designed.end(), [&](const auto& pair) {
                             return (pair.first == a.control && pair.second == b.control) ||
                                    (pair.first == b.control && pair.second == a.control);
                           }) != designed.end();
      EXPECT_TRUE(!overlap || allowed)
          << static_cast<int>(a.control) << " and " << static_cast<int>(b.control);
    }
  }
}

}  // namespace
}  // namespace lanxi
