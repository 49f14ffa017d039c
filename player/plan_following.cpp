#include "player/plan_following.h"

#include <optional>
#include <utility>

#include "solver/link_tests.h"

namespace lanxi {

void PlanFollowing::Request(const BoardGrid& grid, std::int64_t nowMs) {
  if (!planner_) planner_ = NewPlanThread();
  planner_->Request(grid);
  state_ = State::kWaiting;
  askedAtMs_ = nowMs;
  plan_.clear();
  next_ = 0;
}

PlanStep PlanFollowing::Next(const BoardGrid& grid, std::int64_t nowMs) {
  if (state_ == State::kWaiting) {
    if (std::optional<BoardPlan> plan = planner_->Take()) {
      plan_ = std::move(plan->pairs);
      state_ = State::kReady;
    } else if (nowMs - askedAtMs_ < waitMs_) {
      return {PlanStep::kWait};
    } else {
      state_ = State::kNone;  // too late: the first-pair order goes on
    }
  }
  if (state_ != State::kReady || next_ >= plan_.size()) return {PlanStep::kNoPlan};
  const TilePair pair = plan_[next_];
  const std::int32_t kind = grid.At(pair.first).kind;
  if (kind == 0 || grid.At(pair.second).kind != kind || !TestLink(grid, pair.first, pair.second)) {
    // The model is not the board the plan was made for: plan the model as it is.
    Request(grid, nowMs);
    return {PlanStep::kWait};
  }
  return {PlanStep::kPair, pair};
}

}  // namespace lanxi
