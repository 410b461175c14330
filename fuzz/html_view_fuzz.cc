// Arbitrary bytes as a directory's files, made into the web page: never a
// crash, and whatever the records hold, the data inline in index.html holds
// no "<" (so nothing can end its script element) and is valid UTF-8.
//
// Input: [state length, 2 bytes][hub length, 2 bytes][STATE.DAT][HUB.DAT]
// [the rest: every index file].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zvldata/base/text.h"
#include "zvldata/format/html_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  auto length = [&] {
    if (in.size() < 2) return size_t{0};
    const size_t n = static_cast<unsigned char>(in[0]) * 256u + static_cast<unsigned char>(in[1]);
    in.remove_prefix(2);
    return n;
  };
  const size_t stateLength = length(), hubLength = length();
  const std::string state(in.substr(0, stateLength));
  in.remove_prefix(state.size());
  const std::string hub(in.substr(0, hubLength));
  in.remove_prefix(hub.size());
  const std::string index(in);

  const zvldata::HtmlViewResult view = zvldata::HtmlViewOf(
      [&](std::string_view name, std::string& bytes, std::string&) {
        bytes = name == "STATE.DAT" ? state : name == "HUB.DAT" ? hub : index;
        return true;
      },
      [](std::string_view name) { return std::string(name); }, "Fuzzed");
  if (!view.ok) return 0;
  const std::string& page = view.files.at(0).second;
  const std::string_view open = "<script id=\"zvl-data\" type=\"application/json\">";
  const size_t from = page.find(open) + open.size();
  const size_t to = page.find("</script>", from);
  if (from < open.size() || to == std::string::npos) std::abort();
  const std::string_view json = std::string_view(page).substr(from, to - from);
  if (json.find('<') != std::string_view::npos) std::abort();
  for (size_t at = 0; at < json.size();) {
    char32_t ch = 0;
    const size_t n = zvldata::Utf8Sequence(json.substr(at), ch);
    if (n == 0) std::abort();
    at += n;
  }
  return 0;
}
