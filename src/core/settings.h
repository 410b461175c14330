#pragma once

#include <string>

namespace zvl {

// The maker's contact block on the good-bye screen. Invented defaults; the
// phone numbers are in the range kept for fiction.
struct DoorSettings {
  std::string contactName = "Marlowen Software";
  std::string streetAddress = "1410 Quarry Lane, Suite 3";
  std::string townLine = "Fernhollow, OR 97999";
  std::string voicePhone = "Voice: (541) 555-0142";
  std::string dataPhone = "Data: (541) 555-0143";
};

}  // namespace zvl
