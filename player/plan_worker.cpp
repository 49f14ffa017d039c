#include "player/plan_worker.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace lanxi {

namespace {

class PlanThread final : public PlanWorker {
 public:
  explicit PlanThread(PlanBudget budget) : budget_(budget) {}

  ~PlanThread() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  void Request(const BoardGrid& grid) override {
    {
      std::lock_guard lock(mutex_);
      waiting_ = grid;
      ++requested_;
      plan_.reset();
      if (!thread_.joinable() && !failed_) {
        try {
          thread_ = std::thread([this] { Serve(); });
        } catch (const std::system_error&) {
          failed_ = true;  // no plans then: the run goes on in the first-pair order
        }
      }
    }
    wake_.notify_one();
  }

  std::optional<BoardPlan> Take() override {
    std::lock_guard lock(mutex_);
    std::optional<BoardPlan> plan;
    plan.swap(plan_);
    return plan;
  }

 private:
  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || waiting_.has_value(); });
      if (stop_) return;
      const BoardGrid grid = *waiting_;
      const std::uint64_t request = requested_;
      waiting_.reset();
      lock.unlock();
      BoardPlan plan = PlanBoard(grid, budget_);
      lock.lock();
      // A newer request makes this plan worthless: the board it was made for is gone.
      if (request == requested_) plan_ = std::move(plan);
    }
  }

  const PlanBudget budget_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<BoardGrid> waiting_;
  std::uint64_t requested_ = 0;
  std::optional<BoardPlan> plan_;
  bool stop_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<PlanWorker> NewPlanThread(PlanBudget budget) {
  return std::make_unique<PlanThread>(budget);
}

}  // namespace lanxi
