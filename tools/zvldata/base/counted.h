#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zvldata {

// How many of one kind of note a run keeps, whatever the input: enough for
// any real list, archive or folder, and a bound for a crafted one.
inline constexpr size_t kNotesKept = 100;
// How many of one kind a run says one a line where a weekly mail carries
// them (leftovers beside DIR, files of NLDIR it cannot use); the rest are
// summed in one line.
inline constexpr size_t kNotesSaid = 5;

// Notes an input can give one of per item (a warning per entry of a list,
// a note per member of an archive, a line per leftover beside DIR): every
// one counted, only the first `keep` kept. An input of millions of items
// costs the memory of a few, and what is said of them is the first few,
// one a line, and the rest summed in one line.
template <class T>
class Counted {
 public:
  explicit Counted(size_t keep = kNotesKept) : keep_(keep) {}

  void Add(T note) {
    if (kept_.size() < keep_) kept_.push_back(std::move(note));
    ++count_;
  }

  size_t size() const { return count_; }  // every one added
  bool empty() const { return count_ == 0; }
  const std::vector<T>& kept() const { return kept_; }  // the first of them
  const T& operator[](size_t i) const { return kept_[i]; }

  // The first `shown` (of those kept), each as `line` writes it; then, when
  // there were more, `rest` writes one line of how many more there were.
  template <class Line, class Rest>
  void Say(std::ostream& out, size_t shown, Line line, Rest rest) const {
    size_t said = 0;
    for (; said < kept_.size() && said < shown; ++said) line(out, kept_[said]);
    if (count_ > said) rest(out, count_ - said);
  }

 private:
  size_t keep_;
  size_t count_ = 0;
  std::vector<T> kept_;
};

// Lines said as they are, each after `prefix`, the first `shown` of them;
// the rest in one line: "PREFIX... and N more".
inline void SayLines(std::ostream& out, const Counted<std::string>& lines, size_t shown,
                     const std::string& prefix = "zvldata: ") {
  lines.Say(
      out, shown, [&](std::ostream& o, const std::string& line) { o << prefix << line << "\n"; },
      [&](std::ostream& o, size_t more) { o << prefix << "... and " << more << " more\n"; });
}

}  // namespace zvldata
