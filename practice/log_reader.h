// Reading the game's log back: the flat JSON objects that event_log.cpp writes (numbers,
// booleans, plain strings and arrays of numbers). For the tests and benchmarks that watch a
// game through its log.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "practice/board.h"

namespace lanxi::practice {

struct LogRecord {
  std::int64_t t = 0;
  std::string event;
  std::map<std::string, std::vector<std::int64_t>> numbers;  // a number or bool is one entry
  std::map<std::string, std::string> texts;

  std::int64_t Number(const std::string& key, std::int64_t otherwise = 0) const;
  std::string Text(const std::string& key) const;
  // A [column, row] field.
  Place PlaceOf(const std::string& key) const;
  // The 209 kinds of a "board" field.
  std::optional<Board> BoardOf(const std::string& key = "board") const;
};

// nullopt for a line that is not such an object (e.g. one cut short while being written).
std::optional<LogRecord> ParseLogLine(std::string_view line);

// Every complete line of a log's text; a last line without its newline is left out.
std::vector<LogRecord> ParseLog(std::string_view text);

}  // namespace lanxi::practice
