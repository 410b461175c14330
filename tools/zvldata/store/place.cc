#include "zvldata/store/place.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "zvldata/base/path.h"
#include "zvldata/base/path_walk.h"
#include "zvldata/store/shared_folder.h"

namespace zvldata {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// `path` less its last `up` names, as the sysop wrote it.
std::string Above(std::string path, size_t up) {
  for (; up > 0; --up) {
    std::string folder, name;
    Split(path, folder, name);
    path = WithoutTrailingSlashes(folder);
  }
  return path;
}

// The place of a folder the walk entered (the path ends in ".." or is
// "/"): the folder above it, by "..", checked to hold it under its name.
void PlaceOfFolder(Folder& reached, Place& place) {
  std::string above;
  Split(reached.path(), above, place.name);
  if (place.name.empty()) {
    place.error = place.given + ": the root folder cannot be replaced";
    place.cause = EBUSY;
    return;
  }
  place.parent =
      Folder(zvl::UniqueFd(::openat(reached.fd(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC)), above);
  struct stat held {};
  if (!reached.Stat(held) || !place.parent.StatAt(place.name, place.st)) {
    place.cause = errno;
  } else if (!SameFile(held, place.st)) {
    place.cause = ENOENT;  // moved meanwhile: not under that name now
  }
  if (place.cause != 0) {
    place.error = place.given + ": " + Reason(place.cause);
    return;
  }
  place.exists = true;
}

// Why a walk that stopped early found no place.
std::string WhyNot(const std::string& path, const Place& place, const WalkedPath& walked) {
  const std::string& given = place.given;
  const std::string stuck = walked.folder.PathOf(walked.left[0]);
  // As the sysop knows it, unless the walk was inside a link's target.
  const std::string shown = walked.linkPath.empty() ? Above(path, walked.left.size() - 1) : stuck;
  if (walked.openFailed) {
    // The folder DIR is to be in, or one above it that is to hold more.
    return walked.left.size() <= 2 ? given + ": cannot open " + stuck + ": " + Reason(walked.error)
                                   : shown + ": " + Reason(walked.error);
  }
  if (walked.error == ENOENT && !walked.linkPath.empty()) {
    // A link to a folder not made yet: making it would only meet the link.
    return (walked.linkIsLast ? given : walked.linkPath) + ": a symbolic link to " +
           walked.linkText + ", which does not exist; make it first";
  }
  if (walked.error == ENOTDIR) {
    return (walked.linkIsLast ? given : shown) + ": not a directory";
  }
  return given + ": " + Reason(walked.error);
}

}  // namespace

bool OpenPlacedFolder(const Place& place, Folder& folder) {
  if (!place.error.empty() || !place.exists || !S_ISDIR(place.st.st_mode)) return false;
  return folder.OpenIn(place.parent, place.name);
}

bool OpenDirectoryToRead(const std::string& given, bool accepted, Folder& folder, std::string& why,
                         bool& refused) {
  const Place place = FindPlace(given, accepted);
  refused = !place.refusal.empty();
  int error = 0;
  if (refused) {
    why = place.refusal;
  } else if (!place.error.empty()) {
    why = place.error;
  } else if (!place.exists) {
    error = ENOENT;
  } else if (!S_ISDIR(place.st.st_mode)) {
    why = given + ": not a directory";
  } else if (!folder.OpenIn(place.parent, place.name, given)) {
    error = errno;
  } else {
    return true;
  }
  if (error != 0) why = given + ": " + Reason(error);
  return false;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Place FindPlace(const std::string& given, bool accepted, PlaceOf of, bool offered) {
  Place place;
  place.given = given;
  std::string path = WithoutTrailingSlashes(given);
  if (path.empty()) path = ".";
  WalkedPath walked = WalkPath(path, SharedWayCheck(accepted, offered, /*beside=*/true),
                               of == PlaceOf::kFile ? LastLink::kStopped : LastLink::kFollowed);
  place.refusal = std::move(walked.refusal);
  // The folder itself, once its way is sound.
  const auto own = [&] {
    if (of == PlaceOf::kFolder && place.refusal.empty() && place.exists &&
        S_ISDIR(place.st.st_mode)) {
      place.refusal = SharedFolderRefusal(given, place.st, FolderUse::kRead, accepted, offered);
    }
  };
  if (walked.left.empty()) {
    PlaceOfFolder(walked.folder, place);
    own();
    return place;
  }
  if (walked.error == 0) {
    place.parent = std::move(walked.folder);
    place.name = walked.left[0];
    place.exists = true;
    place.st = walked.last;
    own();
    return place;
  }
  if (walked.error != ENOENT || walked.openFailed || !walked.linkPath.empty()) {
    place.error = WhyNot(path, place, walked);
    place.cause = walked.error;
    return place;
  }
  // Missing: the folders above it are made from the nearest one there.
  place.name = walked.left.back();
  for (size_t i = 0; i + 1 < walked.left.size(); ++i) {
    place.missing.push_back(walked.left[i]);
    place.missingShown.push_back(Above(path, walked.left.size() - 1 - i));
  }
  place.parent = std::move(walked.folder);
  return place;
}

}  // namespace zvldata
