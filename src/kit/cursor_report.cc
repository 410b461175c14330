#include "kit/cursor_report.h"

namespace zvl {

void CursorReportReader::Feed(std::string_view bytes) {
  for (char c : bytes) Step(c);
}

void CursorReportReader::Finish() { GiveBack(); }

void CursorReportReader::GiveBack() {
  typed_ += held_;
  Reset();
}

void CursorReportReader::Reset() {
  held_.clear();
  fields_[0] = fields_[1] = 0;
  field_ = 0;
  digits_ = 0;
}

void CursorReportReader::Step(char c) {
  if (held_.empty()) {
    if (c == '\x1b') {
      held_ = c;
    } else {
      typed_ += c;
    }
    return;
  }
  if (held_.size() == 1) {
    if (c == '[') {
      held_ += c;
      return;
    }
  } else if (c >= '0' && c <= '9' && digits_ < kMaxDigits) {
    fields_[field_] = fields_[field_] * 10 + (c - '0');
    ++digits_;
    held_ += c;
    return;
  } else if (c == ';' && field_ == 0 && digits_ > 0) {
    field_ = 1;
    digits_ = 0;
    held_ += c;
    return;
  } else if (c == 'R' && field_ == 1 && digits_ > 0 && fields_[0] > 0 && fields_[1] > 0) {
    reports_.push_back(Report{fields_[0], fields_[1]});
    Reset();
    return;
  }
  // Not a report after all: what was held is typed bytes, and this byte
  // starts afresh (it may be the ESC of the next key).
  GiveBack();
  Step(c);
}

}  // namespace zvl
