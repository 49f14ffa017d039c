// The game's log: one JSON object per line, each with a millisecond time stamp "t", so tests
// can follow what happened and a benchmark can time a clearing run.
#pragma once

#include <cstdint>
#include <string>

#include "practice/game.h"
#include "practice/options.h"

namespace lanxi::practice {

std::string FormatEvent(const GameEvent& event, std::int64_t ms);
std::string FormatStart(const Options& options, Point position, std::uint32_t processId,
                        std::int64_t ms);

}  // namespace lanxi::practice
