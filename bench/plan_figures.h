// The board planner's figures: on seeded full deals, how often the first-pair order and the
// planner clear the board without a reshuffle, how often the planner proves no order can, and
// how long it plans.
#pragma once

#include <string>
#include <vector>

namespace lanxi::bench {

struct PlanFigures {
  std::string deals;  // which deals
  int count = 0;
  double firstPairShare = 0;    // cleared by the first-pair order
  double plannerShare = 0;      // cleared by the planner's order
  double unclearableShare = 0;  // proven unclearable by the planner
  double p50Ms = 0;
  double p99Ms = 0;
  double maxMs = 0;
  double cpuP50Ms = 0;  // the same in processor time
  double cpuP99Ms = 0;
  long long budget = 0;  // positions
  // The deals the planner left open, searched again with a far larger budget (deep > 0).
  long long deepBudget = 0;
  int deepCleared = 0;
  int deepUnknown = 0;
};

// The 26-kind and 36-kind generators' deals and the practice game's own, `count` of each; on
// the 26-kind deals the open ones are searched again with `deepBudget` positions, so that the
// share of the clearable deals the planner clears is known.
std::vector<PlanFigures> MeasurePlans(int count, long long deepBudget);

bool WritePlanFigures(const std::vector<PlanFigures>& figures, const char* path);

}  // namespace lanxi::bench
