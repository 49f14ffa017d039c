// Follows a growing game log: each read parses only the lines written since the last one, so a
// long run can poll its log often without re-reading everything before.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "practice/log_reader.h"

namespace lanxi::e2e {

class LogFollower {
 public:
  explicit LogFollower(std::wstring path) : path_(std::move(path)) {}

  // The complete lines added since the last call (a line still being written waits for its
  // newline); empty when the file cannot be read.
  std::vector<practice::LogRecord> ReadNew();

 private:
  std::wstring path_;
  std::uint64_t offset_ = 0;
  std::string partial_;
};

}  // namespace lanxi::e2e
