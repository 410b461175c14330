#pragma once

#include <string>

namespace zvldata {

// `dir` and `name` with one slash between them; `name` alone when `dir` is
// empty.
std::string Join(const std::string& dir, const std::string& name);

// The folder holding `path` ("." when it names none, "/" at the root) and
// the last name in it.
void Split(const std::string& path, std::string& folder, std::string& name);

// `path` without the slashes that end it ("/" stays).
std::string WithoutTrailingSlashes(std::string path);

}  // namespace zvldata
