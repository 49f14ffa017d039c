#include "practice/log_reader.h"

#include <charconv>
#include <utility>

namespace lanxi::practice {
namespace {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool Eat(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool EatWord(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool AtEnd() const { return pos_ == text_.size(); }
  std::optional<std::string> String() {
    if (!Eat('"')) return std::nullopt;
    const auto end = text_.find('"', pos_);
    if (end == std::string_view::npos) return std::nullopt;
    std::string s(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    return s;
  }
  std::optional<std::int64_t> Integer() {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text_.data() + pos_, text_.data() + text_.size(), value);
    if (ec != std::errc()) return std::nullopt;
    pos_ = static_cast<std::size_t>(ptr - text_.data());
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::int64_t LogRecord::Number(const std::string& key, std::int64_t otherwise) const {
  const auto it = numbers.find(key);
  return it == numbers.end() || it->second.empty() ? otherwise : it->second.front();
}

std::string LogRecord::Text(const std::string& key) const {
  const auto it = texts.find(key);
  return it == texts.end() ? std::string() : it->second;
}

Place LogRecord::PlaceOf(const std::string& key) const {
  const auto it = numbers.find(key);
  if (it == numbers.end() || it->second.size() != 2) return {};
  return {static_cast<int>(it->second[0]), static_cast<int>(it->second[1])};
}

std::optional<Board> LogRecord::BoardOf(const std::string& key) const {
  const auto it = numbers.find(key);
  if (it == numbers.end() || it->second.size() != kPlaces) return std::nullopt;
  Board board;
  for (int i = 0; i < kPlaces; ++i) board.kinds[i] = static_cast<int>(it->second[i]);
  return board;
}

std::optional<LogRecord> ParseLogLine(std::string_view line) {
  Scanner s(line);
  LogRecord record;
  if (!s.Eat('{')) return std::nullopt;
  do {
    const auto key = s.String();
    if (!key || !s.Eat(':')) return std::nullopt;
    if (s.Peek('"')) {
      const auto value = s.String();
      if (!value) return std::nullopt;
      record.texts[*key] = *value;
    } else if (s.Eat('[')) {
      auto& list = record.numbers[*key];
      if (!s.Eat(']')) {
        do {
          const auto n = s.Integer();
          if (!n) return std::nullopt;
          list.push_back(*n);
        } while (s.Eat(','));
        if (!s.Eat(']')) return std::nullopt;
      }
    } else if (s.EatWord("true")) {
      record.numbers[*key] = {1};
    } else if (s.EatWord("false")) {
      record.numbers[*key] = {0};
    } else {
      const auto n = s.Integer();
      if (!n) return std::nullopt;
      record.numbers[*key] = {*n};
    }
  } while (s.Eat(','));
  if (!s.Eat('}') || !s.AtEnd()) return std::nullopt;
  record.t = record.Number("t");
  record.event = record.Text("event");
  if (record.event.empty()) return std::nullopt;
  return record;
}

std::vector<LogRecord> ParseLog(std::string_view text) {
  std::vector<LogRecord> records;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto record = ParseLogLine(line)) records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace lanxi::practice
