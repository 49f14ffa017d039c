// Boards drawn as text for tests: up to 11 lines of 19 characters, '.' an empty place and any
// other character a tile whose kind is that character's code. Rows not drawn are filled with
// `rest`.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/board_grid.h"

namespace lanxi::test {

struct ArtBoard {
  BoardGrid grid;
  std::vector<std::string> lines;

  // The first cell (row-major) drawn with c.
  CellPos Where(char c) const {
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column)
        if (lines[row - 1][column - 1] == c) return CellPos{column, row};
    ADD_FAILURE() << "no '" << c << "' on the board";
    return CellPos{};
  }
};

inline ArtBoard DrawBoard(std::vector<std::string> lines, char rest = '#') {
  EXPECT_LE(lines.size(), std::size_t(kRows));
  lines.resize(kRows, std::string(kColumns, rest));
  ArtBoard board;
  for (int row = 1; row <= kRows; ++row) {
    const std::string& line = lines[row - 1];
    EXPECT_EQ(line.size(), std::size_t(kColumns)) << "row " << row << ": " << line;
    for (int column = 1; column <= kColumns && column <= int(line.size()); ++column) {
      const char c = line[column - 1];
      board.grid.At(CellPos{column, row}).kind = c == '.' ? 0 : static_cast<unsigned char>(c);
    }
  }
  board.lines = std::move(lines);
  return board;
}

}  // namespace lanxi::test
