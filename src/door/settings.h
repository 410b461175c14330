#pragma once

#include <string>

namespace zvl {

// The maker's contact block on the good-bye screen.
struct DoorSettings {
  std::string contactName = "Marlowen Software";
  std::string streetAddress = "1410 Quarry Lane, Suite 3";
  std::string townLine = "Fernhollow, OR 97999";
  std::string voicePhone = "Voice: (555) 010-4410";
  std::string dataPhone = "Data: (555) 010-4411";
};

}  // namespace zvl
