#pragma once

// Error codes and location numbers: one numbering for the fatal report and
// the database error screen, so a sysop can tell from "in line N" which step
// of the door failed.

namespace zvl {

namespace err {
constexpr int kOverflow = 6;        // a count that does not fit 16 bits
constexpr int kBadFileNumber = 52;  // a read with no file open
constexpr int kFileNotFound = 53;
constexpr int kCommIo = 57;  // I/O error talking to the caller
constexpr int kDiskFull = 61;
constexpr int kBadRecordNumber = 63;  // record 0
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kPermissionDenied = 70;
constexpr int kDiskMedia = 72;       // EIO from the disk
constexpr int kPathFileAccess = 75;  // a directory, or anything else
constexpr int kPathNotFound = 76;
}  // namespace err

// Location numbers: each step of the door that can fail has its own. The
// hundreds name the part of the door: 100s door control (kit, start-up,
// menus), 200s the record files, 300s the sort index files.
namespace loc {
constexpr int kOpenKit = 100;
constexpr int kOpenStateFile = 200;
constexpr int kCountStateFile = 201;
constexpr int kOpenHubFile = 210;
constexpr int kCountHubFile = 211;
constexpr int kPagerReadState = 220;
constexpr int kPagerReadHub = 221;
constexpr int kSearchReadState = 230;
constexpr int kSearchReadHub = 231;
constexpr int kOpenIndex = 300;
constexpr int kSizeIndex = 301;
constexpr int kReadIndex = 302;
}  // namespace loc

// The error code for a failed system call's errno.
int ErrorCodeFromErrno(int errnoValue);

}  // namespace zvl
