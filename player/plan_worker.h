// Boards planned off the event-loop thread: the run hands over a copy of its board model and
// looks for the plan on later ticks, so that a search never holds up the window.
#pragma once

#include <memory>
#include <optional>

#include "board/board_grid.h"
#include "solver/board_plan.h"

namespace lanxi {

class PlanWorker {
 public:
  virtual ~PlanWorker() = default;
  // Plans a copy of the grid. A plan asked for before and not taken yet is dropped.
  virtual void Request(const BoardGrid& grid) = 0;
  // The plan of the last request, once it is made; each plan is given once.
  virtual std::optional<BoardPlan> Take() = 0;
};

// One thread, started on the first request, that plans the newest request with the budget.
// Destroying it waits for the search in progress (one budget at most).
std::unique_ptr<PlanWorker> NewPlanThread(PlanBudget budget = {});

}  // namespace lanxi
