// Hand-drawn boards for the practice game's tests: one string per row from row 1, '.' for an
// empty place, a letter for a tile of kind 1 ('A'/'a'), 2 ('B'/'b') and so on, '#' for a tile
// of a kind found nowhere else (a blocker that never pairs). Rows that are not given, and
// places past a row's end, are empty.
#pragma once

#include <cctype>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "practice/board.h"

namespace lanxi::practice::testing {

inline constexpr int kBlockerKinds = 100;

inline Board DrawBoard(const std::vector<std::string_view>& rows) {
  Board board;
  int row = 1;
  for (std::string_view text : rows) {
    for (int column = 1; column <= kColumns && column <= static_cast<int>(text.size()); ++column) {
      const char ch = text[column - 1];
      if (ch == '#') {
        board.At({column, row}) = kBlockerKinds + IndexOf({column, row});
      } else if (ch != '.') {
        board.At({column, row}) = std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1;
      }
    }
    ++row;
  }
  return board;
}

inline Board DrawBoard(std::initializer_list<std::string_view> rows) {
  return DrawBoard(std::vector<std::string_view>(rows));
}

}  // namespace lanxi::practice::testing
