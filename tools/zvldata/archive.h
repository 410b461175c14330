#pragma once

#include <string>
#include <string_view>

namespace zvldata {

// True when `bytes` start like a ZIP archive (a local file header).
bool IsZip(std::string_view bytes);

// The one file a ZIP archive holds, unpacked. False with `error` when the
// archive is damaged, holds no file or more than one, or when this zvldata
// was built without archive support.
bool UnpackZip(std::string_view zip, std::string& bytes, std::string& error);

// A nodelist or nodediff: the plain file, or the file inside a ZIP archive
// (told by its content, not its name). `error` names the path.
bool ReadListFile(const std::string& path, std::string& bytes, std::string& error);

}  // namespace zvldata
