#include "solver/link_tests.h"

namespace lanxi {

namespace {

// Where a walk along one row or column stopped. Every test is built from this one step.
struct Scan {
  int examined = 0;      // cells looked at
  bool blocked = false;  // stopped on an occupied cell
  int stopAt = 0;        // the column (row scans) or row (column scans) where it stopped
};

int StepToward(int from, int to) { return to < from ? -1 : 1; }

// Walks row `row` from column `from` (not examined) toward column `to` (examined last).
Scan ScanRow(const BoardGrid& grid, int row, int from, int to) {
  Scan scan;
  if (from == to) return scan;
  const int step = StepToward(from, to);
  for (int column = from + step;; column += step) {
    ++scan.examined;
    if (!grid.Empty(CellPos{column, row})) {
      scan.blocked = true;
      scan.stopAt = column;
      return scan;
    }
    if (column == to) return scan;
  }
}

// Walks column `column` from row `from` (not examined) toward row `to` (examined last).
Scan ScanColumn(const BoardGrid& grid, int column, int from, int to) {
  Scan scan;
  if (from == to) return scan;
  const int step = StepToward(from, to);
  for (int row = from + step;; row += step) {
    ++scan.examined;
    if (!grid.Empty(CellPos{column, row})) {
      scan.blocked = true;
      scan.stopAt = row;
      return scan;
    }
    if (row == to) return scan;
  }
}

// A leg of a one-turn path: at least one cell, all of them empty.
bool ClearLeg(const Scan& scan) { return scan.examined > 0 && !scan.blocked; }

}  // namespace

bool TestStraightLink(const BoardGrid& grid, CellPos first, CellPos second) {
  if (first.row == second.row) {
    const Scan scan = ScanRow(grid, first.row, first.column, second.column);
    if (scan.blocked && scan.stopAt == second.column) return true;
  }
  if (first.column == second.column) {
    const Scan scan = ScanColumn(grid, first.column, first.row, second.row);
    return scan.blocked && scan.stopAt == second.row;
  }
  return false;
}

bool TestOneTurnLink(const BoardGrid& grid, CellPos first, CellPos second) {
  // Corner (second.column, first.row) by S1 and S4, corner (first.column, second.row) by S2
  // and S3. The endpoints themselves are never examined, so second may be an empty cell.
  const bool s1 = ClearLeg(ScanRow(grid, first.row, first.column, second.column));
  const bool s2 = ClearLeg(ScanRow(grid, second.row, second.column, first.column));
  const bool s3 = ClearLeg(ScanColumn(grid, first.column, first.row, second.row));
  const bool s4 = ClearLeg(ScanColumn(grid, second.column, second.row, first.row));
  return (s1 && s4) || (s2 && s3);
}

bool TestTwoTurnLink(const BoardGrid& grid, CellPos first, CellPos second, int* blockedWalks) {
  // The cells reachable from second in a straight line are the candidate second turns; the
  // one-turn test from first supplies the first turn. Walks stay on the board.
  struct Walk {
    int dColumn;
    int dRow;
  };
  static constexpr Walk kWalks[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};  // down, up, right, left
  for (const Walk& walk : kWalks) {
    CellPos w{second.column + walk.dColumn, second.row + walk.dRow};
    for (; w.column >= 1 && w.column <= kColumns && w.row >= 1 && w.row <= kRows;
         w.column += walk.dColumn, w.row += walk.dRow) {
      if (!grid.Empty(w)) {
        if (blockedWalks) ++*blockedWalks;
        break;
      }
      if (TestOneTurnLink(grid, first, w)) return true;
    }
  }
  return false;
}

bool TestLink(const BoardGrid& grid, CellPos first, CellPos second, int* blockedWalks) {
  return TestStraightLink(grid, first, second) || TestOneTurnLink(grid, first, second) ||
         TestTwoTurnLink(grid, first, second, blockedWalks);
}

}  // namespace lanxi
