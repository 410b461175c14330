/*
 * Sorts the errno of a failed system call into the door's own error codes, several errno values
 * sharing one code.
 */
#include "core/errors.h"

#include <cerrno>

namespace zvl {

int ErrorCodeFromErrno(int e) {
  switch (e) {
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case EAGAIN:
    case ETXTBSY:
      return err::kPermissionDenied;
    case ENAMETOOLONG:
      return err::kBadFileName;
    case EIO:
      return err::kDiskMedia;
    case ENOSPC:
      return err::kDiskFull;
    case EMFILE:
    case ENFILE:
      return err::kTooManyFiles;
    // Anything unlisted ends here, EISDIR and even 0 included, so call this only after a failure.
    default:
      return err::kPathFileAccess;
  }
}

}  // namespace zvl
