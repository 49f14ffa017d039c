// The following of a board plan in a clearing run: each read of the board is planned off the
// event-loop thread, and the run clicks the plan's pairs in order, each checked against the
// model first. Before the plan is there nothing is clicked, for the wait at most; without a
// plan, or past its end, the run goes on in the first-pair order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "board/board_grid.h"
#include "player/plan_worker.h"
#include "solver/pair_finder.h"

namespace lanxi {

// How long the first click after a read waits for the board's plan, in ms. Plans come within
// 50 ms natively, but a busy machine can hold the planning thread up; a stranded board costs a
// reshuffle of some 4.5 s, so waiting a second for the plan is the cheaper risk. Later, the
// run goes on in the first-pair order.
inline constexpr std::int64_t kPlanWaitMs = 1000;

// Where a run's boards are planned and how long its first click waits for a plan.
struct PlanSetup {
  std::unique_ptr<PlanWorker>
      worker;  // null: a planning thread of the run's own, made on first use
  std::int64_t waitMs = kPlanWaitMs;
};

// What the plan says for this tick.
struct PlanStep {
  enum Kind {
    kNoPlan,  // none, or past its end: the first-pair order goes on
    kWait,    // the plan is being made: nothing is clicked this tick
    kPair,    // the plan's next pair, which the model allows
  } kind = kNoPlan;
  TilePair pair{};
};

class PlanFollowing {
 public:
  explicit PlanFollowing(PlanSetup setup)
      : planner_(std::move(setup.worker)), waitMs_(setup.waitMs) {}

  // Plans the model as it is now read.
  void Request(const BoardGrid& grid, std::int64_t nowMs);
  // No plan for the model (planning is off).
  void Drop() { state_ = State::kNone; }
  // The plan's next pair for the model; a model the plan was not made for is planned again.
  PlanStep Next(const BoardGrid& grid, std::int64_t nowMs);
  // The pair Next gave was clicked.
  void Clicked() { ++next_; }

 private:
  enum class State { kNone, kWaiting, kReady };
  std::unique_ptr<PlanWorker> planner_;
  std::int64_t waitMs_;
  State state_ = State::kNone;
  std::int64_t askedAtMs_ = 0;
  std::vector<TilePair> plan_;
  std::size_t next_ = 0;  // the plan's next pair
};

}  // namespace lanxi
